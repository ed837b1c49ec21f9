#pragma once

#include <cstdint>

#include <velcore/AlarmRecord.h>
#include <velcore/HostRecord.h>
#include <velcore/TimeValue.h>

#include "core/NotifierLink.h"

namespace cal {

// The alarms of events: the rule that turns an event into the time the notifier
// rings, the alarm status that the lines show, and the alarm command of the calendar
// windows. An event's alarm field is 0 (no alarm), 1 (switched on, not handed over)
// or the date and time the notifier rings; its alarm lead is the seconds before the
// occurrence start.
class Alarms {
public:
    // Hands the event's alarm to the notifier for the occurrence that starts at when,
    // or withdraws it when when is 0. A one-time or banner event starts at when; a
    // repeating event at its next occurrence from today on (when only needs to be
    // nonzero). An occurrence that has started already is refused (string 5403 with
    // showMessages) and the alarm withdrawn; one that is still to come is handed over
    // even when its ring time has passed. Once the notifier has taken the alarm, sets
    // the alarm field to the ring time (start less the lead) and returns 1. When the
    // notifier refuses it or none runs, the event stays as it was and the user is told
    // why (string 5406 with the reason, or 5405); while the notifier starts, the alarm
    // waits and Settle sets the field later; both return 0. A withdrawal always clears
    // the field. Does not commit, except an event without a record id, which is
    // committed before its id goes to the notifier.
    static int16_t ScheduleAlarm(const vel::RecordPtr& event, vel::TimeValue when,
                                 bool showMessages);

    // Whether a line shows the bell: the notifier has the alarm (the field holds a ring
    // time), and it is still to come (AlarmStatus with the line's occurrence).
    static bool BellShows(const vel::RecordPtr& event, vel::TimeValue occurrenceStart);
    // What became of an alarm that waited for the notifier to start (the link's settle
    // function): a taken one sets the event's field, when its calendar is open, and
    // commits it; a refused one is told in words.
    static void Settle(const vel::AlarmRecord& record, uint16_t command,
                       const NotifierLink::Handed& handed);
    // 1 when the event's alarm is still to come: an alarm switched on but not handed
    // over counts; a one-time or banner event by its alarm field; a repeating event,
    // with useOccurrence, by the alarm of the occurrence starting at occurrenceStart
    // (a line's), otherwise by whether the series has an occurrence after now.
    static int16_t AlarmStatus(const vel::RecordPtr& event, vel::TimeValue occurrenceStart,
                               bool useOccurrence);

    // The alarm command of the calendar windows (the header's bell button) on the
    // selected line: its event and occurrence start, or a null event when no line is
    // selected (string 5401). An alarm still to come is withdrawn; otherwise a timed
    // event is alarmed for the line's occurrence start with messages, and an untimed
    // one refused with string 5402. The event is committed when its alarm changed, so
    // that its lines redraw. Returns 1 when the alarm changed.
    static int16_t ToggleAlarm(const vel::RecordPtr& event, vel::TimeValue occurrenceStart);

    // Schedules again an event that has an alarm, after a change the notifier must
    // hear of (its privacy flag, a move): for its own start, or for a repeating
    // event its next occurrence; without messages. Nothing for an event without an
    // alarm. Returns 1 when the alarm changed. Does not commit.
    static int16_t RefreshAlarm(const vel::RecordPtr& event);

    // The start of the occurrence ScheduleAlarm hands over for when (see there); 0
    // for a repeating event without an occurrence from today on.
    static vel::TimeValue OccurrenceStart(const vel::RecordPtr& event, vel::TimeValue when);
};

}  // namespace cal
