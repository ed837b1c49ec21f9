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

namespace tasks {
namespace {

constexpr const char* kUsage =
    "usage: velcore-todo FILE.TD add TEXT [--priority high|medium|low|none] "
    "[--status STATUS] [--due DATE]\n"
    "       velcore-todo FILE.TD list [--archive] [--sort priority|status|due]\n"
    "       velcore-todo FILE.TD complete ID\n"
    "       velcore-todo FILE.TD archive-now\n"
    "       velcore-todo FILE.TD print [--size 0-3] [--guides] [--archived] --output OUT.pdf\n"
    "       velcore-todo --help\n";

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
    "               window's Sort items do. The file is only read.\n"
    "  complete     marks the item ID Completed, stamped with the current time.\n"
    "  archive-now  moves every completed item to the Archive list, as the To-Do\n"
    "               window's Archive Now does, and prints how many it moved.\n"
    "  print        writes the pages File > Print prints into the PDF file --output, in\n"
    "               the order the To-Do window shows: --size 0 \"3 x 6\", 1 \"4 x 6\",\n"
    "               2 \"5 x 8\", 3 \"8.5 x 11\" (the default); --guides adds cutting\n"
    "               guides around the smaller sizes; --archived prints the Archive list\n"
    "               after the To-Do list. The file is only read.\n"
    "\n"
    "DATE is 2026-12-20, 12/20/2026, Dec 20 2026 or 20 December 2026 (1905-2038).\n"
    "A file that velcore has open can be written to; a writer that finds it busy waits\n"
    "up to 5 seconds.\n"
    "\n"
    "Exit status: 0 done, 1 bad arguments, 2 a file that is missing, of another kind,\n"
    "damaged, in use or cannot be written (it is left as it was).\n";

const char* const kPriorityWords[] = {"high", "medium", "low", "none"};
const char* const kStatusWords[] = {"none", "in-progress", "custom", "delegated", "completed"};

// A word of the table, or its number; -1 for neither.
int ReadChoice(const std::string& word, const char* const* table, int count) {
    for (int i = 0; i < count; ++i) {
        if (word == table[i]) {
            return i;
        }
    }
    if (word.size() == 1 && word[0] >= '0' && word[0] < char('0' + count)) {
        return word[0] - '0';
    }
    return -1;
}

std::string IsoDate(vel::TimeValue date) {
    if (date == 0) {
        return {};
    }
    vel::DateParts parts;
    vel::SecondsToDateParts(date, parts);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", parts.year, parts.month + 1, parts.day);
    return text;
}

std::optional<vel::TimeValue> ReadDate(const std::string& text) {
    vel::TimeValue date = 0;
    if (vel::ParseDate(text, date)) {
        return date;
    }
    // The ISO form with its dashes, as list prints it.
    if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
        const std::string us = text.substr(5, 2) + "/" + text.substr(8, 2) + "/" + text.substr(0, 4);
        if (vel::ParseDate(us, date)) {
            return date;
        }
    }
    return std::nullopt;
}

// One listed item a line: tabs and line breaks of a text would break it.
std::string OneLine(std::string text) {
    for (char& c : text) {
        if (uint8_t(c) < 0x20) {
            c = ' ';
        }
    }
    return text;
}

// Takes "--name value" out of words; nullopt when absent, and error set when the
// value is missing.
std::optional<std::string> TakeOption(std::vector<std::string>& words, const std::string& name,
                                      std::string& error) {
    const auto at = std::find(words.begin(), words.end(), "--" + name);
    if (at == words.end()) {
        return std::nullopt;
    }
    if (at + 1 == words.end()) {
        error = "--" + name + " needs a value";
        words.erase(at);
        return std::nullopt;
    }
    std::string value = *(at + 1);
    words.erase(at, at + 2);
    return value;
}

bool TakeSwitch(std::vector<std::string>& words, const std::string& name) {
    const auto at = std::find(words.begin(), words.end(), "--" + name);
    if (at == words.end()) {
        return false;
    }
    words.erase(at);
    return true;
}

// The first word left that looks like an option, for the message about it.
std::optional<std::string> StrayOption(const std::vector<std::string>& words) {
    for (const std::string& word : words) {
        if (word.rfind("--", 0) == 0) {
            return word;
        }
    }
    return std::nullopt;
}

}  // namespace

