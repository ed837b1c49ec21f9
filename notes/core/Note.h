#pragma once

#include <velcore/HostRecord.h>

namespace notes {

// The record class of notes files. A note describes itself by its first line, as
// every record does.
class Note : public vel::HostRecord {
public:
    // A note without text holds nothing worth keeping, whatever its frame and colour.
    bool IsEmpty() const override;
};

}  // namespace notes
