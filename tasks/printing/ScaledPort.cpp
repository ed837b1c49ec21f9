/*
 * Forwards drawing to another port with coordinates multiplied by num / den and moved to an
 * origin. Each drawing call maps its points, then holds a Borrowed object while the target draws,
 * so the target carries this port's colours, pen and clip for that one call and gets its own back
 * afterwards. Measuring and the colour level go to the target unscaled.
 */
#include "printing/ScaledPort.h"

#include <algorithm>
#include <vector>

#include <velcore/RectMath.h>

namespace tasks {
namespace {

// Holds a mapped coordinate at the 16-bit edge instead of letting the cast wrap: 40000 becomes
// 32767, not a negative number.
int16_t Clamp16(int64_t value) {
    return int16_t(std::clamp<int64_t>(value, -32767, 32767));
}

}  // namespace

class ScaledPort::Borrowed {
public:
    Borrowed(const ScaledPort& port, bool text) : target_(port.target_) {
        font_ = target_.Font();
        fore_ = target_.ForeColour();
        back_ = target_.BackColour();
        pen_ = target_.Pen();
        penWidth_ = target_.PenWidth();
        dimmed_ = target_.Dimmed();
        target_.SetForeColour(port.ForeColour());
        target_.SetBackColour(port.BackColour());
        // A scaled pen or font never drops below 1: a pen of width 1 at 1/2 truncates to 0 and is
        // raised to 1.
        target_.SetPen(port.Pen(), int16_t(std::max(1, port.Scale(port.PenWidth()))));
        target_.SetDimmed(port.Dimmed());
        if (text) {
            const vel::HostFont& font = port.Font();
            target_.SetFont(font.WithSize(int16_t(std::max(1, port.Scale(font.size)))));
        }
        // Pushed last and popped first in the destructor, so each Borrowed leaves the target's
        // clip stack as it found it.
        target_.PushClip(port.Map(port.Clip()));
    }
    ~Borrowed() {
        target_.PopClip();
        target_.SetFont(font_);
        target_.SetForeColour(fore_);
        target_.SetBackColour(back_);
        target_.SetPen(pen_, penWidth_);
        target_.SetDimmed(dimmed_);
    }
    Borrowed(const Borrowed&) = delete;
    Borrowed& operator=(const Borrowed&) = delete;

private:
    vel::HostPort& target_;
    vel::HostFont font_;
    vel::Colour fore_;
    vel::Colour back_;
    vel::HostPort::PenStyle pen_;
    int16_t penWidth_;
    bool dimmed_;
};

// Both halves of the scale are held at 1 or more, so no mapping divides by zero, even for a square
// of no width.
ScaledPort::ScaledPort(vel::HostPort& target, vel::Point origin, int num, int den)
    : target_(target), origin_(origin), num_(std::max(1, num)), den_(std::max(1, den)) {}

int ScaledPort::Scale(int value) const {
    // Multiplies in 64 bits before dividing, which keeps the fraction until the end; the result
    // truncates towards zero, so 10 at 3/4 gives 7.
    return int(int64_t(value) * num_ / den_);
}

vel::Point ScaledPort::Map(vel::Point p) const {
    return vel::Point{Clamp16(origin_.x + int64_t(p.x) * num_ / den_),
                      Clamp16(origin_.y + int64_t(p.y) * num_ / den_)};
}

// Maps the corners rather than scaling the width, so rectangles that share an edge still share it:
// at 1/2 from origin 0, spans 0-3 and 3-6 become 0-1 and 1-3.
vel::Rect ScaledPort::Map(vel::Rect r) const {
    const vel::Point topLeft = Map(vel::Point{r.left, r.top});
    const vel::Point bottomRight = Map(vel::Point{r.right, r.bottom});
    return vel::MakeRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}

vel::HostFont::Metrics ScaledPort::MeasureFont(const vel::HostFont& font) const {
    return target_.MeasureFont(font);
}

int16_t ScaledPort::MeasureText(const vel::HostFont& font, std::string_view text) const {
    return target_.MeasureText(font, text);
}

void ScaledPort::DrawText(vel::Point topLeft, std::string_view text) {
    const Borrowed borrowed(*this, true);
    target_.DrawText(Map(topLeft), text);
}

void ScaledPort::FillRect(vel::Rect area) {
    const Borrowed borrowed(*this, false);
    target_.FillRect(Map(area));
}

void ScaledPort::FrameRect(vel::Rect area) {
    const Borrowed borrowed(*this, false);
    target_.FrameRect(Map(area));
}

void ScaledPort::InvertRect(vel::Rect area) {
    const Borrowed borrowed(*this, false);
    target_.InvertRect(Map(area));
}

void ScaledPort::DrawLine(vel::Point from, vel::Point to) {
    const Borrowed borrowed(*this, false);
    target_.DrawLine(Map(from), Map(to));
}

void ScaledPort::FillPolygon(std::span<const vel::Point> corners) {
    std::vector<vel::Point> mapped;
    mapped.reserve(corners.size());
    for (const vel::Point& corner : corners) {
        mapped.push_back(Map(corner));
    }
    const Borrowed borrowed(*this, false);
    target_.FillPolygon(mapped);
}

void ScaledPort::DrawBitmap(const vel::HostImage& bitmap, vel::Rect destination) {
    const Borrowed borrowed(*this, false);
    target_.DrawBitmap(bitmap, Map(destination));
}

int16_t ScaledPort::ColourLevel() const {
    return target_.ColourLevel();
}

void ScaledPort::DrawSlice(const vel::ResourceModule* module, uint16_t pictureId,
                           const vel::PictureSlice& /*slice*/, vel::Point topLeft) {
    // Pictures keep their own size: only where they stand is scaled.
    const Borrowed borrowed(*this, false);
    target_.DrawPicture(module, pictureId, Map(topLeft));
}

}  // namespace tasks
