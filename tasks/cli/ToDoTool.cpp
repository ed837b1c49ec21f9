#include "cli/ToDoTool.h"

#include <algorithm>
#include <cstdlib>

#include <velcore/Clock.h>
#include <velcore/DateParts.h>
#include <velcore/DateText.h>
#include <velcore/ErrorCodes.h>
#include <velcore/ErrorFrame.h>
#include <velcore/FileRef.h>
#include <velcore/Utf8.h>

#include "core/ArchivePasses.h"
#include "core/ItemAccessor.h"
#include "core/ToDoIds.h"
#include "core/ToDoStore.h"
#include "cli/ToDoWords.h"

namespace tasks {
namespace {

// Serves twice: --help prints it ahead of kHelp, and the constructor hands it to the base class.
constexpr const char* kUsage =
    "usage: velcore-todo FILE.TD add TEXT [--priority high|medium|low|none] "
    "[--status STATUS] [--due DATE]\n"
    "       velcore-todo FILE.TD list [--archive] [--sort priority|status|due] [--format json]\n"
    "       velcore-todo FILE.TD show ID [--format json]\n"
    "       velcore-todo FILE.TD edit ID [--text TEXT] [--priority P] [--status S]\n"
    "                                    [--due DATE|--no-due]\n"
    "       velcore-todo FILE.TD delete ID\n"
    "       velcore-todo FILE.TD complete ID\n"
    "       velcore-todo FILE.TD archive-now\n"
    "       velcore-todo FILE.TD export OUT.csv [--columns LIST] [--separator ,|;|tab]\n"
    "       velcore-todo FILE.TD import IN.csv [--columns LIST]\n"
    "       velcore-todo FILE.TD sync OTHER.TD\n"
    "       velcore-todo FILE.TD sync --server [--collection URL]\n"
    "       velcore-todo FILE.TD print [--size 0-3] [--guides] [--archived] --output OUT.pdf\n"
    "       velcore-todo FILE.TD export OUT.ics\n"
    "       velcore-todo FILE.TD import IN.ics\n"
    "       velcore-todo --help\n";

// Begins with an empty line because it is printed straight after kUsage. The option words,
// defaults and exit statuses in it are plain text, so a change to the parsing in Add or List has
// to be carried over by hand.
constexpr const char* kHelp =
    "\n"
    "Works on a to-do file (.TD) of the organizer, with the to-do list's own code.\n"
    "\n"
    "  add          adds an item to the To-Do list and prints its record id. --priority\n"
    "               is high, medium, low or none (the default; 0-3 also serve);\n"
    "               --status is none (the default), in-progress, custom, delegated or\n"
    "               completed (0-4 also serve); --due gives it a due date. A missing\n"
    "               FILE is created.\n"
    "  list         prints the To-Do list, or with --archive the Archive list, one item\n"
    "               a line: record id, priority, status, due date, date completed, date\n"
    "               archived and text, separated by tabs (empty dates for none). --sort\n"
    "               orders it by priority (the default), status or due date, as the\n"
    "               window's Sort items do. --format json prints one JSON object a line\n"
    "               instead (see the man page). The file is only read.\n"
    "  show         prints every field of item ID, one \"name: value\" a line, or its\n"
    "               JSON object with --format json. The file is only read.\n"
    "  edit         changes the text, priority, status or due date of item ID (words as\n"
    "               for add; --no-due takes the due date away). Archived items are\n"
    "               read-only.\n"
    "  delete       deletes item ID, from either list.\n"
    "  complete     marks the item ID Completed, stamped with the current time.\n"
    "  archive-now  moves every completed item to the Archive list, as the To-Do\n"
    "               window's Archive Now does, and prints how many it moved.\n"
    "  export       writes the To-Do list's items, then the Archive list's, to a CSV\n"
    "               file (RFC 4180, lines ended CR LF). The columns are named in LIST,\n"
    "               comma-separated: Text, \"Due Date (m/d/y)\", \"Due Date (d/m/y)\",\n"
    "               \"Priority (1, 2, 3)\", \"Priority (A, B, C)\", \"Priority (High, Med,\n"
    "               Low)\", \"Completed (0, 1)\" and \"Completed (Done, Not Done)\". Without\n"
    "               --columns every column is written in that order under a header\n"
    "               line. No priority and no due date are empty values.\n"
    "  import       reads the items of a CSV file (comma, semicolon or tab; UTF-8 with\n"
    "               or without a byte-order mark) into the To-Do list of FILE. LIST\n"
    "               names the file's columns in its order; without it the header line's\n"
    "               names are taken, or, for a file without one, the order above. A line\n"
    "               whose due date is outside 1905-2038 is left out and counted; a\n"
    "               completed item has no completion date and is archived by the next\n"
    "               archiving pass. A file that cannot be read as CSV imports nothing.\n"
    "  sync         merges FILE and OTHER.TD record by record: what changed on one side\n"
    "               goes to the other; of a record changed on both the later change wins\n"
    "               and the earlier is kept as a \"Conflict copy\"; a record deleted on\n"
    "               one side and changed on the other comes back. Both are backed up\n"
    "               first.\n"
    "               With --server, the same with the CalDAV calendar the file is bound\n"
    "               to, one VTODO per item (archived ones with their archive date), on\n"
    "               the account of the Accounts preferences (VELCORE_DAV_URL,\n"
    "               VELCORE_DAV_USER and a password file VELCORE_DAV_PASSWORD_FILE of\n"
    "               mode 0600 override them). --collection URL binds the file to that\n"
    "               calendar first; the first time, the account's only calendar that\n"
    "               takes to-do items is taken.\n"
    "  print        writes the pages File > Print prints into the PDF file --output, in\n"
    "               the order the To-Do window shows: --size 0 \"3 x 6\", 1 \"4 x 6\",\n"
    "               2 \"5 x 8\", 3 \"8.5 x 11\" (the default); --guides adds cutting\n"
    "               guides around the smaller sizes; --archived prints the Archive list\n"
    "               after the To-Do list. The file is only read.\n"
    "  export .ics  writes the To-Do list and then the Archive list to OUT.ics as\n"
    "               iCalendar VTODOs and prints how many: priority (1, 5, 9), status,\n"
    "               due date, date completed and date archived, and what an item kept of\n"
    "               a VTODO it came from. The file is only read.\n"
    "  import .ics  adds the VTODOs of IN.ics and prints how many, and how many were left\n"
    "               out for a due date outside 1905-2038: all of them, or none when the\n"
    "               file cannot be read. Archived items come back archived. A missing\n"
    "               FILE is created.\n"
    "\n"
    "DATE is 2026-12-20, 12/20/2026, Dec 20 2026 or 20 December 2026 (1905-2038).\n"
    "A file that velcore has open can be written to; a writer that finds it busy waits\n"
    "up to 5 seconds.\n"
    "\n"
    "Exit status: 0 done, 1 bad arguments (an item id that is not there too), 2 a file\n"
    "that is missing, of another kind, damaged, in use or cannot be written, or a change\n"
    "refused (the file is left as it was).\n";

}  // namespace

// The braces hold the program's name, the kind of file and the usage text, which the shared base
// class needs for its messages.
ToDoTool::ToDoTool(std::FILE* out, std::FILE* err)
    : RecordFileTool(out, err, {"velcore-todo", "a to-do file", "a to-do file", kUsage}) {}

// A --help or -h anywhere wins over the command, even where it stands as the text of an add.
// Otherwise args[0] is the file and args[1] the command, so fewer than two words cannot be run.
int ToDoTool::Run(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, out_);
            std::fputs(kHelp, out_);
            return kDone;
        }
    }
    if (args.size() < 2) {
        return BadArguments(args.empty() ? "no to-do file" : "no command");
    }
    const std::string& path = args[0];
    const std::string& command = args[1];
    // A copy, since the commands that take it by value remove their options from it.
    std::vector<std::string> rest(args.begin() + 2, args.end());
    // Has to come before the CSV commands below, which have the same names: export OUT.ics goes to
    // ExportIcal, while export OUT.csv falls through to Export. rest[0] is read only after
    // IsIcalPath has accepted the words.
    if ((command == "export" || command == "import") && IsIcalPath(rest)) {
        return command == "export" ? ExportIcal(path, rest[0]) : ImportIcal(path, rest[0]);
    }
    if (command == "add") {
        return Add(path, std::move(rest));
    }
    if (command == "list") {
        return List(path, std::move(rest));
    }
    if (command == "complete") {
        return Complete(path, std::move(rest));
    }
    if (command == "archive-now") {
        return ArchiveNow(path, std::move(rest));
    }
    if (command == "delete") {
        return Delete(path, std::move(rest));
    }
    if (command == "edit") {
        return Edit(path, std::move(rest));
    }
    if (command == "show") {
        return Show(path, std::move(rest));
    }
    if (command == "export") {
        return Export(path, rest);
    }
    if (command == "import") {
        return Import(path, rest);
    }
    if (command == "sync") {
        return Sync(path, rest);
    }
    if (command == "print") {
        return Print(path, std::move(rest));
    }
    return BadArguments("unknown command \"" + command + "\"");
}

