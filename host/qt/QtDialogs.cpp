/*
 * Puts each request for a dialog on screen as a Qt dialog and turns the outcome into the plain
 * values the callers expect. The modal ones are built on the stack and run through Exec, which
 * adds them to the history and tells the watcher before and after the dialog's event loop. The
 * status window works differently: it lives from OpenStatus to CloseStatus while a task goes on,
 * and the task asks StatusCancelled between its steps. Texts arrive as UTF-8 views and are
 * converted for display, while the history keeps them as they came.
 */
#include "QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QIcon>
#include <QInputDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProgressDialog>

#include <velcore/HostExportDialog.h>
#include <velcore/HostImportDialog.h>
#include <velcore/HostLayoutDialog.h>
#include <velcore/runtime/HostPreferencesDialog.h>
#include <velcore/ModalDialog.h>

#include "DialogWatcher.h"
#include "ExportDialogWindow.h"
#include "ImportDialogWindow.h"
#include "LayoutDialogWindow.h"
#include "ModalDialogWindow.h"
#include "PreferencesWindow.h"

namespace vel::qt {
namespace {

constexpr const char* kProgramTitle = "Velcore";

// The length is passed along because a view need not end in a null byte.
QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// "*.CL" and "*.cl": extensions are compared without case on the desktop's files.
QStringList NameFilters(std::string_view extension) {
    const QString ext = FromView(extension);
    // Without an extension there is nothing to filter by. With "cl" the list is "CL files (*.CL
    // *.cl)" and then all files.
    if (ext.isEmpty()) {
        return {"All files (*)"};
    }
    return {QString("%1 files (*.%2 *.%3)").arg(ext.toUpper(), ext.toUpper(), ext.toLower()),
            "All files (*)"};
}

}  // namespace

QtDialogs::QtDialogs(PictureBook& pictures) : pictures_(pictures) {}

QtDialogs::~QtDialogs() = default;

QString QtDialogs::DisplayText(std::string_view text) {
    QString shown = FromView(text);
    // The pairs must go first: if lone CRs were replaced before them, "a\r\nb" would become
    // "a\n\nb" and show an empty line.
    shown.replace("\r\n", "\n");
    shown.replace('\r', '\n');
    return shown;
}

std::string QtDialogs::LastMessage() const {
    // Searches from the newest entry back and passes over file choosers, password prompts, status
    // windows and the plug-ins' own dialogs, so a message stays the answer after one of those was
    // shown.
    for (auto it = shown_.rbegin(); it != shown_.rend(); ++it) {
        if (it->kind == "message" || it->kind == "note" || it->kind == "question" ||
            it->kind == "about") {
            return it->text;
        }
    }
    return {};
}

int QtDialogs::Exec(QDialog& dialog, const std::string& kind, const std::string& text) {
    // The entry is made before the event loop starts, so code that runs while the dialog is up
    // already finds it, and a dialog opened on top of this one is listed after it.
    shown_.push_back({kind, text});
    if (watcher_ != nullptr) {
        watcher_->DialogOpening(dialog, kind, text);
    }
    const int result = dialog.exec();
    // Tested anew, as the watcher may have been set or taken away while the loop ran.
    if (watcher_ != nullptr) {
        watcher_->DialogClosed(dialog);
    }
    return result;
}

void QtDialogs::Message(std::string_view text, bool warning) {
    QMessageBox box(warning ? QMessageBox::Warning : QMessageBox::Information, kProgramTitle,
                    DisplayText(text), QMessageBox::Ok, parent_);
    Exec(box, warning ? "message" : "note", std::string(text));
}

void QtDialogs::ShowMessageText(std::string_view text) {
    Message(text, true);
}

void QtDialogs::ShowNoteText(std::string_view text) {
    Message(text, false);
}

int QtDialogs::AskQuestionText(std::string_view text, std::string_view caption) {
    QMessageBox box(QMessageBox::Question,
                    caption.empty() ? QString(kProgramTitle) : FromView(caption), DisplayText(text),
                    QMessageBox::Yes | QMessageBox::No, parent_);
    box.setDefaultButton(QMessageBox::Yes);
    // Escape or closing the window counts as No, so the caller gets 0.
    box.setEscapeButton(QMessageBox::No);
    Exec(box, "question", std::string(text));
    // The button decides, not what Exec returns. If the box ends with no button clicked,
    // clickedButton() is null, which differs from Yes and gives 0.
    return box.clickedButton() == box.button(QMessageBox::Yes) ? 1 : 0;
}

void QtDialogs::ShowAbout(std::string_view text, std::string_view caption) {
    // The first line is the program's name, shown as a heading; the rest as it is.
    const QString shown = DisplayText(text);
    // "Name\nOne\nTwo" gives the heading "Name" and the rest "One\nTwo". A text without a line end
    // becomes all heading, with an empty rest.
    const qsizetype end = shown.indexOf('\n');
    const QString name = end < 0 ? shown : shown.left(end);
    const QString rest = end < 0 ? QString() : shown.mid(end + 1);
    QMessageBox box(QMessageBox::NoIcon, FromView(caption), QString(), QMessageBox::Ok, parent_);
    box.setTextFormat(Qt::RichText);
    box.setText(QString("<h2>%1</h2>").arg(name.toHtmlEscaped()));
    // Escaping comes before the line ends are turned into tags; the other way round the tags
    // themselves would be escaped and show up as text.
    box.setInformativeText(rest.toHtmlEscaped().replace("\n", "<br>"));
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull()) {
        box.setIconPixmap(icon.pixmap(64, 64));
    }
    Exec(box, "about", std::string(text));
}

