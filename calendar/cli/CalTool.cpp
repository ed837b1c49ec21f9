/*
 * Runs the velcore-cal commands on a calendar file. Run splits the words into positionals and
 * options and passes them to a command method; those here check their arguments before they open a
 * store, and return the exit status. Record changes made here run under vel::Guarded, and a raised
 * error becomes a status through Written. List, the exports and Print end by telling of unreadable
 * events through TellUnreadable. The resources in module_, opened by the constructor, supply the
 * captions and the word shown in place of private text.
 */
#include "cli/CalTool.h"

#include <filesystem>
#include <memory>

#include <velcore/DateParts.h>
#include <velcore/DateText.h>
#include <velcore/Exchange.h>
#include <velcore/StoreSync.h>
#include <velcore/dav/ServerSyncCommand.h>
#include <velcore/runtime/HostEnvironment.h>
#include <velcore/TimeValue.h>
#include <velcore/Utf8.h>
#include <velcore/ErrorFrame.h>
#include <velcore/FileFormat.h>
#include <velcore/FileRef.h>
#include <velcore/Clock.h>
#include <velcore/HostPrintJob.h>
#include <velcore/HostPrinter.h>

#include "cli/AlarmHandOver.h"
#include "cli/EventWords.h"
#include "cli/ToolArguments.h"
#include "core/CalendarIds.h"
#include "core/CalendarStore.h"
#include "core/CalendarExporter.h"
#include "core/CalendarImportReader.h"
#include "ical/CalendarDavConverter.h"
#include "ical/IcalReader.h"
#include "ical/IcalWriter.h"
#include "core/OccurrenceSpan.h"
#include "core/Privacy.h"
#include "PdfOutput.h"
#include "printing/CalendarPrintout.h"
#include "printing/RangePicker.h"
#include "rules/EventAccessor.h"
#include "rules/EventFields.h"
#include "rules/Recurrence.h"

