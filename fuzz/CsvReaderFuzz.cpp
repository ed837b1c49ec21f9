// libFuzzer entry for the exchange-file reader (see fuzz/README.md).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "CsvProperty.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vel::test::CheckCsvInput(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
