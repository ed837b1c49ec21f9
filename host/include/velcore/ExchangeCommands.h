#pragma once

#include <string>
#include <vector>

#include "velcore/Exchange.h"
#include "velcore/Export.h"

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

// A document's import command (File > Import...), the same for every plug-in: the
// user picks a file (under the dialog's title) and maps its columns to names in the
// import dialog, which shows its first lines; a file that cannot be imported is told
// before the dialog. The lines go through reader in one transaction behind the
// status window: an error or a cancel leaves nothing of the import. Errors are
// reported; the document redisplays itself. kErrCancelled when the user cancelled.
VEL_EXPORT ImportOutcome ImportIntoDocument(HostDocument& doc, const ExchangeTexts& texts,
                                            const ExchangeFields& fields,
                                            HostImportReader& reader);

// A document's export command (File > Export...): the export dialog chooses the
// columns and their order, then, when there is a record to write, the user picks the
// file to write (texts.prompt);
// exporter's lines are written behind the status window and the busy cursor. An
// error stops it (what was written stays) and is reported once the status window has
// closed. kErrCancelled when the user cancelled a dialog or the status window.
VEL_EXPORT ExportOutcome ExportFromDocument(HostDocument& doc, const ExchangeTexts& texts,
                                            const ExchangeFields& fields,
                                            HostExporter& exporter);

}  // namespace vel
