/*
 * Runs a document's import and export from the choice of a file to the report of the outcome. Both
 * entry points begin with a cancelled outcome and branch on the format number that
 * ChooseExchangeFile returns: 0 goes to the shared exchange routines, a higher number to a plug-in
 * callback. Import changes the store inside one update, and for the exchange file it previews the
 * contents before showing its dialog. Export shows its dialog first and asks for a file
 * afterwards. The work runs under Guarded, and its errors are reported only after the busy
 * cursor's block has ended.
 */
#include "velcore/ExchangeCommands.h"

#include <optional>

#include "velcore/ErrorCodes.h"
#include "velcore/ErrorFrame.h"
#include "velcore/FileRef.h"
#include "velcore/HostCursor.h"
#include "velcore/HostDatabaseFile.h"
#include "velcore/HostDialogs.h"
#include "velcore/HostDocument.h"
#include "velcore/HostExportDialog.h"
#include "velcore/HostExporter.h"
#include "velcore/HostImportDialog.h"
#include "velcore/HostShell.h"
#include "velcore/HostStatusWindow.h"

namespace vel {
namespace {

constexpr const char* kExchangeExtension = "csv";

// The export's file at first: the document's name with the exchange extension, in
// the documents folder.
std::string SuggestedPath(const HostDocument& doc) {
    std::string name = FileNameOfPath(doc.Path());
    // Only the last extension goes, so "Orders.2004.dat" suggests "Orders.2004.csv". A dot in
    // first place is part of the name: ".notes" becomes ".notes.csv" instead of being cut to
    // nothing.
    if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) {
        name.resize(dot);
    }
    if (name.empty()) {
        name = "export";
    }
    // The directory is joined without a separator, so it has to end in one.
    return TheShell().GetDataDirectory() + name + "." + kExchangeExtension;
}

// The exchange file first, then the plug-in's formats.
std::vector<FileFormat> ChooserFormats(const std::vector<ExchangeFormat>& formats) {
    // This entry must stay first, because callers treat format 0 as the exchange file and subtract
    // 1 for the rest. With two plug-in formats the list has three entries, and choice 2 means
    // formats[1].
    std::vector<FileFormat> offered{{"CSV", {kExchangeExtension}}};
    for (const ExchangeFormat& format : formats) {
        offered.push_back(format.format);
    }
    return offered;
}

// The file and its format: 0 the exchange file, n the plug-in's format n - 1.
std::optional<ChosenFile> ChooseExchangeFile(const std::vector<ExchangeFormat>& formats,
                                             std::string_view prompt, std::string_view place,
                                             bool save) {
    // With only one format there is nothing to pick, so the plain chooser serves and its path is
    // given format 0. Its open variant takes no starting place, so place matters here only when
    // saving.
    if (formats.empty()) {
        const std::optional<std::string> path =
            save ? ChooseFileToSave(kExchangeExtension, prompt, place)
                 : ChooseFileToOpen(kExchangeExtension, prompt);
        return path ? std::optional<ChosenFile>(ChosenFile{*path, 0}) : std::nullopt;
    }
    return TheShell().Dialogs().ChooseFileOfFormat(ChooserFormats(formats), prompt, place, save);
}

// A plug-in's own import of path, in one transaction behind the busy cursor.
ImportOutcome ImportOwnFormat(HostDocument& doc, HostDatabaseFile& store,
                              const ExchangeFormat& format, const std::string& path) {
    ImportOutcome outcome;
    bool failed = false;
    {
        BusyCursor busy;
        // When the update can't begin, the callback never runs and there is nothing to cancel. The
        // document's path goes with the error, since the store failed and not the chosen file.
        if (const int16_t begun = store.BeginUpdate(); begun != kNoError) {
            outcome.status = begun;
            outcome.info = doc.Path();
        } else {
            failed = Guarded(nullptr, [&] { outcome = format.import(path); });
            // Both kinds of failure roll back: a callback that Guarded cut short and one that
            // returned an error status. Only a clean result reaches EndUpdate, whose own error
            // then replaces the callback's success.
            if (failed || outcome.status != kNoError) {
                store.CancelUpdate();
            } else if (const int16_t ended = store.EndUpdate(); ended != kNoError) {
                outcome.status = ended;
                outcome.info = doc.Path();
            }
        }
    }
    if (failed) {
        // A callback that was cut short never assigned outcome, so the status has to come from the
        // pending error.
        outcome.status = PendingError();
        ReportError();
    } else {
        ReportErrorCode(TheShell(), outcome.status, outcome.info);
    }
    doc.Redisplay();
    return outcome;
}

}  // namespace

