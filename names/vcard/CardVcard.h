#pragma once

#include <string>
#include <string_view>

#include <velcore/RecordData.h>

#include "vcard/VcardEntry.h"

namespace names {

class VcardWriter;

// A card as a vCard and back: N (last name, first name, salutation), FN, ORG, TITLE,
// ADR (both address lines, city, state, zip, country), TEL for both phones with the
// TYPE their labels name and for the fax (TYPE=fax), NOTE, X-VELCORE-CUSTOM for the
// custom field with its label, and X-VELCORE-CHECKED for the check mark. What a
// vCard holds beyond that stays with the card (kVcardExtrasTag) and is written back.
class CardVcard {
public:
    // The user's labels of the two phones and the custom field.
    struct Labels {
        std::string phone1 = "Work";
        std::string phone2 = "Home";
        std::string custom = "Custom";
    };

    explicit CardVcard(Labels labels) : labels_(std::move(labels)) {}

    // The card's vCard, BEGIN:VCARD to END:VCARD.
    void Write(const vel::RecordData& card, VcardWriter& out) const;
    // The card of a vCard: kind, fields, check mark and what no field takes. False,
    // with why, when the card could not hold it.
    bool Read(const VcardEntry& entry, vel::RecordData& card, std::string& error) const;

    // The TEL type a phone label stands for ("Work" work, "Mobile" cell); empty for
    // a label that names none.
    static std::string PhoneType(std::string_view label);

private:
    bool IsPhoneOf(const VcardProperty& tel, const std::string& label) const;

    Labels labels_;
};

}  // namespace names
