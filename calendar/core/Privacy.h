#pragma once

#include <cstdint>
#include <string>

#include <velcore/HostRecord.h>

#include "rules/EventAccessor.h"

namespace cal {

// Private events: while private text is hidden (CalendarApp::showAllPrivate is 0,
// as at every start) the calendar shows "Private" (string 5009) in place of their
// text and refuses to edit it. Showing it needs the host's privacy password.
class Privacy {
public:
    // Shows (on nonzero) or hides the text of private events in every window of
    // every open calendar. Showing asks for the privacy password first; hiding never
    // asks. Sets the caption of calendar menu item 10 to match. Returns 0 when the
    // password was not given (nothing changed), 1 otherwise.
    static int16_t SetShowAllPrivate(int16_t on);
    // Menu item 10: the other of the two.
    static int16_t ToggleShowAllPrivate();
    // What item 10 reads now: string 5013 while private text is shown, 5012 otherwise.
    static std::string ShowAllCaption();
    // What item 9 reads for the selected event: string 5011 for a private one, 5010
    // otherwise.
    static std::string PrivacyFlagCaption(const vel::RecordPtr& event);

    // Menu item 9 on the selected line's event: removing the flag needs private text
    // shown or the password given; setting it needs a privacy password to exist
    // (the host's string 6409 otherwise). The flag is inverted, the alarm of a
    // non-banner event that has one is handed over again (its message carries
    // "Private" or the text now), and the event is committed. Returns 1 when the flag
    // changed.
    static int16_t TogglePrivacyFlag(const vel::RecordPtr& event);

    // The refusal of an in-place edit or of the Event Window for a masked event:
    // shows string 5014 through the application's ShowMessage(5000, 14) and returns
    // true when the event is masked; false (nothing shown) otherwise.
    static bool RefuseIfMasked(const vel::RecordPtr& event);

    // String 5009; "Private" without an application.
    static std::string PrivateText();
    // The text the alarm set message carries: "Private" for a private event, even
    // while private text is shown; otherwise its text (at most
    // AlarmRecord::kMaxTextBytes).
    static std::string AlarmText(const vel::RecordPtr& event);
};

// Whether the event's text is hidden: it is private and the calendar is not showing
// all private text (CalendarApp::showAllPrivate; hidden without an application).
bool IsMasked(const ConstEventAccessor& event);

}  // namespace cal
