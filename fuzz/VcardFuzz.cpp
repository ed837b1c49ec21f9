// libFuzzer entry for the vCard reader (see fuzz/README.md): whatever it reads as
// cards, the writer writes and the reader reads back as the same cards; whatever it
// refuses, it refuses with a message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "vcard/CardVcard.h"
#include "vcard/VcardExchange.h"
#include "vcard/VcardWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const names::VcardExchange exchange{names::CardVcard({})};
    std::vector<vel::RecordData> cards;
    const names::VcardExchange::Outcome read =
        exchange.Parse(std::string_view(reinterpret_cast<const char*>(data), size), cards);
    if (read.status != 0) {
        if (read.error.empty() || !cards.empty()) {
            std::abort();  // refused without saying why, or half read
        }
        return 0;
    }
    names::VcardWriter writer;
    const names::CardVcard mapping({});
    for (const vel::RecordData& card : cards) {
        mapping.Write(card, writer);
    }
    std::vector<vel::RecordData> again;
    if (exchange.Parse(writer.Text(), again).status != 0 || again.size() != cards.size()) {
        std::abort();
    }
    // Written once, a card reads back as itself.
    names::VcardWriter second;
    for (const vel::RecordData& card : again) {
        mapping.Write(card, second);
    }
    if (second.Text() != writer.Text()) {
        std::abort();
    }
    return 0;
}
