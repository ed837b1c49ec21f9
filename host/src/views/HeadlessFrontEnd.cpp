/*
 * Takes the place of a window system by recording what the host reports and by feeding gestures
 * back in. Notifications only store state such as invalid areas, open fields and sounds, while the
 * gesture methods build HostEvents and pass them to TheDesktop().Deliver. A drag is begun by the
 * host and then moved or ended by DragTo, Drop and CancelDrag, which share dragOver_. Text is
 * measured by a fixed formula on the font size, so the results do not depend on installed fonts.
 */
#include "velcore/testing/HeadlessFrontEnd.h"

#include <algorithm>

#include "velcore/DragAndDrop.h"
#include "velcore/HostDesktop.h"
#include "velcore/HostEditField.h"
#include "velcore/HostPopupMenu.h"
#include "velcore/RectMath.h"
#include "velcore/Utf8.h"
#include "views/Utf8Text.h"

namespace vel {
namespace {

// One width serves every character: three fifths of the size, rounded to the nearest whole number,
// plus one for bold. Size 12 gives 38 / 5 = 7, or 8 in bold.
int16_t Advance(const HostFont& font) {
    const int size = std::max<int>(font.size, 1);
    return int16_t(std::max(1, (3 * size + 2) / 5) + (font.IsBold() ? 1 : 0));
}

HostEvent DragEvent(HostEvent::Kind kind, Point at, uint16_t modifiers) {
    HostEvent event;
    event.kind = kind;
    event.where = at;
    event.modifiers = modifiers;
    event.drag = CurrentDrag();
    return event;
}

}  // namespace

void HeadlessFrontEnd::ViewShown(HostView& view) {
    invalid_[view.Key()] = view.ClientRect();
}

void HeadlessFrontEnd::ViewHidden(HostView& /*view*/) {}

void HeadlessFrontEnd::ViewDestroyed(ViewKey key) {
    invalid_.erase(key);
    // Otherwise the next DragTo or Drop on another view would send a leave event to a key whose
    // view is gone.
    if (dragOver_ == key) {
        dragOver_ = 0;
    }
}

void HeadlessFrontEnd::ViewFrameChanged(HostView& /*view*/) {}

void HeadlessFrontEnd::ViewTitleChanged(HostView& /*view*/) {}

void HeadlessFrontEnd::ViewFrameColourChanged(HostView& /*view*/) {}

void HeadlessFrontEnd::ViewInvalidated(HostView& view, Rect area) {
    Rect& invalid = invalid_[view.Key()];
    invalid = UnionRects(invalid, area);
}

void HeadlessFrontEnd::ViewOrderChanged() {}

void HeadlessFrontEnd::FocusChanged(HostView& /*view*/) {}

void HeadlessFrontEnd::MenusChanged() {}

void HeadlessFrontEnd::LaunchPadChanged() {}

void HeadlessFrontEnd::CursorChanged(CursorKind cursor) {
    cursor_ = cursor;
}

void HeadlessFrontEnd::TextFieldOpened(HostEditField& field) {
    // The pointer is not owned. HostEditField reports itself in its constructor and withdraws in
    // its destructor, so entries do not outlive their fields.
    fields_.push_back(&field);
}

void HeadlessFrontEnd::TextFieldChanged(HostEditField& /*field*/) {}

void HeadlessFrontEnd::TextFieldClosed(HostEditField& field) {
    std::erase(fields_, &field);
}

int HeadlessFrontEnd::RunPopupMenu(HostPopupMenu& /*popup*/, HostView& /*view*/, Point /*at*/) {
    // Queued answers are used up in order, one for each menu; with none left the result is 0.
    if (popupChoices_.empty()) {
        return 0;
    }
    const int choice = popupChoices_.front();
    popupChoices_.pop_front();
    return choice;
}

void HeadlessFrontEnd::StartDrag(DragSession& /*session*/) {
    // The drag stays open until a gesture drops or cancels it.
    ++dragStarted_;
}

void HeadlessFrontEnd::ClipboardChanged(std::string_view text) {
    clipboard_ = text;
}

void HeadlessFrontEnd::Beep() {
    ++beeps_;
}

void HeadlessFrontEnd::PlaySound(ResourceBytes wave) {
    sounds_.push_back(wave.size());
}

void HeadlessFrontEnd::ShowHelp(const std::string& path) {
    help_.push_back(path);
}

void HeadlessFrontEnd::RequestRun(uint64_t dueAt) {
    // The earliest time wins: requests for 500, 200 and 300 leave 200. The first request is taken
    // whatever requestedRun_ held before.
    if (!runRequested_ || dueAt < requestedRun_) {
        requestedRun_ = dueAt;
    }
    runRequested_ = true;
}

HostFont::Metrics HeadlessFrontEnd::MeasureFont(const HostFont& font) const {
    const int size = std::max<int>(font.size, 1);
    return HostFont::Metrics{int16_t(size), int16_t((size + 3) / 4), 0};
}

int16_t HeadlessFrontEnd::MeasureText(const HostFont& font, std::string_view text) const {
    // Counts characters, not bytes, so an accented letter is as wide as a plain one: five
    // characters in plain size 12 measure 35. The cap keeps a very long text from overflowing the
    // int16_t result.
    const size_t width = views::CountChars(text) * size_t(Advance(font));
    return int16_t(std::min<size_t>(width, 32767));
}

bool HeadlessFrontEnd::Press(ViewKey view, Point at, uint16_t modifiers, int16_t clicks) {
    return TheDesktop().Deliver(view, HostEvent::Press(at, modifiers, clicks));
}

bool HeadlessFrontEnd::Release(ViewKey view, Point at, uint16_t modifiers) {
    return TheDesktop().Deliver(view, HostEvent::Release(at, modifiers));
}

bool HeadlessFrontEnd::Move(ViewKey view, Point at, uint16_t modifiers) {
    return TheDesktop().Deliver(view, HostEvent::Move(at, modifiers));
}

bool HeadlessFrontEnd::Click(ViewKey view, Point at, uint16_t modifiers) {
    const bool used = Press(view, at, modifiers);
    Release(view, at, modifiers);
    return used;
}

bool HeadlessFrontEnd::DoubleClick(ViewKey view, Point at, uint16_t modifiers) {
    // The view sees a full click first, then a press with a count of 2 and its release. The result
    // speaks for that second press alone.
    Click(view, at, modifiers);
    const bool used = Press(view, at, modifiers, 2);
    Release(view, at, modifiers);
    return used;
}

bool HeadlessFrontEnd::PressKey(ViewKey view, uint16_t keyCode, uint32_t character,
                                uint16_t modifiers) {
    return TheDesktop().Deliver(view, HostEvent::Key(character, keyCode, modifiers));
}

bool HeadlessFrontEnd::Type(ViewKey view, std::string_view text) {
    bool used = true;
    for (size_t pos = 0; pos < text.size();) {
        const size_t length = Utf8CharLength(text.substr(pos));
        if (length == 0) {
            ++pos;
            continue;
        }
        const uint32_t c = views::DecodeChar(text.substr(pos), length);
        pos += length;
        if (c == '\r' || c == '\n') {
            // The key press stands to the left of && so that it is sent even after an earlier
            // character was refused; swapped round, typing would stop at the first refusal.
            used = PressKey(view, HostEvent::kKeyReturn, HostEvent::kCharReturn) && used;
        } else if (c == HostEvent::kCharBackspace) {
            used = PressKey(view, HostEvent::kKeyBackspace, HostEvent::kCharBackspace) && used;
        } else {
            used = PressKey(view, 0, c) && used;
        }
    }
    return used;
}

void HeadlessFrontEnd::DragTo(ViewKey view, Point at, uint16_t modifiers) {
    if (CurrentDrag() == nullptr) {
        return;
    }
    // The view left behind hears of it before the new one gets its first drag-over. Moves within
    // one view send no leave.
    if (dragOver_ != 0 && dragOver_ != view) {
        TheDesktop().Deliver(dragOver_, DragEvent(HostEvent::Kind::kDragLeave, {}, modifiers));
    }
    dragOver_ = view;
    TheDesktop().Deliver(view, DragEvent(HostEvent::Kind::kDragOver, at, modifiers));
}

bool HeadlessFrontEnd::Drop(ViewKey view, Point at, uint16_t modifiers) {
    if (CurrentDrag() == nullptr) {
        return false;
    }
    if (dragOver_ != 0 && dragOver_ != view) {
        TheDesktop().Deliver(dragOver_, DragEvent(HostEvent::Kind::kDragLeave, {}, modifiers));
    }
    dragOver_ = 0;
    const bool taken = TheDesktop().Deliver(view, DragEvent(HostEvent::Kind::kDrop, at, modifiers));
    // Ends the drag whether or not the view took it, but only after the delivery, because the
    // event carries the session.
    EndDrag();
    return taken;
}

void HeadlessFrontEnd::CancelDrag() {
    dragOver_ = 0;
    EndDrag();
}

bool HeadlessFrontEnd::Render(ViewKey view, HeadlessPort& port) {
    // Cleared before the lookup, so an unknown view does not leave an earlier picture in the port.
    port.Clear();
    port.SetColourLevel(colourLevel_);
    HostView* found = TheDesktop().FindView(view);
    if (found == nullptr) {
        return false;
    }
    // Erased before painting, so that an area invalidated by Paint itself is kept for the next
    // render.
    invalid_.erase(view);
    found->Paint(port, found->ClientRect());
    return true;
}

std::string HeadlessFrontEnd::VisibleText(ViewKey view) {
    HeadlessPort port;
    if (!Render(view, port)) {
        return {};
    }
    std::string text;
    for (const std::string& line : port.Texts()) {
        if (line.empty()) {
            continue;
        }
        text += line;
        text += '\n';
    }
    return text;
}

Rect HeadlessFrontEnd::Invalidated(ViewKey view) const {
    auto found = invalid_.find(view);
    return found == invalid_.end() ? Rect{} : found->second;
}

}  // namespace vel
