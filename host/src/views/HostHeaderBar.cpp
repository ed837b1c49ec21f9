/*
 * Draws the strip along the top of a view: a background, a grey rule at the bottom, an optional
 * frame and a centred title. The constructor takes the title font and background from the current
 * look, and the setters replace these copies and ask for a redraw. The text colour and frame
 * insets are read from the look at each use.
 */
#include "velcore/HostHeaderBar.h"

#include "velcore/HostLook.h"
#include "velcore/HostPort.h"
#include "velcore/HostView.h"
#include "velcore/RectMath.h"

namespace vel {
namespace {

constexpr int16_t kMargin = 4;

}  // namespace

HostHeaderBar::HostHeaderBar(HostView& view, int16_t height)
    : HostViewPane(view, MakeRect(0, 0, view.ClientRect().right, height)),
      titleFont_(TheLook().titleFont),
      background_(TheLook().headerStyle.back) {}

void HostHeaderBar::SetHeight(int16_t height) {
    const Rect frame = Frame();
    SetFrame(MakeRect(frame.left, frame.top, frame.right, frame.top + height));
    if (View().Header() == this) {
        View().SetHeader(this);  // the body moves below the new height
    }
}

void HostHeaderBar::SetTitleFont(const HostFont& font) {
    titleFont_ = font;
    Invalidate();
}

void HostHeaderBar::SetTitleText(std::string_view title) {
    // Setting the same title again causes no redraw.
    if (title != title_) {
        title_ = title;
        Invalidate();
    }
}

void HostHeaderBar::SetBackground(Colour colour) {
    background_ = colour;
    Invalidate();
}

void HostHeaderBar::SetFramed(bool framed) {
    framed_ = framed;
    Invalidate();
}

int16_t HostHeaderBar::SideMargin() const {
    if (!framed_) {
        return kMargin;
    }
    // A frame's inset below 5 still leaves 4 pixels.
    const int16_t inset = TheLook().frameInsets.left;
    // When framed, an inset of 0 or 4 gives 4 + 4 = 8 pixels, and an inset of 6 gives 10.
    return int16_t(kMargin + (inset < 5 ? 4 : inset));
}

void HostHeaderBar::Draw(HostPort& port, Rect /*area*/) {
    const Rect frame = Frame();
    port.FillRect(frame, background_);
    port.SetForeColour(kGrey);
    port.DrawLine(Point{frame.left, int16_t(frame.bottom - 1)},
                  Point{int16_t(frame.right - 1), int16_t(frame.bottom - 1)});
    if (framed_) {
        TheLook().DrawHeaderFrame(port, frame);
    }
    port.SetForeColour(TheLook().headerStyle.text);
}

void HostHeaderBar::DrawTitle(HostPort& port, Rect slot) const {
    port.SetFont(titleFont_);
    port.SetForeColour(TheLook().headerStyle.text);
    // Centres by height: a 12 pixel font in a 20 pixel slot starts 4 pixels below the slot's top.
    const int top = slot.top + (slot.Height() - port.FontHeight()) / 2;
    port.DrawTextIn(MakeRect(slot.left, top, slot.right, slot.bottom), title_,
                    HostPort::Align::kCentre);
}

}  // namespace vel