namespace cal {
namespace {

// list gathers this many days at a time.
constexpr uint64_t kListedDaysAtOnce = 366;

// Handed to the base class by the constructor, and printed ahead of kHelp by PrintHelp. A new
// option has to be added here, in the OnlyOptions list of its command and, when it takes a value,
// in the list in Run.
constexpr const char* kUsage =
    "usage: velcore-cal FILE.CL add TEXT DATE [START [END]] [--repeat TYPE] [--until DATE] "
    "[--private]\n"
    "                   [--alarm MINUTES] [--end-date DATE]\n"
    "       velcore-cal FILE.CL add TEXT DATE --banner [--until DATE] [--private]\n"
    "       velcore-cal FILE.CL list --from DATE --to DATE [--format json]\n"
    "       velcore-cal FILE.CL show ID [--format json]\n"
    "       velcore-cal FILE.CL delete ID [--date DATE --this|--future]\n"
    "       velcore-cal FILE.CL move ID --to DATE [--date DATE]\n"
    "       velcore-cal FILE.CL edit ID [--text TEXT] [--start START] [--end END] [--date DATE]\n"
    "                   [--this|--future] [--alarm MINUTES|--no-alarm] [--private|--public]\n"
    "       velcore-cal FILE.CL exclude|include ID DATE\n"
    "       velcore-cal FILE.CL check\n"
    "       velcore-cal FILE.CL export OUT.csv [--columns LIST] [--separator ,|;|tab]\n"
    "       velcore-cal FILE.CL export OUT.ics\n"
    "       velcore-cal FILE.CL import IN.csv [--columns LIST]\n"
    "       velcore-cal FILE.CL import IN.ics\n"
    "       velcore-cal FILE.CL sync OTHER.CL\n"
    "       velcore-cal FILE.CL sync --server [--collection URL]\n"
    "       velcore-cal FILE.CL print --format day|week|month --size 0-3 --from DATE --to DATE\n"
    "                   [--guides] --output OUT.pdf\n"
    "       velcore-cal --help\n";

// Starts with an empty line because PrintHelp puts it straight after kUsage. It restates rules
// that the command methods enforce, such as the sizes 0 to 3 and the date a timed event must end
// on, so the two have to change together.
constexpr const char* kHelp =
    "\n"
    "Works on a calendar file (.CL) of the organizer, with the calendar's own code.\n"
    "\n"
    "  add       adds an event on DATE and prints its record id. With START it is timed,\n"
    "            with END it lasts until then. --repeat makes it a series: TYPE is 1-11\n"
    "            or the Repeat caption (\"every day\", \"every DAY\" for the weekday of\n"
    "            DATE, \"Nth DAY of month\", ...); --until ends the series on that date.\n"
    "            --banner makes a banner from DATE to --until (DATE when absent).\n"
    "            --alarm hands an alarm MINUTES before START to the alarm notifier,\n"
    "            started when it does not run; --end-date is the date of END, which is\n"
    "            DATE: a timed event ends on its date.\n"
    "            --private hides its text. TEXT is kept as UTF-8: bytes that are not\n"
    "            UTF-8 become U+FFFD. A missing FILE is created, without holidays.\n"
    "  list      prints every occurrence from --from to --to, date by date in the order\n"
    "            a day lists them (banners, untimed events, timed events by time):\n"
    "            date, time range, record id, kind and text, separated by tabs. The\n"
    "            text of a private event reads \"Private\". The file is only read.\n"
    "            --format json prints one JSON object a line instead (see the man page).\n"
    "  show      prints every field of event ID, one \"name: value\" a line, or its\n"
    "            JSON object with --format json. The file is only read.\n"
    "  delete    deletes event ID, a whole series too. With --date a series loses\n"
    "            that occurrence only (--this) or it and the ones after (--future).\n"
    "  move      moves event ID to --to, keeping its time of day; a series moves its\n"
    "            occurrence of --date only.\n"
    "  edit      changes event ID as the Event Window does: its text, start, end,\n"
    "            alarm (MINUTES before the start; --no-alarm withdraws it) and privacy.\n"
    "            A series needs --date of the occurrence, and for its text or times\n"
    "            --this (that occurrence becomes an event of its own, whose id is\n"
    "            printed) or --future (the series splits there). A private event is\n"
    "            refused: its text is hidden here. A banner takes --text, --private\n"
    "            and --public.\n"
    "  exclude   takes DATE out of the repeating event ID.\n"
    "  include   puts DATE into the repeating event ID.\n"
    "  check     reads the whole file: SQLite's integrity check and every event. It\n"
    "            names each event that cannot be read. The file is only read.\n"
    "  export    writes the events to a CSV file (RFC 4180, lines ended CR LF): every\n"
    "            one-time event, and each repeating event once per occurrence from six\n"
    "            days before today to 370 days after it; banners are not written. The\n"
    "            columns are named in LIST, comma-separated: Text, \"Date (m/d/y)\",\n"
    "            \"Date (d/m/y)\", \"Start Time\", \"End Time\" and \"Private\". Without\n"
    "            --columns every column is written in that order under a header line.\n"
    "            The text of a private event is written as \"Private\".\n"
    "  import    reads the events of a CSV file (comma, semicolon or tab; UTF-8 with\n"
    "            or without a byte-order mark) into FILE. LIST names the file's columns\n"
    "            in its order; without it the header line's names are taken, or, for a\n"
    "            file without one, the order above. A line whose times fall outside\n"
    "            1905-2038 or whose end is before its start is left out and counted. A\n"
    "            file that cannot be read as CSV imports nothing.\n"
    "            A file ending .ics (or .ical, .ifb) is iCalendar, both ways: every\n"
    "            event is one VEVENT, banners and repeating events with their rules\n"
    "            included, in the system's time zone; an import converts from the\n"
    "            file's zones, and tells how many rules it approximated.\n"
    "  sync      merges FILE and OTHER.CL record by record: what changed on one side\n"
    "            goes to the other; of a record changed on both the later change wins\n"
    "            and the earlier is kept as a \"Conflict copy\"; a record deleted on one\n"
    "            side and changed on the other comes back. Both are backed up first.\n"
    "            With --server, the same with the CalDAV collection the file is bound\n"
    "            to, on the account of the Accounts preferences (VELCORE_DAV_URL,\n"
    "            VELCORE_DAV_USER and a password file VELCORE_DAV_PASSWORD_FILE of mode\n"
    "            0600 override them). --collection URL binds the file to that calendar\n"
    "            first; the first time, the account's only calendar is taken.\n"
    "  print     writes the pages the print dialog prints into the PDF file --output:\n"
    "            --format day (a page per date), week (a page per week, Monday to\n"
    "            Sunday) or month (a landscape page per month); --size 0 \"3 x 6\",\n"
    "            1 \"4 x 6\", 2 \"5 x 8\", 3 \"8.5 x 11\" (month pages are always 3);\n"
    "            --guides adds cutting guides around the smaller sizes. The range snaps\n"
    "            to whole weeks or months as the dialog's picker does. Private events\n"
    "            print as \"Private\". The file is only read.\n"
    "\n"
    "DATE is 2026-12-20, 12/20/2026, Dec 20 2026 or 20 December 2026 (1905-2038);\n"
    "START and END are times such as 9:30, 9:30am, 21:30 or 9pm.\n"
    "\n"
    "Events that cannot be read are left in the file as they are and skipped; the\n"
    "commands say how many on standard error, and check names them. A file that\n"
    "velcore has open can be added to; a writer that finds it busy waits up to 5\n"
    "seconds.\n"
    "\n"
    "Exit status: 0 done, 1 bad arguments (an event id that is not there too), 2 a file\n"
    "that is missing, of another kind, damaged, in use or cannot be written (it is left\n"
    "as it was), a change refused (a private event, an alarm the notifier did not take:\n"
    "the event is kept without it), and for check a file with events that cannot be\n"
    "read.\n";

// One line a listed event: tabs and line breaks of a text would break it.
std::string OneLine(std::string text) {
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be -61 there, fall
    // below 0x20 and be turned into a space. As uint8_t it is 195 and stays.
    for (char& c : text) {
        if (uint8_t(c) < 0x20) {
            c = ' ';
        }
    }
    return text;
}

}  // namespace

CalTool::CalTool(std::FILE* out, std::FILE* err)
    : RecordFileTool(out, err, {"velcore-cal", "a calendar", "a calendar file", kUsage}) {
    // Guarded returns true when the call raised an error. That error is cleared, so that the tool
    // still starts and a later command does not find it pending and take it for its own.
    if (vel::Guarded(nullptr,
                     [this] { module_ = vel::OpenModuleResources(nullptr, vel::ThisModule()); })) {
        vel::ClearPendingError();
    }
}

CalTool::~CalTool() {
    vel::CloseModuleResources(module_);
}

int CalTool::Run(const std::vector<std::string>& args) {
    // Help is looked for in every position and before the count is tested, so that it needs
    // neither a file nor a command.
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            PrintHelp();
            return kDone;
        }
    }
    if (args.size() < 2) {
        return BadArguments(args.empty() ? "no calendar file" : "no command");
    }
    const std::string& path = args[0];
    const std::string& command = args[1];
    std::vector<std::string> rest(args.begin() + 2, args.end());
    // The names listed are the options that take the next word as their value. The others, such as
    // --private, --banner, --server and --guides, are read with Switch and must stay out of the
    // list, or they would swallow the word after them.
    ToolArguments words(std::move(rest), {"repeat", "until", "from", "to", "columns", "separator",
                                          "format", "size", "output", "date", "text", "start",
                                          "end", "alarm", "end-date", "collection"});
    if (command == "add") {
        return Add(path, words);
    }
    if (command == "list") {
        return List(path, words);
    }
    if (command == "show") {
        return Show(path, words);
    }
    if (command == "delete") {
        return Delete(path, words);
    }
    if (command == "move") {
        return Move(path, words);
    }
    if (command == "edit") {
        return Edit(path, words);
    }
    if (command == "exclude" || command == "include") {
        return ChangeDate(path, command, words);
    }
    if (command == "check") {
        return Check(path, words);
    }
    if (command == "export") {
        return Export(path, words);
    }
    if (command == "import") {
        return Import(path, words);
    }
    if (command == "sync") {
        return Sync(path, words);
    }
    if (command == "print") {
        return Print(path, words);
    }
    return BadArguments("unknown command \"" + command + "\"");
}

