// velcore-cal edit: changes an event as the Event Window does on closing, through
// the series rules and the alarm hand-over the windows use.
#include <algorithm>

#include <velcore/DateText.h>
#include <velcore/ErrorFrame.h>
#include <velcore/Utf8.h>

#include "cli/AlarmHandOver.h"
#include "cli/CalTool.h"
#include "cli/EventWords.h"
#include "cli/ToolArguments.h"
#include "core/Alarms.h"
#include "core/CalendarIds.h"
#include "core/CalendarStore.h"
#include "core/Privacy.h"
#include "core/SeriesEdits.h"
#include "rules/EventAccessor.h"
#include "rules/EventFields.h"
#include "rules/Recurrence.h"

namespace cal {

// The caller returns this status unchanged. It is the check that comes right after the event is
// found, so nothing has been changed when it is printed.
int CalTool::RefuseMasked(const std::string& path, const std::string& id) {
    std::fprintf(err_, "velcore-cal: %s: event %s is private and private text is hidden\n",
                 path.c_str(), id.c_str());
    return kBadFile;
}

// Reached only after the event itself was written, so kBadFile from here means the alarm was
// refused, not that the change was lost. why is the reason the hand-over filled in.
int CalTool::AlarmNotSet(const std::string& path, vel::RecordId id, const std::string& why) {
    std::fprintf(err_, "velcore-cal: %s: event %u keeps no alarm: %s\n", path.c_str(), unsigned(id),
                 why.c_str());
    return kBadFile;
}

// Works in three stages: the words are checked before the file is opened, then the event and the
// new times are checked against each other, and only then does one guarded block change the
// record, hand over the alarm and commit. A refusal in the first two stages leaves the record as
// it was.
int CalTool::Edit(const std::string& path, ToolArguments& args) {
    if (!args.OnlyOptions({"text", "start", "end", "date", "this", "future", "alarm", "no-alarm",
                           "private", "public"}) ||
        args.Positional().size() != 1) {
        return BadArguments(args.Error().empty() ? "edit takes ID" : args.Error());
    }
    const std::optional<std::string> textWord = args.Option("text");
    const std::optional<std::string> startWord = args.Option("start");
    const std::optional<std::string> endWord = args.Option("end");
    const std::optional<std::string> dateWord = args.Option("date");
    const std::optional<std::string> alarmWord = args.Option("alarm");
    const bool thisOne = args.Switch("this");
    const bool future = args.Switch("future");
    const bool noAlarm = args.Switch("no-alarm");
    const bool makePrivate = args.Switch("private");
    const bool makePublic = args.Switch("public");
    // --date, --this and --future only say where a change applies, so they do not count as a
    // change themselves.
    if (!textWord && !startWord && !endWord && !alarmWord && !noAlarm && !makePrivate &&
        !makePublic) {
        return BadArguments(
            "edit needs --text, --start, --end, --alarm, --no-alarm, --private or --public");
    }
    if ((thisOne && future) || (alarmWord && noAlarm) || (makePrivate && makePublic)) {
        return BadArguments(thisOne && future     ? "edit takes --this or --future, not both"
                            : alarmWord && noAlarm ? "edit takes --alarm or --no-alarm, not both"
                                                   : "edit takes --private or --public, not both");
    }
    std::optional<std::string> text;
    if (textWord) {
        // The length is taken after Utf8Valid, so the limit holds for the bytes that will be
        // stored. An empty text is refused here, not taken as a wish to clear it.
        text = vel::Utf8Valid(*textWord);
        if (text->empty() || text->size() >= kTextBuffer) {
            return BadArguments("the text must have 1 to " + std::to_string(kTextBuffer - 1) +
                                " bytes");
        }
    }
    // Each value is read only when its option was given, and the assignment inside the condition
    // tests the result. The first word that cannot be read stops the chain, so args.Error() speaks
    // of that one.
    std::optional<vel::TimeValue> start, end, lead, date;
    if ((startWord && !(start = args.ReadTime(*startWord, "--start"))) ||
        (endWord && !(end = args.ReadTime(*endWord, "--end"))) ||
        (alarmWord && !(lead = args.ReadMinutes(*alarmWord, "--alarm"))) ||
        (dateWord && !(date = args.ReadDate(*dateWord, "--date")))) {
        return BadArguments(args.Error());
    }

    CalendarStore store(path);
    vel::RecordPtr record;
    const std::string& id = args.Positional()[0];
    if (const int status = FindEvent(store, true, id, record); status != kDone) {
        return status;
    }
    EventAccessor event(record);
    // As the Event Window, which does not open on a masked event.
    if (IsMasked(event)) {
        return RefuseMasked(path, id);
    }
    // A banner has no time, alarm or series here, so it takes this short way without SeriesEdits.
    // Options that would have no effect are refused before the write rather than dropped.
    if (event.Kind() == kBannerEvent) {
        if (start || end || lead || noAlarm || date || thisOne || future) {
            std::fprintf(err_,
                         "velcore-cal: %s: event %s is a banner; edit takes only --text, "
                         "--private and --public for it\n",
                         path.c_str(), id.c_str());
            return kBadArguments;
        }
        const bool failed = vel::Guarded(nullptr, [&] {
            if (text) {
                event.SetFieldText(vel::kTextTag, *text);
            }
            if (makePrivate || makePublic) {
                event.SetPrivate(makePrivate);
            }
            store.CommitRecord(*record);
        });
        return Written(path, failed);
    }

    const bool repeating = event.Kind() == kRepeatingEvent;
    if (repeating && !date) {
        std::fprintf(err_, "velcore-cal: %s: event %s repeats; edit needs --date of the occurrence\n",
                     path.c_str(), id.c_str());
        return kBadArguments;
    }
    // Occurrences are compared by the midnight of their day. A one-time event may leave --date
    // out, but a date given for it must still be the day it falls on.
    const vel::TimeValue occurrence = date ? vel::Midnight(*date) : vel::Midnight(event.Start());
    if (!OccursOn(record, occurrence)) {
        std::fprintf(err_, "velcore-cal: %s: event %s does not occur on %s\n", path.c_str(),
                     id.c_str(), IsoDate(occurrence).c_str());
        return kBadArguments;
    }

    // The times as the Event Window would hold them after the change.
    const bool wasTimed = event.IsTimed();
    // Times are seconds since midnight from here on. An untimed event counts as start 0 and
    // duration 0, whatever its record holds, so the comparisons below have plain values to work
    // with.
    const vel::TimeValue oldStart = wasTimed ? vel::TimeOfDay(event.Start()) : 0;
    const vel::TimeValue oldDuration = wasTimed ? event.Duration() : 0;
    // Giving --start is what makes an untimed event timed; no option of edit turns it back.
    const bool timed = wasTimed || start;
    const vel::TimeValue newStart = start.value_or(oldStart);
    if (end && !timed) {
        return BadArguments("--end needs --start: event " + id + " is untimed");
    }
    if (lead && !timed) {
        return BadArguments("--alarm needs a timed event: event " + id + " is untimed; give --start");
    }
    // An end equal to the start is refused too. A timed event without a length keeps that state
    // only when --end is left out.
    if (end && *end <= newStart) {
        return BadArguments("the end " + *endWord + " is not after the start " +
                            vel::FormatTime(newStart));
    }
    // Without --end the length is kept and the end moves along: 09:00 to 10:00 with --start 14:00
    // has duration 3600 and now ends at 15:00. With --start 23:30 the same hour gives 84600 + 3600
    // = 88200, past the 86400 of a day, and is refused.
    const vel::TimeValue duration = end ? *end - newStart : oldDuration;
    // The Event Window's end is at most the midnight that ends the day.
    if (newStart + duration > vel::kSecondsPerDay) {
        return BadArguments("event " + id + " would end after midnight; give --end");
    }
    // Giving the text the event already has is no change, so it does not by itself make the edit
    // structural.
    const bool textChanged = text && *text != event.GetRecordText(kTextBuffer);

    // date equals occurrence because edit never moves an event to another day; that is the work of
    // move.
    SeriesChange change;
    change.occurrence = occurrence;
    change.date = occurrence;
    change.timeOfDay = timed ? newStart : 0;
    change.type = kRepeatNone;
    if (repeating) {
        // Off the rule the Repeat popup shows "Special", as the Event Window does.
        const RecurrenceIterator series(record);
        // occurrence is a midnight, so asking for the next date after one second earlier returns
        // that same day when the rule yields it. Another answer means the occurrence lies off the
        // rule.
        change.type = series.RuleNextAfter(occurrence - 1) == occurrence ? series.Type()
                                                                          : int16_t(kRepeatSpecial);
    }
    // Alarm and privacy are left out: a change to those alone is not structural.
    change.structural =
        textChanged || timed != wasTimed || newStart != oldStart || duration != oldDuration;
    SeriesAnswer answer = thisOne ? kAnswerThis : future ? kAnswerFuture : kNotAsked;
    // There is no dialog to ask in, so a change that needs the user's choice ends here, before the
    // record is touched.
    if (SeriesEdits::Classify(record, change) == ChangeKind::kAsk && answer == kNotAsked) {
        std::fprintf(err_,
                     "velcore-cal: %s: event %s repeats; --this or --future says which of its "
                     "occurrences change\n",
                     path.c_str(), id.c_str());
        return kBadArguments;
    }

    // The old alarm state is read before the edit, at the old start. --alarm turns the alarm on
    // and --no-alarm turns it off; with neither, it stays on only if the event was timed and this
    // occurrence had one. An untimed event given just --start therefore gets none.
    const vel::TimeValue oldAlarm = event.Alarm();
    const bool alarmOn = lead.has_value() ||
                         (!noAlarm && wasTimed &&
                          Alarms::AlarmStatus(record, occurrence + oldStart, false) != 0);
    // The notifier hears of the change when the event has an alarm or is to have one.
    std::unique_ptr<AlarmHandOver> handOver;
    if (lead || noAlarm || oldAlarm != 0) {
        handOver = std::make_unique<AlarmHandOver>();
    }
    std::string why;
    bool alarmSet = true;
    vel::RecordId editedId = 0;
    // One guard spans the edit, the hand-over and the commit, so an error in one of them skips the
    // steps after it and is reported as a failed write.
    const bool failed = vel::Guarded(nullptr, [&] {
        SeriesResult result = SeriesEdits::ApplyWindowChange(record, change, answer);
        // edited may be another record than the one found, for instance when a single occurrence
        // leaves its series. The fields below must go to edited, or the wrong dates would change.
        const vel::RecordPtr edited = result.edited;
        EventAccessor fields(edited);
        if (textChanged) {
            fields.SetFieldText(vel::kTextTag, *text);
        }
        if (makePrivate || makePublic) {
            fields.SetPrivate(makePrivate);
        }
        // Each of these setters runs only when its value differs from what the edited record
        // already holds.
        if (timed && duration != fields.Duration()) {
            fields.SetDuration(duration);
        }
        if (fields.IsTimed() != timed) {
            fields.SetTimed(timed);
        }
        if (lead && fields.AlarmLead() != *lead) {
            fields.SetAlarmLead(*lead);
        }
        if (handOver) {
            // A start of 0 withdraws the alarm; otherwise it is the new start on this day. A
            // refusal is kept in alarmSet and does not stop the commit.
            alarmSet = handOver->Schedule(edited, alarmOn && timed ? occurrence + newStart : 0, why);
            // A series that gave an occurrence to another record hands its next alarm over.
            if (edited != record && EventAccessor(record).Alarm() != 0) {
                std::string ignored;
                handOver->Schedule(record, 1, ignored);
            }
        }
        const auto& changed = result.changed;
        // Makes sure the edited record is among those committed, without listing it twice when it
        // is already the made one or in changed.
        if (edited != result.made && std::find(changed.begin(), changed.end(), edited) == changed.end()) {
            result.changed.push_back(edited);
        }
        SeriesEdits::Commit(result);
        editedId = edited->Id();
    });
    // A failed write is reported before anything else, so no id is printed for a change that was
    // not stored.
    if (const int status = Written(path, failed); status != kDone) {
        return status;
    }
    TellUnreadable(store);
    // The occurrence changed alone is an event of its own now: its id is printed.
    if (editedId != record->Id()) {
        std::fprintf(out_, "%u\n", unsigned(editedId));
    }
    return alarmSet ? kDone : AlarmNotSet(path, editedId, why);
}

}  // namespace cal
