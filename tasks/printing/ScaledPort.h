#pragma once

#include <velcore/HostPort.h>

namespace tasks {

// A port that draws on another one at a scale: what is drawn at (x, y) lands at
// origin + (x, y) x num / den on the target, pen widths and font sizes scaled alike.
// The print preview draws a whole page into the dialog's frame through it, and the
// printouts draw the lists' nine-pixel glyphs into a square of the printer's pixels.
//
// Text is measured on the target at its own size, so that a page lays out in the
// preview as on a device of the target's resolution.
class ScaledPort : public vel::HostPort {
public:
    ScaledPort(vel::HostPort& target, vel::Point origin, int num, int den);

    vel::HostFont::Metrics MeasureFont(const vel::HostFont& font) const override;
    int16_t MeasureText(const vel::HostFont& font, std::string_view text) const override;

    void DrawText(vel::Point topLeft, std::string_view text) override;
    void FillRect(vel::Rect area) override;
    using vel::HostPort::FillRect;
    void FrameRect(vel::Rect area) override;
    void InvertRect(vel::Rect area) override;
    void DrawLine(vel::Point from, vel::Point to) override;
    void FillPolygon(std::span<const vel::Point> corners) override;
    void DrawBitmap(const vel::HostImage& bitmap, vel::Rect destination) override;
    int16_t ColourLevel() const override;

    vel::Point Map(vel::Point p) const;
    vel::Rect Map(vel::Rect r) const;

protected:
    void DrawSlice(const vel::ResourceModule* module, uint16_t pictureId,
                   const vel::PictureSlice& slice, vel::Point topLeft) override;

private:
    int Scale(int value) const;
    // The target takes this port's colours, pen and clip for one drawing call.
    class Borrowed;

    vel::HostPort& target_;
    vel::Point origin_;
    int num_;
    int den_;
};

}  // namespace tasks
