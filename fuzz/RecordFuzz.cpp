// libFuzzer entry for the record decoder: the bytes of one stored record. A record
// that decodes encodes to bytes that decode to the same record, and those bytes are
// its one encoding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "velcore/RecordData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using vel::fuzz::Expect;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto record = vel::RecordData::Decode(bytes);
    if (!record) {
        return 0;
    }
    const std::string encoded = record->Encode();
    const auto again = vel::RecordData::Decode(encoded);
    Expect(again.has_value(), "record", "an encoded record decodes");
    Expect(*again == *record, "record", "a record survives encoding");
    Expect(again->Encode() == encoded, "record", "encoding is stable");
    return 0;
}
