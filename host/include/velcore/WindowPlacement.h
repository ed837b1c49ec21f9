#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "velcore/Export.h"
#include "velcore/Geometry.h"

namespace vel {

// Where the windows of the workspace go: the first frame of a window that has none
// of its own, a kept frame brought back onto the workspace, and the Window menu's
// arrangements. Frames are content rectangles in workspace coordinates; the frame a
// window system draws around them (title bar, borders) is the decoration.
class VEL_EXPORT WindowPlacement {
public:
    // What a window is to the workspace: a view of a document, a small tool that
    // serves the window it was opened from (the Event Window, the mini-month), or a
    // window of its own on the user's desktop, beside the suite's (a note).
    enum class Role : uint8_t { kView, kTool, kDesktop };
    // Window styles of the templates (their second style word).
    static constexpr uint16_t kToolStyle = 200;
    static constexpr uint16_t kNoteStyle = 12;
    static Role RoleOfStyle(uint16_t styleB);

    struct Decoration {
        int16_t left = 0, top = 0, right = 0, bottom = 0;
    };
    struct Size {
        int width = 0;
        int height = 0;
    };

    // area: the visible part of the workspace (or, for desktop windows, of the
    // screen); empty when the front end has none (headless), and then every frame
    // stays as it is. anchor: what a desktop window opens beside (the suite's main
    // window), in the same coordinates.
    WindowPlacement(Rect area, Decoration decoration, std::optional<Rect> anchor = std::nullopt);

    Rect Area() const { return area_; }
    const std::optional<Rect>& Anchor() const { return anchor_; }
    bool Active() const;

    // The first frame of a window made from a template frame. A view takes the share
    // of the workspace its template took of the workspace it was drawn for; a tool
    // keeps its size and goes beside origin (the window it came from), on the side
    // with room. open: the windows already shown, whose places a new one does not
    // take (it cascades past them).
    Rect FirstFrame(Rect templateFrame, Role role, Size minimum, const Rect* origin,
                    const std::vector<Rect>& open) const;
    // A kept frame moved (and, when larger, shrunk) so that the whole window,
    // decoration included, lies on the workspace.
    Rect Clamp(Rect frame, Size minimum) const;

    // The Window menu's arrangements for windows of those minimum sizes, front first:
    // side by side in rows and columns, or stepped from the top-left corner; both
    // stay on the workspace (windows overlap rather than leave it).
    std::vector<Rect> Tile(const std::vector<Size>& minimums) const;
    std::vector<Rect> Cascade(const std::vector<Size>& minimums) const;

private:
    // The content rectangle of a window whose outer frame is outer.
    Rect ContentOf(int left, int top, int width, int height) const;
    int Step() const;

    Rect area_;
    Decoration decoration_;
    std::optional<Rect> anchor_;
};

}  // namespace vel
