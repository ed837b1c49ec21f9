#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <velcore/Geometry.h>
#include <velcore/HostCursor.h>
#include <velcore/HostEvent.h>
#include <velcore/HostRecord.h>

#include "core/BannerShape.h"
#include "rules/EventAccessor.h"
#include "rules/EventFields.h"

namespace vel {
class HostEditField;
class HostPort;
}  // namespace vel

namespace cal {

class BannerBand;

// One banner of a month grid as a coloured bar, cut into one piece per week row it
// crosses. Its two handles are the first 20 pixels of its first piece (to move it)
// and the last 20 of its last piece (to stretch it), each only where the banner
// begins or ends inside the grid; between them a press edits its text in place. A
// double press on a handle changes its colour: yellow, magenta, cyan, yellow again.
//
// The bar shows its record's shape, or while it is dragged the shape the pointer
// gives it; the record changes only when the drag is dropped.
class BannerBar {
public:
    // What lies under a point (HitPart).
    enum Part : int { kNoPart = 0, kMoveHandle = 1, kTextPart = 2, kResizeHandle = 4 };
    // How far into its end pieces each handle reaches.
    static constexpr int kHandleReach = 20;
    // Pieces this wide or narrower show no text and cannot be edited.
    static constexpr int kLeastTextPiece = 40;
    // The squares that mark the handles.
    static constexpr int kMarkSize = 6;
    // The in-place editor is never narrower, however short the piece.
    static constexpr int kLeastEditWidth = 80;
    // The most text a banner keeps, in bytes.
    static constexpr size_t kMaxText = kTextBuffer - 1;

    BannerBar(BannerBand& band, vel::RecordPtr record);
    ~BannerBar();
    BannerBar(const BannerBar&) = delete;
    BannerBar& operator=(const BannerBar&) = delete;

    const vel::RecordPtr& Record() const { return record_; }
    const BannerShape& Shape() const { return shape_; }
    Colour BarColour() const { return colour_; }
    const std::vector<vel::Rect>& Pieces() const { return pieces_; }

    // Reads the shape and colour from the record again and cuts the pieces.
    void Recompute();
    // Shows the bar with another shape (while it is dragged).
    void Reshape(const BannerShape& shape);
    void Invalidate() const;

    // The banner begins (ends) inside the grid, so that its move (resize) handle
    // and its mark are there.
    bool StartsInSpan() const;
    bool EndsInSpan() const;

    // ---- In the host's list entry order ----
    void Draw(vel::HostPort& port, vel::Rect area) const;
    vel::CursorKind CursorAt(vel::Point point) const;
    bool IsSelected() const { return selected_; }
    void SetSelected(bool selected);
    bool Press(const vel::HostEvent& event);
    bool DoublePress(const vel::HostEvent& event);
    bool Key(const vel::HostEvent& event);
    int HitPart(vel::Point point) const;
    // Opens the edit field over the piece at point, the caret at point.
    void BeginEdit(vel::Point at);
    // Commits the edit in progress: an undoable text command for a banner that had a
    // text, the text stored at once for one that had none.
    void EndEdit();
    // Closes the edit field unchanged; a banner that still has no text is deleted.
    void CancelEdit();

    // Whether the point lies on the bar; a selected bar counts 2 pixels larger.
    bool Contains(vel::Point point) const;
    bool IsEditing() const { return editor_ != nullptr; }
    vel::HostEditField* EditField() const { return editor_; }
    // The piece the edit field lies over.
    size_t EditedPiece() const { return editedPiece_; }
    // The text shown: the record's, or "Private" while the banner is masked.
    std::string Text() const;
    // Drops the edit field without a word (the bar is going).
    void DropEditField();

private:
    void DrawPiece(vel::HostPort& port, size_t index, bool colour) const;
    // The next colour of the cycle; a colour outside it becomes yellow.
    static Colour NextColour(Colour colour);
    void ChangeColour();

    BannerBand& band_;
    vel::RecordPtr record_;
    BannerShape shape_;
    Colour colour_;
    std::vector<vel::Rect> pieces_;
    bool selected_ = false;
    vel::HostEditField* editor_ = nullptr;
    size_t editedPiece_ = 0;
    std::string editedFrom_;
};

}  // namespace cal
