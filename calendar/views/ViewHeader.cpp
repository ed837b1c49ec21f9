/*
 * Sizes, lays out and paints the strip above a calendar view, in one of two arrangements chosen by
 * options_.weekdayAtLeft, and passes presses on to the callbacks its owner sets. Layout is the
 * centre: it places the buttons from the right edge inwards and stores titleSlot_ and
 * weekdaySlot_, which Draw and Press then read. A change of title, weekday, slot room or frame
 * therefore runs Layout before the next paint. The page, its lines and the today mark are not
 * stored but worked out from the frame at each use.
 */
#include "views/ViewHeader.h"

#include <algorithm>
#include <utility>

#include <velcore/HostLook.h>
#include <velcore/HostPort.h>
#include <velcore/HostResources.h>
#include <velcore/HostShell.h>
#include <velcore/HostView.h>
#include <velcore/RectMath.h>

#include "core/CalendarIds.h"
#include "views/ViewPictures.h"

namespace cal {
namespace {

constexpr int kBandTop = 5;
constexpr int kButtonSize = 25;
// The room a month's title keeps beside it for the year.
constexpr const char* kYearRoom = " 1900";
constexpr int kSlotPixels = 15;
// The day view's ruled page: its insets in the header, and the space between the
// marks in the left margin and the page.
constexpr int kPageLeft = 19;
constexpr int kPageTop = 25;
constexpr int kPageRight = 26;
constexpr int kPageBottom = 5;

// Multiplying before dividing keeps the thirds: a font 20 pixels high gives 80 / 3 = 26, where 20
// / 3 * 4 would give 24.
int BandHeight(const vel::HostFont& font) {
    return vel::FontHeight(font) * 4 / 3;
}

}  // namespace

// The module pointer is kept and used again whenever the today mark is measured or drawn, so the
// module must outlive the header.
ViewHeader::ViewHeader(vel::HostView& view, const vel::ResourceModule* module, Options options)
    : vel::HostHeaderBar(view, HeightFor(options)),
      options_(options),
      module_(module),
      slotRoomText_(kYearRoom),
      slotRoomPixels_(kSlotPixels) {
    SetFramed(vel::TheLook().framedHeader);
    const vel::ResourceModule* host = vel::TheShell().Module();
    using Mode = vel::HostPictureButton::Mode;
    auto make = [&](const vel::ResourceModule* from, uint16_t picture, Mode mode) {
        // The empty point is a placeholder: Layout sets the position later and takes width and
        // height from the button's own frame.
        return &MakePane<vel::HostPictureButton>(vel::Point{}, from, picture, uint16_t(picture + 1),
                                                 uint16_t(picture + 2), mode);
    };
    next_ = make(host, vel::hostres::kNextButton, Mode::kRepeat);
    previous_ = make(host, vel::hostres::kPreviousButton, Mode::kRepeat);
    alarm_ = make(module, kAlarmButton, Mode::kPush);
    if (options_.pencil) {
        pencil_ = make(module, kPencilButton, Mode::kToggle);
        pencil_->onPress = [this](vel::HostPictureButton& button) {
            if (onPencil) {
                onPencil(button.IsOn());
            }
        };
    }
    // The callbacks are looked up when a button fires, so the owner can set or replace them after
    // construction; an unset one is skipped.
    next_->onPress = [this](vel::HostPictureButton& button) {
        if (onStep) {
            onStep(1, button.RepeatCount());
        }
    };
    previous_->onPress = [this](vel::HostPictureButton& button) {
        if (onStep) {
            onStep(-1, button.RepeatCount());
        }
    };
    alarm_->onPress = [this](vel::HostPictureButton&) {
        if (onAlarm) {
            onAlarm();
        }
    };
    Layout();
}

// With an 18-pixel title font the band is 24 high and ends at 29, as does a button centred in it,
// so the plain header is max(34, 32) = 34. The day view takes the larger of two needs: with a
// 16-pixel date font and a 12-pixel entry font, 34 + 16 + 2 = 52 against 25 + 18 + 1 + 5 = 49 for
// the page.
int16_t ViewHeader::HeightFor(Options options) {
    const vel::HostFont& titleFont = vel::TheLook().titleFont;
    const int bandBottom = kBandTop + BandHeight(titleFont);
    const int buttonBottom = kBandTop + (BandHeight(titleFont) + kButtonSize) / 2;
    const int height = std::max(bandBottom + 5, buttonBottom + 3);
    if (!options.weekdayAtLeft) {
        return int16_t(height);
    }
    // The page holds at least one ruled line with the date written on it.
    const int line = std::max(LineStep(), vel::FontHeight(DateFont()) + 2);
    return int16_t(
        std::max(height + vel::FontHeight(DateFont()) + 2, kPageTop + line + 1 + kPageBottom));
}

int ViewHeader::LineStep() {
    return vel::FontHeight(vel::TheLook().entryFont) + 3;
}

vel::Rect ViewHeader::RuledArea() const {
    if (!options_.weekdayAtLeft) {
        return vel::Rect{};
    }
    const vel::Rect frame = Frame();
    return vel::MakeRect(frame.left + kPageLeft, frame.top + kPageTop, frame.right - kPageRight,
                         frame.bottom - kPageBottom);
}

vel::Rect ViewHeader::TodayPictureFrame() const {
    if (!options_.weekdayAtLeft) {
        return vel::Rect{};
    }
    // In the page's left margin, beside its first line.
    const uint16_t picture = today_ ? kTodayPicture : kNotTodayPicture;
    const vel::Point size = vel::HostPort::PictureSize(module_, picture);
    const vel::Rect page = RuledArea();
    // The mark keeps 2 pixels from the page and is centred in the first line: 11 pixels high in a
    // 15-pixel line, it sits 2 below the page's top. One taller than the line starts at the page's
    // top, not above it.
    const int left = page.left - 2 - size.x;
    const int top = page.top + std::max(0, (LineStep() - size.y) / 2);
    return vel::MakeRect(left, top, left + size.x, top + size.y);
}

vel::HostFont ViewHeader::DateFont() {
    return vel::TheLook().headerFont.WithStyle(vel::HostFont::kBold);
}

vel::HostFont ViewHeader::ScaledTitleFont() const {
    const int percent = vel::TheLook().dayNumberPercent;
    const vel::HostFont& font = TitleFont();
    // The division truncates, so size 18 at 75 percent becomes 13; the floor of 1 keeps a small
    // percentage from giving size 0.
    return font.WithSize(int16_t(std::max(1, font.size * percent / 100)));
}

vel::Rect ViewHeader::TitleBand() const {
    const vel::Rect frame = Frame();
    const int top = frame.top + kBandTop;
    return vel::MakeRect(frame.left, top, frame.right, top + BandHeight(ScaledTitleFont()));
}

void ViewHeader::SetTitles(std::vector<std::string> titles) {
    titles_ = std::move(titles);
    Layout();
    Invalidate();
}

void ViewHeader::SetSlotRoom(std::string text, int pixels) {
    slotRoomText_ = std::move(text);
    slotRoomPixels_ = pixels;
    Layout();
    Invalidate();
}

void ViewHeader::SetWeekday(std::string weekday) {
    weekday_ = std::move(weekday);
    Layout();
    Invalidate();
}

void ViewHeader::SetToday(bool today) {
    if (today == today_) {
        return;
    }
    // One picture shows in place of the other, and the buttons beside them are drawn
    // again over what changed.
    Invalidate(TodayPictureFrame());
    // TodayPictureFrame measures the picture that today_ selects, so the old area has to be
    // invalidated before the flag changes and the new one after.
    today_ = today;
    Invalidate(TodayPictureFrame());
    next_->Invalidate();
    previous_->Invalidate();
}

// Uses the buttons' widths, not their positions, so Layout can reach it through ShownTitle before
// placing anything. A missing pencil still counts as 25 pixels: at width 400 with side margins of
// 4 and 25-pixel buttons, 400 - 8 - 24 - 100 = 268 remain either way.
int ViewHeader::TitleSpace() const {
    if (options_.weekdayAtLeft) {
        return Frame().Width() - 2 * SideMargin();
    }
    int space = Frame().Width() - 2 * SideMargin() - 6 * kGap;
    for (const vel::HostPictureButton* button : {next_, previous_, alarm_, pencil_}) {
        space -= button != nullptr ? button->Frame().Width() : kButtonSize;
    }
    return space;
}

int ViewHeader::TitleStyle() const {
    if (titles_.empty()) {
        return 0;
    }
    const vel::HostFont font = options_.weekdayAtLeft ? DateFont() : ScaledTitleFont();
    // This room is fixed by kYearRoom, so SetSlotRoom changes the slot's width but not which style
    // is chosen.
    const int room = options_.weekdayAtLeft ? 0 : vel::TextWidth(font, kYearRoom) + 10;
    const int space = TitleSpace();
    // The last style is never measured; it is the fallback however narrow the header. With a space
    // of 268 and a room of 50, a title of 230 is passed over and one of 150 is taken.
    for (size_t style = 0; style + 1 < titles_.size(); ++style) {
        if (vel::TextWidth(font, titles_[style]) + room <= space) {
            return int(style);
        }
    }
    return int(titles_.size()) - 1;
}

std::string ViewHeader::ShownTitle() const {
    return titles_.empty() ? std::string() : titles_[size_t(TitleStyle())];
}

void ViewHeader::FrameChanged(vel::Rect /*oldFrame*/) {
    Layout();
}

void ViewHeader::Layout() {
    // A frame change can arrive before the buttons exist; the constructor calls Layout itself once
    // they do.
    if (next_ == nullptr) {
        return;
    }
    const vel::Rect band = TitleBand();
    const vel::HostFont font = ScaledTitleFont();
    // Puts a button's right edge at right and returns the right edge for its neighbour, 4 pixels
    // further left. A null button takes no space, so the order of the calls is the order on screen
    // from the right.
    auto place = [&](vel::HostPictureButton* button, int right) {
        if (button == nullptr) {
            return right;
        }
        const int width = button->Frame().Width();
        const int height = button->Frame().Height();
        const int top = band.top + (band.Height() - height) / 2;
        button->SetFrame(vel::MakeRect(right - width, top, right, top + height));
        return right - width - kGap;
    };
    const int left = Frame().left + SideMargin();
    int right = place(next_, Frame().right - SideMargin());
    if (options_.weekdayAtLeft) {
        right = place(previous_, right);
        right = place(alarm_, right);
        // In a header too narrow for its buttons, right falls below left; the slot then has zero
        // width instead of a negative one.
        weekdaySlot_ = vel::MakeRect(left, band.top, std::max(left, right), band.bottom);
        // The date is written right-aligned on the page's last ruled line.
        const vel::Rect page = RuledArea();
        const int line = LastLine();
        titleSlot_ =
            vel::MakeRect(page.left, std::max<int>(page.top, line - vel::FontHeight(DateFont())),
                          page.right - 2, line);
        return;
    }
    const int wanted =
        vel::TextWidth(font, ShownTitle()) + vel::TextWidth(font, slotRoomText_) + slotRoomPixels_;
    // With left 4, right 300 and 120 wanted, the slot is 180 to 300 and the previous button ends
    // at 176. A wider title is cut to the room up to the left margin.
    const int slotWidth = std::max(0, std::min(wanted, right - left));
    titleSlot_ = vel::MakeRect(right - slotWidth, band.top, right, band.bottom);
    right = place(previous_, titleSlot_.left - kGap);
    right = place(alarm_, right);
    place(pencil_, right);
    weekdaySlot_ = vel::Rect{};
}

void ViewHeader::Draw(vel::HostPort& port, vel::Rect area) {
    vel::HostHeaderBar::Draw(port, area);
    port.SetFont(ScaledTitleFont());
    port.SetForeColour(vel::TheLook().headerStyle.text);
    const vel::Rect band = TitleBand();
    // FontHeight is that of the font the port holds, so the title font must be set first.
    const int top = band.top + (band.Height() - port.FontHeight()) / 2;
    if (!options_.weekdayAtLeft) {
        port.DrawTextIn(vel::MakeRect(titleSlot_.left, top, titleSlot_.right, band.bottom),
                        ShownTitle(), vel::HostPort::Align::kCentre);
        return;
    }
    port.DrawTextIn(vel::MakeRect(weekdaySlot_.left, top, weekdaySlot_.right, band.bottom),
                    weekday_);
    DrawPage(port);
    port.SetFont(DateFont());
    // DrawPage leaves the grid line colour in the port, so the text colour is set again.
    port.SetForeColour(vel::TheLook().headerStyle.text);
    port.DrawTextIn(titleSlot_, ShownTitle(), vel::HostPort::Align::kRight);
}

int ViewHeader::LastLine() const {
    const vel::Rect page = RuledArea();
    // A page 40 high with 15-pixel steps has 39 / 15 = 2 lines, the last 30 below its top. Even a
    // page shorter than one step counts as one line, so the date has somewhere to stand.
    const int lines = std::max(1, (page.Height() - 1) / LineStep());
    return page.top + lines * LineStep();
}

void ViewHeader::DrawPage(vel::HostPort& port) const {
    const vel::HostLook& look = vel::TheLook();
    const vel::Rect page = RuledArea();
    port.FillRect(page, look.listColour);
    port.SetPen(vel::HostPort::PenStyle::kSolid, 1);
    port.SetForeColour(look.gridLineColour);
    port.FrameRect(page);
    // Stops short of the page's bottom row, which belongs to the frame.
    for (int y = page.top + LineStep(); y < page.bottom - 1; y += LineStep()) {
        port.DrawLine(vel::Point{int16_t(page.left + 1), int16_t(y)},
                      vel::Point{int16_t(page.right - 2), int16_t(y)});
    }
    const vel::Rect mark = TodayPictureFrame();
    port.DrawPicture(module_, today_ ? kTodayPicture : kNotTodayPicture,
                     vel::Point{mark.left, mark.top});
}

bool ViewHeader::Press(const vel::HostEvent& event) {
    const bool onTitle = titleSlot_.Contains(event.where) || weekdaySlot_.Contains(event.where);
    if (!onTitle) {
        return false;
    }
    // The local onTitle hides the callback of the same name, hence this->. The press counts as
    // handled even when no callback is set.
    if (this->onTitle) {
        this->onTitle();
    }
    return true;
}

}  // namespace cal
