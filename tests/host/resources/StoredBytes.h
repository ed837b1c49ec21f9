#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "velcore/ResourceModule.h"

namespace vel::test {

using Bytes = std::vector<uint8_t>;

// Bytes written as a list of values, with strings spelled as text.
class ByteList {
public:
    ByteList& operator()(std::initializer_list<int> values) {
        for (int value : values) {
            bytes_.push_back(uint8_t(value));
        }
        return *this;
    }
    ByteList& operator()(std::string_view text) {
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        return *this;
    }
    const Bytes& Get() const { return bytes_; }

private:
    Bytes bytes_;
};

// Every proper prefix of a valid encoding is refused. Each prefix is a buffer of its
// own, so that the sanitizers see any read beyond it.
template <typename Format>
void ExpectEveryPrefixRefused(const Bytes& valid) {
    for (size_t length = 0; length < valid.size(); ++length) {
        const Bytes prefix(valid.begin(), valid.begin() + ptrdiff_t(length));
        EXPECT_FALSE(Format::Parse(ResourceBytes(prefix))) << "prefix of " << length << " bytes";
    }
}

// A byte past the end of a valid encoding is refused too: nothing may be left over.
template <typename Format>
void ExpectTrailingByteRefused(Bytes valid) {
    valid.push_back(0);
    EXPECT_FALSE(Format::Parse(ResourceBytes(valid))) << "trailing byte";
}

}  // namespace vel::test
