#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "velcore/Colour.h"
#include "velcore/Export.h"
#include "velcore/Geometry.h"
#include "velcore/HostFont.h"
#include "velcore/PictureSlice.h"
#include "velcore/ResourceModule.h"

namespace vel {

// A drawing surface: a window being painted, a printer page, a dialog. Coordinates
// are the window's (or the page's) own, in pixels, y growing downward; rectangles are
// half-open. A port is handed out only while something paints; to change what a
// window shows, invalidate it and draw in the next paint.
//
// The state (font, colours, pen, clip, dimmed text) lives here; the front end's port
// reads it at each drawing call. The Qt front end implements the drawing calls with
// QPainter, the headless port records them (HeadlessPort).
class VEL_EXPORT HostPort {
public:
    enum class PenStyle : uint8_t { kSolid, kDotted };
    enum class Align : uint8_t { kLeft, kCentre, kRight };

    HostPort();
    virtual ~HostPort();
    HostPort(const HostPort&) = delete;
    HostPort& operator=(const HostPort&) = delete;

    // ---- State ----
    void SetFont(const HostFont& font) { font_ = font; }
    const HostFont& Font() const { return font_; }
    void SetForeColour(Colour colour) { fore_ = colour; }
    Colour ForeColour() const { return fore_; }
    void SetBackColour(Colour colour) { back_ = colour; }
    Colour BackColour() const { return back_; }
    void SetPen(PenStyle style, int16_t width = 1) {
        pen_ = style;
        penWidth_ = width;
    }
    PenStyle Pen() const { return pen_; }
    int16_t PenWidth() const { return penWidth_; }
    // Dimmed text: the host's style for masked or unavailable texts (grey).
    void SetDimmed(bool dimmed) { dimmed_ = dimmed; }
    bool Dimmed() const { return dimmed_; }

    // Clipping: PushClip narrows the current clip to its intersection with area,
    // PopClip goes back. Nothing is drawn outside the clip.
    Rect Clip() const { return clips_.back(); }
    void PushClip(Rect area);
    void PopClip();

    // ---- Measuring, in the current font ----
    HostFont::Metrics FontMetrics() const { return MeasureFont(font_); }
    int16_t FontHeight() const { return FontMetrics().Height(); }
    int16_t TextWidth(std::string_view text) const { return MeasureText(font_, text); }
    // Measured on this port's device: a screen's by the front end (the default), a
    // printer's page at the printer's resolution.
    virtual HostFont::Metrics MeasureFont(const HostFont& font) const;
    virtual int16_t MeasureText(const HostFont& font, std::string_view text) const;

    // ---- Drawing ----
    // Text with its line's top-left corner at topLeft (the baseline lies ascent
    // pixels below), in the fore colour, or grey when dimmed.
    virtual void DrawText(Point topLeft, std::string_view text) = 0;
    // One line in a box: aligned in it, top at the box's top, cut at its edges.
    void DrawTextIn(Rect box, std::string_view text, Align align = Align::kLeft);
    // Text broken into lines at blanks (and at CR LF or LF) to fit the box's width;
    // lines below the box are not drawn. Returns the height of the lines drawn.
    int DrawWrappedText(Rect box, std::string_view text);
    // The lines DrawWrappedText draws for a box of that width, in the current font.
    std::vector<std::string> WrapText(std::string_view text, int width) const;

    // Filled in the fore colour.
    virtual void FillRect(Rect area) = 0;
    void FillRect(Rect area, Colour colour);
    // Filled in the back colour.
    void EraseRect(Rect area);
    // A frame of the pen's width just inside the rectangle, in the fore colour.
    virtual void FrameRect(Rect area) = 0;
    // Each pixel's colour inverted: the classic selection and drag feedback.
    virtual void InvertRect(Rect area) = 0;
    // A line of the pen's style and width, both ends included.
    virtual void DrawLine(Point from, Point to) = 0;
    // A filled polygon in the fore colour (the time bar's handle triangles).
    virtual void FillPolygon(std::span<const Point> corners) = 0;

    // A picture slice ("XPCT") of a module with its top-left at topLeft. A picture
    // the module lacks draws nothing and says so on the diagnostic output.
    void DrawPicture(const ResourceModule* module, uint16_t pictureId, Point topLeft);
    // A bitmap of a module (an image used whole, like the dialogs' "Query"), scaled
    // into destination.
    virtual void DrawBitmap(const HostImage& bitmap, Rect destination) = 0;

    // The colour resolution of the surface in bits per pixel: 1 (black and white),
    // 4, 8 or 24. "A colour level above 3" is 4 bits or more.
    virtual int16_t ColourLevel() const = 0;

    // The size of a picture slice (width in x, height in y); zero when it is missing.
    static Point PictureSize(const ResourceModule* module, uint16_t pictureId);

protected:
    // The slice is resolved; draw bitmap slice.bitmap (masked by slice.mask when not
    // 0) from the slice's rectangle, at topLeft.
    virtual void DrawSlice(const ResourceModule* module, uint16_t pictureId,
                           const PictureSlice& slice, Point topLeft) = 0;

private:
    HostFont font_;
    Colour fore_ = kBlack;
    Colour back_ = kWhite;
    PenStyle pen_ = PenStyle::kSolid;
    int16_t penWidth_ = 1;
    bool dimmed_ = false;
    std::vector<Rect> clips_;
};

}  // namespace vel
