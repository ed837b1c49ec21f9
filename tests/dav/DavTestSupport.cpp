/*
 * Gives the DAV tests a Qt application and record files whose records are told apart by their text
 * alone. Reading, editing and removing all go through one query over the whole id range, and
 * records are matched by comparing the text field. Edits and additions reach the file through
 * CommitRecord.
 */
#include "DavTestSupport.h"

#include <QCoreApplication>

#include <algorithm>

#include "velcore/KindCode.h"
#include "velcore/RecordAccessor.h"
#include "velcore/RecordData.h"

namespace vel::test {
namespace {

constexpr KindCode kKind = MakeKindCode("VDAV");

RecordList AllOf(HostDatabaseFile& store) {
    RecordList records;
    const auto low = HostDatabaseFile::IdKey(0);
    const auto high = HostDatabaseFile::IdKey(RecordId(0xffffffff));
    (void)store.QueryRange(low, high, 0, records);
    return records;
}

// A record without the text field reads as an empty text, the same as one whose text is empty.
std::string TextOf(const HostRecord& record) {
    const std::string* text = record.Data().Find(kTextTag);
    return text != nullptr ? *text : std::string();
}

}  // namespace

void EnsureQtApplication() {
    if (QCoreApplication::instance() == nullptr) {
        // Static, because QCoreApplication keeps references to argc and argv for as long as it
        // lives.
        static int argc = 1;
        static char name[] = "dav_test";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
    }
}

std::unique_ptr<HostDatabaseFile> OpenRecordFile(const std::string& path) {
    // Only the open decides success, so a path that already holds a record file can be opened here
    // too.
    auto store = std::make_unique<HostDatabaseFile>(path, kKind);
    (void)store->StoreCreate();
    if (store->OpenDatabaseFile() != 0) {
        return nullptr;
    }
    return store;
}

std::vector<std::string> TextsOf(HostDatabaseFile& store) {
    std::vector<std::string> texts;
    for (const RecordPtr& record : AllOf(store)) {
        texts.push_back(TextOf(*record));
    }
    // Sorted so that tests can compare with a fixed list; duplicates stay and show up as doubled
    // records.
    std::sort(texts.begin(), texts.end());
    return texts;
}

void AddText(HostDatabaseFile& store, const std::string& text) {
    RecordData data;
    data.Set(kTextTag, text);
    RecordPtr record = store.NewRecord(data);
    store.CommitRecord(*record);
}

bool EditText(HostDatabaseFile& store, const std::string& from, const std::string& to) {
    // Only the first match is changed, so a test that needs a certain record must give it a unique
    // text.
    for (const RecordPtr& record : AllOf(store)) {
        if (TextOf(*record) == from) {
            RecordAccessor(record).SetFieldText(kTextTag, to);
            store.CommitRecord(*record);
            return true;
        }
    }
    return false;
}

bool RemoveText(HostDatabaseFile& store, const std::string& text) {
    for (const RecordPtr& record : AllOf(store)) {
        if (TextOf(*record) == text) {
            store.DeleteRecord(*record);
            return true;
        }
    }
    return false;
}

}  // namespace vel::test