// Adds one item to the To-Do list and prints its record id. The options are taken out first, so
// that what remains must be the single TEXT. Every value is checked before the store is opened,
// because opening creates a missing file and a mistyped word would otherwise leave an empty one
// behind.
int ToDoTool::Add(const std::string& path, std::vector<std::string> words) {
    std::string error;
    const std::optional<std::string> priorityWord = TakeOption(words, "priority", error);
    const std::optional<std::string> statusWord = TakeOption(words, "status", error);
    const std::optional<std::string> dueWord = TakeOption(words, "due", error);
    if (!error.empty()) {
        return BadArguments(error);
    }
    // Comes before the count of words, so that an unknown option is named in the message instead
    // of being reported as one TEXT too many.
    if (const auto stray = StrayOption(words)) {
        return BadArguments("add takes no option " + *stray);
    }
    // Text with spaces must be quoted in the shell: add Buy milk arrives as two words and is
    // refused.
    if (words.size() != 1) {
        return BadArguments("add takes one TEXT");
    }
    const std::string text = vel::Utf8Valid(words[0]);
    // Tested after Utf8Valid, so that the check is on the text that will be stored.
    if (text.empty()) {
        return BadArguments("the text is empty");
    }
    int priority = kNoPriority;
    // Assigns inside the condition. Without --priority the && stops early and kNoPriority stays; a
    // word that ReadChoice does not know gives a negative number and is refused. The status below
    // works the same way.
    if (priorityWord && (priority = ReadChoice(*priorityWord, kPriorityWords, 4)) < 0) {
        return BadArguments("the priority \"" + *priorityWord + "\" is not high, medium, low or none");
    }
    int status = kNoStatus;
    if (statusWord && (status = ReadChoice(*statusWord, kStatusWords, 5)) < 0) {
        return BadArguments("the status \"" + *statusWord +
                            "\" is not none, in-progress, custom, delegated or completed");
    }
    std::optional<vel::TimeValue> due;
    // An empty due can mean that no --due was given, which is fine, or that ReadDate could not
    // read the word, which is refused. Testing dueWord first tells the two apart.
    if (dueWord && !(due = ReadDate(*dueWord))) {
        return BadArguments("the due date \"" + *dueWord + "\" is not a date of 1905-2038");
    }
    ToDoStore store(path);
    // Opens for writing and creates the file if it is missing.
    if (const int opened = Open(store, true, true); opened != kDone) {
        return opened;
    }
    // Declared outside the guarded block, since it is printed after the record has gone out of
    // scope.
    vel::RecordId id = 0;
    const bool failed = vel::Guarded(nullptr, [&] {
        vel::RecordList items;
        // Raising the error leaves the block at once, so that nothing is added when the list
        // cannot be read. The number of items read here also gives the new item its place.
        if (const int16_t status = store.QueryItems(kToDoKind, items); status != 0) {
            vel::RaiseError(status, nullptr, path);
        }
        const vel::RecordPtr record = store.NewRecord();
        ItemAccessor item(record);
        // At the end of the list, as a new item typed in the window.
        item.InitItem(kToDoKind, uint32_t(items.size()));
        item.SetFieldText(vel::kTextTag, text);
        item.SetPriority(int16_t(priority));
        // The time goes along for an item that is added as completed already.
        item.SetStatus(int16_t(status), vel::GetNowSeconds());
        if (due) {
            item.SetDueDate(*due);
        }
        // Last, when every field is set, so that the item is written whole.
        store.CommitRecord(*record);
        id = record->Id();
    });
    // Runs after success and failure alike, before either is reported.
    store.CloseDatabaseFile();
    if (failed) {
        return Written(path, true);
    }
    // The id is the only output, so a script can pass it on to show, edit or complete.
    std::fprintf(out_, "%u\n", id);
    return kDone;
}

