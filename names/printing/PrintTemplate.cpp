/*
 * Turns the text lines of a template file into lists of items: literal text, indents, styles and
 * card fields. Read fetches the lines one by one and hands each to ParseLine, which collects
 * literal runs itself and passes the text between brackets to ParseDirective. Labels are resolved
 * to plain text here, while card fields stay as numbers to be filled in for each card. The first
 * bad directive abandons the whole template, and its text travels back through badDirective.
 */
#include "printing/PrintTemplate.h"

#include <array>
#include <charconv>

#include <velcore/ProfileFile.h>

#include "core/NameIds.h"

namespace names {
namespace {

// A template line as a 255-byte buffer receives it.
constexpr size_t kLineBuffer = 256;
// Indents beyond any sheet are kept to this many points.
constexpr int32_t kLargestNumber = 32767;

// The directive names after @, by field number.
constexpr std::array<std::string_view, kFieldCount + 1> kFieldNames = {
    "",        "Salutation", "First Name", "Last Name", "Title",   "Company",
    "Address 1", "Address 2", "City",    "State",     "Zip",     "Country",
    "Phone",   "Phone 2",    "Fax",      "Custom",    "Notes"};

// The label names after ?, and the string each gives (0: a label the user names).
struct LabelName {
    std::string_view name;
    int string;
};
// The phones and the custom field are absent because LabelText answers them from the user's labels
// before it searches here.
constexpr LabelName kLabelNames[] = {
    {"Salutation", 5501}, {"First Name", 5502}, {"Last Name", 5503}, {"Company", 5504},
    {"Title", 5505},      {"Address 1", 5506},  {"Address 2", 5507}, {"City", 5508},
    {"State", 5509},      {"Zip", 5510},        {"Country", 5511},   {"Fax", 5513},
    {"Notes", 5515},
};

// The number after + or ^: blanks, a sign and digits, as far as they go; no digits
// read as 0. It is kept within what a page can hold.
int32_t ReadNumber(std::string_view text) {
    size_t at = text.find_first_not_of(" \t");
    if (at == std::string_view::npos) {
        return 0;
    }
    bool negative = false;
    if (text[at] == '+' || text[at] == '-') {
        negative = text[at] == '-';
        ++at;
    }
    int64_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        // Clamping at every digit keeps the value from overflowing however long the number is:
        // 40000 becomes 32767, and each further digit is clamped to 32767 again. Reading stops at
        // the first other character, so "-12pt" gives -12.
        value = std::min<int64_t>(value * 10 + (text[at] - '0'), kLargestNumber);
    }
    return int32_t(negative ? -value : value);
}

std::string LabelText(std::string_view name, const vel::ResourceModule* module,
                      const UserLabels& labels) {
    if (name == "Phone") {
        return labels.phone1;
    }
    if (name == "Phone 2") {
        return labels.phone2;
    }
    if (name == "Custom") {
        return labels.custom;
    }
    for (const LabelName& label : kLabelNames) {
        if (label.name == name) {
            return vel::LoadResString(module, label.string);
        }
    }
    // An unknown name is no error: <?Hello> prints Hello.
    return std::string(name);
}

// The item a directive's text (without its brackets) gives; false for none.
bool ParseDirective(std::string_view text, const vel::ResourceModule* module,
                    const UserLabels& labels, TemplateItem& item) {
    if (text.empty()) {
        return false;
    }
    const std::string_view rest = text.substr(1);
    switch (text[0]) {
        case '+':
            item.kind = TemplateItem::kIndent;
            item.number = ReadNumber(rest);
            return true;
        case '^':
            item.kind = TemplateItem::kVertical;
            item.number = ReadNumber(rest);
            return true;
        case '*':
            // Exactly one letter must follow the star, so <*> and <*bi> are both bad directives.
            if (rest.size() != 1) {
                return false;
            }
            switch (rest[0]) {
                case 'p':
                    item.kind = TemplateItem::kPlain;
                    return true;
                case 'b':
                    item.kind = TemplateItem::kBold;
                    return true;
                case 'i':
                    item.kind = TemplateItem::kItalic;
                    return true;
                case 'h':
                    item.kind = TemplateItem::kHeading;
                    return true;
                default:
                    return false;
            }
        case '@': {
            // The name must match the table exactly, so <@first name> or a stray blank is a bad
            // directive.
            const int field = PrintTemplate::FieldNamed(rest);
            if (field == 0) {
                return false;
            }
            item.kind = TemplateItem::kField;
            item.field = uint8_t(field);
            return true;
        }
        case '?':
            item.kind = TemplateItem::kText;
            item.text = LabelText(rest, module, labels);
            return true;
        default:
            return false;
    }
}

}  // namespace

int PrintTemplate::FieldNamed(std::string_view name) {
    // Starts at 1 to pass over the empty entry at index 0, which leaves 0 free to mean no field.
    for (int field = 1; field <= kFieldCount; ++field) {
        if (kFieldNames[size_t(field)] == name) {
            return field;
        }
    }
    return 0;
}

bool PrintTemplate::ParseLine(std::string_view line, const vel::ResourceModule* module,
                              const UserLabels& labels, Line& items,
                              std::string& badDirective) {
    items.clear();
    size_t at = 0;
    while (at < line.size()) {
        if (line[at] != '<') {
            TemplateItem literal;
            literal.kind = TemplateItem::kText;
            // The first character is known not to be a bracket, so every pass consumes something
            // and the outer loop always advances. The line a\<b yields the single literal a<b,
            // since the escaped bracket is added without being tested.
            while (at < line.size() && line[at] != '<') {
                // A backslash makes the next character literal; a last one stands
                // for itself.
                if (line[at] == '\\' && at + 1 < line.size()) {
                    ++at;
                }
                literal.text += line[at++];
            }
            items.push_back(std::move(literal));
            continue;
        }
        const size_t close = line.find('>', at + 1);
        // A directive without its closing bracket runs to the end of the line. A backslash has no
        // effect inside the brackets.
        const size_t end = close == std::string_view::npos ? line.size() : close;
        const std::string_view text = line.substr(at + 1, end - at - 1);
        // Only a closed, empty pair ends the line, and the items found so far are kept. A lone <
        // at the end of the line goes on to ParseDirective, which rejects the empty text.
        if (text.empty() && close != std::string_view::npos) {
            // <> ends the line.
            return true;
        }
        TemplateItem item;
        if (!ParseDirective(text, module, labels, item)) {
            badDirective = std::string(text);
            // Nothing of a bad line is handed back, not even the items before the directive.
            items.clear();
            return false;
        }
        items.push_back(std::move(item));
        at = close == std::string_view::npos ? line.size() : close + 1;
    }
    return true;
}

std::optional<PrintTemplate> PrintTemplate::Read(const vel::ProfileFile& file,
                                                 const vel::ResourceModule* module,
                                                 const UserLabels& labels,
                                                 std::string& badDirective) {
    PrintTemplate result;
    for (int n = 1;; ++n) {
        const std::string line =
            file.ReadProfileString("Field", "line" + std::to_string(n), "", kLineBuffer);
        // A gap in the numbering ends the template: with line1 and line3 but no line2, only line1
        // is read. A blank printed line is therefore written as <>, which is not empty here but
        // adds a line without items. A file with no lines at all still gives a valid, empty
        // template.
        if (line.empty()) {
            break;
        }
        Line items;
        if (!ParseLine(line, module, labels, items, badDirective)) {
            return std::nullopt;
        }
        result.AddLine(std::move(items));
    }
    return result;
}

}  // namespace names
