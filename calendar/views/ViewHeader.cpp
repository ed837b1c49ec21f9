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

int BandHeight(const vel::HostFont& font) {
    return vel::FontHeight(font) * 4 / 3;
}

}  // namespace

ViewHeader::ViewHeader(vel::HostView& view, const vel::ResourceModule* module, Options options)
    : vel::HostHeaderBar(view, HeightFor(options)),
      options_(options),
      slotRoomText_(kYearRoom),
      slotRoomPixels_(kSlotPixels) {
    SetFramed(vel::TheLook().framedHeader);
    const vel::ResourceModule* host = vel::TheShell().Module();
    using Mode = vel::HostPictureButton::Mode;
    auto make = [&](const vel::ResourceModule* from, uint16_t picture, Mode mode) {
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

int16_t ViewHeader::HeightFor(Options options) {
    const vel::HostFont& titleFont = vel::TheLook().titleFont;
    const int bandBottom = kBandTop + BandHeight(titleFont);
    const int buttonBottom = kBandTop + (BandHeight(titleFont) + kButtonSize) / 2;
    const int height = std::max(bandBottom + 5, buttonBottom + 3);
    if (!options.weekdayAtLeft) {
        return int16_t(height);
    }
    return int16_t(height + vel::FontHeight(DateFont()) + 2);
}

vel::HostFont ViewHeader::DateFont() {
    return vel::TheLook().headerFont.WithStyle(vel::HostFont::kBold);
}

vel::HostFont ViewHeader::ScaledTitleFont() const {
    const int percent = vel::TheLook().dayNumberPercent;
    const vel::HostFont& font = TitleFont();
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
    if (today != today_) {
        today_ = today;
        Invalidate();
    }
}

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
    const int room = options_.weekdayAtLeft ? 0 : vel::TextWidth(font, kYearRoom) + 10;
    const int space = TitleSpace();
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
    if (next_ == nullptr) {
        return;
    }
    const vel::Rect band = TitleBand();
    const vel::HostFont font = ScaledTitleFont();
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
        weekdaySlot_ = vel::MakeRect(left, band.top, std::max(left, right), band.bottom);
        const int top = Frame().bottom - 2 - vel::FontHeight(DateFont());
        titleSlot_ = vel::MakeRect(left, top, Frame().right - SideMargin(), Frame().bottom - 2);
        return;
    }
    const int wanted =
        vel::TextWidth(font, ShownTitle()) + vel::TextWidth(font, slotRoomText_) + slotRoomPixels_;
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
    const int top = band.top + (band.Height() - port.FontHeight()) / 2;
    if (!options_.weekdayAtLeft) {
        port.DrawTextIn(vel::MakeRect(titleSlot_.left, top, titleSlot_.right, band.bottom),
                        ShownTitle(), vel::HostPort::Align::kCentre);
        return;
    }
    port.DrawTextIn(vel::MakeRect(weekdaySlot_.left, top, weekdaySlot_.right, band.bottom),
                    weekday_);
    if (today_) {
        const int width = std::min<int>(port.TextWidth(weekday_), weekdaySlot_.Width());
        vel::TheLook().DrawTodayColumnMark(
            port, vel::MakeRect(weekdaySlot_.left - 2, weekdaySlot_.top,
                                weekdaySlot_.left + width + 2, top + port.FontHeight() + 3));
    }
    port.SetFont(DateFont());
    port.DrawTextIn(titleSlot_, ShownTitle(), vel::HostPort::Align::kRight);
}

bool ViewHeader::Press(const vel::HostEvent& event) {
    const bool onTitle = titleSlot_.Contains(event.where) || weekdaySlot_.Contains(event.where);
    if (!onTitle) {
        return false;
    }
    if (this->onTitle) {
        this->onTitle();
    }
    return true;
}

}  // namespace cal
