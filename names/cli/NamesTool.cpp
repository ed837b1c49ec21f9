/*
 * Runs one command on an address book file and returns an exit status. Run picks the command from
 * the second argument and passes on the words after it. Commands such as add, list, check and
 * uncheck-all check their words before opening the file, so a wrong call ends before the file is
 * touched. Changes run inside vel::Guarded, which returns true when an error was raised, and
 * Written turns that outcome into the status.
 */
#include "cli/NamesTool.h"

#include <algorithm>
#include <optional>
#include <set>

#include <velcore/ErrorFrame.h>
#include <velcore/FileRef.h>
#include <velcore/RecordAccessor.h>
#include <velcore/Utf8.h>

#include "core/CardStore.h"
#include "core/NameIds.h"
#include "core/SortKey.h"

namespace names {
namespace {

// Passed to RecordFileTool by the constructor, and also printed ahead of kHelp by PrintHelp.
constexpr const char* kUsage =
    "usage: velcore-names FILE.NM add FIELD=VALUE...\n"
    "       velcore-names FILE.NM list [--sort first|last|company|city|zip|custom] [--checked]\n"
    "                                  [--find TEXT] [--tab LETTER] [--format json]\n"
    "       velcore-names FILE.NM show ID [--format json]\n"
    "       velcore-names FILE.NM edit ID FIELD=VALUE...\n"
    "       velcore-names FILE.NM delete ID\n"
    "       velcore-names FILE.NM check ID\n"
    "       velcore-names FILE.NM uncheck-all\n"
    "       velcore-names FILE.NM print --layout LAYOUT [--template NAME]\n"
    "                                   [--checked|--find TEXT] --output OUT.pdf\n"
    "       velcore-names --list-templates\n"
    "       velcore-names FILE.NM export OUT.csv [--columns LIST] [--separator ,|;|tab]\n"
    "       velcore-names FILE.NM import IN.csv [--columns LIST]\n"
    "       velcore-names FILE.NM sync OTHER.NM\n"
    "       velcore-names FILE.NM sync --server [--collection URL]\n"
    "       velcore-names FILE.NM export OUT.vcf\n"
    "       velcore-names FILE.NM import IN.vcf\n"
    "       velcore-names --help\n";

// Starts with a line break because it is printed straight after kUsage. Field order, defaults and
// exit statuses are spelled out here as plain text, so a change to them in the code has to be
// repeated here.
constexpr const char* kHelp =
    "\n"
    "Works on an address book (.NM) of the organizer, with the address book's own code.\n"
    "\n"
    "  add          adds a card and prints its record id. Each FIELD is a card label:\n"
    "               Mr/Ms, First Name, Last Name, Title, Company, Address, Address 2,\n"
    "               City, State, Zip, Country, Work, Home, Fax, Custom, Notes (case\n"
    "               does not matter): \"First Name=Ann\". A missing FILE is created.\n"
    "  list         prints one card a line: its id, 1 when it is checked (else 0) and its\n"
    "               sixteen fields in the order above, separated by tabs (tabs and line\n"
    "               breaks of a field become blanks). --sort orders them (first name by\n"
    "               default), --checked keeps the checked cards, --find those holding\n"
    "               TEXT in any field (without regard to case), --tab those filed under\n"
    "               LETTER in the sort order. --format json prints one JSON object a\n"
    "               line instead (see the man page). The file is only read.\n"
    "  show         prints every field of card ID, one \"label: value\" a line, or its\n"
    "               JSON object with --format json. The file is only read.\n"
    "  edit         sets the fields of card ID, named as add names them; an empty VALUE\n"
    "               empties the field. A card left without text is refused.\n"
    "  delete       deletes card ID.\n"
    "  check        checks the card ID.\n"
    "  uncheck-all  unchecks every card.\n"
    "  print        prints the cards (all, the checked ones, or those holding TEXT) into a\n"
    "               PDF file: LAYOUT is addressbook, contacts, labels, envelope (each\n"
    "               through the template NAME), namelist or fax. The file is only read.\n"
    "  --list-templates  prints the print templates, one a line: the name, a tab and\n"
    "               its layout.\n"
    "  export       writes every card, in first-name order, to a CSV file (RFC 4180,\n"
    "               lines ended CR LF). The columns are named in LIST, comma-separated:\n"
    "               Salutation, First Name, Last Name, Company, Title, Address 1,\n"
    "               Address 2, City, State, Zip, Country, the first phone's label\n"
    "               (Work), Fax, the second phone's label (Home), Notes and the custom\n"
    "               label (Custom), the labels as set in velcore's preferences. Without\n"
    "               --columns every column is written in that order under a header line.\n"
    "  import       reads the cards of a CSV file (comma, semicolon or tab; UTF-8 with\n"
    "               or without a byte-order mark) into FILE, a card a line. LIST names\n"
    "               the file's columns in its order, and may name a column twice: the\n"
    "               values then join with one space. Without it the header line's names\n"
    "               are taken, or, for a file without one, the order above. A file that\n"
    "               cannot be read as CSV imports nothing.\n"
    "  sync         merges FILE and OTHER.NM card by card: what changed on one side goes\n"
    "               to the other; of a card changed on both the later change wins and\n"
    "               the earlier is kept as a \"Conflict copy\"; a card deleted on one side\n"
    "               and changed on the other comes back. Both are backed up first.\n"
    "               With --server, the same with the CardDAV address book the file is\n"
    "               bound to, one vCard per card, on the account of the Accounts\n"
    "               preferences (VELCORE_DAV_URL, VELCORE_DAV_USER and a password file\n"
    "               VELCORE_DAV_PASSWORD_FILE of mode 0600 override them). --collection\n"
    "               URL binds the file to that address book first; the first time, the\n"
    "               account's only address book is taken.\n"
    "  export .vcf  writes every card to OUT.vcf as a vCard 4.0, in the first-name order,\n"
    "               and prints how many: the sixteen fields, the phones typed by their\n"
    "               labels, the check mark, and what the card kept of a vCard it came\n"
    "               from. The address book is only read.\n"
    "  import .vcf  adds the cards of IN.vcf (vCard 4.0, 3.0 or 2.1) and prints how many:\n"
    "               all of them, or none when the file cannot be read. A missing FILE is\n"
    "               created.\n"
    "\n"
    "A file that velcore has open can be added to; a writer that finds it busy waits up\n"
    "to 5 seconds.\n"
    "\n"
    "Exit status: 0 done, 1 bad arguments (a card id that is not there too), 2 a file\n"
    "that is missing, of another kind, damaged, in use or cannot be written, or a change\n"
    "refused (the file is left as it was).\n";

// The two arrays run in parallel: the position of a name in kSorts picks the field in kSortFields,
// so "company" at position 2 sorts by kCompany. Add to both at the same place.
constexpr const char* kSorts[] = {"first", "last", "company", "city", "zip", "custom"};
constexpr int kSortFields[] = {kFirstName, kLastName, kCompany, kCity, kZip, kCustom};

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return text;
}

}  // namespace

