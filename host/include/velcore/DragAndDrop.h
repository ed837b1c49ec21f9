#pragma once

#include <memory>
#include <vector>

#include "velcore/Export.h"
#include "velcore/HostRecord.h"
#include "velcore/HostView.h"
#include "velcore/UndoableCommand.h"

namespace vel {

class HostViewPane;

// One drag of records from a pane, between windows and between plug-ins. The drag
// command (NewDragCommand, run through TheUndo) starts it and the front end carries
// it: drag-over, drag-leave and drop events reach the windows under the pointer with
// event.drag set, and the front end ends it (EndDrag) when the user lets go or
// cancels. The drop decides copy or move: a drop with the copy modifier
// (HostEvent::kCopyModifier) is a copying drag.
//
// A target that takes the records of a moving drag into a store of its own calls
// CompleteMove, which tells the source pane (RecordMovedAway) so that it lets the
// record go. A target in the record's own store moves it in place and does not call
// CompleteMove.
class VEL_EXPORT DragSession {
public:
    DragSession(HostViewPane& source, std::vector<RecordPtr> records);
    DragSession(const DragSession&) = delete;
    DragSession& operator=(const DragSession&) = delete;

    const std::vector<RecordPtr>& Records() const { return records_; }
    const RecordPtr& Record() const { return records_.front(); }
    // Whether the drop copies; set from the drop's modifiers before the target sees
    // it.
    bool IsCopy() const { return copy_; }
    void SetCopy(bool copy) { copy_ = copy; }
    // The source pane; null once it has gone.
    HostViewPane* Source() const { return source_; }
    ViewKey SourceView() const { return sourceView_; }
    // The window that took the drop; 0 while none has.
    ViewKey TargetView() const { return targetView_; }
    bool Dropped() const { return targetView_ != 0; }
    // Records CompleteMove was called for.
    const std::vector<RecordPtr>& MovedAway() const { return moved_; }

private:
    friend void CompleteMove(DragSession&, const RecordPtr&);
    friend class HostView;
    friend class HostViewPane;
    friend void EndDrag();

    HostViewPane* source_;
    ViewKey sourceView_;
    ViewKey targetView_ = 0;
    std::vector<RecordPtr> records_;
    std::vector<RecordPtr> moved_;
    bool copy_ = false;
};

// The command that drags records from source: not undoable; Do starts the drag
// through the front end (FrontEnd::StartDrag). A drag already in progress is ended
// first.
VEL_EXPORT std::unique_ptr<UndoableCommand> NewDragCommand(HostViewPane& source,
                                                           std::vector<RecordPtr> records);
VEL_EXPORT std::unique_ptr<UndoableCommand> NewDragCommand(HostViewPane& source, RecordPtr record);
// Tells the drag's source that record moved away into the target (once per record).
VEL_EXPORT void CompleteMove(DragSession& session, const RecordPtr& record);
// The drag in progress, or null.
VEL_EXPORT DragSession* CurrentDrag();
// Ends the drag in progress (dropped or cancelled); the windows it was over hear
// drag-leave. Front ends call it when the user lets go.
VEL_EXPORT void EndDrag();

}  // namespace vel
