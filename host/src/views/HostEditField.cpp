/*
 * Implements an editable text pane that keeps its text as UTF-8 and its selection as two byte
 * offsets. Keys and edit commands end in a few methods that change text and selection together and
 * then call Changed, which tells the front end, redraws and runs onChange. UserEdited goes the
 * other way: the front end supplies the text, which is filtered and stored without being reported
 * back. The erase and replace calls need the selection to stay ordered, inside the text and on
 * character boundaries.
 */
#include "velcore/HostEditField.h"

#include <algorithm>

#include "velcore/FrontEnd.h"
#include "velcore/HostClipboard.h"
#include "velcore/HostLook.h"
#include "velcore/HostPort.h"
#include "velcore/RectMath.h"
#include "velcore/Utf8.h"
#include "views/Utf8Text.h"

namespace vel {
namespace {

constexpr int kTextInset = 2;

bool IsCommitKey(const HostEvent& event) {
    // Return is recognised by character or by key code, so an event that carries only one of them
    // still commits.
    return event.character == HostEvent::kCharCommit || event.character == HostEvent::kCharReturn ||
           event.keyCode == HostEvent::kKeyReturn;
}

// Calls a copy: the callback may replace or clear the one it was called from.
void Call(const std::function<void()>& callback) {
    if (callback) {
        std::function<void()> copy = callback;
        copy();
    }
}

}  // namespace

HostEditField::HostEditField(HostView& view, Rect frame, std::string_view text)
    : HostEditField(view, frame, text, false) {}

HostEditField::HostEditField(HostView& view, Rect frame, std::string_view text, bool multiLine)
    : HostViewPane(view, frame),
      multiLine_(multiLine),
      text_(text),
      selStart_(text.size()),
      selEnd_(text.size()),
      font_(TheLook().entryFont) {
    TheFrontEnd().TextFieldOpened(*this);
}

HostEditField::~HostEditField() {
    TheFrontEnd().TextFieldClosed(*this);
}

// Text set by the program is cut to the limit but not filtered as typed text is. The caret goes to
// the end, and onChange runs as for a user's edit.
void HostEditField::SetText(std::string_view text) {
    if (maxLength_ > 0) {
        text = text.substr(0, Utf8PrefixLength(text, maxLength_));
    }
    text_ = text;
    selStart_ = selEnd_ = text_.size();
    Changed();
}

void HostEditField::SetSelection(size_t start, size_t end) {
    // Both ends are clamped and put on a character boundary before they are compared, so callers
    // may pass offsets beyond the end or in reverse order.
    start = views::CharStartAt(text_, std::min(start, text_.size()));
    end = views::CharStartAt(text_, std::min(end, text_.size()));
    if (start > end) {
        std::swap(start, end);
    }
    if (start == selStart_ && end == selEnd_) {
        return;
    }
    selStart_ = start;
    selEnd_ = end;
    TellFrontEnd();
    Invalidate();
}

std::string HostEditField::SelectedText() const {
    return text_.substr(selStart_, selEnd_ - selStart_);
}

bool HostEditField::Accepts(std::string_view character) const {
    return CharsetAllows(allowed_, character);
}

std::string HostEditField::Filter(std::string_view typed, size_t room) const {
    std::string taken;
    for (size_t pos = 0; pos < typed.size();) {
        // Only well-formed characters enter: what is typed or pasted is stored as
        // valid UTF-8 that every reader takes.
        const size_t length = Utf8StrictCharLength(typed.substr(pos));
        if (length == 0) {
            ++pos;  // a stray byte is no character
            continue;
        }
        const std::string_view character = typed.substr(pos, length);
        pos += length;
        // A character that does not fit is passed over without ending the loop, so a shorter one
        // after it may still enter: with room for 2 bytes, an "a", a three-byte character and a
        // "b" give "ab".
        if (!Accepts(character) || taken.size() + length > room) {
            continue;
        }
        taken += character;
    }
    return taken;
}

size_t HostEditField::Insert(std::string_view text) {
    // The selection is about to be replaced, so its bytes count as free: a full field of 10 bytes
    // with 3 selected has room for 3. The comparison below keeps the unsigned subtraction from
    // wrapping when the kept text already fills the limit.
    const size_t kept = text_.size() - (selEnd_ - selStart_);
    const size_t room =
        maxLength_ == 0 ? std::string::npos : (maxLength_ > kept ? maxLength_ - kept : 0);
    const std::string taken = Filter(text, room);
    // If nothing is accepted, the selected text stays instead of being deleted.
    if (taken.empty()) {
        return 0;
    }
    text_.replace(selStart_, selEnd_ - selStart_, taken);
    // The right side still reads the old selStart_, so the caret lands behind the new text: 4 plus
    // 3 bytes gives 7.
    selStart_ = selEnd_ = selStart_ + taken.size();
    Changed();
    return taken.size();
}

void HostEditField::SetMaxLength(size_t maxLength) {
    maxLength_ = maxLength;
    if (maxLength_ > 0 && text_.size() > maxLength_) {
        text_.resize(Utf8PrefixLength(text_, maxLength_));
        selStart_ = std::min(selStart_, text_.size());
        selEnd_ = std::min(selEnd_, text_.size());
        Changed();
    }
}

void HostEditField::SetFont(const HostFont& font) {
    font_ = font;
    TellFrontEnd();
    Invalidate();
}

void HostEditField::SetColours(Colour text, Colour back) {
    textColour_ = text;
    backColour_ = back;
    TellFrontEnd();
    Invalidate();
}

void HostEditField::UserEdited(std::string_view text, size_t selStart, size_t selEnd) {
    text_ = Filter(text, maxLength_ == 0 ? std::string::npos : maxLength_);
    // Filter may have dropped characters, so the offsets that came with the unfiltered text can
    // lie beyond the end and are clamped again.
    selStart_ = views::CharStartAt(text_, std::min(selStart, text_.size()));
    selEnd_ = views::CharStartAt(text_, std::min(selEnd, text_.size()));
    if (selStart_ > selEnd_) {
        std::swap(selStart_, selEnd_);
    }
    Invalidate();
    Call(onChange);
}

void HostEditField::DeleteSelectionOr(int direction) {
    // An empty selection is first stretched by one character, backwards for a negative direction
    // and forwards otherwise, and then erased like any other. At the edge of the text it stays
    // empty and nothing is reported.
    if (selStart_ == selEnd_) {
        if (direction < 0) {
            selStart_ = views::PreviousCharStart(text_, selStart_);
        } else {
            selEnd_ = views::NextCharStart(text_, selEnd_);
        }
    }
    if (selStart_ == selEnd_) {
        return;
    }
    text_.erase(selStart_, selEnd_ - selStart_);
    selEnd_ = selStart_;
    Changed();
}

void HostEditField::MoveCaret(size_t to) {
    SetSelection(to, to);
}

bool HostEditField::EditingKey(const HostEvent& /*event*/) {
    return false;
}

bool HostEditField::Key(const HostEvent& event) {
    // Asked first, ahead even of the commit and escape keys.
    if (EditingKey(event)) {
        return true;
    }
    if (IsCommitKey(event) || event.IsEscape()) {
        // The editor has no commit or cancel of its own: those keys go on.
        if (multiLine_) {
            return false;
        }
        Call(event.IsEscape() ? onCancel : onCommit);
        return true;
    }
    if (event.keyCode == HostEvent::kKeyTab || event.character == HostEvent::kCharTab) {
        return false;
    }
    switch (event.keyCode) {
        case HostEvent::kKeyBackspace:
            DeleteSelectionOr(-1);
            return true;
        case HostEvent::kKeyDelete:
            DeleteSelectionOr(1);
            return true;
        case HostEvent::kKeyLeft:
            // With a selection, the arrow keys only collapse it to the matching edge: from 2 to 5,
            // left goes to 2 and right to 5.
            MoveCaret(selStart_ != selEnd_ ? selStart_
                                           : views::PreviousCharStart(text_, selStart_));
            return true;
        case HostEvent::kKeyRight:
            MoveCaret(selStart_ != selEnd_ ? selEnd_ : views::NextCharStart(text_, selEnd_));
            return true;
        case HostEvent::kKeyHome:
            MoveCaret(0);
            return true;
        case HostEvent::kKeyEnd:
            MoveCaret(text_.size());
            return true;
        default:
            break;
    }
    if (event.character == HostEvent::kCharBackspace) {
        DeleteSelectionOr(-1);
        return true;
    }
    // Control characters are not text. The key counts as used even when Insert refuses the
    // character, so it does not go on to another handler.
    if (event.character >= 32 && event.character != 127) {
        Insert(views::EncodeChar(event.character));
        return true;
    }
    return false;
}

bool HostEditField::Press(const HostEvent& event) {
    // The caret goes to the character boundary nearest the press.
    const int x = event.where.x - Frame().left - kTextInset;
    size_t best = 0;
    // Measures longer and longer prefixes and keeps the last one that does not reach past the
    // press. With characters 7 wide and x at 16, the widths 0, 7 and 14 fit and 21 ends the loop,
    // so the caret goes after the second character.
    for (size_t pos = 0;; pos = views::NextCharStart(text_, pos)) {
        const int width = TextWidth(font_, std::string_view(text_).substr(0, pos));
        if (width <= x) {
            best = pos;
        }
        if (pos >= text_.size() || width > x) {
            break;
        }
    }
    // The measuring treats the text as a single line, so a multi-line field takes the press but
    // leaves its caret alone.
    if (!multiLine_) {
        MoveCaret(best);
    }
    return true;
}

void HostEditField::FocusChanged(bool /*focused*/) {
    Invalidate();
}

void HostEditField::Draw(HostPort& port, Rect /*area*/) {
    const Rect frame = Frame();
    port.FillRect(frame, backColour_);
    port.SetFont(font_);
    port.SetForeColour(textColour_);
    // Centres the line, but starts no higher than the frame: a height of 20 with a font height of
    // 15 gives an offset of 2.
    const int top = frame.top + std::max(0, (frame.Height() - port.FontHeight()) / 2);
    port.DrawText(Point{int16_t(frame.left + kTextInset), int16_t(top)}, text_);
    if (selStart_ != selEnd_) {
        const int left =
            frame.left + kTextInset + port.TextWidth(std::string_view(text_).substr(0, selStart_));
        const int right =
            frame.left + kTextInset + port.TextWidth(std::string_view(text_).substr(0, selEnd_));
        port.InvertRect(MakeRect(left, top, right, top + port.FontHeight()));
    }
    port.SetForeColour(kGrey);
    port.FrameRect(frame);
}

bool HostEditField::CanEdit(EditCommand command) const {
    switch (command) {
        case EditCommand::kCut:
        case EditCommand::kCopy:
        case EditCommand::kClear:
            return selStart_ != selEnd_;
        case EditCommand::kPaste:
            return !TheClipboard().Text().empty();
        case EditCommand::kSelectAll:
            return !text_.empty();
    }
    return false;
}

void HostEditField::DoEdit(EditCommand command) {
    switch (command) {
        case EditCommand::kCut:
            // Has to come before the deletion, which empties the selection.
            TheClipboard().SetText(SelectedText());
            DeleteSelectionOr(0);
            break;
        case EditCommand::kCopy:
            TheClipboard().SetText(SelectedText());
            break;
        case EditCommand::kPaste:
            // Goes through Insert, so pasted text meets the same character filter and length limit
            // as typing.
            Insert(TheClipboard().Text());
            break;
        case EditCommand::kClear:
            DeleteSelectionOr(0);
            break;
        case EditCommand::kSelectAll:
            SelectAll();
            break;
    }
    // CanEdit depends on the selection, the text and the clipboard, and a command may have changed
    // them.
    View().UpdateEditMenu();
}

void HostEditField::FrameChanged(Rect /*oldFrame*/) {
    TellFrontEnd();
}

void HostEditField::TellFrontEnd() {
    TheFrontEnd().TextFieldChanged(*this);
}

void HostEditField::Changed() {
    TellFrontEnd();
    Invalidate();
    // Runs last, so a callback that calls SetText finds the front end already told of this change.
    Call(onChange);
}

}  // namespace vel