NamesTool::NamesTool(std::FILE* out, std::FILE* err)
    : RecordFileTool(out, err, {"velcore-names", "an address book", "an address book", kUsage}) {
    // A failure to open the resources does not stop the tool. The error is cleared so that it is
    // not left pending for the command that follows.
    if (vel::Guarded(nullptr,
                     [this] { module_ = vel::OpenModuleResources(nullptr, vel::ThisModule()); })) {
        vel::ClearPendingError();
    }
}

NamesTool::~NamesTool() {
    vel::CloseModuleResources(module_);
}

int NamesTool::Run(const std::vector<std::string>& args) {
    // Looked for in every position and before the other checks, so help is printed even in the
    // middle of a command, and no file is opened.
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            PrintHelp();
            return kDone;
        }
    }
    // This form has no file name, so it must be handled before the check for two arguments.
    if (args.size() == 1 && args[0] == "--list-templates") {
        return ListTemplates();
    }
    if (args.size() < 2) {
        return BadArguments(args.empty() ? "no address book file" : "no command");
    }
    const std::string& path = args[0];
    const std::string& command = args[1];
    // The count check above guarantees that two arguments exist to be skipped.
    const std::vector<std::string> rest(args.begin() + 2, args.end());
    // Must come before the plain export and import branches below, which would otherwise take a
    // vCard file as CSV. Reading rest[0] relies on IsVcardPath refusing an empty list.
    if ((command == "export" || command == "import") && IsVcardPath(rest)) {
        return command == "export" ? ExportVcard(path, rest[0]) : ImportVcard(path, rest[0]);
    }
    if (command == "add") {
        return Add(path, rest);
    }
    if (command == "list") {
        return List(path, rest);
    }
    if (command == "check") {
        return Check(path, rest);
    }
    if (command == "uncheck-all") {
        return UncheckAll(path, rest);
    }
    if (command == "delete") {
        return Delete(path, rest);
    }
    if (command == "edit") {
        return Edit(path, rest);
    }
    if (command == "show") {
        return Show(path, rest);
    }
    if (command == "print") {
        return Print(path, rest);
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
    return BadArguments("unknown command \"" + command + "\"");
}