ImportOutcome ImportIntoDocument(HostDocument& doc, const ExchangeTexts& texts,
                                 const ExchangeFields& fields, HostImportReader& reader,
                                 const std::vector<ExchangeFormat>& formats) {
    ImportOutcome outcome;
    // Each early return below that sets no other status therefore tells the caller the import was
    // cancelled: no store, no file chosen, or the dialog dismissed.
    outcome.status = kErrCancelled;
    HostDatabaseFile* store = doc.Store();
    if (store == nullptr) {
        return outcome;
    }
    const std::optional<ChosenFile> chosen =
        ChooseExchangeFile(formats, texts.title, TheShell().GetDataDirectory(), false);
    if (!chosen) {
        return outcome;
    }
    if (chosen->format > 0) {
        return ImportOwnFormat(doc, *store, formats[chosen->format - 1], chosen->path);
    }
    const std::optional<std::string> path = chosen->path;
    ExchangePreview preview = PreviewExchangeFile(*path, fields);
    // An unreadable file is reported here, before the mapping dialog opens and before the store is
    // touched.
    if (preview.status != kNoError) {
        outcome.status = preview.status;
        ReportErrorCode(TheShell(), preview.status, preview.problem);
        return outcome;
    }
    if (preview.lines.empty()) {
        outcome.status = kNoError;  // nothing in it to import
        return outcome;
    }
    // The preview is moved into the dialog, so the local one must not be read after this. The
    // import below reads the file again by its path, using the mapping the dialog holds.
    HostImportDialog dialog(texts.heading, texts.title, fields, std::move(preview));
    TheShell().Dialogs().RunImportDialog(dialog);
    if (!dialog.Accepted()) {
        return outcome;
    }
    bool failed = false;
    {
        BusyCursor busy;
        HostStatusWindow status;
        if (const int16_t begun = store->BeginUpdate(); begun != kNoError) {
            outcome.status = begun;
            outcome.info = doc.Path();
        } else {
            failed = Guarded(nullptr, [&] {
                outcome = ImportExchangeFile(
                    *path, fields, dialog.Mapping(), reader,
                    [&status](size_t n, size_t total) { return status.Step(n, total); });
            });
            // One transaction: an import that stops half way leaves nothing of itself.
            if (failed || outcome.status != kNoError) {
                store->CancelUpdate();
            } else if (const int16_t ended = store->EndUpdate(); ended != kNoError) {
                outcome.status = ended;
                outcome.info = doc.Path();
            }
        }
    }
    if (failed) {
        // Without this the outcome would still say cancelled, its value from before the guarded
        // call.
        outcome.status = PendingError();
        ReportError();
    } else {
        ReportErrorCode(TheShell(), outcome.status, outcome.info);
    }
    // Runs after a rollback as well as after a commit. The earlier returns skip it because they
    // leave the store as it was.
    doc.Redisplay();
    return outcome;
}

ExportOutcome ExportFromDocument(HostDocument& doc, const ExchangeTexts& texts,
                                 const ExchangeFields& fields, HostExporter& exporter,
                                 const std::vector<ExchangeFormat>& formats) {
    ExportOutcome outcome;
    outcome.status = kErrCancelled;
    HostExportDialog dialog(texts.heading, texts.title, fields);
    TheShell().Dialogs().RunExportDialog(dialog);
    if (!dialog.Accepted()) {
        return outcome;
    }
    // Without formats of its own, nothing to write asks for no file; a format of the
    // plug-in's may have records the exchange file leaves out.
    if (formats.empty() && exporter.RecordCount() == 0) {
        outcome.status = kNoError;
        return outcome;  // nothing to write, and no file asked for
    }
    const std::optional<ChosenFile> chosen =
        ChooseExchangeFile(formats, texts.prompt, SuggestedPath(doc), true);
    if (!chosen) {
        return outcome;
    }
    // The plug-in's exporter gets only the path; the options set in the dialog are used by the
    // exchange file alone.
    if (chosen->format > 0) {
        bool failed = false;
        {
            BusyCursor busy;
            failed = Guarded(nullptr, [&] { outcome = formats[chosen->format - 1].exportTo(chosen->path); });
        }
        if (failed) {
            outcome.status = PendingError();
            ReportError();
        } else {
            ReportErrorCode(TheShell(), outcome.status, outcome.info);
        }
        return outcome;
    }
    const std::optional<std::string> path = chosen->path;
    outcome.status = kNoError;
    // Zero records can get this far when the plug-in has formats of its own but the user picked
    // the exchange file. The chosen path is then left unwritten and the result is success.
    if (exporter.RecordCount() == 0) {
        return outcome;  // nothing to write
    }
    bool failed = false;
    {
        BusyCursor busy;
        HostStatusWindow status;
        failed = Guarded(nullptr, [&] {
            outcome = ExportExchangeFile(
                *path, fields, dialog.Options(), exporter,
                [&status](size_t n, size_t total) { return status.Step(n, total); });
        });
    }
    // Told once the status window has closed.
    if (failed) {
        // The status was set to kNoError before the guarded call, so an export cut short would
        // pass for a success without this.
        outcome.status = PendingError();
        ReportError();
    } else {
        ReportErrorCode(TheShell(), outcome.status, outcome.info);
    }
    return outcome;
}

}  // namespace vel
