#pragma once

#include <string>
#include <string_view>

#include "velcore/Colour.h"
#include "velcore/Export.h"
#include "velcore/HostFont.h"
#include "velcore/HostViewPane.h"

namespace vel {

// The band at the top of a view that carries its title and its buttons (picture
// buttons, popups, toggles as child panes). Views derive their headers from it and
// lay out their controls in FrameChanged; the window gives the header its width
// (HostView::SetHeader) and keeps its height.
class VEL_EXPORT HostHeaderBar : public HostViewPane {
public:
    // A header of the given height at the top of the window; the look's header font
    // and colours.
    HostHeaderBar(HostView& view, int16_t height);

    int16_t Height() const { return int16_t(Frame().Height()); }
    void SetHeight(int16_t height);

    const HostFont& TitleFont() const { return titleFont_; }
    void SetTitleFont(const HostFont& font);
    const std::string& TitleText() const { return title_; }
    void SetTitleText(std::string_view title);
    Colour Background() const { return background_; }
    void SetBackground(Colour colour);
    // A framed header draws the look's frame around itself; its margins grow by the
    // frame's insets.
    bool Framed() const { return framed_; }
    void SetFramed(bool framed);
    // Space kept free at the left and right ends for the controls.
    int16_t SideMargin() const;

    // Fills the background and draws a rule along the bottom (and the frame when
    // framed). Views draw their title themselves, or call DrawTitle.
    void Draw(HostPort& port, Rect area) override;
    // The title centred in slot, in the title font.
    void DrawTitle(HostPort& port, Rect slot) const;

private:
    HostFont titleFont_;
    std::string title_;
    Colour background_;
    bool framed_ = false;
};

}  // namespace vel
