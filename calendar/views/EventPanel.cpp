/*
 * Builds the panel's panes once and lays them out again from its frame and font whenever the frame
 * changes. MakeParts creates the panes with empty frames and keeps plain pointers to them. Layout
 * then gives each its place and records the label boxes and the sun and moon positions as it goes.
 * Draw reads those records, so painting measures and places nothing itself. The two scroll buttons
 * drive the time bar directly, while FieldAt and FieldIndexOf translate between Tab positions and
 * panes for the owner.
 */
#include "views/EventPanel.h"

#include <algorithm>

#include <velcore/Colour.h>
#include <velcore/HostLook.h>
#include <velcore/HostPictureButton.h>
#include <velcore/HostPopupMenu.h>
#include <velcore/HostPort.h>
#include <velcore/HostResources.h>
#include <velcore/HostShell.h>
#include <velcore/RectMath.h>

#include "core/CalendarIds.h"
#include "views/DatePicker.h"
#include "views/SingleDateCalendar.h"
#include "views/TimeBar.h"

namespace cal {
namespace {

constexpr int kMargin = 6;
constexpr int kGap = 5;
constexpr int kLabelGap = 3;
// The widest texts the fields take.
constexpr const char* kWidestTime = "12:00pm";
constexpr const char* kWidestAmount = "999";
constexpr const char* kWidestDate = "12/20/2026";
constexpr size_t kAmountLength = 4;
constexpr size_t kTimeLength = 10;
constexpr size_t kDateLength = 20;

// The proportions of a field, in line heights of 17ths, or the width its widest text
// needs, whichever is more.
int FieldWidth(int seventeenths, const char* widest) {
    // The proportion suits larger fonts and the text's width guards smaller ones. With h = 17 a
    // proportion of 40 gives 40 pixels; with h = 12 it gives 480 / 17 = 28, and a widest text of
    // 45 pixels would win with 49. The 4 added pixels keep the text off the field's edges.
    const int h = EventPanel::LineHeight();
    return std::max(seventeenths * h / 17, vel::TextWidth(EventPanel::PanelFont(), widest) + 4);
}

}  // namespace

EventPanel::EventPanel(vel::HostView& view, vel::Rect frame, const vel::ResourceModule* module,
                       vel::TimeValue date)
    : vel::HostHeaderBar(view, int16_t(frame.Height())), module_(module) {
    SetFrame(frame);
    // Layout writes through the part pointers, so the parts have to exist before it runs.
    MakeParts(date);
    Layout();
}

EventPanel::~EventPanel() = default;

vel::HostFont EventPanel::PanelFont() {
    return vel::TheLook().headerFont;
}

int EventPanel::LineHeight() {
    return vel::FontHeight(PanelFont());
}

void EventPanel::MakeParts(vel::TimeValue date) {
    const vel::HostFont font = PanelFont();
    editor_ = &MakePane<TextEditor>(vel::Rect{});
    editor_->SetFont(font);
    editor_->SetColours(vel::kBlack, vel::kWhite);
    // The one-line fields share font and colours and differ in how much they take. The lambda
    // returns the address of a pane made by MakePane, which the panel keeps as a plain pointer.
    auto field = [&](size_t length) {
        EditField& made = MakePane<EditField>(vel::Rect{});
        made.SetFont(font);
        made.SetColours(vel::kBlack, vel::kWhite);
        made.SetMaxLength(length);
        return &made;
    };
    amount_ = field(kAmountLength);
    // Digits alone get in, so there is no sign or decimal point for the reader of the amount to
    // handle.
    amount_->SetAllowedCharacters("0123456789");
    start_ = field(kTimeLength);
    end_ = field(kTimeLength);
    date_ = field(kDateLength);

    alarmPopup_ = &MakePane<vel::HostPopupMenu>(vel::Rect{}, module_, kAlarmPopup);
    repeatPopup_ = &MakePane<vel::HostPopupMenu>(vel::Rect{}, module_, kRepeatPopup);
    for (vel::HostPopupMenu* popup : {alarmPopup_, repeatPopup_}) {
        popup->SetFont(font);
        popup->SetChosen(1);
    }
    // The button is given a point and no size. Layout takes its width and height from its frame
    // and moves it without resizing it.
    findLink_ = &MakePane<vel::HostPictureButton>(vel::Point{}, module_, kFindLinkButton,
                                                  uint16_t(kFindLinkButton + 1),
                                                  uint16_t(kFindLinkButton + 2));

    const vel::ResourceModule* host = vel::TheShell().Module();
    using Mode = vel::HostPictureButton::Mode;
    earlier_ = &MakePane<vel::HostPictureButton>(vel::Point{}, host, vel::hostres::kEarlierButton,
                                                 uint16_t(vel::hostres::kEarlierButton + 1),
                                                 uint16_t(vel::hostres::kEarlierButton + 2),
                                                 Mode::kRepeat);
    later_ = &MakePane<vel::HostPictureButton>(
        vel::Point{}, host, vel::hostres::kLaterButton, uint16_t(vel::hostres::kLaterButton + 1),
        uint16_t(vel::hostres::kLaterButton + 2), Mode::kRepeat);
    bar_ = &MakePane<TimeBar>(vel::Rect{});
    // The callbacks look bar_ up through this when a button is pressed, and bar_ is set by then.
    // One press scrolls by one step, and the kRepeat mode chosen above is for holding the button
    // down.
    earlier_->onPress = [this](vel::HostPictureButton&) { bar_->ScrollBy(-1); };
    later_->onPress = [this](vel::HostPictureButton&) { bar_->ScrollBy(1); };
    picker_ = &MakePane<DatePicker>(vel::Rect{}, date);
}

void EventPanel::FrameChanged(vel::Rect /*oldFrame*/) {
    // The old frame is of no use here, because Layout works everything out afresh from Frame().
    Layout();
    Invalidate();
}

vel::HostFont EventPanel::LabelFont(int stringId) const {
    const vel::HostFont font = PanelFont();
    return stringId == kStringStart ? font.WithStyle(vel::HostFont::kBold) : font;
}

std::string EventPanel::LabelText(int stringId) const {
    // kStringAlarmOff is the identity of the alarm label in both states. Its box stays filed under
    // that id and just the words change, so callers go on asking for kStringAlarmOff while the
    // alarm is on.
    if (stringId == kStringAlarmOff && alarmOn_) {
        return vel::LoadResString(module_, kStringAlarmOn);
    }
    return vel::LoadResString(module_, stringId);
}

int EventPanel::PlaceLabel(int stringId, int left, int top, bool rightAligned) {
    const int h = LineHeight();
    const int rowHeight = h + 6;
    // Either alarm label takes the room of the longer one.
    int width = vel::TextWidth(LabelFont(stringId), LabelText(stringId));
    // Measuring both texts lets SetAlarmOn swap the words without a new layout, and keeps the
    // longer text inside its box.
    if (stringId == kStringAlarmOff) {
        width = std::max(
            vel::TextWidth(LabelFont(stringId), vel::LoadResString(module_, kStringAlarmOff)),
            vel::TextWidth(LabelFont(stringId), vel::LoadResString(module_, kStringAlarmOn)));
    }
    const int x = rightAligned ? left - width : left;
    const int y = top + (rowHeight - h) / 2;
    // The array has room for seven labels and Layout places exactly seven. Another label needs a
    // larger array, since the index is not checked here.
    labels_[labelCount_++] = Label{stringId, vel::MakeRect(x, y, x + width, y + h)};
    return rightAligned ? x : x + width;
}

vel::Rect EventPanel::LabelRect(int stringId) const {
    for (size_t i = 0; i < labelCount_; ++i) {
        if (labels_[i].stringId == stringId) {
            return labels_[i].box;
        }
    }
    // An id that was not placed gives an empty rectangle.
    return vel::Rect{};
}

void EventPanel::Layout() {
    // Each layout files its labels from the start again. Without this reset a second pass would
    // write past the end of labels_.
    labelCount_ = 0;
    const vel::Rect frame = Frame();
    const int h = LineHeight();
    const int rowHeight = h + 6;
    const int fieldHeight = h + 4;
    const int left = frame.left + kMargin;
    const int right = frame.right - kMargin;

    // The labels of the left column share one width, so that the fields line up.
    int labelWidth = 0;
    for (int id : {kStringStart, kStringAlarm, kStringRepeat}) {
        labelWidth = std::max<int>(labelWidth, vel::TextWidth(LabelFont(id), LabelText(id)));
    }
    const int fields = left + labelWidth + kLabelGap;
    const int timeWidth = FieldWidth(40, kWidestTime);
    const int endLabelWidth = vel::TextWidth(LabelFont(kStringEnd), LabelText(kStringEnd));
    // The left column is as wide as the start and end need; the month calendar takes
    // the rest, with room at least for seven columns of two-digit days and its title.
    const int timesEnd = fields + timeWidth + kGap + endLabelWidth + kLabelGap + timeWidth;
    const int cell = vel::TextWidth(SingleDateCalendar::NumberFont(), "30") + 2;
    const int titleWidth = vel::TextWidth(SingleDateCalendar::TitleFont(), "Sep 2026") +
                           2 * SingleDateCalendar::kTitleInset + 4;
    // When the first term wins, the left column ends exactly at timesEnd. With right = 400 and
    // timesEnd = 220 the calendar gets 400 - 220 - 6 = 174, the column starts at 226 and leftEnd
    // is 220 again. The other two terms are the calendar's least widths and take over in a narrow
    // panel.
    const int calendarWidth = std::max({right - timesEnd - kMargin, 7 * cell + 4, titleWidth});
    const int column = right - calendarWidth;  // the right column's left edge
    const int leftEnd = column - kMargin;

    // The rows, from the bottom up: the time bar, the repeat rule across the panel,
    // then in the left column the alarm, its state with Find Link, and the times.
    const int barBottom = frame.bottom - kMargin;
    const int barTop = barBottom - TimeBar::PreferredHeight();
    const int repeatTop = barTop - kGap - rowHeight;
    const int alarmTop = repeatTop - kGap - rowHeight;
    const int stateTop = alarmTop - kGap - rowHeight;
    const int startTop = stateTop - kGap - rowHeight;
    // A field is 2 pixels lower than its row, so it sits 1 pixel down and lines up with the label,
    // which is centred in the same row.
    auto fieldRect = [&](int x, int top, int width) {
        const int y = top + (rowHeight - fieldHeight) / 2;
        return vel::MakeRect(x, y, x + width, y + fieldHeight);
    };
    auto rowRect = [&](int x, int top, int end) {
        return vel::MakeRect(x, top, end, top + rowHeight);
    };

    editor_->SetFrame(vel::MakeRect(left, frame.top + kMargin, leftEnd, startTop - kGap));

    PlaceLabel(kStringStart, left, startTop);
    start_->SetFrame(fieldRect(fields, startTop, timeWidth));
    const int endLabel = start_->Frame().right + kGap;
    // PlaceLabel files the End label and returns its right edge, from which the field's left edge
    // follows. The start field must have its frame already, since the label begins after it.
    end_->SetFrame(
        fieldRect(PlaceLabel(kStringEnd, endLabel, startTop) + kLabelGap, startTop, timeWidth));

    PlaceLabel(kStringAlarmOff, left, stateTop);
    // Right-aligned, the label ends at leftEnd and PlaceLabel returns its left edge. The button is
    // then set to the left of that, keeping the size it has.
    const int linkLabel = PlaceLabel(kStringFindLink, leftEnd, stateTop, true);
    const vel::Rect button = findLink_->Frame();
    const int buttonTop = stateTop + (rowHeight - button.Height()) / 2;
    findLink_->SetFrame(vel::MakeRect(linkLabel - kLabelGap - button.Width(), buttonTop,
                                      linkLabel - kLabelGap, buttonTop + button.Height()));

    PlaceLabel(kStringAlarm, left, alarmTop);
    const int amountWidth = FieldWidth(18, kWidestAmount);
    amount_->SetFrame(fieldRect(fields, alarmTop, amountWidth));
    alarmPopup_->SetFrame(rowRect(amount_->Frame().right + kGap, alarmTop, leftEnd));

    PlaceLabel(kStringRepeat, left, repeatTop);
    repeatPopup_->SetFrame(rowRect(fields, repeatTop, right));

    // The date above its calendar.
    const int dateWidth = std::min(FieldWidth(55, kWidestDate), calendarWidth);
    date_->SetFrame(fieldRect(right - dateWidth, frame.top + kMargin, dateWidth));
    PlaceLabel(kStringDate, date_->Frame().left - kLabelGap, frame.top + kMargin, true);
    picker_->SetFrame(
        vel::MakeRect(column, frame.top + kMargin + rowHeight + kGap, right, repeatTop - kGap));

    // The bar between its scroll buttons, the sun and the moon at its ends, all on the
    // bar's middle.
    const vel::Rect bar = vel::MakeRect(left, barTop, right, barBottom);
    // Buttons, pictures and bar are centred on this one line, so parts of different heights still
    // look level.
    const int middle = bar.top + bar.Height() / 2;
    auto centred = [&](vel::HostPictureButton& button, int x) {
        const vel::Rect size = button.Frame();
        const int top = middle - size.Height() / 2;
        button.SetFrame(vel::MakeRect(x, top, x + size.Width(), top + size.Height()));
    };
    centred(*earlier_, left);
    centred(*later_, right - later_->Frame().Width());
    // PictureSize gives a size in a Point: x is the width and y the height.
    const vel::Point sun = vel::HostPort::PictureSize(module_, kSunPicture);
    const vel::Point moon = vel::HostPort::PictureSize(module_, kMoonPicture);
    sunAt_ = vel::Point{int16_t(earlier_->Frame().right + kLabelGap), int16_t(middle - sun.y / 2)};
    moonAt_ = vel::Point{int16_t(later_->Frame().left - kLabelGap - moon.x),
                         int16_t(middle - moon.y / 2)};
    // The bar fills what is left between the two pictures, so their positions must be known before
    // this.
    bar_->SetFrame(
        vel::MakeRect(sunAt_.x + sun.x + kLabelGap, bar.top, moonAt_.x - kLabelGap, bar.bottom));
}

vel::HostEditField& EventPanel::FieldAt(Field field) const {
    switch (field) {
        case Field::kText:
            return *editor_;
        case Field::kAmount:
            return *amount_;
        case Field::kStart:
            return *start_;
        case Field::kEnd:
            return *end_;
        case Field::kDate:
            return *date_;
    }
    // Reached just by a value outside the enumeration; the switch covers all five fields.
    return *editor_;
}

int EventPanel::FieldIndexOf(const vel::HostViewPane* pane) const {
    for (int i = 0; i < kFieldCount; ++i) {
        // Panes are compared by address, so a null pointer or a pane that is not one of the fields
        // ends in -1.
        if (pane == &FieldAt(Field(i))) {
            return i;
        }
    }
    return -1;
}

void EventPanel::SetAlarmOn(bool on) {
    if (on == alarmOn_) {
        return;
    }
    alarmOn_ = on;
    // Repainting the label's box is enough, because it was measured for the longer of the two
    // texts.
    Invalidate(LabelRect(kStringAlarmOff));
}

void EventPanel::Draw(vel::HostPort& port, vel::Rect area) {
    // The base class paints first, so that the labels and pictures end up on top of its
    // background.
    vel::HostHeaderBar::Draw(port, area);
    port.SetForeColour(vel::TheLook().headerStyle.text);
    for (size_t i = 0; i < labelCount_; ++i) {
        const Label& label = labels_[i];
        // The font is set for each label because the Start label is bold and the others are not.
        port.SetFont(LabelFont(label.stringId));
        port.DrawTextIn(label.box, LabelText(label.stringId));
    }
    port.DrawPicture(module_, kSunPicture, sunAt_);
    port.DrawPicture(module_, kMoonPicture, moonAt_);
}

}  // namespace cal