// Checks the whole command line first and opens the store afterwards, so that a bad argument
// neither creates a file nor changes one. The record is then made, filled and committed under one
// guard, and an alarm is handed over once the event is in the file.
int CalTool::Add(const std::string& path, ToolArguments& args) {
    if (!args.OnlyOptions({"repeat", "until", "private", "banner", "end-date", "alarm"})) {
        return BadArguments(args.Error());
    }
    const std::vector<std::string>& words = args.Positional();
    if (words.size() < 2 || words.size() > 4) {
        return BadArguments("add takes TEXT DATE [START [END]]");
    }
    const bool banner = args.Switch("banner");
    // More than two words would mean a start time. A banner covers whole dates, so times, a repeat
    // rule and an alarm are refused here, before they are read.
    if (banner && (words.size() > 2 || args.Option("repeat") || args.Option("alarm"))) {
        return BadArguments("a banner takes TEXT DATE [--until DATE], without times, --repeat or "
                            "--alarm");
    }
    std::optional<vel::TimeValue> lead;
    if (const std::optional<std::string> alarm = args.Option("alarm")) {
        if (words.size() < 3) {
            return BadArguments("--alarm needs a timed event: give START");
        }
        // The assignment yields the optional, so the test asks whether minutes were read and not
        // whether they differ from zero.
        if (!(lead = args.ReadMinutes(*alarm, "--alarm"))) {
            return BadArguments(args.Error());
        }
    }
    // Stored as valid UTF-8 whatever the shell passed: bytes that are not become U+FFFD.
    const std::string text = vel::Utf8Valid(words[0]);
    // Measured after the repair, because an invalid byte can grow into the three bytes of U+FFFD.
    // The largest text is one byte shorter than kTextBuffer.
    if (text.empty() || text.size() >= kTextBuffer) {
        return BadArguments("the text must have 1 to " + std::to_string(kTextBuffer - 1) +
                            " bytes");
    }
    const std::optional<vel::TimeValue> date = args.ReadDate(words[1], "the date");
    std::optional<vel::TimeValue> start, end;
    // Each value is read only when the one before it was, so the error reported below is that of
    // the first bad word.
    if (date && words.size() >= 3) {
        start = args.ReadTime(words[2], "the start");
    }
    if (start && words.size() == 4) {
        end = args.ReadTime(words[3], "the end");
    }
    if (!args.Error().empty()) {
        return BadArguments(args.Error());
    }
    // Both are times within the day, so they compare directly. An end equal to the start is
    // refused as well; leaving END out gives an event without a duration.
    if (end && *end <= *start) {
        return BadArguments("the end " + words[3] + " is not after the start " + words[2]);
    }
    // The option is checked and then dropped: a date that passes is the event's own date, so it
    // adds nothing to the record.
    if (const std::optional<std::string> endDate = args.Option("end-date")) {
        const std::optional<vel::TimeValue> read = args.ReadDate(*endDate, "--end-date");
        if (!read) {
            return BadArguments(args.Error());
        }
        if (!end) {
            return BadArguments("--end-date needs START and END");
        }
        // The record would hold a longer duration, but the Event Window ends an event
        // at the latest at the midnight that ends its date, and the day, week and
        // month windows draw a timed event on its date alone.
        if (vel::Midnight(*read) != vel::Midnight(*date)) {
            return BadArguments("--end-date " + *endDate +
                                ": a timed event ends on the date it starts (at 24:00 at the "
                                "latest); a banner spans dates");
        }
    }
    int16_t type = kRepeatNone;
    if (const std::optional<std::string> repeat = args.Option("repeat")) {
        const std::optional<int16_t> read = args.ReadRepeat(*repeat, module_);
        if (!read) {
            return BadArguments(args.Error());
        }
        type = *read;
    }
    // Stays at kNoLimit without --until. For a series that means no last date; for a banner it is
    // the sign to end on its first date.
    vel::TimeValue until = vel::kNoLimit;
    if (const std::optional<std::string> last = args.Option("until")) {
        const std::optional<vel::TimeValue> read = args.ReadDate(*last, "--until");
        if (!read) {
            return BadArguments(args.Error());
        }
        if (type == kRepeatNone && !banner) {
            return BadArguments("--until needs --repeat or --banner");
        }
        // The same date is allowed: it gives a banner of one day, or a series that ends on the
        // date it starts.
        if (*read < *date) {
            return BadArguments("--until " + *last + " is before the date " + words[1]);
        }
        until = *read;
    }

    CalendarStore store(path);
    // The first flag asks for writing, the second lets a missing file be made. Commands that just
    // read pass false for both, and those that change an existing event pass true and false.
    if (const int status = Open(store, true, true); status != kDone) {
        return status;
    }
    vel::RecordId id = 0;
    const bool failed = vel::Guarded(nullptr, [&] {
        const vel::RecordPtr record = store.NewRecord();
        EventAccessor event(record);
        if (banner) {
            // Its last date until 20:00, as one drawn in the month window.
            constexpr vel::TimeValue kBannerLastDay = 72000;
            const vel::TimeValue last = until == vel::kNoLimit ? *date : until;
            // The duration counts from midnight of the first date. From the 20th to the 22nd it is
            // 2 * 86400 + 72000 = 244800 seconds, which ends at 20:00 on the 22nd; a banner of one
            // date gets 72000.
            event.MakeBanner(*date, last - *date + kBannerLastDay, BannerPlacement{});
            event.SetFieldText(vel::kTextTag, text);
            if (args.Switch("private")) {
                event.SetPrivate(true);
            }
            store.CommitRecord(*record);
            id = record->Id();
            return;
        }
        // Asks whether a start was given, not what it is, so an event at 0:00 is timed although
        // its offset is 0.
        uint32_t flags = start ? EventAccessor::kTimedFlag : 0;
        if (args.Switch("private")) {
            flags |= EventAccessor::kPrivateFlag;
        }
        // An untimed event is kept at midnight of its date. With a start of 9:30 the record gets
        // the date plus 34200 seconds.
        event.InitEvent(kOneTimeEvent, *date + start.value_or(0), 0, 0, flags);
        event.SetFieldText(vel::kTextTag, text);
        if (end) {
            event.SetDuration(*end - *start);
        }
        if (lead) {
            // Just the lead is stored here. The alarm itself is set by HandAlarmOver after the
            // commit.
            event.SetAlarmLead(*lead);
        }
        if (type != kRepeatNone) {
            RecurrenceIterator series(record);
            // The rule gets the bare date, not the start time. Without --until its limit is
            // kNoLimit, so the series runs on.
            series.SetRule(type, *date, until, 0, 0);
            // A special series has only the dates put into it.
            if (type == kRepeatSpecial) {
                series.IncludeDate(*date);
            }
        }
        store.CommitRecord(*record);
        id = record->Id();
    });
    // Has to come before the id is printed, so that an id on standard output stands for a record
    // that was stored.
    if (const int status = Written(path, failed); status != kDone) {
        return status;
    }
    TellUnreadable(store);
    std::fprintf(out_, "%u\n", unsigned(id));
    // Flushed because the hand-over below can wait for seconds while the notifier starts. The
    // caller has the id by then, and the event stays even when the alarm is refused.
    std::fflush(out_);
    if (lead) {
        return HandAlarmOver(store, id, *date + *start);
    }
    return kDone;
}

