#include "cli/NamesTool.h"

#include <algorithm>
#include <cstdlib>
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

constexpr const char* kUsage =
    "usage: velcore-names FILE.NM add FIELD=VALUE...\n"
    "       velcore-names FILE.NM list [--sort first|last|company|city|zip|custom] [--checked]\n"
    "                                  [--find TEXT] [--tab LETTER]\n"
    "       velcore-names FILE.NM check ID\n"
    "       velcore-names FILE.NM uncheck-all\n"
    "       velcore-names FILE.NM print --layout LAYOUT [--template NAME]\n"
    "                                   [--checked|--find TEXT] --output OUT.pdf\n"
    "       velcore-names --list-templates\n"
    "       velcore-names --help\n";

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
    "               LETTER in the sort order. The file is only read.\n"
    "  check        checks the card ID.\n"
    "  uncheck-all  unchecks every card.\n"
    "  print        prints the cards (all, the checked ones, or those holding TEXT) into a\n"
    "               PDF file: LAYOUT is addressbook, contacts, labels, envelope (each\n"
    "               through the template NAME), namelist or fax. The file is only read.\n"
    "  --list-templates  prints the print templates, one a line: the name, a tab and\n"
    "               its layout.\n"
    "\n"
    "A file that velcore has open can be added to; a writer that finds it busy waits up\n"
    "to 5 seconds.\n"
    "\n"
    "Exit status: 0 done, 1 bad arguments, 2 a file that is missing, of another kind,\n"
    "damaged, in use or cannot be written (it is left as it was).\n";

constexpr const char* kSorts[] = {"first", "last", "company", "city", "zip", "custom"};
constexpr int kSortFields[] = {kFirstName, kLastName, kCompany, kCity, kZip, kCustom};

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return text;
}

// One line a card: tabs and line breaks of a field would break it.
std::string OneLine(std::string text) {
    for (char& c : text) {
        if (uint8_t(c) < 0x20) {
            c = ' ';
        }
    }
    return text;
}

}  // namespace

NamesTool::NamesTool(std::FILE* out, std::FILE* err) : out_(out), err_(err) {
    if (vel::Guarded(nullptr,
                     [this] { module_ = vel::OpenModuleResources(nullptr, vel::ThisModule()); })) {
        vel::ClearPendingError();
    }
}

NamesTool::~NamesTool() {
    vel::CloseModuleResources(module_);
}

int NamesTool::Run(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            PrintHelp();
            return kDone;
        }
    }
    if (args.size() == 1 && args[0] == "--list-templates") {
        return ListTemplates();
    }
    if (args.size() < 2) {
        return BadArguments(args.empty() ? "no address book file" : "no command");
    }
    const std::string& path = args[0];
    const std::string& command = args[1];
    const std::vector<std::string> rest(args.begin() + 2, args.end());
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
    if (command == "print") {
        return Print(path, rest);
    }
    return BadArguments("unknown command \"" + command + "\"");
}

int NamesTool::FieldNamed(const std::string& label) const {
    const std::string wanted = Lower(label);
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
    for (const std::string& word : words) {
        const size_t equals = word.find('=');
        const int field = equals == std::string::npos ? 0 : FieldNamed(word.substr(0, equals));
        if (field == 0) {
            return BadArguments("\"" + word + "\" is not FIELD=VALUE with a card label");
        }
        fields.emplace_back(field, vel::Utf8Valid(word.substr(equals + 1)));
    }
    CardStore store(path);
    if (const int status = Open(store, true, true); status != kDone) {
        return status;
    }
    vel::RecordId id = 0;
    const bool failed = vel::Guarded(nullptr, [&] {
        vel::RecordAccessor card(store.NewRecord());
        card.SetFieldShort(vel::kKindTag, kCardKind);
        for (const auto& [field, text] : fields) {
            card.SetFieldText(FieldTag(field), text);
        }
        store.CommitRecord(*card.Record());
        id = card.Record()->Id();
    });
    if (failed) {
        return Failed(path);
    }
    std::fprintf(out_, "%u\n", id);
    return kDone;
}

