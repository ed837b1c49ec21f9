/*
 * Runs a drag of records out of a view pane. A drag command puts a DragSession into the host
 * services and starts the front end on it; that session is the current one until EndDrag.
 * CompleteMove tells the source pane about each record that was moved elsewhere.
 */
#include "velcore/DragAndDrop.h"

#include <algorithm>

#include "velcore/ErrorFrame.h"
#include "velcore/FrontEnd.h"
#include "velcore/HostDesktop.h"
#include "velcore/HostViewPane.h"
#include "velcore/runtime/HostServices.h"

namespace vel {
namespace {

// Not undoable: it only hands the records to the front end's drag.
class DragCommand : public UndoableCommand {
public:
    DragCommand(HostViewPane& source, std::vector<RecordPtr> records)
        : UndoableCommand("Drag"), source_(source), records_(std::move(records)) {}

    void Do() override {
        std::erase(records_, nullptr);
        if (records_.empty()) {
            SetNotDone();
            return;
        }
        // Comes after the check for records, so a command without any leaves a running drag alone.
        // A drag still open is ended first, as the host holds one session at a time.
        EndDrag();
        HostServices& host = HostServices::Current();
        // Set before StartDrag, so that CurrentDrag already answers while the front end starts.
        // The records are moved out, so a second Do finds none and is marked not done.
        host.SetDrag(std::make_unique<DragSession>(source_, std::move(records_)));
        host.Front().StartDrag(*host.Drag());
    }
    void Undo() override {}
    bool IsUndoable() const override { return false; }

private:
    HostViewPane& source_;
    std::vector<RecordPtr> records_;
};

}  // namespace

DragSession::DragSession(HostViewPane& source, std::vector<RecordPtr> records)
    : source_(&source), sourceView_(source.View().Key()), records_(std::move(records)) {
    if (records_.empty()) {
        RaiseError(kErrBadArgument, nullptr, "a drag without records");
    }
}

std::unique_ptr<UndoableCommand> NewDragCommand(HostViewPane& source,
                                                std::vector<RecordPtr> records) {
    return std::make_unique<DragCommand>(source, std::move(records));
}

std::unique_ptr<UndoableCommand> NewDragCommand(HostViewPane& source, RecordPtr record) {
    return NewDragCommand(source, std::vector<RecordPtr>{std::move(record)});
}

void CompleteMove(DragSession& session, const RecordPtr& record) {
    if (!record ||
        std::find(session.moved_.begin(), session.moved_.end(), record) != session.moved_.end()) {
        return;
    }
    // Noted before the pane is told, so a repeated or nested call for the same record reports
    // nothing.
    session.moved_.push_back(record);
    if (HostViewPane* source = session.Source()) {
        source->RecordMovedAway(record);
    }
}

DragSession* CurrentDrag() {
    return HostServices::Current().Drag();
}

void EndDrag() {
    HostServices& host = HostServices::Current();
    DragSession* drag = host.Drag();
    if (drag == nullptr) {
        return;
    }
    // Every window lets go of its feedback; by key, as a handler may close one.
    HostEvent leave;
    leave.kind = HostEvent::Kind::kDragLeave;
    leave.drag = drag;
    std::vector<ViewKey> keys;
    for (HostView* view : TheDesktop().Views()) {
        keys.push_back(view->Key());
    }
    for (ViewKey key : keys) {
        TheDesktop().Deliver(key, leave);
    }
    // The session must live until here: leave.drag points to it, and the handlers called above may
    // read it.
    host.SetDrag(nullptr);
    TheDesktop().FlushDeferred();
}

}  // namespace vel