// Reads the event back by its id, lets AlarmHandOver work on that record and commits it. A failed
// write is reported first; after that a refused alarm ends in AlarmNotSet with the reason in why.
int CalTool::HandAlarmOver(CalendarStore& store, vel::RecordId id, vel::TimeValue start) {
    std::string why;
    bool set = false;
    const bool failed = vel::Guarded(nullptr, [&] {
        const vel::RecordPtr record = store.FindRecordById(id);
        AlarmHandOver handOver;
        set = handOver.Schedule(record, start, why);
        // Schedule changes the alarm field without committing. The commit is made whether the
        // alarm was taken or not, so that the file holds what Schedule left in the record.
        store.CommitRecord(*record);
    });
    if (const int status = Written(store.Path(), failed); status != kDone) {
        return status;
    }
    return set ? kDone : AlarmNotSet(store.Path(), id, why);
}

// Prints the range in chunks of up to 366 days, each with an OccurrenceSpan of its own that is
// filled, sorted, printed and dropped.
int CalTool::List(const std::string& path, ToolArguments& args) {
    if (!args.OnlyOptions({"from", "to", "format"})) {
        return BadArguments(args.Error());
    }
    if (!args.Positional().empty()) {
        return BadArguments("list takes no \"" + args.Positional()[0] + "\"");
    }
    const std::optional<std::string> fromText = args.Option("from");
    const std::optional<std::string> toText = args.Option("to");
    if (!fromText || !toText) {
        return BadArguments("list needs --from DATE and --to DATE");
    }
    const std::optional<vel::TimeValue> from = args.ReadDate(*fromText, "--from");
    // Read only after a good --from, so that the message names the first bad date and is not
    // replaced by a second one.
    const std::optional<vel::TimeValue> to = from ? args.ReadDate(*toText, "--to") : std::nullopt;
    if (!from || !to) {
        return BadArguments(args.Error());
    }
    if (*to < *from) {
        return BadArguments("--to " + *toText + " is before --from " + *fromText);
    }
    const std::optional<bool> json = ReadFormat(args);
    if (!json) {
        return BadArguments(args.Error());
    }

    CalendarStore store(path);
    if (const int status = Open(store, false, false); status != kDone) {
        return status;
    }
    const std::string masked = vel::LoadResString(module_, kStringPrivate);
    // A year at a time: what is held stays bounded however many years are listed.
    const uint64_t last = vel::Midnight(*to);
    for (uint64_t first = vel::Midnight(*from); first <= last;
         first += kListedDaysAtOnce * vel::kSecondsPerDay) {
        // Both ends of a chunk are included, hence the day less. From 2026-01-01 to 2027-12-31,
        // 730 dates, the first chunk holds 366 and the second the remaining 364, and no date is
        // listed twice.
        const uint64_t chunkLast =
            std::min(last, first + (kListedDaysAtOnce - 1) * vel::kSecondsPerDay);
        OccurrenceSpan span{vel::TimeValue(first), vel::TimeValue(chunkLast)};
        int16_t status = 0;
        const bool failed = vel::Guarded(nullptr, [&] {
            status = span.Fill(store, true);
            span.SortLines();
        });
        // An error can come back from Fill as a status or be raised. The raised one is fetched
        // before it is cleared, and both then go through the same Refuse.
        if (failed) {
            status = vel::PendingError();
            vel::ClearPendingError();
        }
        if (status != 0) {
            return Refuse(path, status);
        }
        PrintLines(span, masked, *json);
    }
    TellUnreadable(store);
    return kDone;
}

