// The commands of velcore-todo on one item: show, edit and delete, and the lines an
// item is listed as.
#include <velcore/Clock.h>
#include <velcore/ErrorFrame.h>
#include <velcore/Utf8.h>
#include <velcore/cli/JsonLine.h>

#include "cli/ToDoTool.h"
#include "cli/ToDoWords.h"
#include "core/ItemAccessor.h"
#include "core/ToDoIds.h"
#include "core/ToDoStore.h"

namespace tasks {
namespace {

const char* ListName(int16_t kind) {
    return kind == kArchivedKind ? "archive" : "todo";
}

// A date of the item in its JSON object: "2026-12-20", or null for none.
void JsonDate(vel::cli::JsonLine& json, const char* name, vel::TimeValue date) {
    if (date == 0) {
        json.Null(name);
    } else {
        json.Text(name, IsoDate(date));
    }
}

std::string DateWords(vel::TimeValue date) {
    return date == 0 ? "none" : IsoDate(date);
}

}  // namespace

// Reads a decimal id from 1 to 4294967295. Signs, blanks and letters are refused, and 0 doubles as
// the mark for a bad word, so an empty word fails as well. The message is already printed when
// nullopt comes back.
std::optional<vel::RecordId> ToDoTool::ReadItemId(const std::string& word) {
    uint64_t value = 0;
    for (const char c : word) {
        // The range test runs before the next digit is added, which keeps the 64-bit value from
        // overflowing however long the word is. For "4294967296" the loop ends normally and the
        // check after it refuses the value.
        if (c < '0' || c > '9' || value > 0xFFFFFFFFu) {
            value = 0;
            break;
        }
        value = value * 10 + uint64_t(c - '0');
    }
    if (value == 0 || value > 0xFFFFFFFFu) {
        BadArguments("the id \"" + word + "\" is not a record id");
        return std::nullopt;
    }
    return vel::RecordId(value);
}

// Opens the store and looks up the item for show, edit and delete. On kDone the store is open,
// record is set, and the caller has to close the file; any other result is the command's exit
// code, with the message already given.
int ToDoTool::FindItem(ToDoStore& store, bool forWriting, vel::RecordId id,
                       vel::RecordPtr& record) {
    if (const int opened = Open(store, forWriting, false); opened != kDone) {
        return opened;
    }
    // An error raised by the lookup is caught here and reported through Written as a failure.
    if (vel::Guarded(nullptr, [&] { record = store.FindRecordById(id); })) {
        return Written(store.Path(), true);
    }
    // The file also holds records of other kinds. Their ids are treated as unknown, and record is
    // reset so that no caller gets hold of one.
    if (!record || (record->Data().Kind() != kToDoKind && record->Data().Kind() != kArchivedKind)) {
        record = nullptr;
        std::fprintf(err_, "velcore-todo: %s: no item has the id %u\n", store.Path().c_str(),
                     unsigned(id));
        return kBadArguments;
    }
    return kDone;
}

void ToDoTool::PrintItem(const vel::RecordPtr& record, bool json) {
    const ItemAccessor item(record);
    // A missing priority reads as -1, which is no index for the table; ShownPriority turns it into
    // the index of "none". The status below works the same way.
    const char* priority = kPriorityWords[ShownPriority(item.Priority())];
    const char* status = kStatusWords[ShownStatus(item.Status())];
    if (json) {
        vel::cli::JsonLine line;
        line.Number("id", record->Id()).Text("list", ListName(record->Data().Kind()));
        line.Text("priority", priority).Text("status", status);
        JsonDate(line, "due", item.DueDate());
        JsonDate(line, "completed", item.DateCompleted());
        JsonDate(line, "archived", item.DateArchived());
        line.Text("text", vel::Utf8Valid(item.GetRecordText()));
        std::fprintf(out_, "%s\n", line.Finished().c_str());
        return;
    }
    // Seven columns parted by tabs. A missing date leaves its column empty, and OneLine removes
    // tabs from the text, so the number of columns stays the same.
    std::fprintf(out_, "%u\t%s\t%s\t%s\t%s\t%s\t%s\n", record->Id(), priority, status,
                 IsoDate(item.DueDate()).c_str(), IsoDate(item.DateCompleted()).c_str(),
                 IsoDate(item.DateArchived()).c_str(), OneLine(item.GetRecordText()).c_str());
}

int ToDoTool::Show(const std::string& path, std::vector<std::string> words) {
    std::string error;
    const std::optional<std::string> format = TakeOption(words, "format", error);
    // TakeOption returns nullopt both for an absent option and for one without a value; error
    // tells the two apart.
    if (!error.empty()) {
        return BadArguments(error);
    }
    if (format && *format != "json") {
        return BadArguments("--format is json, not \"" + *format + "\"");
    }
    // Has to follow TakeOption, which removes --format from the words; what still starts with
    // dashes is unknown to this command.
    if (const auto stray = StrayOption(words)) {
        return BadArguments("show takes no option " + *stray);
    }
    if (words.size() != 1) {
        return BadArguments("show takes one ID");
    }
    const std::optional<vel::RecordId> id = ReadItemId(words[0]);
    if (!id) {
        return kBadArguments;
    }
    ToDoStore store(path);
    vel::RecordPtr record;
    if (const int found = FindItem(store, false, *id, record); found != kDone) {
        return found;
    }
    store.CloseDatabaseFile();
    // A format that is set can only be "json" here, as other values were refused above.
    if (format) {
        PrintItem(record, true);
        return kDone;
    }
    const ItemAccessor item(record);
    std::fprintf(out_, "id: %u\nlist: %s\npriority: %s\nstatus: %s\n", record->Id(),
                 ListName(record->Data().Kind()), kPriorityWords[ShownPriority(item.Priority())],
                 kStatusWords[ShownStatus(item.Status())]);
    std::fprintf(out_, "due: %s\ncompleted: %s\narchived: %s\ntext: %s\n",
                 DateWords(item.DueDate()).c_str(), DateWords(item.DateCompleted()).c_str(),
                 DateWords(item.DateArchived()).c_str(),
                 OneLine(vel::Utf8Valid(item.GetRecordText())).c_str());
    return kDone;
}

// All options are read and checked before the file is opened, so a bad value never leaves an item
// half edited. Options that were not given stay nullopt or -1, and their fields are left alone.
int ToDoTool::Edit(const std::string& path, std::vector<std::string> words) {
    std::string error;
    const std::optional<std::string> textWord = TakeOption(words, "text", error);
    const std::optional<std::string> priorityWord = TakeOption(words, "priority", error);
    const std::optional<std::string> statusWord = TakeOption(words, "status", error);
    const std::optional<std::string> dueWord = TakeOption(words, "due", error);
    const bool noDue = TakeSwitch(words, "no-due");
    // One check serves the four options, because TakeOption leaves error untouched when it finds
    // nothing wrong.
    if (!error.empty()) {
        return BadArguments(error);
    }
    if (const auto stray = StrayOption(words)) {
        return BadArguments("edit takes no option " + *stray);
    }
    if (words.size() != 1) {
        return BadArguments("edit takes one ID");
    }
    if (!textWord && !priorityWord && !statusWord && !dueWord && !noDue) {
        return BadArguments("edit needs --text, --priority, --status, --due or --no-due");
    }
    if (dueWord && noDue) {
        return BadArguments("edit takes --due or --no-due, not both");
    }
    const std::optional<vel::RecordId> id = ReadItemId(words[0]);
    if (!id) {
        return kBadArguments;
    }
    std::optional<std::string> text;
    // The text is assigned and tested in one step. Without --text the assignment is skipped and
    // text stays nullopt, which means no change.
    if (textWord && (text = vel::Utf8Valid(*textWord))->empty()) {
        return BadArguments("the text is empty");
    }
    int priority = -1;
    // A result of -1 for a given word ends the command, so further down -1 can only mean that
    // --priority was absent. "low" and "2" both give 2, while "4" is refused.
    if (priorityWord && (priority = ReadChoice(*priorityWord, kPriorityWords, 4)) < 0) {
        return BadArguments("the priority \"" + *priorityWord + "\" is not high, medium, low or none");
    }
    int status = -1;
    if (statusWord && (status = ReadChoice(*statusWord, kStatusWords, 5)) < 0) {
        return BadArguments("the status \"" + *statusWord +
                            "\" is not none, in-progress, custom, delegated or completed");
    }
    std::optional<vel::TimeValue> due;
    // due is filled only if the word reads as a date; without --due it stays nullopt.
    if (dueWord && !(due = ReadDate(*dueWord))) {
        return BadArguments("the due date \"" + *dueWord + "\" is not a date of 1905-2038");
    }
    ToDoStore store(path);
    vel::RecordPtr record;
    if (const int found = FindItem(store, true, *id, record); found != kDone) {
        return found;
    }
    // The Archive window shows its items read-only.
    if (record->Data().Kind() == kArchivedKind) {
        std::fprintf(err_, "velcore-todo: %s: item %u is archived and archived items are read-only\n",
                     path.c_str(), unsigned(*id));
        return kBadFile;
    }
    // Errors raised by the field changes or the commit end up in failed, so the file is still
    // closed and Written gives the result.
    const bool failed = vel::Guarded(nullptr, [&] {
        ItemAccessor item(record);
        if (text) {
            item.SetFieldText(vel::kTextTag, *text);
        }
        if (priority >= 0) {
            item.SetPriority(int16_t(priority));
        }
        // The same status again keeps the date it was completed on.
        if (status >= 0 && status != ShownStatus(item.Status())) {
            item.SetStatus(int16_t(status), vel::GetNowSeconds());
        }
        if (due || noDue) {
            // With --no-due there is no due value, so 0, the mark for no date, is stored.
            item.SetDueDate(due.value_or(0));
        }
        // One commit covers all the changed fields.
        store.CommitRecord(*record);
    });
    store.CloseDatabaseFile();
    return Written(path, failed);
}

// Takes no options, so the one word must be the id. Archived items can be deleted, although Edit
// refuses to change them.
int ToDoTool::Delete(const std::string& path, std::vector<std::string> words) {
    if (words.size() != 1) {
        return BadArguments("delete takes one ID");
    }
    const std::optional<vel::RecordId> id = ReadItemId(words[0]);
    if (!id) {
        return kBadArguments;
    }
    ToDoStore store(path);
    vel::RecordPtr record;
    if (const int found = FindItem(store, true, *id, record); found != kDone) {
        return found;
    }
    // The deletion may raise; the flag carries that past the close to Written.
    const bool failed = vel::Guarded(nullptr, [&] { store.DeleteRecord(*record); });
    store.CloseDatabaseFile();
    return Written(path, failed);
}

}  // namespace tasks
