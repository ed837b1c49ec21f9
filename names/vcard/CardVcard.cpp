/*
 * Translates a card into vCard properties and back. Write sends out the filled fields and then the
 * property lines kept as extras. Read gathers the fields in an array, picks phones once all
 * properties are seen, puts what no field takes into the extras, and fills the record last. Both
 * directions share the labels, the phone types and the private property names, so a change on one
 * side usually needs its counterpart on the other.
 */
#include "vcard/CardVcard.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include <velcore/ByteOrder.h>
#include <velcore/HostDatabaseFile.h>

#include "core/NameIds.h"
#include "vcard/VcardText.h"
#include "vcard/VcardWriter.h"

namespace names {
namespace {

// Write and Read both use these names. Changing one would send that property of vCards already
// written to the extras instead of its field.
constexpr std::string_view kCustomName = "X-VELCORE-CUSTOM";
constexpr std::string_view kCheckedName = "X-VELCORE-CHECKED";
constexpr std::string_view kLabelParameter = "X-LABEL";
constexpr std::string_view kTelScheme = "tel:";

// Phone labels in words, and the TEL type each stands for.
constexpr std::pair<std::string_view, std::string_view> kPhoneTypes[] = {
    {"work", "work"},   {"home", "home"},       {"cell", "cell"},   {"mobile", "cell"},
    {"cellular", "cell"}, {"fax", "fax"},       {"pager", "pager"}, {"voice", "voice"},
    {"text", "text"},   {"video", "video"},     {"textphone", "textphone"},
};

// An absent field and an empty one look the same to the callers.
std::string FieldText(const vel::RecordData& card, int field) {
    const std::string* text = card.Find(FieldTag(field));
    return text == nullptr ? std::string() : *text;
}

// The text of one component: its list values (comma-separated, but not in 2.1)
// joined by blanks.
std::string ComponentText(std::string_view component, bool lists) {
    if (!lists) {
        return VcardText::Unescape(component);
    }
    std::string text;
    // Splitting has to come before unescaping, since afterwards an escaped comma could not be told
    // from a separator. Empty values are dropped, so "Ann,,Marie" gives "Ann Marie" with one
    // blank.
    for (const std::string_view value : VcardText::Split(component, ',')) {
        std::string piece = VcardText::Unescape(value);
        if (piece.empty()) {
            continue;
        }
        if (!text.empty()) {
            text += ' ';
        }
        text += piece;
    }
    return text;
}

// The separator goes in only between two texts that are not empty, so callers can chain optional
// parts without checking them.
void Append(std::string& text, std::string_view piece, std::string_view separator) {
    if (piece.empty()) {
        return;
    }
    if (!text.empty()) {
        text += separator;
    }
    text += piece;
}

// A structured value may end early; a component it does not have reads as empty instead of
// reaching past the vector. The view points into the property's value.
std::string_view Component(const std::vector<std::string_view>& parts, size_t i) {
    return i < parts.size() ? parts[i] : std::string_view();
}

// The first line of text, and what follows its line break.
std::pair<std::string, std::string> FirstLine(const std::string& text) {
    const size_t cut = text.find_first_of("\r\n");
    if (cut == std::string::npos) {
        return {text, {}};
    }
    // CR LF counts as one break, as does a lone CR or LF. Later breaks stay in the second part:
    // "a\r\nb\nc" gives "a" and "b\nc".
    size_t rest = cut + 1;
    if (text[cut] == '\r' && rest < text.size() && text[rest] == '\n') {
        ++rest;
    }
    return {text.substr(0, cut), text.substr(rest)};
}

// The result is a view into the argument, which must live as long as it is used.
std::string_view Unpadded(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    // For blanks alone first is npos, and substr would throw.
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A structured value whose first count components, the ones a card takes, hold only
// separators and blanks ("N:;;;;").
bool IsEmptyStructured(std::string_view value, int count) {
    size_t end = 0;
    for (int component = 0; component < count && end != std::string_view::npos; ++component) {
        // Each round moves end to the next semicolon; the very first search starts at 0 and later
        // ones just past the last find. With a count of 5, ";;;;;x" stops at index 4, so the x in
        // the sixth component is not looked at and the value counts as empty.
        end = value.find(';', end == 0 && component == 0 ? 0 : end + 1);
    }
    const std::string_view taken = value.substr(0, end);
    return taken.find_first_not_of(";, \t") == std::string_view::npos;
}

}  // namespace

// Several words can share a type: "mobile" and "cell" both give "cell". A label outside the table
// gives an empty string, which Write answers by storing the label itself in a parameter.
std::string CardVcard::PhoneType(std::string_view label) {
    for (const auto& [word, type] : kPhoneTypes) {
        if (VcardText::SameWord(label, word)) {
            return std::string(type);
        }
    }
    return {};
}

void CardVcard::Write(const vel::RecordData& card, VcardWriter& out) const {
    // Slot 0 stays unused, so that field numbers index the array directly.
    std::array<std::string, kFieldCount + 1> f;
    for (int field = 1; field <= kFieldCount; ++field) {
        f[size_t(field)] = FieldText(card, field);
    }
    out.Begin();
    out.WriteLine("PRODID:-//Velcore//Address Book//EN");
    const auto write = [&](std::string name, std::string value) {
        VcardProperty property;
        property.name = std::move(name);
        property.value = std::move(value);
        return property;
    };
    // N holds last name, first name, further names, prefix and suffix. A card has no field for the
    // third and fifth: Dr Ann Lee becomes "Lee;Ann;;Dr;". Each part is escaped by itself, so that
    // the bare semicolons remain separators.
    if (!f[kSalutation].empty() || !f[kFirstName].empty() || !f[kLastName].empty()) {
        out.Write(write("N", VcardText::Escape(f[kLastName]) + ';' +
                                 VcardText::Escape(f[kFirstName]) + ";;" +
                                 VcardText::Escape(f[kSalutation]) + ';'));
    }
    // FN is the one property a vCard 4.0 must have.
    std::string formatted;
    Append(formatted, f[kFirstName], " ");
    Append(formatted, f[kLastName], " ");
    // A card without a person's name is shown by its company, else by its salutation. Read counts
    // on this: it does not take a formatted name equal to the company for a person.
    if (formatted.empty()) {
        formatted = !f[kCompany].empty() ? f[kCompany] : f[kSalutation];
    }
    out.Write(write("FN", VcardText::Escape(formatted)));
    if (!f[kCompany].empty()) {
        out.Write(write("ORG", VcardText::Escape(f[kCompany])));
    }
    if (!f[kTitleField].empty()) {
        out.Write(write("TITLE", VcardText::Escape(f[kTitleField])));
    }
    // One filled part is enough for an ADR. The first two of its seven components, post office box
    // and extended address, go out empty, and the street is the third.
    if (!f[kAddress1].empty() || !f[kAddress2].empty() || !f[kCity].empty() ||
        !f[kState].empty() || !f[kZip].empty() || !f[kCountry].empty()) {
        // The second address line is the street's second value. A line break inside
        // the first line would read back as the start of the second, so the lines
        // after it go to the second value now, as reading them back would put them.
        auto [first, more] = FirstLine(f[kAddress1]);
        std::string second = more;
        // Address 1 "Mill House\r\n2 Hill Rd" with address 2 "Floor 3" gives "Mill House" as the
        // first value and "2 Hill Rd, Floor 3" as the second.
        Append(second, f[kAddress2], ", ");
        std::string street = VcardText::Escape(first);
        if (!second.empty()) {
            // This comma separates the two values, so it is added outside the escaping.
            street += ',' + VcardText::Escape(second);
        }
        out.Write(write("ADR", ";;" + street + ';' + VcardText::Escape(f[kCity]) + ';' +
                                   VcardText::Escape(f[kState]) + ';' +
                                   VcardText::Escape(f[kZip]) + ';' +
                                   VcardText::Escape(f[kCountry])));
    }
    const auto writePhone = [&](int field, const std::string& label) {
        if (f[size_t(field)].empty()) {
            return;
        }
        // A number that itself begins with the scheme would lose it when read back
        // (the reader takes "tel:" off a tel URI): it goes out as the URI of itself.
        const std::string& number = f[size_t(field)];
        // The number "tel:555" goes out as "tel:tel:555", and Read takes off one scheme.
        const bool likeUri = number.starts_with(kTelScheme);
        VcardProperty tel =
            write("TEL", (likeUri ? std::string(kTelScheme) : std::string()) + VcardText::Escape(number));
        if (likeUri) {
            tel.Add("VALUE", "uri");
        }
        const std::string type = PhoneType(label);
        // A label without a type of its own goes out as "voice" with the label beside it, by which
        // IsPhoneOf finds the phone again. An empty label leaves plain "voice".
        tel.Add("TYPE", type.empty() ? "voice" : type);
        if (type.empty() && !label.empty()) {
            tel.Add(std::string(kLabelParameter), label);
        }
        out.Write(tel);
    };
    // Phone 1 goes out ahead of phone 2: when both are filled and their labels share a type, Read
    // gives the first to phone 1.
    writePhone(kPhone1, labels_.phone1);
    writePhone(kPhone2, labels_.phone2);
    writePhone(kFax, "Fax");
    if (!f[kNotes].empty()) {
        out.Write(write("NOTE", VcardText::Escape(f[kNotes])));
    }
    if (!f[kCustom].empty()) {
        VcardProperty custom = write(std::string(kCustomName), VcardText::Escape(f[kCustom]));
        // The label is information for whoever reads the vCard; Read goes by the property name and
        // ignores it.
        if (!labels_.custom.empty()) {
            custom.Add(std::string(kLabelParameter), labels_.custom);
        }
        out.Write(custom);
    }
    // The mark is a 16-bit little-endian number. A value of another size counts as unchecked, and
    // an unchecked card writes nothing, which Read takes as unchecked too.
    if (const std::string* checked = card.Find(kCheckedTag);
        checked != nullptr && checked->size() == 2 &&
        vel::LoadLE16(reinterpret_cast<const uint8_t*>(checked->data())) != 0) {
        out.WriteLine(std::string(kCheckedName) + ":1");
    }
    // The extras are content lines joined by CR LF, passed on as they were kept. They follow the
    // card's own properties, so that a spare TEL among them does not get ahead of the card's
    // numbers on reading.
    if (const std::string* extras = card.Find(kVcardExtrasTag); extras != nullptr) {
        std::string_view rest = *extras;
        while (!rest.empty()) {
            const size_t end = rest.find("\r\n");
            const std::string_view line = rest.substr(0, end);
            if (!line.empty()) {
                out.WriteLine(line);
            }
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
        }
    }
    out.End();
}

bool CardVcard::IsPhoneOf(const VcardProperty& tel, const std::string& label) const {
    // A label parameter settles the match alone, with no fallback to the type. Without one the
    // type decides, so a label outside the table matches nothing here and its field waits for the
    // leftover phones.
    if (const std::string named = tel.First(std::string(kLabelParameter)); !named.empty()) {
        return VcardText::SameWord(named, label);
    }
    const std::string type = PhoneType(label);
    return !type.empty() && tel.HasType(type);
}

// The card stays untouched until the properties are sorted out. After that a false return can
// leave it cleared and partly filled, so the caller must discard it.
bool CardVcard::Read(const VcardEntry& entry, vel::RecordData& card, std::string& error) const {
    const bool lists = entry.version != "2.1";
    std::array<std::string, kFieldCount + 1> f;
    bool named = false;
    bool addressed = false;
    bool checked = false;
    const VcardProperty* formatted = nullptr;
    // These point into the entry's properties, which must not change while they are in use; the
    // index of a leftover phone is worked out from its pointer.
    std::vector<const VcardProperty*> phones;
    std::vector<size_t> extras;  // indexes of the properties no field takes
    const auto& properties = entry.properties;
    for (size_t i = 0; i < properties.size(); ++i) {
        const VcardProperty& p = properties[i];
        // An empty name or address says nothing: the next one, if any, is the card's.
        if ((p.name == "N" && IsEmptyStructured(p.value, 5)) ||
            (p.name == "ADR" && IsEmptyStructured(p.value, 7))) {
            // Skipping here also keeps the empty property out of the extras.
            continue;
        }
        // Only the first filled N is taken. A further one fails this test, drops through the chain
        // to the last branch and stays with the extras, as do repeats of FN, ORG, TITLE, ADR and
        // the custom property once theirs is taken.
        if (p.name == "N" && !named) {
            named = true;
            const std::vector<std::string_view> parts = VcardText::Split(p.value, ';');
            // Further names join the first name and the suffix joins the last:
            // "Lee;Ann;Marie,Jo;Dr;Jr" gives last name "Lee Jr", first name "Ann Marie Jo" and
            // salutation "Dr".
            f[kLastName] = ComponentText(Component(parts, 0), lists);
            Append(f[kLastName], ComponentText(Component(parts, 4), lists), " ");
            f[kFirstName] = ComponentText(Component(parts, 1), lists);
            Append(f[kFirstName], ComponentText(Component(parts, 2), lists), " ");
            f[kSalutation] = ComponentText(Component(parts, 3), lists);
        } else if (p.name == "FN" && formatted == nullptr) {
            // Judged after the loop, since N and ORG may still follow.
            formatted = &p;
        } else if (p.name == "ORG" && f[kCompany].empty()) {
            // Units below the company are kept in the same field: "Acme;Sales" becomes "Acme,
            // Sales".
            for (const std::string_view unit : VcardText::Split(p.value, ';')) {
                Append(f[kCompany], VcardText::Unescape(unit), ", ");
            }
        } else if (p.name == "TITLE" && f[kTitleField].empty()) {
            f[kTitleField] = VcardText::Unescape(p.value);
        } else if (p.name == "ADR" && !addressed) {
            addressed = true;
            const std::vector<std::string_view> parts = VcardText::Split(p.value, ';');
            std::vector<std::string> street;
            if (lists) {
                for (const std::string_view value : VcardText::Split(Component(parts, 2), ',')) {
                    street.push_back(VcardText::Unescape(value));
                }
            } else {
                street.push_back(VcardText::Unescape(Component(parts, 2)));
            }
            // A street of several lines gives its first to address 1.
            auto [first, more] = FirstLine(street.front());
            f[kAddress1] = first;
            // Address 2 gathers the rest in a fixed order. A street "1 Elm St,Rear" with the
            // extension "Apt 4" and the box "PO 7" gives address 1 "1 Elm St" and address 2 "Rear,
            // Apt 4, PO 7".
            std::string second;
            Append(second, more, ", ");
            for (size_t s = 1; s < street.size(); ++s) {
                Append(second, street[s], ", ");
            }
            Append(second, ComponentText(Component(parts, 1), lists), ", ");
            const std::string box = ComponentText(Component(parts, 0), lists);
            // Without a first street line the box takes address 1.
            if (f[kAddress1].empty()) {
                f[kAddress1] = box;
            } else {
                Append(second, box, ", ");
            }
            f[kAddress2] = second;
            f[kCity] = ComponentText(Component(parts, 3), lists);
            f[kState] = ComponentText(Component(parts, 4), lists);
            f[kZip] = ComponentText(Component(parts, 5), lists);
            f[kCountry] = ComponentText(Component(parts, 6), lists);
        } else if (p.name == "TEL") {
            // Which field a phone belongs to depends on the others, so the choice waits until all
            // are known.
            phones.push_back(&p);
        } else if (p.name == "NOTE") {
            // Unlike the other texts, several notes are joined, each on a new line.
            Append(f[kNotes], VcardText::Unescape(p.value), "\r\n");
        } else if (p.name == kCustomName && f[kCustom].empty()) {
            f[kCustom] = VcardText::Unescape(p.value);
        } else if (p.name == kCheckedName) {
            // With several of these the last one decides.
            checked = !p.value.empty() && p.value != "0" && !VcardText::SameWord(p.value, "FALSE");
        } else if (p.name == "PRODID") {
            // The program that wrote it: this one writes its own.
        } else {
            extras.push_back(i);
        }
    }
    // Without a name, the formatted name is the name, unless it only repeats the
    // company (as vCards of firms do, and ours). Its blanks at either end separate no
    // names, and a name of blanks alone is none, as an N of blanks is.
    if (formatted != nullptr && f[kFirstName].empty() && f[kLastName].empty() &&
        f[kSalutation].empty()) {
        // Unpadded gives a view into the unescaped temporary, so it is copied to a string within
        // the same statement.
        const std::string name(Unpadded(VcardText::Unescape(formatted->value)));
        if (!name.empty() && name != Unpadded(f[kCompany])) {
            // The last blank divides the name: "Ann Marie Lee" gives "Ann Marie" and "Lee". As the
            // ends are already trimmed, neither half is empty.
            const size_t space = name.rfind(' ');
            if (space == std::string::npos) {
                f[kFirstName] = name;
            } else {
                f[kFirstName] = name.substr(0, space);
                f[kLastName] = name.substr(space + 1);
            }
        }
    }
    // The phones: the fax by its type, each phone by its label, then those left in
    // the fields left; the others stay with the card.
    std::vector<bool> used(phones.size(), false);
    // Gives the field the first unused phone that fits. A filled field ends the loop at once, so
    // the later passes leave earlier choices alone. A TEL without a number is used up while the
    // search goes on.
    const auto take = [&](int field, const auto& fits) {
        for (size_t t = 0; t < phones.size() && f[size_t(field)].empty(); ++t) {
            if (!used[t] && fits(*phones[t])) {
                used[t] = true;
                std::string number = VcardText::Unescape(phones[t]->value);
                if (number.starts_with(kTelScheme)) {
                    number.erase(0, kTelScheme.size());
                }
                f[size_t(field)] = number;
            }
        }
    };
    const auto isFax = [](const VcardProperty& tel) { return tel.HasType("fax"); };
    // The passes by label must precede the leftover ones. With the labels "work" and "home", a
    // home number followed by a voice number puts the home number in phone 2 and the voice number
    // in phone 1; taking leftovers first would give phone 1 the home number. A second fax fits no
    // phone field and goes to the extras.
    take(kFax, isFax);
    take(kPhone1, [&](const VcardProperty& tel) {
        return !isFax(tel) && IsPhoneOf(tel, labels_.phone1);
    });
    take(kPhone2, [&](const VcardProperty& tel) {
        return !isFax(tel) && IsPhoneOf(tel, labels_.phone2);
    });
    take(kPhone1, [&](const VcardProperty& tel) { return !isFax(tel); });
    take(kPhone2, [&](const VcardProperty& tel) { return !isFax(tel); });
    for (size_t t = 0; t < phones.size(); ++t) {
        if (!used[t]) {
            extras.push_back(size_t(phones[t] - properties.data()));
        }
    }
    // The leftover phones were added at the end; sorting puts the extras back in the order of the
    // vCard.
    std::sort(extras.begin(), extras.end());

    card.Clear();
    card.SetKind(kCardKind);
    for (int field = 1; field <= kFieldCount; ++field) {
        std::string& text = f[size_t(field)];
        // A text of exactly the limit still passes. Empty fields are not set, which FieldText
        // reads as empty.
        if (text.size() > vel::HostDatabaseFile::kMaxFieldBytes) {
            error = "line " + std::to_string(entry.line) + ": a field of the vCard is longer than 1 MiB";
            return false;
        }
        if (!text.empty()) {
            card.Set(FieldTag(field), text);
        }
    }
    if (checked) {
        // Write accepts the mark only as two bytes with a value other than 0.
        uint8_t one[2];
        vel::StoreLE16(one, 1);
        card.Set(kCheckedTag, std::string_view(reinterpret_cast<const char*>(one), 2));
    }
    if (!extras.empty()) {
        std::string kept;
        for (const size_t i : extras) {
            VcardProperty property = properties[i];
            property.line = 0;
            Append(kept, VcardWriter::Line(property), "\r\n");
            // Checked after each line, so that the text stops growing soon after it passes the
            // limit.
            if (kept.size() > vel::HostDatabaseFile::kMaxFieldBytes) {
                error = "line " + std::to_string(entry.line) +
                        ": the vCard holds more than 1 MiB that no field of a card takes";
                return false;
            }
        }
        card.Set(kVcardExtrasTag, kept);
    }
    return true;
}

}  // namespace names
