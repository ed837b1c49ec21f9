// The commands of velcore-cal on one event: show, delete and move, through the
// series rules the windows use.
#include <algorithm>
#include <utility>
#include <vector>

#include <velcore/DateText.h>
#include <velcore/ErrorFrame.h>
#include <velcore/Utf8.h>

#include "cli/AlarmHandOver.h"
#include "cli/CalTool.h"
#include "cli/EventWords.h"
#include <velcore/cli/JsonLine.h>
#include "cli/ToolArguments.h"
#include "core/CalendarIds.h"
#include "core/CalendarStore.h"
#include "core/Privacy.h"
#include "core/SeriesEdits.h"
#include "rules/EventAccessor.h"

namespace cal {
namespace {

// A value of several lines as one field: each line after the first indented by two
// spaces, as a folded header line is.
std::string IndentedLines(const std::string& value) {
    // Carriage returns are dropped, so a line break of either style gives one: "a\r\nb" becomes
    // "a\n  b". The indent keeps a later line from looking like a new "name: value" line of show.
    std::string out;
    for (const char c : value) {
        if (c == '\r') {
            continue;
        }
        out += c;
        if (c == '\n') {
            out += "  ";
        }
    }
    return out;
}

// A record found by its id need not be an event, so FindEvent tests the kind before it hands the
// record out.
bool IsEventKind(int16_t kind) {
    return kind == kOneTimeEvent || kind == kBannerEvent || kind == kRepeatingEvent;
}

}  // namespace

// The three results are kept apart: false for no --format, true for json, and nullopt for a format
// that is missing its value or is another word. Callers must test for nullopt before reading the
// value.
std::optional<bool> CalTool::ReadFormat(ToolArguments& args) {
    const std::optional<std::string> format = args.Option("format");
    if (!format) {
        return args.Switch("format") ? std::nullopt : std::optional<bool>(false);
    }
    if (*format != "json") {
        // Called for the error it leaves, not for its result: with no option allowed, the --format
        // that was given is refused.
        args.OnlyOptions({});
        return std::nullopt;
    }
    return true;
}

// record must be null on entry, because an id that cannot be read leaves it as it was. On kDone it
// holds an event of one of the three kinds.
int CalTool::FindEvent(CalendarStore& store, bool forWriting, const std::string& idText,
                       vel::RecordPtr& record) {
    if (const int status = Open(store, forWriting, false); status != kDone) {
        return status;
    }
    // An empty reader, made only to use ReadId. Its error is not shown: a word that is no id gets
    // the same answer as an id that is not in the file.
    ToolArguments reader({}, {});
    const std::optional<vel::RecordId> id = reader.ReadId(idText);
    if (id) {
        // An error during the lookup is a trouble with the file, not a missing event, so it takes
        // the status of a failed operation.
        if (vel::Guarded(nullptr, [&] { record = store.FindRecordById(*id); })) {
            return Written(store.Path(), true);
        }
    }
    if (!record || !IsEventKind(record->Data().Kind())) {
        record = nullptr;
        std::fprintf(err_, "velcore-cal: %s: no event has the id %s\n", store.Path().c_str(),
                     idText.c_str());
        return kBadArguments;
    }
    return kDone;
}

int CalTool::Show(const std::string& path, ToolArguments& args) {
    if (!args.OnlyOptions({"format"}) || args.Positional().size() != 1) {
        return BadArguments(args.Error().empty() ? "show takes ID" : args.Error());
    }
    const std::optional<bool> json = ReadFormat(args);
    if (!json) {
        return BadArguments("--format is json, not \"" + args.Option("format").value_or("") + "\"");
    }
    CalendarStore store(path);
    vel::RecordPtr record;
    if (const int status = FindEvent(store, false, args.Positional()[0], record); status != kDone) {
        return status;
    }
    const EventAccessor event(record);
    const bool masked = IsMasked(event);
    // The replacement is chosen once, before the output splits, so the JSON and the plain form
    // hide the same text.
    const std::string text = masked ? vel::LoadResString(module_, kStringPrivate)
                                    : vel::Utf8Valid(event.GetRecordText(kTextBuffer));
    // What a masked event keeps of its file is hidden with its text.
    const EventNotes notes = masked ? EventNotes{} : NotesOf(event);
    if (*json) {
        // notes is passed even when masked; being empty then, it gives location and description as
        // null.
        std::fprintf(out_, "%s\n", EventJson(module_, event, event.Start(), text, &notes).c_str());
        return kDone;
    }
    std::string date = IsoDate(event.Start());
    // A banner is printed with both dates even when it lasts one day, while other events get the
    // second date only when they end on another day.
    if (event.Kind() == kBannerEvent || vel::Midnight(event.End()) != vel::Midnight(event.Start())) {
        date += " to " + IsoDate(event.End());
    }
    std::string time = "untimed";
    if (event.Kind() != kBannerEvent && event.IsTimed()) {
        // The first argument says whether there is an end to show; an event of duration 0 prints
        // its start alone.
        time = vel::FormatTimeRange(event.Duration() != 0, event.Start(), event.End());
    }
    const std::string repeat = RepeatWords(module_, event);
    std::string alarm = "none";
    if (event.Alarm() != 0) {
        // The lead is kept in seconds: 900 prints as 15 minutes.
        alarm = "on, " + std::to_string(event.AlarmLead() / 60) + " minutes before";
    }
    std::fprintf(out_, "id: %u\nkind: %s\ntext: %s\ndate: %s\ntime: %s\nrepeat: %s\n",
                 unsigned(event.GetRecordId()), KindName(event.Kind()), text.c_str(),
                 date.c_str(), time.c_str(), repeat.empty() ? "does not repeat" : repeat.c_str());
    std::fprintf(out_, "alarm: %s\nprivate: %s\n", alarm.c_str(),
                 event.IsPrivate() ? "yes" : "no");
    if (event.Kind() == kBannerEvent) {
        const Colour colour = event.BannerColour();
        std::fprintf(out_, "colour: red %u, green %u, blue %u\n", unsigned(colour.red),
                     unsigned(colour.green), unsigned(colour.blue));
    }
    for (const auto& [name, value] : {std::pair{"location", &notes.location},
                                      std::pair{"description", &notes.description}}) {
        if (!value->empty()) {
            std::fprintf(out_, "%s: %s\n", name, IndentedLines(*value).c_str());
        }
    }
    return kDone;
}

int CalTool::Delete(const std::string& path, ToolArguments& args) {
    if (!args.OnlyOptions({"date", "this", "future"}) || args.Positional().size() != 1) {
        return BadArguments(args.Error().empty() ? "delete takes ID" : args.Error());
    }
    const std::optional<std::string> dateText = args.Option("date");
    const bool thisOne = args.Switch("this");
    const bool future = args.Switch("future");
    if (thisOne && future) {
        return BadArguments("delete takes --this or --future, not both");
    }
    // The date and the choice must come together. With both switches already ruled out, this
    // refuses a date without a choice as well as a choice without a date.
    if ((thisOne || future) != dateText.has_value()) {
        return BadArguments(dateText ? "--date needs --this or --future"
                                     : "--this and --future need --date");
    }
    std::optional<vel::TimeValue> date;
    if (dateText && !(date = args.ReadDate(*dateText, "--date"))) {
        return BadArguments(args.Error());
    }
    CalendarStore store(path);
    vel::RecordPtr record;
    const std::string& id = args.Positional()[0];
    if (const int status = FindEvent(store, true, id, record); status != kDone) {
        return status;
    }
    const bool repeating = EventAccessor(record).Kind() == kRepeatingEvent;
    if (date && !repeating) {
        std::fprintf(err_, "velcore-cal: %s: event %s does not repeat; delete it without --date\n",
                     path.c_str(), id.c_str());
        return kBadArguments;
    }
    // Without this test a date between two occurrences would reach DeleteOccurrence, which is
    // meant to be given a day the series has.
    if (date && !OccursOn(record, vel::Midnight(*date))) {
        std::fprintf(err_, "velcore-cal: %s: event %s does not occur on %s\n", path.c_str(),
                     id.c_str(), IsoDate(*date).c_str());
        return kBadArguments;
    }
    // Declared outside the guarded block because FollowAlarms needs to know afterwards which
    // records were removed or changed.
    SeriesResult result;
    const bool failed = vel::Guarded(nullptr, [&] {
        if (date) {
            result = SeriesEdits::DeleteOccurrence(record, vel::Midnight(*date),
                                                   thisOne ? kAnswerThis : kAnswerFuture);
        } else {
            // Without a date a series goes as a whole, like any other event.
            result.removed = record;
        }
        SeriesEdits::Commit(result);
    });
    // The alarms follow only a successful write, so the notifier is not told of a deletion the
    // file does not hold.
    if (const int status = Written(path, failed); status != kDone) {
        return status;
    }
    TellUnreadable(store);
    return FollowAlarms(store, result);
}

int CalTool::Move(const std::string& path, ToolArguments& args) {
    if (!args.OnlyOptions({"to", "date"}) || args.Positional().size() != 1) {
        return BadArguments(args.Error().empty() ? "move takes ID --to DATE" : args.Error());
    }
    const std::optional<std::string> toText = args.Option("to");
    if (!toText) {
        return BadArguments("move needs --to DATE");
    }
    const std::optional<vel::TimeValue> to = args.ReadDate(*toText, "--to");
    if (!to) {
        return BadArguments(args.Error());
    }
    std::optional<vel::TimeValue> date;
    if (const std::optional<std::string> dateText = args.Option("date")) {
        if (!(date = args.ReadDate(*dateText, "--date"))) {
            return BadArguments(args.Error());
        }
    }
    CalendarStore store(path);
    vel::RecordPtr record;
    const std::string& id = args.Positional()[0];
    if (const int status = FindEvent(store, true, id, record); status != kDone) {
        return status;
    }
    EventAccessor event(record);
    const bool repeating = event.Kind() == kRepeatingEvent;
    if (repeating && !date) {
        std::fprintf(err_, "velcore-cal: %s: event %s repeats; move needs --date of the occurrence\n",
                     path.c_str(), id.c_str());
        return kBadArguments;
    }
    // A single event is moved from its own day when --date is left out; a series has been refused
    // by then, since its start would name only one of its dates.
    const vel::TimeValue from = date ? vel::Midnight(*date) : vel::Midnight(event.Start());
    if (!OccursOn(record, from)) {
        std::fprintf(err_, "velcore-cal: %s: event %s does not occur on %s\n", path.c_str(),
                     id.c_str(), IsoDate(from).c_str());
        return kBadArguments;
    }
    SeriesResult moved;
    const bool failed = vel::Guarded(nullptr, [&] {
        // Both days are passed as midnights, so the move is given in whole days.
        moved = SeriesEdits::MoveOccurrence(record, from, vel::Midnight(*to));
        SeriesEdits::Commit(moved);
    });
    if (const int status = Written(path, failed); status != kDone) {
        return status;
    }
    TellUnreadable(store);
    return FollowAlarms(store, moved);
}

// Runs after the commit of delete or move. It gathers the records still in the file, withdraws the
// removed event's alarm, then hands over the rest and commits each again.
int CalTool::FollowAlarms(CalendarStore& store, const SeriesResult& result) {
    std::vector<vel::RecordPtr> kept = result.changed;
    // edited and made may be null or already in changed; each record is taken once, so its alarm
    // is not handed over twice.
    for (const vel::RecordPtr& record : {result.edited, result.made}) {
        if (record && std::find(kept.begin(), kept.end(), record) == kept.end()) {
            kept.push_back(record);
        }
    }
    const auto hasAlarm = [](const vel::RecordPtr& record) {
        return record && EventAccessor(record).Alarm() != 0;
    };
    const bool removedHad = hasAlarm(result.removed);
    // With no alarm among the records the notifier is not contacted, and the command cannot fail
    // on its account.
    if (!removedHad && std::none_of(kept.begin(), kept.end(), hasAlarm)) {
        return kDone;
    }
    std::string why;
    bool told = true;
    vel::RecordId refused = 0;
    const bool failed = vel::Guarded(nullptr, [&] {
        AlarmHandOver handOver;
        // Start 0 withdraws the alarm.
        if (removedHad && !handOver.Schedule(result.removed, 0, why)) {
            told = false;
            refused = result.removed->Id();
        }
        for (const vel::RecordPtr& record : kept) {
            // The removed record may also be listed as changed; scheduling it here would undo the
            // withdrawal above.
            if (!hasAlarm(record) || record == result.removed) {
                continue;
            }
            // A series' alarm rings for its next occurrence, a single event's at its start.
            EventAccessor event(record);
            // The series passes 1 because 0 would withdraw its alarm.
            const vel::TimeValue start = event.Kind() == kRepeatingEvent ? 1 : event.Start();
            // Schedule stands first in the condition so that it runs for every record with an
            // alarm, even after a refusal. The id reported is that of the first one refused.
            if (!handOver.Schedule(record, start, why) && told) {
                told = false;
                refused = record->Id();
            }
            // Commits after the hand-over, so what Schedule changed in the record reaches the
            // file, also when the alarm was refused.
            store.CommitRecord(*record);
        }
    });
    if (const int status = Written(store.Path(), failed); status != kDone) {
        return status;
    }
    // The delete or move stands even when an alarm was refused; only the status and the message
    // tell of it.
    return told ? kDone : AlarmNotSet(store.Path(), refused, why);
}

}  // namespace cal
