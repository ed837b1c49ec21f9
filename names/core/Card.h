#pragma once

#include <string>

#include <velcore/HostRecord.h>

namespace names {

// The record class of address books: one address card, sixteen text fields and a
// check mark (NameIds.h).
class Card : public vel::HostRecord {
public:
    // The one-line text: the first name, the last name and the first phone that has
    // a number, each after one space but the first.
    std::string Describe() const override;
    // The address text, lines ended by CR LF: the name (with the title after the last
    // name), company, both address lines, "city, state zip" and the country.
    std::string DescribeAgain() const override;
    // A card without text; its check mark does not count.
    bool IsEmpty() const override { return IsEmptyExcept(-1); }
    // True when no text field but except (1-16; -1 for none) holds text.
    bool IsEmptyExcept(int except) const;
};

}  // namespace names
