// The commands of velcore-names on one card: show, edit and delete, and the lines a
// card is listed as.
#include <velcore/ErrorFrame.h>
#include <velcore/RecordAccessor.h>
#include <velcore/Utf8.h>
#include <velcore/cli/JsonLine.h>

#include "cli/NamesTool.h"
#include "core/CardStore.h"
#include "core/NameIds.h"

namespace names {
namespace {

// The names of the fields in a card's JSON object, in field order: fixed, whatever the
// user calls the phones and the custom field.
constexpr const char* kJsonNames[kFieldCount] = {
    "salutation", "first_name", "last_name", "title", "company", "address",  "address_2", "city",
    "state",      "zip",        "country",   "phone_1", "phone_2", "fax",    "custom",    "notes"};

// One line a card: tabs and line breaks of a field would break it.
std::string OneLine(std::string text) {
    // Replaces byte for byte, so the length stays the same. The cast matters: where char is
    // signed, the bytes of a multi-byte UTF-8 character are negative and would count as less than
    // 0x20, which would blank accented letters.
    for (char& c : text) {
        if (uint8_t(c) < 0x20) {
            c = ' ';
        }
    }
    return text;
}

}  // namespace

// Splits each word at its first equals sign, so the value may hold more of them: LABEL=a=b gives
// the text a=b. The pairs keep the order of the words, duplicates included, and an empty value is
// accepted. On false, fields may already hold the pairs read before the bad word, so the caller
// must not use them.
bool NamesTool::ReadFields(const std::vector<std::string>& words,
                           std::vector<std::pair<int, std::string>>& fields) {
    for (const std::string& word : words) {
        const size_t equals = word.find('=');
        // Field 0 stands for both a word without an equals sign and a label that names no field,
        // and one message answers both.
        const int field = equals == std::string::npos ? 0 : FieldNamed(word.substr(0, equals));
        if (field == 0) {
            BadArguments("\"" + word + "\" is not FIELD=VALUE with a card label");
            return false;
        }
        fields.emplace_back(field, vel::Utf8Valid(word.substr(equals + 1)));
    }
    return true;
}

// Accepts decimal digits that make a number from 1 to 4294967295; leading zeros do no harm, so 007
// is 7. An empty word leaves value at 0 and is refused, as is 0 itself. On false, id is left
// unchanged.
bool NamesTool::ReadCardId(const std::string& word, vel::RecordId& id) {
    uint64_t value = 0;
    for (const char c : word) {
        // Testing value before it is multiplied keeps it from overflowing 64 bits on a long word.
        // For 4294967296 the loop runs to its end and the check below refuses the number; for
        // 99999999999 the value is 9999999999 when the last digit comes, and the loop stops with
        // 0.
        if (c < '0' || c > '9' || value > 0xFFFFFFFFu) {
            value = 0;
            break;
        }
        value = value * 10 + uint64_t(c - '0');
    }
    if (value == 0 || value > 0xFFFFFFFFu) {
        BadArguments("\"" + word + "\" is not a card id");
        return false;
    }
    id = vel::RecordId(value);
    return true;
}

// Opens the store itself, so callers pass one that is constructed but not yet open, and say with
// forWriting whether they mean to change the card. When the result is kDone, card is not null and
// is of the card kind.
int NamesTool::FindCard(CardStore& store, bool forWriting, vel::RecordId id,
                        vel::RecordPtr& card) {
    if (const int status = Open(store, forWriting, false); status != kDone) {
        return status;
    }
    // Guarded gives true when the lookup failed; Written then turns that failure into the status.
    if (vel::Guarded(nullptr, [&] { card = store.FindRecordById(id); })) {
        return Written(store.Path(), true);
    }
    // A record of another kind is answered as if the id did not exist, which keeps show, edit and
    // delete away from records that are not cards.
    if (!card || card->Data().Kind() != kCardKind) {
        card = nullptr;
        std::fprintf(err_, "velcore-names: %s: no card has the id %u\n", store.Path().c_str(),
                     unsigned(id));
        return kBadArguments;
    }
    return kDone;
}

void NamesTool::PrintCard(vel::RecordId id, const vel::HostRecord& card, bool json) {
    const vel::ConstRecordAccessor fields(&card);
    const bool checked = fields.GetFieldShort(kCheckedTag) != 0;
    if (json) {
        vel::cli::JsonLine line;
        line.Number("id", id).Flag("checked", checked);
        // Fields count from 1 and the names from 0, hence the minus one. kJsonNames must keep the
        // field order, or values would appear under the wrong names.
        for (int field = 1; field <= kFieldCount; ++field) {
            line.Text(kJsonNames[field - 1], vel::Utf8Valid(fields.GetFieldText(FieldTag(field))));
        }
        std::fprintf(out_, "%s\n", line.Finished().c_str());
        return;
    }
    // The columns are the id, 1 or 0 for checked, then the fields in order. Each field adds its
    // tab even without text, so a column keeps its place: card 12, checked, begins with 12, a tab
    // and 1.
    std::string line = std::to_string(id) + (checked ? "\t1" : "\t0");
    for (int field = 1; field <= kFieldCount; ++field) {
        line += '\t' + OneLine(fields.GetFieldText(FieldTag(field)));
    }
    std::fprintf(out_, "%s\n", line.c_str());
}

int NamesTool::Show(const std::string& path, const std::vector<std::string>& words) {
    bool json = false;
    std::vector<std::string> ids;
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i] == "--format" && i + 1 < words.size()) {
            if (words[++i] != "json") {
                return BadArguments("--format is json, not \"" + words[i] + "\"");
            }
            // This tests whether the word starts with two dashes. A --format with nothing after it
            // ends up here as well, while a word such as -5 counts as an id and is refused by
            // ReadCardId.
            json = true;
        } else if (words[i].rfind("--", 0) == 0) {
            return BadArguments("unknown option \"" + words[i] + "\"");
        } else {
            ids.push_back(words[i]);
        }
    }
    if (ids.size() != 1) {
        return BadArguments("show takes one card id");
    }
    vel::RecordId id = 0;
    if (!ReadCardId(ids[0], id)) {
        return kBadArguments;
    }
    CardStore store(path);
    vel::RecordPtr card;
    if (const int status = FindCard(store, false, id, card); status != kDone) {
        return status;
    }
    if (json) {
        PrintCard(id, *card, true);
        return kDone;
    }
    // Every field in words under its label, one a line; a line break of the notes
    // would start a line of its own.
    const vel::ConstRecordAccessor fields(card.get());
    std::fprintf(out_, "id: %u\nchecked: %s\n", unsigned(id),
                 fields.GetFieldShort(kCheckedTag) != 0 ? "yes" : "no");
    for (int field = 1; field <= kFieldCount; ++field) {
        // The label strings lie directly after kStringNoField in field order, so field 1 is
        // kStringNoField + 1; renumbering those strings would mislabel the lines.
        std::fprintf(out_, "%s: %s\n", vel::LoadResString(module_, kStringNoField + field).c_str(),
                     OneLine(vel::Utf8Valid(fields.GetFieldText(FieldTag(field)))).c_str());
    }
    return kDone;
}