// Prints one of the two lists. The words are checked in full before the file is opened, and the
// items are printed after it is closed.
int ToDoTool::List(const std::string& path, std::vector<std::string> words) {
    std::string error;
    const bool archive = TakeSwitch(words, "archive");
    const std::optional<std::string> sort = TakeOption(words, "sort", error);
    const std::optional<std::string> format = TakeOption(words, "format", error);
    if (!error.empty()) {
        return BadArguments(error);
    }
    // As json is the only value let through, the mere presence of format means JSON from here on.
    // That is why PrintItem is given has_value().
    if (format && *format != "json") {
        return BadArguments("--format is json, not \"" + *format + "\"");
    }
    if (!words.empty()) {
        return BadArguments("list takes no " + words[0]);
    }
    // Both the default and the meaning of --sort priority: that word matches neither branch below
    // and leaves this value alone.
    int16_t command = kSortByPriority;
    if (sort) {
        if (*sort == "status") {
            command = kSortByStatus;
        } else if (*sort == "due") {
            command = kSortByDue;
        } else if (*sort != "priority") {
            return BadArguments("--sort takes priority, status or due, not \"" + *sort + "\"");
        }
    }
    ToDoStore store(path);
    // Neither for writing nor creating, so that listing a missing file reports it instead of
    // making an empty one.
    if (const int opened = Open(store, false, false); opened != kDone) {
        return opened;
    }
    // Must come before QueryItems, which returns the items in the order chosen here.
    store.SetIndex(command);
    vel::RecordList items;
    // The status is kept while the file is closed and judged afterwards, so that a failed query
    // closes it too.
    const int16_t status = store.QueryItems(archive ? kArchivedKind : kToDoKind, items);
    store.CloseDatabaseFile();
    if (status != 0) {
        return Refuse(path, status);
    }
    // The list's pointers hold the records, which can therefore be printed with the file closed.
    for (const vel::RecordPtr& record : items) {
        PrintItem(record, format.has_value());
    }
    return kDone;
}