ToDoTool::ToDoTool(std::FILE* out, std::FILE* err) : out_(out), err_(err) {}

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
    std::vector<std::string> rest(args.begin() + 2, args.end());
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
    if (command == "print") {
        return Print(path, std::move(rest));
    }
    return BadArguments("unknown command \"" + command + "\"");
}

int ToDoTool::Add(const std::string& path, std::vector<std::string> words) {
    std::string error;
    const std::optional<std::string> priorityWord = TakeOption(words, "priority", error);
    const std::optional<std::string> statusWord = TakeOption(words, "status", error);
    const std::optional<std::string> dueWord = TakeOption(words, "due", error);
    if (!error.empty()) {
        return BadArguments(error);
    }
    if (const auto stray = StrayOption(words)) {
        return BadArguments("add takes no option " + *stray);
    }
    if (words.size() != 1) {
        return BadArguments("add takes one TEXT");
    }
    const std::string text = vel::Utf8Valid(words[0]);
    if (text.empty()) {
        return BadArguments("the text is empty");
    }
    int priority = kNoPriority;
    if (priorityWord && (priority = ReadChoice(*priorityWord, kPriorityWords, 4)) < 0) {
        return BadArguments("the priority \"" + *priorityWord + "\" is not high, medium, low or none");
    }
    int status = kNoStatus;
    if (statusWord && (status = ReadChoice(*statusWord, kStatusWords, 5)) < 0) {
        return BadArguments("the status \"" + *statusWord +
                            "\" is not none, in-progress, custom, delegated or completed");
    }
    std::optional<vel::TimeValue> due;
    if (dueWord && !(due = ReadDate(*dueWord))) {
        return BadArguments("the due date \"" + *dueWord + "\" is not a date of 1905-2038");
    }
    ToDoStore store(path);
    if (const int opened = Open(store, true, true); opened != kDone) {
        return opened;
    }
    vel::RecordId id = 0;
    const bool failed = vel::Guarded(nullptr, [&] {
        vel::RecordList items;
        if (const int16_t status = store.QueryItems(kToDoKind, items); status != 0) {
            vel::RaiseError(status, nullptr, path);
        }
        const vel::RecordPtr record = store.NewRecord();
        ItemAccessor item(record);
        // At the end of the list, as a new item typed in the window.
        item.InitItem(kToDoKind, uint32_t(items.size()));
        item.SetFieldText(vel::kTextTag, text);
        item.SetPriority(int16_t(priority));
        item.SetStatus(int16_t(status), vel::GetNowSeconds());
        if (due) {
            item.SetDueDate(*due);
        }
        store.CommitRecord(*record);
        id = record->Id();
    });
    store.CloseDatabaseFile();
    if (failed) {
        return Written(path, true);
    }
    std::fprintf(out_, "%u\n", id);
    return kDone;
}

int ToDoTool::List(const std::string& path, std::vector<std::string> words) {
    std::string error;
    const bool archive = TakeSwitch(words, "archive");
    const std::optional<std::string> sort = TakeOption(words, "sort", error);
    if (!error.empty()) {
        return BadArguments(error);
    }
    if (!words.empty()) {
        return BadArguments("list takes no " + words[0]);
    }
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
    if (const int opened = Open(store, false, false); opened != kDone) {
        return opened;
    }
    store.SetIndex(command);
    vel::RecordList items;
    const int16_t status = store.QueryItems(archive ? kArchivedKind : kToDoKind, items);
    store.CloseDatabaseFile();
    if (status != 0) {
        return Refuse(path, status);
    }
    ItemAccessor item;
    for (const vel::RecordPtr& record : items) {
        item.LoadRecord(record);
        std::fprintf(out_, "%u\t%s\t%s\t%s\t%s\t%s\t%s\n", record->Id(),
                     kPriorityWords[ShownPriority(item.Priority())],
                     kStatusWords[ShownStatus(item.Status())], IsoDate(item.DueDate()).c_str(),
                     IsoDate(item.DateCompleted()).c_str(), IsoDate(item.DateArchived()).c_str(),
                     OneLine(item.GetRecordText()).c_str());
    }
    return kDone;
}