std::optional<std::string> QtDialogs::ChooseFileToOpen(std::string_view extension,
                                                       std::string_view prompt,
                                                       std::string_view folder) {
    QFileDialog chooser(parent_, FromView(prompt), FromView(folder));
    // Without the native dialog the chooser is made of Qt widgets, so the object handed to the
    // watcher is the very window on screen.
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setAcceptMode(QFileDialog::AcceptOpen);
    chooser.setFileMode(QFileDialog::ExistingFile);
    chooser.setNameFilters(NameFilters(extension));
    // An accepted chooser with no file in it is treated like a cancelled one, which also keeps
    // front() below from being called on an empty list.
    if (Exec(chooser, "open", std::string(prompt)) != QDialog::Accepted ||
        chooser.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return chooser.selectedFiles().front().toStdString();
}

std::optional<std::string> QtDialogs::ChooseFileToSave(std::string_view extension,
                                                       std::string_view prompt,
                                                       std::string_view suggestedPath) {
    QFileDialog chooser(parent_, FromView(prompt));
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    chooser.setFileMode(QFileDialog::AnyFile);
    chooser.setNameFilters(NameFilters(extension));
    // A name typed without an extension gets this one: "notes" with "cl" comes back as "notes.cl".
    chooser.setDefaultSuffix(FromView(extension));
    if (!suggestedPath.empty()) {
        chooser.selectFile(FromView(suggestedPath));
    }
    if (Exec(chooser, "save", std::string(prompt)) != QDialog::Accepted ||
        chooser.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return chooser.selectedFiles().front().toStdString();
}

std::optional<ChosenFile> QtDialogs::ChooseFileOfFormat(const std::vector<FileFormat>& formats,
                                                       std::string_view prompt,
                                                       std::string_view place, bool save) {
    // One type filter per format, in the plug-in's order, then all files.
    QStringList filters;
    for (const FileFormat& format : formats) {
        QStringList patterns;
        for (const std::string& extension : format.extensions) {
            patterns << QString("*.%1").arg(FromView(extension).toLower());
        }
        filters << QString("%1 (%2)").arg(FromView(format.name), patterns.join(' '));
    }
    filters << "All files (*)";
    QFileDialog chooser(parent_, FromView(prompt));
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    chooser.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    chooser.setNameFilters(filters);
    if (save) {
        const size_t suggested = FormatOfPath(formats, place, 0);
        // The filters stand in the same order as the formats, so a format's index is also its
        // filter's. value() gives an empty string for an index out of range, where operator[]
        // would not be allowed.
        chooser.selectNameFilter(filters.value(int(suggested)));
        if (!place.empty()) {
            chooser.selectFile(FromView(place));
        }
    } else {
        // The meaning of place depends on the direction: a folder to start in when opening, a
        // suggested file when saving.
        chooser.setDirectory(FromView(place));
    }
    if (Exec(chooser, save ? "save" : "open", std::string(prompt)) != QDialog::Accepted ||
        chooser.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    const qsizetype filter = filters.indexOf(chooser.selectedNameFilter());
    // "All files" stands one past the last format and so names none. With three formats, filters 0
    // to 2 stand for themselves, while 3, or -1 for a filter not found, falls back to format 0.
    const size_t byFilter = filter >= 0 && filter < qsizetype(formats.size()) ? size_t(filter) : 0;
    ChosenFile chosen{chooser.selectedFiles().front().toStdString(), 0};
    // The file's own extension decides; the type filter when it has none of ours.
    chosen.format = FormatOfPath(formats, chosen.path, byFilter);
    // Only a path to be written gets its extension adjusted; a file to be opened must keep the
    // name it has on disk. With no formats there is nothing to index.
    if (save && !formats.empty()) {
        chosen.path = WithExtension(formats[chosen.format], chosen.path);
    }
    return chosen;
}

std::optional<std::string> QtDialogs::AskPassword(std::string_view prompt,
                                                  std::string_view caption) {
    QInputDialog input(parent_);
    input.setWindowTitle(caption.empty() ? QString(kProgramTitle) : FromView(caption));
    input.setLabelText(DisplayText(prompt));
    input.setInputMode(QInputDialog::TextInput);
    input.setTextEchoMode(QLineEdit::Password);
    input.setMinimumWidth(320);
    // Only the prompt goes to the history, not what was typed. Cancelling gives no value, which
    // the caller can tell from an empty password.
    if (Exec(input, "password", std::string(prompt)) != QDialog::Accepted) {
        return std::nullopt;
    }
    std::string typed = input.textValue().toStdString();
    input.setTextValue(QString());
    return typed;
}

void QtDialogs::RunDialog(HostModalDialog& dialog) {
    ModalDialogWindow window(dialog, pictures_, parent_);
    Exec(window, "dialog", dialog.Template().caption);
    // The window can close without the model having been ended. It is ended here then, so that it
    // is never still open when the caller gets control back.
    if (!dialog.IsEnded()) {
        dialog.Cancel();
    }
}

void QtDialogs::RunDialog(HostLayoutDialog& dialog) {
    LayoutDialogWindow window(dialog, pictures_, parent_);
    Exec(window, "layout", dialog.Title());
    if (!dialog.IsEnded()) {
        // A layout dialog left without an answer ends with result 0.
        dialog.EndDialog(0);
    }
}

void QtDialogs::RunDialog(HostPreferencesDialog& dialog) {
    PreferencesWindow window(dialog, pictures_, parent_);
    Exec(window, "preferences", "Preferences");
    if (!dialog.IsEnded()) {
        dialog.Cancel();
    }
}

void QtDialogs::RunImportDialog(HostImportDialog& dialog) {
    ImportDialogWindow window(dialog, parent_);
    Exec(window, "import", dialog.Title());
    if (!dialog.IsEnded()) {
        dialog.End(false);
    }
}

void QtDialogs::RunExportDialog(HostExportDialog& dialog) {
    ExportDialogWindow window(dialog, parent_);
    Exec(window, "export", dialog.Title());
    if (!dialog.IsEnded()) {
        dialog.End(false);
    }
}

void QtDialogs::OpenStatus(std::string_view text) {
    // Entered by hand, since this window does not go through Exec.
    shown_.push_back({"status", std::string(text)});
    status_ = std::make_unique<QProgressDialog>(DisplayText(text), QObject::tr("Cancel"), 0, 0,
                                                parent_);
    status_->setWindowTitle(kProgramTitle);
    // Modal, so that the events let through for its Cancel reach no other window: the
    // task below it may not be re-entered. (No value is ever set, so the progress
    // dialog never runs the event loop by itself.)
    status_->setWindowModality(Qt::ApplicationModal);
    status_->setMinimumDuration(0);
    statusCancelled_ = false;
    if (watcher_ != nullptr) {
        // With a watcher, its answer here holds for as long as this window is open:
        // StatusCancelled then returns it without asking the progress dialog.
        statusCancelled_ = watcher_->StatusOpening(std::string(text));
        return;
    }
    status_->show();
}

void QtDialogs::ShowStatus(std::string_view text) {
    // A text that comes when no status window is open is dropped.
    if (status_) {
        status_->setLabelText(DisplayText(text));
    }
}

bool QtDialogs::StatusCancelled() {
    // Once seen, a cancel sticks: later calls return it at once and let no more events through.
    // With no window open the last answer stands until OpenStatus clears it.
    if (!status_ || statusCancelled_) {
        return statusCancelled_;
    }
    // A user's press of Cancel comes in through the event loop; scripts answer the
    // window when it opens, and their lines must not run in the middle of the task.
    if (watcher_ == nullptr) {
        static QElapsedTimer since;
        // Events are let through at most once every 50 ms, so a task may ask at each small step at
        // little cost: of calls at 0, 20 and 60 ms, the first and the last process events. Socket
        // notifiers are left out, so the message descriptor that QtFrontEnd watches waits until
        // the task is done.
        if (!since.isValid() || since.elapsed() >= 50) {
            QApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
            since.restart();
        }
        statusCancelled_ = status_->wasCanceled();
    }
    return statusCancelled_;
}

void QtDialogs::CloseStatus() {
    status_.reset();
}

}  // namespace vel::qt
