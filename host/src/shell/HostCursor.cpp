/*
 * Keeps a stack of pushed cursors and a hover cursor, and reports when the cursor in force
 * changes. Each change reads Current() first and hands it to Changed, which tells the front end
 * and then the observer, but only if the result differs.
 */
#include "velcore/HostCursor.h"

#include "velcore/Diagnostics.h"
#include "velcore/FrontEnd.h"
#include "velcore/runtime/HostServices.h"

namespace vel {

HostCursor& TheCursor() {
    return HostServices::Current().Cursor();
}

// Shapes outside the range from kArrow to kHand become the arrow, so the cast below yields nothing
// beyond the ends of the enumeration.
CursorKind CursorFromShape(int shape) {
    if (shape < int(CursorKind::kArrow) || shape > int(CursorKind::kHand)) {
        return CursorKind::kArrow;
    }
    return CursorKind(shape);
}

void HostCursor::PushCursor(CursorKind kind) {
    const CursorKind before = Current();
    stack_.push_back(kind);
    Changed(before);
}

void HostCursor::PopCursor() {
    if (stack_.empty()) {
        DebugPrintf("PopCursor without a matching PushCursor");
        return;
    }
    const CursorKind before = Current();
    stack_.pop_back();
    Changed(before);
}

void HostCursor::SetHoverCursor(CursorKind kind) {
    const CursorKind before = Current();
    hover_ = kind;
    Changed(before);
}

void HostCursor::Changed(CursorKind before) {
    if (Current() == before) {
        return;
    }
    TheFrontEnd().CursorChanged(Current());
    if (onChange) {
        onChange(Current());
    }
}

}  // namespace vel