// Writes the lines of one chunk, date by date in the order SortLines left them. Both forms put
// masked in place of a private text, so a new form has to ask IsMasked too.
void CalTool::PrintLines(const OccurrenceSpan& span, const std::string& masked, bool json) {
    for (size_t day = 0; day < span.DateCount(); ++day) {
        const std::string date = IsoDate(span.DateAt(day));
        for (const Occurrence& line : span.LinesOn(day)) {
            const EventAccessor event(line.event);
            if (json) {
                // Only the encoding is repaired for JSON. The tab-separated form below also passes
                // the text through OneLine, since a tab or a line break there would shift the
                // columns.
                const std::string text = IsMasked(event)
                                             ? masked
                                             : vel::Utf8Valid(event.GetRecordText(kTextBuffer));
                std::fprintf(out_, "%s\n", EventJson(module_, event, line.start, text).c_str());
                continue;
            }
            // Stays empty for a banner or an untimed event. Its tab is still written, so each line
            // has five columns.
            std::string time;
            if (event.Kind() != kBannerEvent && event.IsTimed()) {
                // Added in 64 bits and then cut to kNoLimit, so that a long duration late in the
                // range can't wrap to an end before the start.
                const uint64_t end = uint64_t(line.start) + event.Duration();
                time = vel::FormatTimeRange(event.Duration() != 0, line.start,
                                            vel::TimeValue(std::min<uint64_t>(end, vel::kNoLimit)));
            }
            // Without the calendar's application private text stays hidden.
            const std::string text =
                IsMasked(event) ? masked : OneLine(event.GetRecordText(kTextBuffer));
            std::fprintf(out_, "%s\t%s\t%u\t%s\t%s\n", date.c_str(), time.c_str(),
                         unsigned(event.GetRecordId()), KindName(event.Kind()), text.c_str());
        }
    }
}

// Serves exclude and include alike, as they differ in one call on the iterator. The date is parsed
// only when the id was, so the error shown is that of the first bad word.
int CalTool::ChangeDate(const std::string& path, const std::string& command, ToolArguments& args) {
    if (!args.OnlyOptions({})) {
        return BadArguments(args.Error());
    }
    const std::vector<std::string>& words = args.Positional();
    if (words.size() != 2) {
        return BadArguments(command + " takes ID DATE");
    }
    const std::optional<vel::RecordId> id = args.ReadId(words[0]);
    const std::optional<vel::TimeValue> date =
        id ? args.ReadDate(words[1], "the date") : std::nullopt;
    if (!id || !date) {
        return BadArguments(args.Error());
    }
    CalendarStore store(path);
    if (const int status = Open(store, true, false); status != kDone) {
        return status;
    }
    bool found = false;
    const bool failed = vel::Guarded(nullptr, [&] {
        const vel::RecordPtr record = store.FindRecordById(*id);
        // A missing record and one that does not repeat are treated the same: nothing is committed
        // and found stays false, which becomes the message about the id below.
        if (!record || record->Data().Kind() != kRepeatingEvent) {
            return;
        }
        found = true;
        RecurrenceIterator series(record);
        if (command == "exclude") {
            series.ExcludeDate(*date);
        } else {
            series.IncludeDate(*date);
        }
        store.CommitRecord(*record);
    });
    // Comes before the test of found: when the guard failed, found may be false just because the
    // lookup was cut short, and the message about the id would mislead.
    if (const int status = Written(path, failed); status != kDone) {
        return status;
    }
    TellUnreadable(store);
    if (!found) {
        std::fprintf(err_, "velcore-cal: %s: no repeating event has the id %s\n", path.c_str(),
                     words[0].c_str());
        return kBadArguments;
    }
    return kDone;
}

// Tells two kinds of trouble apart. A damaged file comes back as the status, with its problems in
// the report; single events that cannot be read come with status 0 and are listed by id. Both end
// with kBadFile, so a script can rely on the exit status.
int CalTool::Check(const std::string& path, ToolArguments& args) {
    if (!args.OnlyOptions({})) {
        return BadArguments(args.Error());
    }
    if (!args.Positional().empty()) {
        return BadArguments("check takes no \"" + args.Positional()[0] + "\"");
    }
    CalendarStore store(path);
    if (const int status = Open(store, false, false); status != kDone) {
        return status;
    }
    vel::HostDatabaseFile::CheckReport report;
    const int16_t status = store.CheckFile(report);
    if (status == vel::kErrDamaged) {
        constexpr size_t kShown = 10;
        std::fprintf(err_, "velcore-cal: %s: the file is damaged; it has been left as it was\n",
                     path.c_str());
        // At most ten problems are shown. OneLine keeps each of them on a line of its own.
        for (size_t i = 0; i < report.problems.size() && i < kShown; ++i) {
            std::fprintf(err_, "  %s\n", OneLine(report.problems[i]).c_str());
        }
        return kBadFile;
    }
    if (status != 0) {
        return Refuse(path, status);
    }
    // These lines go to standard output because they are the result the command was asked for. In
    // other commands the same fact is a side note, which TellUnreadable sends to standard error.
    for (const vel::RecordId id : report.unreadable) {
        std::fprintf(out_, "%s: event %u cannot be read; it is left in the file as it is\n",
                     path.c_str(), unsigned(id));
    }
    if (!report.unreadable.empty()) {
        std::fprintf(
            out_,
            "%s: %zu of %zu events cannot be read; the backup %s%s keeps the last good copy\n",
            path.c_str(), report.unreadable.size(), report.records, path.c_str(),
            store.BackupExtension().c_str());
        return kBadFile;
    }
    std::fprintf(out_, "%s: %zu events, all readable\n", path.c_str(), report.records);
    return kDone;
}

