/*
 * Collects what a transaction does to records in two lists: changes, which hold their records
 * weakly, and notices, which keep shared records alive until they are handed out.
 */
#include "store/UpdateLog.h"

#include <utility>

namespace vel {

void UpdateLog::Note(Action action, HostRecord& record) {
    changes_.push_back(Change{action, record.Id(), record.weak_from_this()});
}

// A notice for an unshared record holds a bare pointer, so that record must outlive the notice.
void UpdateLog::Notify(HostRecord& record, bool deleted, bool isNew) {
    RecordPtr shared = record.weak_from_this().lock();
    if (!shared) {
        // An object that no one shares: refer to it without owning it.
        shared = RecordPtr(RecordPtr(), &record);
    }
    notices_.push_back(Notice{std::move(shared), deleted, isNew});
}

std::vector<UpdateLog::Notice> UpdateLog::TakeNotices() {
    std::vector<Notice> notices;
    notices.swap(notices_);
    changes_.clear();
    return notices;
}

void UpdateLog::Clear() {
    changes_.clear();
    notices_.clear();
}

}  // namespace vel
