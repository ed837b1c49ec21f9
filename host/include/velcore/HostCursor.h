#pragma once

#include <vector>

#include "velcore/Export.h"

namespace vel {

enum class CursorKind { kArrow, kBusy, kCross, kMove };

// The pointer's shape, as a stack: PushCursor shows a shape until the matching
// PopCursor.
class VEL_EXPORT HostCursor {
public:
    void PushCursor(CursorKind kind);
    void PopCursor();
    CursorKind Current() const { return stack_.empty() ? CursorKind::kArrow : stack_.back(); }
    int Depth() const { return int(stack_.size()); }

private:
    std::vector<CursorKind> stack_;
};

VEL_EXPORT HostCursor& TheCursor();

// Shows the busy cursor for the lifetime of the object.
class VEL_EXPORT BusyCursor {
public:
    BusyCursor() { TheCursor().PushCursor(CursorKind::kBusy); }
    ~BusyCursor() { TheCursor().PopCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace vel
