/*
 * Holds records with a text made from their descriptions, or plain text alone, or nothing. Setting
 * text drops the records, so the two cannot disagree. Each change ends in Changed, which raises a
 * generation number; code that remembers the number can tell whether the contents are still its
 * own.
 */
#include "velcore/HostClipboard.h"

#include "velcore/FrontEnd.h"
#include "velcore/runtime/HostServices.h"

namespace vel {

HostClipboard& TheClipboard() {
    return HostServices::Current().Clipboard();
}

void HostClipboard::SetRecords(std::vector<RecordPtr> records) {
    std::erase(records, nullptr);
    records_ = std::move(records);
    text_.clear();
    for (const RecordPtr& record : records_) {
        if (!text_.empty()) {
            text_ += "\n";
        }
        text_ += record->Describe();
    }
    Changed(true);
}

std::vector<RecordPtr> HostClipboard::TakeRecords() {
    std::vector<RecordPtr> taken = std::move(records_);
    records_.clear();
    text_.clear();
    Changed(true);
    return taken;
}

void HostClipboard::SetText(std::string_view text) {
    records_.clear();
    text_ = text;
    Changed(true);
}

void HostClipboard::TakeSystemText(std::string_view text) {
    records_.clear();
    text_ = text;
    // The front end is not told, as that would only echo the text back.
    Changed(false);
}

void HostClipboard::Clear() {
    records_.clear();
    text_.clear();
    Changed(true);
}

void HostClipboard::Changed(bool tellDesktop) {
    ++generation_;
    if (tellDesktop) {
        TheFrontEnd().ClipboardChanged(text_);
    }
}

}  // namespace vel