// The id and the field words are checked before the store is opened, so a mistyped word leaves the
// file alone.
int NamesTool::Edit(const std::string& path, const std::vector<std::string>& words) {
    if (words.size() < 2) {
        return BadArguments("edit takes ID FIELD=VALUE...");
    }
    vel::RecordId id = 0;
    std::vector<std::pair<int, std::string>> fields;
    if (!ReadCardId(words[0], id) ||
        !ReadFields(std::vector<std::string>(words.begin() + 1, words.end()), fields)) {
        return kBadArguments;
    }
    CardStore store(path);
    vel::RecordPtr card;
    if (const int status = FindCard(store, true, id, card); status != kDone) {
        return status;
    }
    vel::RecordAccessor accessor(card);
    // The pairs are applied in the order given, so when a field is named twice the last word
    // decides, even if it empties the field.
    for (const auto& [field, text] : fields) {
        // An empty value takes the field away, as a field emptied in the card window.
        if (text.empty()) {
            accessor.RemoveField(FieldTag(field));
        } else {
            accessor.SetFieldText(FieldTag(field), text);
        }
    }
    // The card window drops a card left without text; here that is refused instead,
    // so that an edit never deletes a card by surprise.
    if (card->IsEmpty()) {
        std::fprintf(err_,
                     "velcore-names: %s: card %u would have no text left; it is left as it was "
                     "(delete removes a card)\n",
                     path.c_str(), unsigned(id));
        return kBadFile;
    }
    const bool failed = vel::Guarded(nullptr, [&] { store.CommitRecord(*card); });
    return Written(path, failed);
}

// Goes through FindCard first, so an unknown id is reported and the store is asked to delete just
// a card it has found.
int NamesTool::Delete(const std::string& path, const std::vector<std::string>& words) {
    if (words.size() != 1) {
        return BadArguments("delete takes one card id");
    }
    vel::RecordId id = 0;
    if (!ReadCardId(words[0], id)) {
        return kBadArguments;
    }
    CardStore store(path);
    vel::RecordPtr card;
    if (const int status = FindCard(store, true, id, card); status != kDone) {
        return status;
    }
    const bool failed = vel::Guarded(nullptr, [&] { store.DeleteRecord(*card); });
    return Written(path, failed);
}

}  // namespace names
