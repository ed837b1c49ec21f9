#pragma once

#include <cstdint>

#include <velcore/RecordData.h>

// The ids of the names' resources, as names.rc names them: strings, menus, windows,
// layouts and pictures.
#include "NamesResources.h"

namespace names {

// The record kind of a card.
inline constexpr int16_t kCardKind = 3000;

// Card fields are numbered 1 to 16 (CardField); their tags are (n - 1) * 256 + 30.
inline constexpr int kFieldCount = 16;
inline constexpr vel::FieldTag kCardGroup = 0x1E;
constexpr vel::FieldTag FieldTag(int field) {
    return vel::FieldTag(((field - 1) << 8) | kCardGroup);
}
inline constexpr vel::FieldTag kCheckedTag = 0x101E;
// What a card read from a vCard held that no field of the card takes (e-mail,
// birthday, a third phone, a photo, unknown X- properties...): text, one vCard 4.0
// content line (unfolded, with its parameters) per line, lines separated by CR LF.
// Absent on cards that never came from a vCard; written back when the card is
// exported as one. It is no text field: the card's emptiness, its search and the
// exchange columns do not see it.
inline constexpr vel::FieldTag kVcardExtrasTag = 0x111E;

// The fields by name.
enum CardField : int {
    kNoField = 0,
    kSalutation = 1,
    kFirstName = 2,
    kLastName = 3,
    kTitleField = 4,
    kCompany = 5,
    kAddress1 = 6,
    kAddress2 = 7,
    kCity = 8,
    kState = 9,
    kZip = 10,
    kCountry = 11,
    kPhone1 = 12,
    kPhone2 = 13,
    kFax = 14,
    kCustom = 15,
    kNotes = 16
};

constexpr bool IsCardField(int field) {
    return field >= 1 && field <= kFieldCount;
}

// The longest label a user may give a field (the label buffers hold 34 bytes).
inline constexpr int kMaxLabelLength = 33;

}  // namespace names
