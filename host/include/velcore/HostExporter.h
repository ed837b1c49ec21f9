#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "velcore/Export.h"

namespace vel {

// What a plug-in gives the host's export: its records, each written as one or more
// lines (a repeating event as one line per occurrence). The host selects a line,
// then asks for the chosen columns in the chosen order: WriteText for the text
// column, WriteColumn for the plug-in's.
class VEL_EXPORT HostExporter {
public:
    virtual ~HostExporter();
    virtual size_t RecordCount() = 0;
    // The lines of record (from 0); 0 leaves the record out.
    virtual size_t LineCount(size_t record) = 0;
    virtual void SelectLine(size_t record, size_t line) = 0;
    // column: the position in the plug-in's column list, from 0.
    virtual std::string WriteColumn(int column) = 0;
    // The text of the selected line into text; nonzero stops the export with that
    // error code.
    virtual int16_t WriteText(std::string& text) = 0;
    // After the last line was written.
    virtual void Finished() {}
};

}  // namespace vel
