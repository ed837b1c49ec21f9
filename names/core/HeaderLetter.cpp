/*
 * Finds a card's heading letter by trying a list of fields in turn, the sort field first, and
 * taking the first character of the first one that has text. The list depends on the sort order,
 * and the zip order reads no field at all.
 */
#include "core/HeaderLetter.h"

#include <algorithm>
#include <initializer_list>

#include <velcore/RecordAccessor.h>
#include <velcore/Utf8.h>

#include "core/NameIds.h"

namespace names {
namespace {

// The buffers the fields are read into: 31 bytes for names, 63 for the company.
constexpr size_t kNameBuffer = 31;
constexpr size_t kCompanyBuffer = 63;

std::string FirstCharacter(const vel::ConstRecordAccessor& card, int field) {
    const std::string text =
        card.GetFieldText(FieldTag(field), field == kCompany ? kCompanyBuffer : kNameBuffer);
    if (text.empty()) {
        return {};
    }
    // The length is that of the whole first character, so a two-byte accented letter is not split.
    // The floor of 1 keeps the result from being empty, which FirstOf would take for a field
    // without text.
    std::string letter = text.substr(0, std::max<size_t>(1, vel::Utf8CharLength(text)));
    // Only a single-byte a-z changes case: m becomes M, while digits, signs and longer characters
    // stay as they are.
    if (letter.size() == 1 && letter[0] >= 'a' && letter[0] <= 'z') {
        letter[0] = char(letter[0] - 'a' + 'A');
    }
    return letter;
}

std::string FirstOf(const vel::ConstRecordAccessor& card, std::initializer_list<int> fields) {
    for (const int field : fields) {
        std::string letter = FirstCharacter(card, field);
        if (!letter.empty()) {
            return letter;
        }
    }
    return "A";
}

}  // namespace

std::string HeaderLetter(const vel::HostRecord& record, int sortField) {
    const vel::ConstRecordAccessor card(&record);
    switch (sortField) {
        case kFirstName:
            return FirstOf(card, {kFirstName, kLastName, kCompany});
        case kLastName:
            return FirstOf(card, {kLastName, kFirstName, kCompany});
        case kCompany:
            // A card with no company but the last name "ng" files under N.
            return FirstOf(card, {kCompany, kLastName, kFirstName});
        case kCity:
            return FirstOf(card, {kCity, kLastName, kFirstName, kCompany});
        case kCustom:
            return FirstOf(card, {kCustom, kLastName, kFirstName, kCompany});
        case kZip:
            return " ";
        default:
            return "A";
    }
}

}  // namespace names
