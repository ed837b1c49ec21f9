#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "velcore/Export.h"
#include "velcore/HostRecord.h"

namespace vel {

// The clipboard of records and text, shared by every window and plug-in. Records on
// it are record objects of their plug-in's class, not in any store's file (copies,
// or records cut out of their store); a window that pastes makes records of its own
// from their data (HostDatabaseFile::CloneRecordData). Whatever is put on the
// clipboard also goes to the desktop's clipboard as text (the records' Describe(),
// one line each), through the front end.
//
// The host empties the clipboard before it unloads the plug-ins.
class VEL_EXPORT HostClipboard {
public:
    // Replaces the content; the text becomes the records' descriptions.
    void SetRecords(std::vector<RecordPtr> records);
    void SetRecord(RecordPtr record) { SetRecords({std::move(record)}); }
    const std::vector<RecordPtr>& Records() const { return records_; }
    bool HasRecords() const { return !records_.empty(); }
    // Empties the clipboard and hands its records over.
    std::vector<RecordPtr> TakeRecords();

    // Text alone (no records): from an edit field, or the desktop's clipboard.
    void SetText(std::string_view text);
    const std::string& Text() const { return text_; }
    // Text that arrived from the desktop's clipboard; not sent back to it.
    void TakeSystemText(std::string_view text);

    bool IsEmpty() const { return records_.empty() && text_.empty(); }
    void Clear();
    // Changes with every change of content.
    uint64_t Generation() const { return generation_; }

private:
    void Changed(bool tellDesktop);

    std::vector<RecordPtr> records_;
    std::string text_;
    uint64_t generation_ = 0;
};

VEL_EXPORT HostClipboard& TheClipboard();

}  // namespace vel
