#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <velcore/HostEditField.h>
#include <velcore/HostHeaderBar.h>
#include <velcore/HostTextEditor.h>
#include <velcore/ResourceModule.h>
#include <velcore/TimeValue.h>

#include "views/FocusWatched.h"

namespace vel {
class HostPictureButton;
class HostPopupMenu;
}  // namespace vel

namespace cal {

class DatePicker;
class TimeBar;

// The body of the Event Window: the event's text in an editor, its start and end
// times, its date with a month calendar beside it, the alarm and its lead, the
// repeat rule, the Find Link button, and the time bar with its scroll buttons and the
// sun and moon at its ends. The panel holds and places the parts and draws the
// labels; the window decides what they show.
//
// Sizes follow the line height h of the panel's font: the alarm amount is 18h/17
// wide, the start and end 40h/17 and the date 55h/17, each at least as wide as the
// longest text it takes.
class EventPanel : public vel::HostHeaderBar {
public:
    // The five fields, in their Tab order.
    enum class Field : uint8_t { kText, kAmount, kStart, kEnd, kDate };
    static constexpr int kFieldCount = 5;

    EventPanel(vel::HostView& view, vel::Rect frame, const vel::ResourceModule* module,
               vel::TimeValue date);
    ~EventPanel() override;

    // The panel's font and its line height.
    static vel::HostFont PanelFont();
    static int LineHeight();

    using TextEditor = FocusWatched<vel::HostTextEditor>;
    using EditField = FocusWatched<vel::HostEditField>;
    TextEditor& Editor() const { return *editor_; }
    EditField& AmountField() const { return *amount_; }
    EditField& StartField() const { return *start_; }
    EditField& EndField() const { return *end_; }
    EditField& DateField() const { return *date_; }
    // The field of a Tab position, and the position of a pane (-1 when it is none).
    vel::HostEditField& FieldAt(Field field) const;
    int FieldIndexOf(const vel::HostViewPane* pane) const;

    vel::HostPopupMenu& AlarmPopup() const { return *alarmPopup_; }
    vel::HostPopupMenu& RepeatPopup() const { return *repeatPopup_; }
    vel::HostPictureButton& FindLinkButton() const { return *findLink_; }
    TimeBar& Bar() const { return *bar_; }
    vel::HostPictureButton& EarlierButton() const { return *earlier_; }
    vel::HostPictureButton& LaterButton() const { return *later_; }
    DatePicker& Picker() const { return *picker_; }

    // The alarm label: "Alarm ON" or "Alarm OFF".
    void SetAlarmOn(bool on);
    bool ShowsAlarmOn() const { return alarmOn_; }
    // Where the labels and the sun and moon are drawn.
    vel::Rect LabelRect(int stringId) const;
    vel::Point SunAt() const { return sunAt_; }
    vel::Point MoonAt() const { return moonAt_; }

    void Draw(vel::HostPort& port, vel::Rect area) override;

protected:
    void FrameChanged(vel::Rect oldFrame) override;

private:
    struct Label {
        int stringId = 0;
        vel::Rect box;
    };

    void MakeParts(vel::TimeValue date);
    void Layout();
    // A label in the row from top, starting at left (or ending there, right-aligned);
    // returns its far edge.
    int PlaceLabel(int stringId, int left, int top, bool rightAligned = false);
    std::string LabelText(int stringId) const;
    vel::HostFont LabelFont(int stringId) const;

    const vel::ResourceModule* module_;
    TextEditor* editor_ = nullptr;
    EditField* amount_ = nullptr;
    EditField* start_ = nullptr;
    EditField* end_ = nullptr;
    EditField* date_ = nullptr;
    vel::HostPopupMenu* alarmPopup_ = nullptr;
    vel::HostPopupMenu* repeatPopup_ = nullptr;
    vel::HostPictureButton* findLink_ = nullptr;
    TimeBar* bar_ = nullptr;
    vel::HostPictureButton* earlier_ = nullptr;
    vel::HostPictureButton* later_ = nullptr;
    DatePicker* picker_ = nullptr;
    std::array<Label, 7> labels_{};
    size_t labelCount_ = 0;
    vel::Point sunAt_;
    vel::Point moonAt_;
    bool alarmOn_ = false;
};

}  // namespace cal
