#pragma once

#include <functional>
#include <string>
#include <vector>

#include "velcore/Exchange.h"
#include "velcore/Export.h"
#include "velcore/FileFormat.h"

namespace vel {

class HostDocument;
class HostExporter;
class HostImportReader;

// A plug-in's texts for its import or export: the dialog's heading and window title,
// and the prompt of the export's file chooser.
struct ExchangeTexts {
    std::string heading;
    std::string title;
    std::string prompt;
};

// A file format of a plug-in's own, offered beside the exchange file (CSV) in the file
// choosers of File > Import and Export: the file is read or written whole by the
// plug-in, with no column dialog. Its import runs inside the store's transaction,
// which a status other than 0 cancels.
struct ExchangeFormat {
    FileFormat format;
    std::function<ImportOutcome(const std::string& path)> import;
    std::function<ExportOutcome(const std::string& path)> exportTo;
};

// A document's import command (File > Import...), the same for every plug-in: the
// user picks a file (under the dialog's title) and maps its columns to names in the
// import dialog, which shows its first lines; a file that cannot be imported is told
// before the dialog. The lines go through reader in one transaction behind the
// status window: an error or a cancel leaves nothing of the import. Errors are
// reported; the document redisplays itself. kErrCancelled when the user cancelled.
// With formats, the chooser offers the exchange file and those; a file of one of them
// is imported by it, in one transaction likewise.
VEL_EXPORT ImportOutcome ImportIntoDocument(HostDocument& doc, const ExchangeTexts& texts,
                                            const ExchangeFields& fields,
                                            HostImportReader& reader,
                                            const std::vector<ExchangeFormat>& formats = {});

// A document's export command (File > Export...): the export dialog chooses the
// columns and their order, then, when there is a record to write, the user picks the
// file to write (texts.prompt);
// exporter's lines are written behind the status window and the busy cursor. An
// error stops it (what was written stays) and is reported once the status window has
// closed. kErrCancelled when the user cancelled a dialog or the status window.
// With formats, the file chooser offers the exchange file and those; a file of one
// of them is written by it, its errors reported the same way.
VEL_EXPORT ExportOutcome ExportFromDocument(HostDocument& doc, const ExchangeTexts& texts,
                                            const ExchangeFields& fields,
                                            HostExporter& exporter,
                                            const std::vector<ExchangeFormat>& formats = {});

}  // namespace vel
