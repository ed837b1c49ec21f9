/*
 * Builds a card's one-line summary and its multi-line address text, and tells whether the card
 * holds text. Both texts read their fields through an accessor with the buffer widths below, while
 * the emptiness test looks at the stored data directly. Nothing here changes the card.
 */
#include "core/Card.h"

#include <velcore/RecordAccessor.h>

#include "core/NameIds.h"

namespace names {
namespace {

// The widths of the buffers the texts are read into, terminator included.
constexpr size_t kNameBuffer = 40;
constexpr size_t kPlaceBuffer = 80;
constexpr size_t kAddressBuffer = 250;

}  // namespace

std::string Card::Describe() const {
    const vel::ConstRecordAccessor card(this);
    std::string line = card.GetFieldText(FieldTag(kFirstName), kNameBuffer);
    const std::string last = card.GetFieldText(FieldTag(kLastName), kNameBuffer);
    if (!last.empty()) {
        line += ' ' + last;
    }
    std::string phone = card.GetFieldText(FieldTag(kPhone1), kNameBuffer);
    // The second phone stands in only when the first is empty: Ann Lee with only a phone 2 of 555
    // gives "Ann Lee 555".
    if (phone.empty()) {
        phone = card.GetFieldText(FieldTag(kPhone2), kNameBuffer);
    }
    if (!phone.empty()) {
        line += ' ' + phone;
    }
    return line;
}

std::string Card::DescribeAgain() const {
    const vel::ConstRecordAccessor card(this);
    const auto text = [&](int field, size_t buffer) {
        return card.GetFieldText(FieldTag(field), buffer);
    };
    std::string out;
    const std::string first = text(kFirstName, kNameBuffer);
    const std::string last = text(kLastName, kNameBuffer);
    if (!first.empty()) {
        out += first + ' ';
    }
    if (!last.empty()) {
        out += last;
        // The title is read only under a last name: Ann, Lee and Dr give "Ann Lee, Dr", but
        // without Lee the title is left out.
        const std::string title = text(kTitleField, kPlaceBuffer);
        if (!title.empty()) {
            out += ", " + title;
        }
    }
    out += "\r\n";
    for (const auto& [field, buffer] :
         {std::pair{kCompany, kNameBuffer}, {kAddress1, kAddressBuffer}, {kAddress2, kAddressBuffer}}) {
        const std::string line = text(field, buffer);
        if (!line.empty()) {
            out += line + "\r\n";
        }
    }
    const std::string city = text(kCity, kPlaceBuffer);
    const std::string state = text(kState, kPlaceBuffer);
    if (!city.empty()) {
        out += city + ", ";
    }
    if (!state.empty()) {
        out += state + ' ';
    }
    // This line is ended even when city, state and zip are all empty. Bern with no state and zip
    // 3000 gives "Bern, 3000".
    out += text(kZip, kNameBuffer) + "\r\n";
    const std::string country = text(kCountry, kPlaceBuffer);
    if (!country.empty()) {
        out += country + "\r\n";
    }
    return out;
}

bool Card::IsEmptyExcept(int except) const {
    // Covers tags 0x001E to 0x0F1E, so the check mark (0x101E) and the vCard extras (0x111E) do
    // not count as text. An absent field and an empty one are alike.
    for (int field = 1; field <= kFieldCount; ++field) {
        if (field == except) {
            continue;
        }
        const std::string* text = Data().Find(FieldTag(field));
        if (text != nullptr && !text->empty()) {
            return false;
        }
    }
    return true;
}

}  // namespace names
