#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "vcard/CardVcard.h"
#include "vcard/VcardReader.h"

namespace names {

class CardStore;

// An address book's cards to and from a vCard file. An import reads the whole file
// first and adds its cards in one transaction: a file that cannot be read adds
// nothing. An export writes every card in the store's current order into a new file
// that takes the old one's place only once it is whole.
class VcardExchange {
public:
    struct Outcome {
        // 0, kErrBadExchangeFile (error says where and why), or the error of the
        // file or the store.
        int16_t status = 0;
        std::string error;
        size_t cards = 0;
    };

    explicit VcardExchange(CardVcard mapping, VcardReader::Limits limits = {})
        : mapping_(std::move(mapping)), limits_(limits) {}

    Outcome Import(CardStore& store, const std::string& path) const;
    Outcome Export(CardStore& store, const std::string& path) const;

    // The cards of a vCard text, without a store; kErrBadExchangeFile when it cannot
    // be read.
    Outcome Parse(std::string_view text, std::vector<vel::RecordData>& cards) const;

private:
    CardVcard mapping_;
    VcardReader::Limits limits_;
};

}  // namespace names
