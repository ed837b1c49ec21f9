/*
 * Draws one banner as a bar of one or more pieces, finds which part of it a point falls on, and
 * edits its text in a field laid over a piece. The record is the source of truth; shape_, pieces_
 * and colour_ are copies that Recompute refreshes, while Reshape alone shows a drag's preview.
 * Presses on the handles are passed to the band as drags, and presses on the text open the field.
 * An edit ends by commit or cancel, and both remove the field before running a command, because
 * the command's notices can reach this bar again or take it away.
 */
#include "views/BannerBar.h"

#include <algorithm>
#include <memory>
#include <utility>

#include <velcore/FrontEnd.h>
#include <velcore/HostEditField.h>
#include <velcore/HostLook.h>
#include <velcore/HostPort.h>
#include <velcore/HostUndo.h>
#include <velcore/RectMath.h>
#include <velcore/Utf8.h>

#include "core/CommandSupport.h"
#include "core/DeleteEventCommand.h"
#include "core/EditTextCommand.h"
#include "core/Privacy.h"
#include "views/BannerBand.h"
#include "views/MonthGrid.h"
#include "views/ViewText.h"

namespace cal {
namespace {

// The text of a bar keeps this far from the edges of a piece it has to squeeze into:
// clear of the handle marks.
constexpr int kTightInset = BannerBar::kMarkSize + 2;

constexpr Colour kYellowBar{65535, 65535, 0};
constexpr Colour kMagentaBar{65535, 0, 65535};
constexpr Colour kCyanBar{0, 65535, 65535};

vel::Colour ToHost(Colour colour) {
    return vel::Colour{colour.red, colour.green, colour.blue};
}

}  // namespace

BannerBar::BannerBar(BannerBand& band, vel::RecordPtr record)
    : band_(band), record_(std::move(record)) {
    Recompute();
}

BannerBar::~BannerBar() = default;

void BannerBar::Recompute() {
    const EventAccessor banner(record_);
    colour_ = banner.BannerColour();
    // Reading the shape from the record also discards whatever preview a drag left behind.
    Reshape(BannerShape::Of(banner));
}

void BannerBar::Reshape(const BannerShape& shape) {
    // Called once for the old pieces and again for the new ones, so that the place the bar leaves
    // is repainted too.
    Invalidate();
    shape_ = shape;
    pieces_ = band_.PiecesOf(shape_.start, shape_.duration, shape_.placement);
    Invalidate();
}

void BannerBar::Invalidate() const {
    for (const vel::Rect& piece : pieces_) {
        // The margin takes in the selection frame, which DrawPiece puts 2 pixels outside the
        // piece.
        band_.Invalidate(vel::InsetRect(piece, -3, -3));
    }
}

bool BannerBar::StartsInSpan() const {
    return shape_.start >= band_.Grid().Span().FirstShown();
}

bool BannerBar::EndsInSpan() const {
    return uint64_t(shape_.start) + shape_.duration <= band_.Grid().Span().LastShown();
}

std::string BannerBar::Text() const {
    const EventAccessor banner(record_);
    // A masked banner gives the private text instead of its own, so drawing never shows the real
    // one; the length limit applies to both.
    std::string text = IsMasked(banner) ? Privacy::PrivateText() : banner.GetRecordText();
    text.resize(vel::Utf8PrefixLength(text, kMaxText));
    return text;
}

// ---- Drawing ----

void BannerBar::Draw(vel::HostPort& port, vel::Rect area) const {
    const bool colour = port.ColourLevel() > 3;
    for (size_t i = 0; i < pieces_.size(); ++i) {
        if (vel::RectsOverlap(vel::InsetRect(pieces_[i], -2, -2), area)) {
            DrawPiece(port, i, colour);
        }
    }
}

void BannerBar::DrawPiece(vel::HostPort& port, size_t index, bool colour) const {
    const vel::Rect piece = pieces_[index];
    const vel::Colour ink = colour ? vel::kBlack : band_.TextColour();
    if (colour) {
        port.FillRect(piece, ToHost(colour_));
        port.SetForeColour(vel::kGrey);
    } else {
        port.FillRect(piece, vel::kWhite);
        port.SetForeColour(ink);
    }
    port.SetPen(vel::HostPort::PenStyle::kSolid, 1);
    port.FrameRect(piece);
    const bool edited = IsEditing() && editedPiece_ == index;
    // The piece under the edit field gets no text or marks, as the field shows the text itself.
    if (!edited && piece.Width() > kLeastTextPiece) {
        // Between the handles; a short piece keeps only clear of their marks, so that
        // its text still reads.
        const std::string text = Text();
        port.SetFont(band_.BannerFont());
        const int inset =
            port.TextWidth(text) <= piece.Width() - 2 * kHandleReach ? kHandleReach : kTightInset;
        const vel::Rect box =
            vel::MakeRect(piece.left + inset, piece.top + 2, piece.right - inset, piece.bottom);
        port.SetForeColour(ink);
        port.SetDimmed(IsMasked(EventAccessor(record_)));
        port.DrawTextIn(box, ViewText::Elided(port.Font(), text, box.Width()));
        // Switched off again because the port goes on to draw other pieces and bars.
        port.SetDimmed(false);
    }
    // The mark stands where the move handle works: on the first piece, and just when the banner
    // really starts in the span. One running in from earlier has neither.
    if (!edited && index == 0 && StartsInSpan()) {
        port.FillRect(
            vel::MakeRect(piece.left, piece.top, piece.left + kMarkSize, piece.top + kMarkSize),
            ink);
    }
    if (!edited && index + 1 == pieces_.size() && EndsInSpan()) {
        port.FillRect(vel::MakeRect(piece.right - kMarkSize, piece.bottom - kMarkSize, piece.right,
                                    piece.bottom),
                      ink);
    }
    if (selected_) {
        port.SetForeColour(vel::TheLook().selectionColour);
        port.SetPen(vel::HostPort::PenStyle::kSolid, 2);
        port.FrameRect(vel::InsetRect(piece, -2, -2));
        port.SetPen(vel::HostPort::PenStyle::kSolid, 1);
    }
}

// ---- Parts ----

bool BannerBar::Contains(vel::Point point) const {
    // A selected bar also counts the ring of its selection frame. HitPart does not, so a press on
    // the ring reaches the bar but hits no part of it.
    const int grow = selected_ ? 2 : 0;
    return std::any_of(pieces_.begin(), pieces_.end(), [&](const vel::Rect& piece) {
        return vel::InsetRect(piece, -grow, -grow).Contains(point);
    });
}

int BannerBar::HitPart(vel::Point point) const {
    if (pieces_.empty()) {
        return kNoPart;
    }
    const vel::Rect& first = pieces_.front();
    // The move handle is tested first, so on a short single piece where the two handle zones
    // overlap, moving wins over resizing.
    if (first.Contains(point) && point.x - first.left < kHandleReach && StartsInSpan()) {
        return kMoveHandle;
    }
    const vel::Rect& last = pieces_.back();
    // The right edge itself lies outside the piece, so the last pixel inside has distance 0.
    if (last.Contains(point) && last.right - 1 - point.x < kHandleReach && EndsInSpan()) {
        return kResizeHandle;
    }
    for (const vel::Rect& piece : pieces_) {
        if (piece.Contains(point)) {
            // The same width test as in DrawPiece: a piece too narrow to show text offers none to
            // edit.
            return piece.Width() > kLeastTextPiece ? kTextPart : kNoPart;
        }
    }
    return kNoPart;
}

vel::CursorKind BannerBar::CursorAt(vel::Point point) const {
    switch (HitPart(point)) {
        case kTextPart:
            return vel::CursorKind::kIBeam;
        case kResizeHandle:
            return vel::CursorKind::kResizeColumn;
        default:
            return vel::CursorKind::kArrow;
    }
}

void BannerBar::SetSelected(bool selected) {
    if (selected == selected_) {
        return;
    }
    if (!selected) {
        EndEdit();
    }
    selected_ = selected;
    Invalidate();
}

// ---- Gestures ----

bool BannerBar::Press(const vel::HostEvent& event) {
    // A press beside the field ends the edit.
    EndEdit();
    // The part is looked up after the edit has ended, since the commit may have changed the
    // pieces. A press that hits no part is still consumed.
    switch (HitPart(event.where)) {
        case kMoveHandle:
            band_.StartDrag(*this, BannerBand::DragMode::kMove, event.where);
            return true;
        case kResizeHandle:
            band_.StartDrag(*this, BannerBand::DragMode::kResize, event.where);
            return true;
        case kTextPart:
            BeginEdit(event.where);
            return true;
        default:
            return true;
    }
}

bool BannerBar::DoublePress(const vel::HostEvent& event) {
    if (IsEditing()) {
        return true;
    }
    const int part = HitPart(event.where);
    if (part == kMoveHandle || part == kResizeHandle) {
        ChangeColour();
    }
    return true;
}

Colour BannerBar::NextColour(Colour colour) {
    // The colours go round from yellow to magenta to cyan and back to yellow; a banner with some
    // other colour enters the round at yellow.
    if (colour == kYellowBar) {
        return kMagentaBar;
    }
    if (colour == kMagentaBar) {
        return kCyanBar;
    }
    return kYellowBar;
}

void BannerBar::ChangeColour() {
    EventAccessor banner(record_);
    banner.SetBannerColour(NextColour(banner.BannerColour()));
    // The colour is committed directly and not through a command, so it adds no undo step.
    CommitEvent(record_);
    Recompute();
}

bool BannerBar::Key(const vel::HostEvent& event) {
    if (IsMasked(EventAccessor(record_))) {
        return false;
    }
    if (event.character == vel::HostEvent::kCharCommit) {
        EndEdit();
        return true;
    }
    if (event.IsEscape()) {
        // Read before CancelEdit clears the field. Escape counts as handled just when there was an
        // edit to cancel.
        const bool editing = IsEditing();
        CancelEdit();
        return editing;
    }
    if (event.IsDeleteKey() && !IsEditing()) {
        // The delete's notice takes this bar away: nothing of it is touched after.
        vel::TheUndo().Execute(
            std::make_unique<DeleteEventCommand>(record_, vel::Midnight(shape_.start)));
        return true;
    }
    return false;
}

// ---- In-place editing ----

void BannerBar::BeginEdit(vel::Point at) {
    if (pieces_.empty() || Privacy::RefuseIfMasked(record_)) {
        return;
    }
    EndEdit();
    // A point outside the pieces falls back to the first one.
    size_t index = 0;
    for (size_t i = 0; i < pieces_.size(); ++i) {
        if (pieces_[i].Contains(at)) {
            index = i;
            break;
        }
    }
    const vel::Rect piece = pieces_[index];
    // Between the handles, or centred on a piece too short for a usable field.
    const int width = std::max(piece.Width() - 2 * kHandleReach, kLeastEditWidth);
    const vel::Rect band = band_.Frame();
    // On a wide piece this leaves the handle reach free on both sides. On a short one the
    // difference is negative: a field 60 wide on a piece of 30 starts 15 pixels to its left.
    int left = piece.left + (piece.Width() - width) / 2;
    // Keeps the field inside the band; if it is wider than the band, the left edge wins.
    left = std::max<int>(std::min<int>(left, band.right - width), band.left);
    const vel::Rect frame = vel::MakeRect(left, piece.top, left + width, piece.bottom);

    editedFrom_ = EventAccessor(record_).GetRecordText();
    // Cut to the field's own limit, so that EndEdit does not take an untouched long text for a
    // changed one.
    editedFrom_.resize(vel::Utf8PrefixLength(editedFrom_, kMaxText));
    vel::HostEditField& field = band_.MakePane<vel::HostEditField>(frame, editedFrom_);
    field.SetMaxLength(kMaxText);
    field.SetFont(band_.BannerFont());
    if (vel::TheFrontEnd().ColourLevel() > 3) {
        field.SetColours(vel::kBlack, ToHost(colour_));
    } else {
        const vel::Colour text = band_.TextColour();
        // White text needs a dark field behind it; other text colours get a white one.
        field.SetColours(text, text == vel::kWhite ? vel::kBlack : vel::kWhite);
    }
    field.onCommit = [this] { EndEdit(); };
    field.onCancel = [this] { CancelEdit(); };
    editor_ = &field;
    editedPiece_ = index;
    // The caret goes where the press was, between the characters it fell on.
    const int offset = at.x - frame.left;
    size_t caret = 0;
    // Steps by whole characters, skipping UTF-8 continuation bytes, and stops before the first one
    // that reaches past the press. With characters 6 pixels wide and a press at 15, the widths 6
    // and 12 fit and 18 does not, so the caret lands after the second.
    while (caret < editedFrom_.size()) {
        size_t next = caret + 1;
        while (next < editedFrom_.size() && (uint8_t(editedFrom_[next]) & 0xC0) == 0x80) {
            ++next;
        }
        if (vel::TextWidth(band_.BannerFont(), editedFrom_.substr(0, next)) > offset) {
            break;
        }
        caret = next;
    }
    field.SetSelection(caret, caret);
    field.TakeFocus();
    Invalidate();
}

void BannerBar::EndEdit() {
    if (editor_ == nullptr) {
        return;
    }
    // Copied out now, because the field is gone after the next step.
    const std::string text = editor_->Text();
    // The field goes first, so that the command's notices find no edit to end.
    DropEditField();
    const bool hadText = EventAccessor(record_).HasField(vel::kTextTag);
    // Unchanged text makes no command, but a banner without a text field gets one even if nothing
    // was typed.
    if (hadText && text == editedFrom_) {
        return;
    }
    auto command =
        std::make_unique<EditTextCommand>(record_, vel::Midnight(shape_.start), text, false);
    // A banner just drawn takes its first text with nothing to undo.
    command->SetUndoable(hadText);
    vel::TheUndo().Execute(std::move(command));
}

void BannerBar::CancelEdit() {
    if (editor_ == nullptr) {
        return;
    }
    // The typed text is discarded with the field; the record still holds what it had before the
    // edit.
    DropEditField();
    if (EventAccessor(record_).HasField(vel::kTextTag)) {
        return;
    }
    // A banner that never got a text goes; the notice takes this bar away.
    vel::TheUndo().Execute(
        std::make_unique<DeleteEventCommand>(record_, vel::Midnight(shape_.start)));
}

void BannerBar::DropEditField() {
    vel::HostEditField* field = editor_;
    if (field == nullptr) {
        return;
    }
    // Cleared together with the callbacks before the pane is removed, so that nothing set off by
    // the removal or the change of focus can commit or cancel a second time.
    editor_ = nullptr;
    field->onCommit = nullptr;
    field->onCancel = nullptr;
    // Asked before the removal, as the field must not be used after it. The band then takes the
    // focus back, so keys still reach the selected bar.
    const bool hadFocus = field->HasFocus();
    band_.RemovePane(*field);
    if (hadFocus) {
        band_.TakeFocus();
    }
    Invalidate();
}

}  // namespace cal