// Marks one item completed. Whether the word is an id at all is settled before the file is
// touched; whether an item has that id is known only once FindItem has looked.
int ToDoTool::Complete(const std::string& path, std::vector<std::string> words) {
    if (words.size() != 1) {
        return BadArguments("complete takes one ID");
    }
    const std::optional<vel::RecordId> id = ReadItemId(words[0]);
    // ReadItemId has already said what is wrong, so the bare status is returned; BadArguments
    // would print a second message.
    if (!id) {
        return kBadArguments;
    }
    ToDoStore store(path);
    vel::RecordPtr record;
    // FindItem opens the store itself, here for writing, which is why this method has no call to
    // Open. After kDone the file is open and has to be closed below.
    if (const int found = FindItem(store, true, *id, record); found != kDone) {
        return found;
    }
    const bool failed = vel::Guarded(nullptr, [&] {
        ItemAccessor item(record);
        // Only the status changes here. Moving the item to the Archive list is left to an
        // archiving pass.
        item.SetStatus(kCompleted, vel::GetNowSeconds());
        store.CommitRecord(*record);
    });
    store.CloseDatabaseFile();
    // Written takes both outcomes and gives the exit status, so success needs no branch of its
    // own.
    return Written(path, failed);
}

int ToDoTool::ArchiveNow(const std::string& path, std::vector<std::string> words) {
    if (!words.empty()) {
        return BadArguments("archive-now takes no " + words[0]);
    }
    ToDoStore store(path);
    // For writing but without creating: a file made just now would have nothing to archive.
    if (const int opened = Open(store, true, false); opened != kDone) {
        return opened;
    }
    // Outside the guarded block because it is printed after it. Nothing to move is no error and
    // prints 0.
    size_t moved = 0;
    const bool failed = vel::Guarded(nullptr, [&] {
        vel::RecordList items;
        if (const int16_t status = store.QueryItems(kToDoKind, items); status != 0) {
            vel::RaiseError(status, nullptr, path);
        }
        // Read once, so that the threshold and the time given to AutoArchive cannot fall in
        // different seconds.
        const vel::TimeValue now = vel::GetNowSeconds();
        moved = ArchivePasses::AutoArchive(store, items, ArchivePasses::Threshold(now, 0), now).size();
    });
    store.CloseDatabaseFile();
    if (failed) {
        return Written(path, true);
    }
    std::fprintf(out_, "%zu\n", moved);
    return kDone;
}

}  // namespace tasks