// Called after the reading is done, since it reports what the store has met by then. It says
// nothing when no damage was met, or when the file as a whole is damaged, where speaking of
// left-out events would be wrong.
void CalTool::TellUnreadable(CalendarStore& store) {
    if (!store.MetDamage() || store.IsDamaged()) {
        return;
    }
    const size_t count = store.UnreadableRecordCount();
    std::fprintf(err_,
                 "velcore-cal: %s: %zu event%s cannot be read and %s left out (velcore-cal %s "
                 "check names them); the backup %s%s keeps the last good copy\n",
                 store.Path().c_str(), count, count == 1 ? "" : "s", count == 1 ? "is" : "are",
                 store.Path().c_str(), store.Path().c_str(), store.BackupExtension().c_str());
}

namespace {

// The list holds one format, at index 0, so 0 means that the path has one of its three endings.
// The 1 lies outside the list and can't be mistaken for it.
bool IsIcalPath(const std::string& path) {
    static const std::vector<vel::FileFormat> formats{{"iCalendar", {"ics", "ical", "ifb"}}};
    return vel::FormatOfPath(formats, path, 1) == 0;
}

}  // namespace

// A status the writer has after it was made is laid to the calendar file, and one from WriteFile
// to the output, so that the message names the file that caused it.
int CalTool::ExportIcal(const std::string& path, const std::string& out) {
    CalendarStore store(path);
    if (const int status = Open(store, false, false); status != kDone) {
        return status;
    }
    IcalWriter writer(store, vel::GetNowSeconds(), vel::LoadResString(module_, kStringPrivate));
    if (writer.Status() != 0) {
        return Refuse(path, writer.Status());
    }
    const IcalExportOutcome outcome = writer.WriteFile(out);
    TellUnreadable(store);
    if (outcome.status != 0) {
        return Refuse(out, outcome.status);
    }
    // Told on standard error, apart from the count on standard output, because the written file no
    // longer holds those texts and importing it would not bring them back.
    if (writer.Masked()) {
        std::fprintf(err_, "velcore-cal: private events were written as \"%s\"\n",
                     vel::LoadResString(module_, kStringPrivate).c_str());
    }
    std::fprintf(out_, "%zu events written\n", outcome.events);
    return kDone;
}

// Runs the reader inside one update and settles that update before it reports, so that each way
// out below leaves the store with no open transaction.
int CalTool::ImportIcal(const std::string& path, const std::string& source) {
    CalendarStore store(path);
    if (const int status = Open(store, true, true); status != kDone) {
        return status;
    }
    IcalImportOutcome outcome;
    // One transaction: an import that stops half way leaves nothing of itself.
    if (const int16_t begun = store.BeginUpdate(); begun != 0) {
        return Refuse(path, begun);
    }
    const bool failed = vel::Guarded(nullptr, [&] {
        IcalReader reader(store, vel::Midnight(vel::GetNowSeconds()));
        outcome = reader.ReadFile(source);
    });
    // A raised error and a status from the reader both undo the update. EndUpdate is reached only
    // when neither occurred, and it can itself fail, in which case no count is printed.
    if (failed || outcome.status != 0) {
        store.CancelUpdate();
    } else if (const int16_t ended = store.EndUpdate(); ended != 0) {
        return Refuse(path, ended);
    }
    // Asked first, because after a raised error outcome was not filled and its status would say
    // nothing.
    if (failed) {
        return Written(path, failed);
    }
    // This status comes with an explanation in outcome.info, so it gets a message of its own.
    // Other failures go to Refuse, which is given the source and not the calendar as the file at
    // fault.
    if (outcome.status == vel::kErrBadExchangeFile) {
        std::fprintf(err_, "velcore-cal: %s cannot be imported: %s; nothing was imported\n",
                     source.c_str(), outcome.info.c_str());
        return kBadFile;
    }
    if (outcome.status != 0) {
        return Refuse(source, outcome.status);
    }
    std::fprintf(out_, "%zu events imported, %zu left out, %zu approximated\n", outcome.accepted,
                 outcome.refused, outcome.approximated);
    return kDone;
}

