#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <velcore/ResourceModule.h>

#include "printing/TemplateItem.h"

namespace vel {
class ProfileFile;
}

namespace names {

// The labels a template's <?...> directives give for the fields whose labels the user
// names: the first phone, the second phone and the custom field.
struct UserLabels {
    std::string phone1 = "Work";
    std::string phone2 = "Home";
    std::string custom = "Custom";
};

// A print template: the lines of section "Field" (line1, line2, ... up to the first
// missing or empty one), each split into items.
//
// A line is literal text with directives between < and >: <+n> and <^n> (numbers),
// <*p>, <*b>, <*i>, <*h> (styles), <@Field Name> (a card's field, case-sensitive),
// <?Label> (a field's label, or the text itself). A backslash makes the next character
// literal, and one at the end of a line stands for itself; <> ends the line.
class PrintTemplate {
public:
    using Line = std::vector<TemplateItem>;

    // The field a directive name after @ stands for, 0 for none.
    static int FieldNamed(std::string_view name);

    // Splits one line into items. On a directive that yields no item, returns false
    // with its text (without the brackets) in badDirective.
    static bool ParseLine(std::string_view line, const vel::ResourceModule* module,
                         const UserLabels& labels, Line& items, std::string& badDirective);

    // Reads the lines of a template file. nullopt when a directive is bad, with its
    // text in badDirective.
    static std::optional<PrintTemplate> Read(const vel::ProfileFile& file,
                                             const vel::ResourceModule* module,
                                             const UserLabels& labels,
                                             std::string& badDirective);

    const std::vector<Line>& Lines() const { return lines_; }
    void AddLine(Line line) { lines_.push_back(std::move(line)); }

private:
    std::vector<Line> lines_;
};

}  // namespace names
