#pragma once

#include <functional>
#include <string>
#include <vector>

#include <velcore/HostHeaderBar.h>
#include <velcore/HostPictureButton.h>
#include <velcore/ResourceModule.h>

namespace cal {

// The header of a calendar view: its title and its buttons. The month view's are
// laid out from the right edge 4 pixels apart: the next button, the title's slot, the
// previous button, the alarm button and the banner pencil; its title is chosen from
// its styles, longest first, as the first whose text, with the width of " 1900" and
// 10 pixels more, fits the space the buttons leave. The day view's narrow page names
// the weekday at the left of the buttons (next, previous, alarm from the right), and
// below them a ruled page with the date written right-aligned on its last line and a
// picture in its margin that tells whether the day is today.
class ViewHeader : public vel::HostHeaderBar {
public:
    static constexpr int kGap = 4;

    struct Options {
        bool pencil = false;         // the month view's banner pencil
        bool weekdayAtLeft = false;  // the day view's weekday name and today mark
    };

    ViewHeader(vel::HostView& view, const vel::ResourceModule* module, Options options);

    // The height of a header in the current look: the title band (from 5 pixels below
    // the top, 4/3 of the title font high) and 5 pixels below it, room for the
    // buttons, and the day view's date line.
    static int16_t HeightFor(Options options);

    // The title in its styles, longest first. The title's slot is as wide as the
    // title shown with the slot's room beside it, so the buttons left of it move with
    // the length of the month's name.
    void SetTitles(std::vector<std::string> titles);
    const std::vector<std::string>& Titles() const { return titles_; }
    // The room the title's slot keeps beside the title: the width of text and pixels
    // more (the month's " 1900" and 15; the week's date and 2).
    void SetSlotRoom(std::string text, int pixels);
    // The style that fits now, and its text.
    int TitleStyle() const;
    std::string ShownTitle() const;
    void SetWeekday(std::string weekday);
    void SetToday(bool today);
    bool IsToday() const { return today_; }

    vel::HostPictureButton& NextButton() const { return *next_; }
    vel::HostPictureButton& PreviousButton() const { return *previous_; }
    vel::HostPictureButton& AlarmButton() const { return *alarm_; }
    // Null without a pencil.
    vel::HostPictureButton* PencilButton() const { return pencil_; }

    // The font of the day view's date line.
    static vel::HostFont DateFont();
    // Where the title is drawn, and the band the buttons are centred in.
    vel::Rect TitleSlot() const { return titleSlot_; }
    vel::Rect WeekdaySlot() const { return weekdaySlot_; }
    vel::Rect TitleBand() const;
    // The day view's page: the ruled area (inset 19, 25, 26 and 5 pixels in the
    // header), its lines an entry line apart, and the today or not-today picture in
    // its left margin. Empty rectangles in the other views.
    vel::Rect RuledArea() const;
    static int LineStep();
    vel::Rect TodayPictureFrame() const;
    // The title font scaled by the look's percentage.
    vel::HostFont ScaledTitleFont() const;

    // A step of the next (+1) or previous (-1) button, with the press's repeat count.
    std::function<void(int direction, int repeatCount)> onStep;
    // A press on the title or the weekday.
    std::function<void()> onTitle;
    std::function<void()> onAlarm;
    std::function<void(bool on)> onPencil;

    void Draw(vel::HostPort& port, vel::Rect area) override;
    bool Press(const vel::HostEvent& event) override;

protected:
    void FrameChanged(vel::Rect oldFrame) override;

private:
    void Layout();
    // The lowest ruled line of the day view's page, which the date is written on.
    int LastLine() const;
    void DrawPage(vel::HostPort& port) const;
    // The width the title's slot may take.
    int TitleSpace() const;

    Options options_;
    const vel::ResourceModule* module_;
    std::vector<std::string> titles_;
    std::string slotRoomText_;
    int slotRoomPixels_;
    std::string weekday_;
    bool today_ = false;
    vel::HostPictureButton* next_ = nullptr;
    vel::HostPictureButton* previous_ = nullptr;
    vel::HostPictureButton* alarm_ = nullptr;
    vel::HostPictureButton* pencil_ = nullptr;
    vel::Rect titleSlot_;
    vel::Rect weekdaySlot_;
};

}  // namespace cal
