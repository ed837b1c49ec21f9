/*
 * Builds the richer drawing calls from a port's basic ones: nested clips, aligned and wrapped
 * text, coloured fills and pictures from resources. DrawTextIn and DrawWrappedText push their box
 * as a clip and pop it when done, so text can't spill out. Pictures are found in a module and
 * parsed into a slice, which DrawPicture passes to DrawSlice and PictureSize only measures.
 */
#include "velcore/HostPort.h"

#include <limits>
#include <optional>

#include "velcore/Diagnostics.h"
#include "velcore/RectMath.h"
#include "views/TextWrap.h"

namespace vel {
namespace {

constexpr int16_t kFar = std::numeric_limits<int16_t>::max();

std::optional<PictureSlice> FindSlice(const ResourceModule* module, uint16_t pictureId) {
    if (module == nullptr) {
        return std::nullopt;
    }
    const std::optional<ResourceBytes> bytes = module->Find(kPictureResource, pictureId);
    if (!bytes) {
        return std::nullopt;
    }
    return PictureSlice::Parse(*bytes);
}

}  // namespace

HostPort::HostPort() {
    // PushClip reads the top of the stack, so there has to be one entry from the start.
    clips_.push_back(MakeRect(-kFar, -kFar, kFar, kFar));
}

HostPort::~HostPort() = default;

HostFont::Metrics HostPort::MeasureFont(const HostFont& font) const {
    return GetFontMetrics(font);
}

int16_t HostPort::MeasureText(const HostFont& font, std::string_view text) const {
    return vel::TextWidth(font, text);
}

void HostPort::PushClip(Rect area) {
    // Each clip is cut to the one beneath it, so a nested clip can narrow the drawing area but not
    // widen it.
    clips_.push_back(IntersectRects(clips_.back(), area));
}

void HostPort::PopClip() {
    // The outermost clip is the whole surface and stays.
    if (clips_.size() > 1) {
        clips_.pop_back();
    }
}

void HostPort::DrawTextIn(Rect box, std::string_view text, Align align) {
    int x = box.left;
    if (align != Align::kLeft) {
        // With a box 100 wide and text 60 wide, 40 is spare: centred text moves in by 20 and
        // right-aligned text by 40. Text wider than the box makes this negative, so it starts left
        // of the box and the clip cuts it.
        const int spare = box.Width() - TextWidth(text);
        x += align == Align::kCentre ? spare / 2 : spare;
    }
    PushClip(box);
    DrawText(Point{int16_t(x), box.top}, text);
    PopClip();
}

int HostPort::DrawWrappedText(Rect box, std::string_view text) {
    const int lineHeight = FontHeight();
    int y = box.top;
    PushClip(box);
    for (const std::string& line : WrapText(text, box.Width())) {
        if (y >= box.bottom) {
            break;
        }
        DrawText(Point{box.left, int16_t(y)}, line);
        y += lineHeight;
    }
    PopClip();
    return y - box.top;
}

std::vector<std::string> HostPort::WrapText(std::string_view text, int width) const {
    const auto measure = [this](std::string_view part) { return int(TextWidth(part)); };
    return views::WrapLines(measure, text, width);
}

void HostPort::FillRect(Rect area, Colour colour) {
    const Colour before = fore_;
    fore_ = colour;
    FillRect(area);
    fore_ = before;
}

void HostPort::EraseRect(Rect area) {
    FillRect(area, back_);
}

void HostPort::DrawPicture(const ResourceModule* module, uint16_t pictureId, Point topLeft) {
    const std::optional<PictureSlice> slice = FindSlice(module, pictureId);
    if (!slice) {
        DebugPrintf("no picture %u to draw", unsigned(pictureId));
        return;
    }
    DrawSlice(module, pictureId, *slice, topLeft);
}

Point HostPort::PictureSize(const ResourceModule* module, uint16_t pictureId) {
    const std::optional<PictureSlice> slice = FindSlice(module, pictureId);
    if (!slice) {
        return {};
    }
    return Point{int16_t(slice->right - slice->left), int16_t(slice->bottom - slice->top)};
}

}  // namespace vel
