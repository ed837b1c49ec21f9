#pragma once

#include <string>

#include <velcore/HostDatabaseFile.h>
#include <velcore/KindCode.h>

namespace notes {

// The record store of the notes file. It keeps no index of its own: notes are read
// in the store's own order.
class NotesStore : public vel::HostDatabaseFile {
public:
    static constexpr vel::KindCode kKind = vel::MakeKindCode("VNOT");

    explicit NotesStore(std::string path);

    std::string BackupExtension() const override { return ".dbk"; }
    // Every record of the notes file is a Note.
    vel::RecordPtr MakeRecord() override;

    // Every record, in the store's order, appended to out; 0 or an error code.
    int16_t QueryAll(vel::RecordList& out);
};

}  // namespace notes
