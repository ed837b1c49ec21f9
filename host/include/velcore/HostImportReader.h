#pragma once

#include <cstdint>
#include <string_view>

#include "velcore/Export.h"

namespace vel {

// What a plug-in gives the host's import: it builds one record per line of the
// exchange file. The host calls BeginRecord, then ReadText with the text column's
// field when the file has one, then ReadColumn for each of the plug-in's columns the
// file has, always in the plug-in's column order whatever the file's order, so that
// a reader may rely on the columns before it; then EndRecord, which keeps the record
// (nonzero) or refuses it (0). A refused record must leave nothing behind.
class VEL_EXPORT HostImportReader {
public:
    virtual ~HostImportReader();
    virtual void BeginRecord() = 0;
    virtual void ReadText(std::string_view text) = 0;
    // column: the position in the plug-in's column list, from 0.
    virtual void ReadColumn(int column, std::string_view field) = 0;
    virtual int16_t EndRecord() = 0;
};

}  // namespace vel