int ToDoTool::Complete(const std::string& path, std::vector<std::string> words) {
    if (words.size() != 1) {
        return BadArguments("complete takes one ID");
    }
    char* end = nullptr;
    const unsigned long parsed = std::strtoul(words[0].c_str(), &end, 10);
    if (words[0].empty() || *end != '\0' || parsed == 0 || parsed > 0xFFFFFFFFul) {
        return BadArguments("the id \"" + words[0] + "\" is not a record id");
    }
    ToDoStore store(path);
    if (const int opened = Open(store, true, false); opened != kDone) {
        return opened;
    }
    bool found = false;
    const bool failed = vel::Guarded(nullptr, [&] {
        const vel::RecordPtr record = store.FindRecordById(vel::RecordId(parsed));
        if (!record || (record->Data().Kind() != kToDoKind && record->Data().Kind() != kArchivedKind)) {
            return;
        }
        found = true;
        ItemAccessor item(record);
        item.SetStatus(kCompleted, vel::GetNowSeconds());
        store.CommitRecord(*record);
    });
    store.CloseDatabaseFile();
    if (failed) {
        return Written(path, true);
    }
    if (!found) {
        std::fprintf(err_, "velcore-todo: %s: there is no item %lu\n", path.c_str(), parsed);
        return kBadArguments;
    }
    return kDone;
}

int ToDoTool::ArchiveNow(const std::string& path, std::vector<std::string> words) {
    if (!words.empty()) {
        return BadArguments("archive-now takes no " + words[0]);
    }
    ToDoStore store(path);
    if (const int opened = Open(store, true, false); opened != kDone) {
        return opened;
    }
    size_t moved = 0;
    const bool failed = vel::Guarded(nullptr, [&] {
        vel::RecordList items;
        if (const int16_t status = store.QueryItems(kToDoKind, items); status != 0) {
            vel::RaiseError(status, nullptr, path);
        }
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

int ToDoTool::Open(ToDoStore& store, bool forWriting, bool createMissing) {
    const std::string& path = store.Path();
    if (createMissing && !vel::FileExists(vel::CreateFileRef(path))) {
        if (const int16_t created = store.Create(0);
            created != 0 && created != vel::kErrFileExists) {
            return Refuse(path, created);
        }
    }
    const int16_t status =
        store.OpenDatabaseFile(forWriting ? vel::HostDatabaseFile::OpenMode::kShared
                                          : vel::HostDatabaseFile::OpenMode::kReadOnly);
    if (status != 0) {
        return Refuse(path, status);
    }
    if (forWriting && store.IsWriteProtected()) {
        store.CloseDatabaseFile();
        return Refuse(path, vel::kErrWriteProtected);
    }
    return kDone;
}

int ToDoTool::Refuse(const std::string& path, int16_t code) {
    const char* why = "the file could not be read or written";
    switch (code) {
        case vel::kErrFileNotFound:
            why = "there is no such file";
            break;
        case vel::kErrNotRecordFile:
            why = "not a to-do file: the file is no record file of the organizer";
            break;
        case vel::kErrWrongKind:
            why = "not a to-do file: the file holds another kind of records";
            break;
        case vel::kErrDamaged:
            why = "the file is damaged; it has been left as it was";
            break;
        case vel::kErrInUse:
            why = "the file is in use by another window or program";
            break;
        case vel::kErrWriteProtected:
            why = "the file is write-protected";
            break;
        case vel::kErrDiskFull:
            why = "the disk is full; nothing was changed";
            break;
        case vel::kErrIsFolder:
            why = "it is a folder, not a to-do file";
            break;
        default:
            break;
    }
    std::fprintf(err_, "velcore-todo: %s: %s\n", path.c_str(), why);
    return kBadFile;
}

int ToDoTool::Written(const std::string& path, bool failed) {
    if (!failed) {
        return kDone;
    }
    const int16_t code = vel::PendingError();
    vel::ClearPendingError();
    return Refuse(path, code);
}

int ToDoTool::BadArguments(const std::string& message) {
    std::fprintf(err_, "velcore-todo: %s\n%s", message.c_str(), kUsage);
    return kBadArguments;
}

}  // namespace tasks
