#pragma once

#include <QPainter>

#include <velcore/HostPort.h>

namespace vel::qt {

class PictureBook;

// The host's drawing port on a QPainter: a window being painted, a dialog's
// background, a screenshot. Shapes are drawn without antialiasing so that they sit
// on the pixels the views count; text is antialiased.
class QtPort : public HostPort {
public:
    QtPort(QPainter& painter, PictureBook& pictures, int16_t colourLevel = 24);

    void DrawText(Point topLeft, std::string_view text) override;
    void FillRect(Rect area) override;
    using HostPort::FillRect;
    void FrameRect(Rect area) override;
    void InvertRect(Rect area) override;
    void DrawLine(Point from, Point to) override;
    void FillPolygon(std::span<const Point> corners) override;
    void DrawBitmap(const HostImage& bitmap, Rect destination) override;
    int16_t ColourLevel() const override { return colourLevel_; }
    // A printer's page: fonts are sized and measured for dpi on the painter's device
    // (0, the default: the screen's fonts of FontBook).
    void SetResolution(int dpi) { dpi_ = dpi; }
    HostFont::Metrics MeasureFont(const HostFont& font) const override;
    int16_t MeasureText(const HostFont& font, std::string_view text) const override;

    static QColor ToQColor(Colour colour);
    static QRect ToQRect(Rect rect);

protected:
    void DrawSlice(const ResourceModule* module, uint16_t pictureId, const PictureSlice& slice,
                   Point topLeft) override;

private:
    // Sets the painter's clip to the port's; false when nothing can show.
    bool Prepare();
    QFont FontOf(const HostFont& font) const;

    QPainter& painter_;
    PictureBook& pictures_;
    int16_t colourLevel_;
    int dpi_ = 0;
};

}  // namespace vel::qt