int NamesTool::FieldNamed(const std::string& label) const {
    const std::string wanted = Lower(label);
    // Compares the label with the resource strings numbered from kStringNoField + 1 on, which must
    // therefore stand in field order. Case is ignored, so "first name" finds "First Name". The
    // result 0 means no such label, which is why fields count from 1.
    for (int field = 1; field <= kFieldCount; ++field) {
        if (Lower(vel::LoadResString(module_, kStringNoField + field)) == wanted) {
            return field;
        }
    }
    return 0;
}

int NamesTool::Add(const std::string& path, const std::vector<std::string>& words) {
    if (words.empty()) {
        return BadArguments("add needs at least one FIELD=VALUE");
    }
    std::vector<std::pair<int, std::string>> fields;
    // The words are read in full before the store is opened, so a bad field name does not leave a
    // new file behind.
    if (!ReadFields(words, fields)) {
        return kBadArguments;
    }
    CardStore store(path);
    // The last argument is true here and false in list and uncheck-all: add is the command that
    // may create a missing file.
    if (const int status = Open(store, true, true); status != kDone) {
        return status;
    }
    vel::RecordId id = 0;
    const bool failed = vel::Guarded(nullptr, [&] {
        vel::RecordAccessor card(store.NewRecord());
        // The record is marked as a card before its fields are filled in, and it reaches the file
        // only with the commit, so an error raised on a field leaves no half-filled card.
        card.SetFieldShort(vel::kKindTag, kCardKind);
        for (const auto& [field, text] : fields) {
            card.SetFieldText(FieldTag(field), text);
        }
        store.CommitRecord(*card.Record());
        // Read after the commit and copied out of the lambda, because the card object does not
        // outlive it.
        id = card.Record()->Id();
    });
    if (failed) {
        return Written(path, true);
    }
    // The id is the sole output and appears only after a successful commit, so a script can take
    // it as proof that the card was added.
    std::fprintf(out_, "%u\n", id);
    return kDone;
}

int NamesTool::List(const std::string& path, const std::vector<std::string>& words) {
    int sortField = kFirstName;
    bool checkedOnly = false;
    std::optional<std::string> find;
    std::optional<char> tab;
    bool json = false;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // An option that needs a value but stands last matches none of its branches and ends up as
        // unknown: "list --sort" reports unknown option "--sort".
        const bool hasValue = i + 1 < words.size();
        if (word == "--checked") {
            checkedOnly = true;
        } else if (word == "--format" && hasValue) {
            if (words[++i] != "json") {
                return BadArguments("--format is json, not \"" + words[i] + "\"");
            }
            json = true;
        } else if (word == "--sort" && hasValue) {
            const std::string value = words[++i];
            // The position found here also serves as the index into kSortFields. When an option is
            // repeated, the last value counts.
            const auto at = std::find(std::begin(kSorts), std::end(kSorts), value);
            if (at == std::end(kSorts)) {
                return BadArguments("unknown sort \"" + value + "\"");
            }
            sortField = kSortFields[at - std::begin(kSorts)];
        } else if (word == "--find" && hasValue) {
            find = words[++i];
            if (find->empty()) {
                return BadArguments("--find needs a text");
            }
        } else if (word == "--tab" && hasValue) {
            const std::string value = words[++i];
            // Raises a lower-case letter, so "m" becomes 'M'. A value that is not exactly one byte
            // long, such as "ab", becomes '\0' and fails the range check below.
            const char letter = value.size() == 1 && value[0] >= 'a' && value[0] <= 'z'
                                    ? char(value[0] - 'a' + 'A')
                                    : (value.size() == 1 ? value[0] : '\0');
            if (letter < 'A' || letter > 'Z') {
                return BadArguments("--tab takes a letter A-Z");
            }
            tab = letter;
        } else {
            return BadArguments("unknown option \"" + word + "\"");
        }
    }
    CardStore store(path);
    if (const int status = Open(store, false, false); status != kDone) {
        return status;
    }
    const int index = SortKey::IndexOfField(sortField);
    // The index must be set before the query, and both bounds must be built for the same index.
    // Its order is the order in which the cards are printed.
    store.SetCurrentIndex(index);
    SortKey::Bytes low{};
    SortKey::Bytes high = SortKey::Highest(index);
    if (tab) {
        low = SortKey::FromTexts(index, std::string(1, *tab), {});
        // For M the range runs from the key of "M" to just below the key of "N". Z has no
        // following letter, so its upper bound stays at the highest key.
        if (*tab < 'Z') {
            high = SortKey::FromTexts(index, std::string(1, char(*tab + 1)), {});
            // Below the next letter's first key.
            for (int i = SortKey::kLength - 1; i >= 0; --i) {
                if (high[size_t(i)]-- != 0) {
                    break;
                }
            }
        }
    }
    std::vector<vel::RecordId> ids;
    int16_t status = store.QueryIds(low, high, ids);
    std::set<vel::RecordId> found;
    // The search is skipped when the query has failed, so its status cannot replace the first
    // error.
    if (status == 0 && find) {
        std::vector<vel::RecordId> matches;
        status = store.SearchRecords(*find, CardStore::TextTags(), matches);
        found.insert(matches.begin(), matches.end());
    }
    if (status != 0) {
        return Refuse(path, status);
    }
    for (const vel::RecordId id : ids) {
        // The loop walks the query's ids and uses the matches just as a filter. This keeps the
        // sort order and the --tab range, which the search itself knows nothing about.
        if (find && !found.contains(id)) {
            continue;
        }
        const vel::RecordPtr card = store.FindRecordById(id);
        // An id whose record is not found is passed over without ending the listing.
        if (!card) {
            continue;
        }
        if (checkedOnly && vel::ConstRecordAccessor(card.get()).GetFieldShort(kCheckedTag) == 0) {
            continue;
        }
        PrintCard(id, *card, json);
    }
    return kDone;
}

