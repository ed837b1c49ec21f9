#pragma once

#include <functional>
#include <vector>

#include "velcore/Export.h"

namespace vel {

// Pointer shapes. The numbers are the shape numbers the plug-ins use (the pencil is
// 7, the pointing hand over a clickable mark 9, the text beam 1); new shapes are
// added at the end.
enum class CursorKind {
    kArrow = 0,
    kIBeam = 1,
    kCross = 2,
    kMove = 3,
    kBusy = 4,
    kCopy = 5,
    kNoDrop = 6,
    kPencil = 7,
    kResizeColumn = 8,
    kHand = 9
};

// The pointer's shape, as a stack: PushCursor shows a shape until the matching
// PopCursor. Below the stack lies the shape of the pane under the pointer.
class VEL_EXPORT HostCursor {
public:
    void PushCursor(CursorKind kind);
    void PopCursor();
    // The shape of whatever lies under the pointer; shown while the stack is empty.
    void SetHoverCursor(CursorKind kind);
    CursorKind Current() const { return stack_.empty() ? hover_ : stack_.back(); }
    int Depth() const { return int(stack_.size()); }

    // Told when Current() changes, for the front end.
    std::function<void(CursorKind)> onChange;

private:
    void Changed(CursorKind before);

    std::vector<CursorKind> stack_;
    CursorKind hover_ = CursorKind::kArrow;
};

VEL_EXPORT HostCursor& TheCursor();
// The cursor by the number a plug-in names (SetCursorShape(7) is the pencil); an
// unknown number is the arrow.
VEL_EXPORT CursorKind CursorFromShape(int shape);

// Shows the busy cursor for the lifetime of the object.
class VEL_EXPORT BusyCursor {
public:
    BusyCursor() { TheCursor().PushCursor(CursorKind::kBusy); }
    ~BusyCursor() { TheCursor().PopCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace vel