// The ending of the one output word chooses the form. iCalendar is split off first because it
// takes no options, while the CSV form goes on to read columns and separator.
int CalTool::Export(const std::string& path, ToolArguments& args) {
    if (args.Positional().size() == 1 && IsIcalPath(args.Positional()[0])) {
        if (!args.OnlyOptions({})) {
            return BadArguments(args.Error().empty() ? "export OUT.ics takes no options" : args.Error());
        }
        return ExportIcal(path, args.Positional()[0]);
    }
    if (!args.OnlyOptions({"columns", "separator"}) || args.Positional().size() != 1) {
        return BadArguments(args.Error().empty() ? "export takes OUT.csv" : args.Error());
    }
    const std::vector<std::string> names = CalendarImportReader::ColumnNames(module_);
    vel::ExportOptions options;
    // The default is the text followed by each column of the import reader, so a file exported
    // without options has the columns import expects when it gets no list.
    options.columns = {vel::kTextColumn};
    for (int column = 0; column < CalendarImportReader::kColumnCount; ++column) {
        options.columns.push_back(column);
    }
    if (const std::optional<std::string> list = args.Option("columns")) {
        std::string problem;
        // Replaces the default columns with those named, in the order given. The header line is
        // then switched off, so a reader of that file has to know the list: import needs the same
        // --columns.
        if (!vel::ParseColumnList(*list, names, options.columns, problem)) {
            return BadArguments("--columns: " + problem);
        }
        options.header = false;
    }
    if (const std::optional<std::string> separator = args.Option("separator")) {
        // Tab is given as a word, since a tab character is awkward to pass through a shell.
        // Another value is refused before the store is opened, and without the option the default
        // of ExportOptions stands.
        if (*separator == "tab") {
            options.separator = '\t';
        } else if (*separator == "," || *separator == ";") {
            options.separator = separator->front();
        } else {
            return BadArguments("--separator is , or ; or tab");
        }
    }
    CalendarStore store(path);
    if (const int status = Open(store, false, false); status != kDone) {
        return status;
    }
    CalendarExporter exporter(store, vel::Midnight(vel::GetNowSeconds()),
                              vel::LoadResString(module_, kStringPrivate));
    // Asked before the export starts, so that a calendar that could not be read is reported under
    // its own name and no output is begun.
    if (exporter.Status() != 0) {
        return Refuse(path, exporter.Status());
    }
    const vel::ExportOutcome outcome =
        vel::ExportExchangeFile(args.Positional()[0], names, options, exporter);
    TellUnreadable(store);
    if (outcome.status != 0) {
        return Refuse(args.Positional()[0], outcome.status);
    }
    if (exporter.Masked()) {
        std::fprintf(err_, "velcore-cal: private events were written as \"%s\"\n",
                     vel::LoadResString(module_, kStringPrivate).c_str());
    }
    std::fprintf(out_, "%zu lines written\n", outcome.lines);
    return kDone;
}

// Follows the same course as ImportIcal, with CSV columns to settle first. An .ics source is sent
// there before the options are checked, as it takes none.
int CalTool::Import(const std::string& path, ToolArguments& args) {
    if (args.Positional().size() == 1 && IsIcalPath(args.Positional()[0])) {
        if (!args.OnlyOptions({})) {
            return BadArguments(args.Error().empty() ? "import IN.ics takes no options" : args.Error());
        }
        return ImportIcal(path, args.Positional()[0]);
    }
    if (!args.OnlyOptions({"columns"}) || args.Positional().size() != 1) {
        return BadArguments(args.Error().empty() ? "import takes IN.csv" : args.Error());
    }
    const std::vector<std::string> names = CalendarImportReader::ColumnNames(module_);
    // Left empty without --columns, which leaves it to the import to go by the header line or,
    // without one, by the order of names.
    std::vector<int> mapping;
    if (const std::optional<std::string> list = args.Option("columns")) {
        std::string problem;
        if (!vel::ParseColumnList(*list, names, mapping, problem)) {
            return BadArguments("--columns: " + problem);
        }
    }
    const std::string& source = args.Positional()[0];
    CalendarStore store(path);
    if (const int status = Open(store, true, true); status != kDone) {
        return status;
    }
    vel::ImportOutcome outcome;
    // One transaction: an import that stops half way leaves nothing of itself.
    if (const int16_t begun = store.BeginUpdate(); begun != 0) {
        return Refuse(path, begun);
    }
    const bool failed = vel::Guarded(nullptr, [&] {
        CalendarImportReader reader(store);
        outcome = vel::ImportExchangeFile(source, names, mapping, reader);
    });
    // Cancelled for a raised error as well as for a status. Lines that are merely left out count
    // as refused and do not undo the rest.
    if (failed || outcome.status != 0) {
        store.CancelUpdate();
    } else if (const int16_t ended = store.EndUpdate(); ended != 0) {
        return Refuse(path, ended);
    }
    if (failed) {
        return Written(path, failed);
    }
    if (outcome.status == vel::kErrBadExchangeFile) {
        std::fprintf(err_, "velcore-cal: %s cannot be imported: %s; nothing was imported\n",
                     source.c_str(), outcome.info.c_str());
        return kBadFile;
    }
    if (outcome.status != 0) {
        return Refuse(source, outcome.status);
    }
    std::fprintf(out_, "%zu events imported, %zu lines left out\n", outcome.accepted,
                 outcome.refused);
    return kDone;
}

// The switch is tested before the words are counted, because the server form takes no second file
// and has an option of its own.
int CalTool::Sync(const std::string& path, ToolArguments& args) {
    if (args.Switch("server")) {
        return SyncServer(path, args);
    }
    if (!args.OnlyOptions({}) || args.Positional().size() != 1) {
        return BadArguments(args.Error().empty() ? "sync takes OTHER.CL" : args.Error());
    }
    const std::string& other = args.Positional()[0];
    CalendarStore store(path);
    // Opened for writing but not created: a mistyped FILE is refused here and does not become an
    // empty calendar that the other one is merged into.
    if (const int status = Open(store, true, false); status != kDone) {
        return status;
    }
    vel::SyncReport report;
    const int16_t status = vel::MergeStoreFile(store, other, {}, &report);
    if (status == vel::kErrBadArgument) {
        std::fprintf(err_, "velcore-cal: a file cannot be synchronized with itself\n");
        return kBadArguments;
    }
    // These two statuses do not stop the command. The report carries the same facts, the note on a
    // first synchronization and the number of conflict copies, so they are printed with the counts
    // and the exit status is 0.
    if (status != 0 && status != vel::kErrSyncNeverSynced && status != vel::kErrSyncConflict) {
        return Refuse(other, status);
    }
    std::fprintf(out_, "%zu records to %s, %zu to %s, %zu deletions, %zu conflict copies%s\n",
                 report.toStore, path.c_str(), report.toOther, other.c_str(), report.removed,
                 report.conflicts, report.firstTime ? " (the first synchronization)" : "");
    return kDone;
}