int NamesTool::Check(const std::string& path, const std::vector<std::string>& words) {
    if (words.size() != 1) {
        return BadArguments("check takes one card id");
    }
    vel::RecordId id = 0;
    if (!ReadCardId(words[0], id)) {
        return kBadArguments;
    }
    CardStore store(path);
    vel::RecordPtr card;
    // There is no separate Open call here: FindCard gets the store and the id, and gives back the
    // card or a status to return.
    if (const int status = FindCard(store, true, id, card); status != kDone) {
        return status;
    }
    // The field is set and then committed within one guard, so an error in either step reaches
    // Written as failed. A card that is already checked is simply written again.
    const bool failed = vel::Guarded(nullptr, [&] {
        vel::RecordAccessor(card).SetFieldShort(kCheckedTag, 1);
        store.CommitRecord(*card);
    });
    return Written(path, failed);
}

int NamesTool::UncheckAll(const std::string& path, const std::vector<std::string>& words) {
    if (!words.empty()) {
        return BadArguments("uncheck-all takes no arguments");
    }
    CardStore store(path);
    if (const int status = Open(store, true, false); status != kDone) {
        return status;
    }
    const bool failed = vel::Guarded(nullptr, [&] {
        std::vector<vel::RecordId> ids;
        if (const int16_t status = store.QueryIds(ids); status != 0) {
            // Raises the status as an error so that it leaves through the guard, like the errors
            // of the other calls, and ends in the same Written call.
            vel::RaiseError(status, nullptr, path);
        }
        // Opened after the query and kept for the whole loop, so that the commits belong to one
        // update. If an error is raised on the way, End is not reached.
        vel::StoreUpdate update(store);
        for (const vel::RecordId id : ids) {
            const vel::RecordPtr card = store.FindRecordById(id);
            // Cards that are not checked are left alone, so an update on a book without check
            // marks commits no record.
            if (card && vel::ConstRecordAccessor(card.get()).GetFieldShort(kCheckedTag) != 0) {
                vel::RecordAccessor(card).SetFieldShort(kCheckedTag, 0);
                store.CommitRecord(*card);
            }
        }
        // Ending the update can fail even when each commit went through, so its status decides too
        // whether the command succeeded.
        if (const int16_t status = update.End(); status != 0) {
            vel::RaiseError(status, nullptr, path);
        }
    });
    return Written(path, failed);
}

void NamesTool::PrintHelp() {
    // Goes to the normal output, as help was asked for, and Run then returns kDone.
    std::fprintf(out_, "%s%s", kUsage, kHelp);
}

}  // namespace names
