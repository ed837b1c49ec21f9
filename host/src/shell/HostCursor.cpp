#include "velcore/HostCursor.h"

#include "velcore/Diagnostics.h"
#include "velcore/runtime/HostEnvironment.h"

namespace vel {

HostCursor& TheCursor() {
    return HostEnvironment::Current().Cursor();
}

void HostCursor::PushCursor(CursorKind kind) {
    stack_.push_back(kind);
}

void HostCursor::PopCursor() {
    if (stack_.empty()) {
        DebugPrintf("PopCursor without a matching PushCursor");
        return;
    }
    stack_.pop_back();
}

}  // namespace vel
