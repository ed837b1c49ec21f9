#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "velcore/Export.h"

namespace vel {

class HostExporter;
class HostImportReader;

// The host's import and export of exchange files (CSV, see CsvReader). A plug-in
// names its columns (their exchange names, in its order); the host's own text column
// is kTextColumn and is called kTextColumnName in files.
inline constexpr int kTextColumn = -1;
inline constexpr int kSkipColumn = -2;
inline constexpr std::string_view kTextColumnName = "Text";

// A plug-in's exchange columns: their names, in its order; whether its records have
// the host's text column (an address card has none, so its lines hold only its own
// fields); and whether several columns of a file may go to one of its columns, whose
// reader is then given each of their values in the file's order.
struct ExchangeFields {
    ExchangeFields(std::vector<std::string> columnNames) : names(std::move(columnNames)) {}
    ExchangeFields(std::vector<std::string> columnNames, bool hasText, bool sharedColumns)
        : names(std::move(columnNames)), text(hasText), shared(sharedColumns) {}
    std::vector<std::string> names;
    bool text = true;
    bool shared = false;
};

// Told of line n of total as the work goes (from 1); false cancels. The desktop
// passes a HostStatusWindow's Step, the command-line tools nothing.
using ExchangeProgress = std::function<bool(size_t n, size_t total)>;

// The first lines of a file, for the import dialog to show: up to count lines of
// fields, its separator and whether the first is a header of known names.
struct ExchangePreview {
    int16_t status = 0;       // 0, or the error code (the message's info in problem)
    std::string problem;
    char separator = ',';
    std::vector<std::vector<std::string>> lines;
    bool hasHeader = false;
    // Per column of the file: the column it names (kTextColumn, a plug-in column or
    // kSkipColumn), from the header when it has one, else in the plug-in's order.
    std::vector<int> mapping;
};

// A column by its exchange name ("Text" when the fields have it, or one of the
// names); kSkipColumn when none.
VEL_EXPORT int ColumnNamed(std::string_view name, const ExchangeFields& fields);
// "Text,Date (m/d/y),Start Time" as columns; false (problem says which) for a name
// that is not one of them. A name may be in double quotes, and needs none for the
// commas it holds itself: "Text,Priority (1, 2, 3)" are two columns.
VEL_EXPORT bool ParseColumnList(std::string_view list, const ExchangeFields& fields,
                                std::vector<int>& columns, std::string& problem);

// Reads the file for the import dialog (the whole of it is checked, so that a file
// that cannot be imported is told before anything is done).
VEL_EXPORT ExchangePreview PreviewExchangeFile(const std::string& path,
                                               const ExchangeFields& fields,
                                               size_t count = 5);

struct ImportOutcome {
    int16_t status = 0;   // 0, kErrCancelled, or an error code with info
    std::string info;     // for the error's message
    size_t lines = 0;     // data lines of the file
    size_t accepted = 0;
    size_t refused = 0;
};
// Imports every data line of path through reader, its file columns mapped by
// mapping (one entry per file column; an empty mapping takes the header's names,
// or the plug-in's order, with the text first where it has one, when the file has
// none). The file is
// read and checked whole before the first record is begun: a file that cannot be
// read, or is not a sound exchange file, imports nothing. A cancel stops after the
// line at hand (kErrCancelled); the plug-in decides whether what came in stays.
VEL_EXPORT ImportOutcome ImportExchangeFile(const std::string& path,
                                            const ExchangeFields& fields,
                                            std::vector<int> mapping, HostImportReader& reader,
                                            const ExchangeProgress& progress = {});

struct ExportOptions {
    std::vector<int> columns;  // in the order written; kTextColumn for the text
    char separator = ',';
    bool header = true;        // a first line of the columns' names
};
// Writes exporter's lines to path (replacing it), progress told per record. An error
// stops the export (what was written stays) and its code comes back with its info.
struct ExportOutcome {
    int16_t status = 0;
    std::string info;
    size_t lines = 0;
};
VEL_EXPORT ExportOutcome ExportExchangeFile(const std::string& path,
                                            const ExchangeFields& fields,
                                            const ExportOptions& options, HostExporter& exporter,
                                            const ExchangeProgress& progress = {});

}  // namespace vel
