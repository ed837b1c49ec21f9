#pragma once

#include <string>

#include <velcore/HostRecord.h>

namespace names {

// The letter a card files under in a sort order (the sort field, a CardField): the
// first character of the sort field, else of the fields that stand in for it, else
// "A"; a space for the zip order. Always one whole UTF-8 character, a-z upper-cased.
std::string HeaderLetter(const vel::HostRecord& card, int sortField);

}  // namespace names
