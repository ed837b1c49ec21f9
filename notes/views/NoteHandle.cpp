#include "views/NoteHandle.h"

#include <velcore/DragAndDrop.h>
#include <velcore/HostPort.h>
#include <velcore/HostTextEditor.h>
#include <velcore/HostUndo.h>
#include <velcore/RecordLinks.h>
#include <velcore/RectMath.h>

#include "core/NoteAccessor.h"
#include "views/NoteWindow.h"

namespace notes {
namespace {

constexpr int kLinkMarkSize = 9;
// The mark ends at x = 11, so that it stands inside the gutter clear of the text.
constexpr int kLinkMarkRight = 11;

}  // namespace

NoteHandle::NoteHandle(vel::HostView& view, vel::Rect frame, vel::RecordPtr record)
    : vel::HostViewPane(view, frame), record_(std::move(record)) {}

NoteWindow& NoteHandle::Window() const {
    return static_cast<NoteWindow&>(View());
}

void NoteHandle::Draw(vel::HostPort& port, vel::Rect /*area*/) {
    const vel::Rect frame = Frame();
    port.FillRect(frame, Window().Scheme().body);
    if (!record_) {
        return;
    }
    port.SetForeColour(vel::kBlack);
    if (vel::GetRecordLink(*record_)) {
        const int top = frame.top + (frame.Height() - kLinkMarkSize) / 2;
        vel::DrawLinkMark(port, vel::Point{int16_t(kLinkMarkRight - kLinkMarkSize), int16_t(top)});
        return;
    }
    DrawGrip(port);
}

void NoteHandle::DrawGrip(vel::HostPort& port) const {
    // Two columns of three dots: the handle to drag the note by.
    const vel::Rect frame = Frame();
    const int top = frame.top + (frame.Height() - 8) / 2;
    port.SetForeColour(vel::kGrey);
    for (int row = 0; row < 3; ++row) {
        for (int x : {4, 8}) {
            const int y = top + row * 3;
            port.FillRect(vel::MakeRect(x, y, x + 2, y + 2));
        }
    }
}

bool NoteHandle::Press(const vel::HostEvent& event) {
    if (!record_ || event.where.x >= kWidth) {
        return false;
    }
    // The note goes with the text the user sees, committed or not.
    NoteAccessor(record_).SetFieldText(vel::kTextTag, vel::EditorGetText(Window().Editor()));
    vel::TheUndo().Execute(vel::NewDragCommand(*this, record_));
    return true;
}

vel::CursorKind NoteHandle::CursorAt(vel::Point point) const {
    return point.x < kWidth ? vel::CursorKind::kMove : vel::CursorKind::kArrow;
}

void NoteHandle::RecordMovedAway(const vel::RecordPtr& record) {
    if (record == record_) {
        Window().NoteMovedAway();
    }
}

}  // namespace notes