int NamesTool::List(const std::string& path, const std::vector<std::string>& words) {
    int sortField = kFirstName;
    bool checkedOnly = false;
    std::optional<std::string> find;
    std::optional<char> tab;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        const bool hasValue = i + 1 < words.size();
        if (word == "--checked") {
            checkedOnly = true;
        } else if (word == "--sort" && hasValue) {
            const std::string value = words[++i];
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
    store.SetCurrentIndex(index);
    SortKey::Bytes low{};
    SortKey::Bytes high = SortKey::Highest(index);
    if (tab) {
        low = SortKey::FromTexts(index, std::string(1, *tab), {});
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
    if (status == 0 && find) {
        std::vector<vel::RecordId> matches;
        status = store.SearchRecords(*find, CardStore::TextTags(), matches);
        found.insert(matches.begin(), matches.end());
    }
    if (status != 0) {
        return Refuse(path, status);
    }
    for (const vel::RecordId id : ids) {
        if (find && !found.contains(id)) {
            continue;
        }
        const vel::RecordPtr card = store.FindRecordById(id);
        if (!card) {
            continue;
        }
        const vel::ConstRecordAccessor fields(card.get());
        const int checked = fields.GetFieldShort(kCheckedTag) != 0 ? 1 : 0;
        if (checkedOnly && checked == 0) {
            continue;
        }
        std::string line = std::to_string(id) + '\t' + std::to_string(checked);
        for (int field = 1; field <= kFieldCount; ++field) {
            line += '\t' + OneLine(fields.GetFieldText(FieldTag(field)));
        }
        std::fprintf(out_, "%s\n", line.c_str());
    }
    return kDone;
}

int NamesTool::Check(const std::string& path, const std::vector<std::string>& words) {
    if (words.size() != 1) {
        return BadArguments("check takes one card id");
    }
    char* end = nullptr;
    const unsigned long id = std::strtoul(words[0].c_str(), &end, 10);
    if (words[0].empty() || *end != '\0' || id == 0 || id > 0xFFFFFFFFul) {
        return BadArguments("\"" + words[0] + "\" is not a card id");
    }
    CardStore store(path);
    if (const int status = Open(store, true, false); status != kDone) {
        return status;
    }
    const vel::RecordPtr card = store.FindRecordById(vel::RecordId(id));
    if (!card || card->Data().Kind() != kCardKind) {
        std::fprintf(err_, "velcore-names: %s: there is no card %lu\n", path.c_str(), id);
        return kBadArguments;
    }
    const bool failed = vel::Guarded(nullptr, [&] {
        vel::RecordAccessor(card).SetFieldShort(kCheckedTag, 1);
        store.CommitRecord(*card);
    });
    return failed ? Failed(path) : kDone;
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
            vel::RaiseError(status, nullptr, path);
        }
        vel::StoreUpdate update(store);
        for (const vel::RecordId id : ids) {
            const vel::RecordPtr card = store.FindRecordById(id);
            if (card && vel::ConstRecordAccessor(card.get()).GetFieldShort(kCheckedTag) != 0) {
                vel::RecordAccessor(card).SetFieldShort(kCheckedTag, 0);
                store.CommitRecord(*card);
            }
        }
        if (const int16_t status = update.End(); status != 0) {
            vel::RaiseError(status, nullptr, path);
        }
    });
    return failed ? Failed(path) : kDone;
}

int NamesTool::Open(CardStore& store, bool forWriting, bool createMissing) {
    const std::string& path = store.Path();
    if (createMissing && !vel::FileExists(vel::CreateFileRef(path))) {
        if (const int16_t created = store.Create(0);
            created != 0 && created != vel::kErrFileExists) {
            return Refuse(path, created);
        }
    }
    // An address book open in velcore takes changes from here too: writers take turns.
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

int NamesTool::Refuse(const std::string& path, int16_t code) {
    const char* why = nullptr;
    switch (code) {
        case vel::kErrFileNotFound:
            why = "there is no such file";
            break;
        case vel::kErrNotRecordFile:
            why = "not an address book: the file is no record file of the organizer";
            break;
        case vel::kErrWrongKind:
            why = "not an address book: the file holds another kind of records";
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
            why = "it is a folder, not an address book";
            break;
        default:
            break;
    }
    if (why != nullptr) {
        std::fprintf(err_, "velcore-names: %s: %s\n", path.c_str(), why);
    } else {
        std::fprintf(err_, "velcore-names: %s: the file could not be read or written (error %d)\n",
                     path.c_str(), code);
    }
    return kBadFile;
}

int NamesTool::Failed(const std::string& path) {
    const int16_t code = vel::PendingError();
    vel::ClearPendingError();
    return Refuse(path, code);
}

int NamesTool::BadArguments(const std::string& message) {
    std::fprintf(err_, "velcore-names: %s\n%s", message.c_str(), kUsage);
    return kBadArguments;
}

void NamesTool::PrintHelp() {
    std::fprintf(out_, "%s%s", kUsage, kHelp);
}

}  // namespace names
