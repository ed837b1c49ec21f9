/*
 * The base behaviour of one line in a list box: it holds a record, tracks its selection and may
 * have one edit field open over it. Drawing and input do nothing until a derived class supplies
 * them. The field is a pane made by the list, and its callbacks lead to EndEdit, which reports the
 * text or the cancellation and closes the field through DropEditField.
 */
#include "velcore/HostListEntry.h"

#include "velcore/ErrorFrame.h"
#include "velcore/HostEditField.h"
#include "velcore/HostListBox.h"

namespace vel {

HostListEntry::HostListEntry(RecordPtr record) : record_(std::move(record)) {}

HostListEntry::~HostListEntry() {
    // The list goes first when it is destroyed whole; its field may outlive the
    // line by a moment and must not call back.
    if (editor_ != nullptr) {
        editor_->onCommit = nullptr;
        editor_->onCancel = nullptr;
    }
}

void HostListEntry::SetRecord(RecordPtr record) {
    if (record == record_) {
        return;
    }
    // The new record is in place before Unwatch runs, because Unwatch looks for lines still
    // showing the old one and must not find this line.
    RecordPtr old = std::move(record_);
    record_ = std::move(record);
    if (list_ != nullptr) {
        list_->Unwatch(old);
        list_->Watch(record_);
    }
    Invalidate();
}

void HostListEntry::SetSelected(bool selected) {
    if (selected != selected_) {
        selected_ = selected;
        Invalidate();
    }
}

void HostListEntry::Invalidate() {
    if (list_ != nullptr) {
        list_->Invalidate(frame_);
    }
}

void HostListEntry::Draw(HostPort& /*port*/, Rect /*frame*/) {}

int HostListEntry::HitPart(Point /*point*/) const {
    return 0;
}

bool HostListEntry::Press(const HostEvent& /*event*/) {
    return false;
}

bool HostListEntry::DoublePress(const HostEvent& /*event*/) {
    return false;
}

bool HostListEntry::Key(const HostEvent& /*event*/) {
    return false;
}

bool HostListEntry::RecordChanged(RecordChange change) {
    Invalidate();
    // False asks the list to remove this line.
    if (change == RecordChange::kDeleted || list_ == nullptr || !record_ ||
        !list_->Accepts(*record_)) {
        return false;
    }
    Refresh();
    return true;
}

void HostListEntry::Refresh() {
    Invalidate();
}

HostEditField& HostListEntry::OpenEditField(Rect frame, std::string_view text) {
    if (list_ == nullptr) {
        RaiseError(kErrBadArgument, nullptr, "an edit field for a line outside any list");
    }
    DropEditField();
    HostEditField& field = list_->MakePane<HostEditField>(frame, text);
    editor_ = &field;
    field.onCommit = [this] { EndEdit(true); };
    field.onCancel = [this] { EndEdit(false); };
    field.TakeFocus();
    Invalidate();
    return field;
}

void HostListEntry::EndEdit(bool commit) {
    HostEditField* field = editor_;
    if (field == nullptr) {
        return;
    }
    if (commit) {
        // The owner may remove the line meanwhile; its list then closed the field.
        EditCommitted(field->Text());
        // The handler may have opened another field for this line; that one stays open.
        if (editor_ == field) {
            DropEditField();
        }
        Invalidate();
        return;
    }
    // Closed before the notice, so EditCancelled finds no open field and may open a new one.
    DropEditField();
    EditCancelled();
}

void HostListEntry::EditCommitted(std::string_view /*text*/) {}

void HostListEntry::EditCancelled() {
    Invalidate();
}

void HostListEntry::DropEditField() {
    HostEditField* field = editor_;
    if (field == nullptr) {
        return;
    }
    // Cleared along with the callbacks before the pane is removed, so nothing set off by the
    // removal can end the same edit again.
    editor_ = nullptr;
    field->onCommit = nullptr;
    field->onCancel = nullptr;
    if (HostViewPane* parent = field->Parent()) {
        // Has to be asked before the field leaves its parent; the list then takes over the focus,
        // so keys keep reaching its lines.
        const bool hadFocus = field->HasFocus();
        parent->RemovePane(*field);
        if (hadFocus && list_ != nullptr) {
            list_->TakeFocus();
        }
    }
}

}  // namespace vel