int CalTool::SyncServer(const std::string& path, ToolArguments& args) {
    if (!args.OnlyOptions({"server", "collection"}) || !args.Positional().empty()) {
        return BadArguments(args.Error().empty() ? "sync --server takes no file" : args.Error());
    }
    CalendarStore store(path);
    // A file that is not there yet is made, to take the collection's events.
    if (const int status = Open(store, true, true); status != kDone) {
        return status;
    }
    // The folder is taken from the environment in the same way as AlarmHandOver sets up its host,
    // so both look at the same user's settings.
    const std::string config =
        vel::HostEnvironment::Options::FromEnvironment("/proc/self/exe").folders.config;
    vel::dav::ServerSyncCommand command(out_, err_, "velcore-cal", "VEVENT");
    return command.Run(store, CalendarDavConverter(), config, args.Option("collection"));
}

// Checks the options, snaps the range, and then opens first the calendar and after it the PDF. A
// calendar that cannot be opened thus ends the command before the output path is used.
int CalTool::Print(const std::string& path, ToolArguments& args) {
    if (!args.OnlyOptions({"format", "size", "from", "to", "guides", "output"})) {
        return BadArguments(args.Error());
    }
    if (!args.Positional().empty()) {
        return BadArguments("print takes no \"" + args.Positional()[0] + "\"");
    }
    const std::optional<std::string> formatText = args.Option("format");
    const std::optional<std::string> fromText = args.Option("from");
    const std::optional<std::string> toText = args.Option("to");
    const std::optional<std::string> output = args.Option("output");
    if (!formatText || !fromText || !toText || !output || output->empty()) {
        return BadArguments("print needs --format, --from, --to and --output");
    }
    PrintSettings settings;
    if (*formatText == "day") {
        settings.format = PrintFormat::kDay;
    } else if (*formatText == "week") {
        settings.format = PrintFormat::kWeek;
    } else if (*formatText == "month") {
        settings.format = PrintFormat::kMonth;
    } else {
        return BadArguments("--format is day, week or month, not \"" + *formatText + "\"");
    }
    const std::string sizeText = args.Option("size").value_or("3");
    // Exactly one character from '0' to '3' passes, so that "12" is refused and not read as 1. The
    // subtraction below then gives the number itself: '2' - '0' is 2.
    if (sizeText.size() != 1 || sizeText[0] < '0' || sizeText[0] > '3') {
        return BadArguments("--size is 0, 1, 2 or 3, not \"" + sizeText + "\"");
    }
    settings.paperSize = int16_t(sizeText[0] - '0');
    settings.guides = args.Switch("guides") ? 1 : 0;
    // A month page has one size, so a --size or --guides given with it is overridden without a
    // message, though a size outside 0 to 3 was already refused above.
    if (settings.format == PrintFormat::kMonth) {
        settings.paperSize = 3;
        settings.guides = 0;
    }
    // Cutting guides make sense just for a page smaller than the sheet; size 3 is the largest, so
    // they are dropped there.
    if (settings.paperSize == 3) {
        settings.guides = 0;
    }
    const std::optional<vel::TimeValue> from = args.ReadDate(*fromText, "--from");
    const std::optional<vel::TimeValue> to = from ? args.ReadDate(*toText, "--to") : std::nullopt;
    if (!from || !to) {
        return BadArguments(args.Error());
    }
    // Compares the dates as they were typed, before the snapping moves them, so that the message
    // can quote the user's own words.
    if (*to < *from) {
        return BadArguments("--to " + *toText + " is before --from " + *fromText);
    }
    settings.from = *from;
    settings.to = *to;
    // Changes from and to in place. It needs the format settled above, and has to run before the
    // printout is made from the settings.
    RangePicker::SnapRange(settings.format, settings.from, settings.to);

    CalendarStore store(path);
    if (const int status = Open(store, false, false); status != kDone) {
        return status;
    }
    // The second argument is true for month pages, which are landscape.
    const std::unique_ptr<vel::HostPrinter> printer =
        vel::qt::OpenPdfPrinter(*output, settings.format == PrintFormat::kMonth);
    const std::string name = std::filesystem::path(path).filename().string();
    const std::unique_ptr<CalendarPrintout> printout =
        CalendarPrintout::ForFormat(&store, name, settings);
    vel::HostPrintJob job(*printer, name);
    // Reported against the output file, with the job's own reason. The note about unreadable
    // events is left out then, as no finished print exists that they could be missing from.
    if (!job.Run(*printout)) {
        std::fprintf(err_, "velcore-cal: %s: %s\n", output->c_str(), job.Failure().c_str());
        return kBadFile;
    }
    TellUnreadable(store);
    return kDone;
}

// Goes to standard output and not to standard error, since help that was asked for is a result and
// Run ends it with kDone.
void CalTool::PrintHelp() {
    std::fprintf(out_, "%s%s", kUsage, kHelp);
}

}  // namespace cal
