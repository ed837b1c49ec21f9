#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "velcore/Export.h"
#include "velcore/HostPort.h"

namespace vel {

// A port that draws nothing and records every drawing call, with the state that
// applied, for tests and for the scripted mode's "visible text". Calls wholly
// outside the clip are not recorded; texts are recorded whole, with the clip.
class VEL_EXPORT HeadlessPort : public HostPort {
public:
    enum class OpKind : uint8_t {
        kText,
        kFillRect,
        kFrameRect,
        kInvertRect,
        kLine,
        kPolygon,
        kPicture,
        kBitmap
    };
    struct Op {
        OpKind kind = OpKind::kText;
        Rect rect;            // the area; for texts the line's box; for lines their bounds
        Point at;             // texts, pictures: top-left; lines: the start
        Point to;             // lines: the end
        std::string text;     // texts
        Colour colour;        // the fore colour (or grey for dimmed text)
        HostFont font;        // texts
        bool dimmed = false;  // texts
        PenStyle pen = PenStyle::kSolid;
        const ResourceModule* module = nullptr;  // pictures, bitmaps
        uint16_t picture = 0;                    // pictures: the slice id; bitmaps: the bitmap id
        Rect clip;
    };

    explicit HeadlessPort(int16_t colourLevel = 24) : colourLevel_(colourLevel) {}

    void DrawText(Point topLeft, std::string_view text) override;
    void FillRect(Rect area) override;
    using HostPort::FillRect;
    void FrameRect(Rect area) override;
    void InvertRect(Rect area) override;
    void DrawLine(Point from, Point to) override;
    void FillPolygon(std::span<const Point> corners) override;
    void DrawBitmap(const HostImage& bitmap, Rect destination) override;
    int16_t ColourLevel() const override { return colourLevel_; }
    void SetColourLevel(int16_t level) { colourLevel_ = level; }
    // A printer's page: fonts measure as the headless front end's fonts of their
    // size scaled from points to dpi (72, the default, measures as the screen does).
    void SetResolution(int16_t dpi) { dpi_ = dpi; }
    HostFont::Metrics MeasureFont(const HostFont& font) const override;
    int16_t MeasureText(const HostFont& font, std::string_view text) const override;

    const std::vector<Op>& Ops() const { return ops_; }
    void Clear() { ops_.clear(); }
    // The texts drawn, in drawing order.
    std::vector<std::string> Texts() const;
    // The first text op whose text contains part; null when none.
    const Op* FindText(std::string_view part) const;
    // The picture ops of that slice id.
    std::vector<const Op*> Pictures(uint16_t pictureId) const;

protected:
    void DrawSlice(const ResourceModule* module, uint16_t pictureId, const PictureSlice& slice,
                   Point topLeft) override;

private:
    bool Visible(Rect area) const;
    Op Base(OpKind kind, Rect rect) const;

    HostFont AtResolution(const HostFont& font) const;

    int16_t colourLevel_;
    int16_t dpi_ = 72;
    std::vector<Op> ops_;
};

}  // namespace vel
