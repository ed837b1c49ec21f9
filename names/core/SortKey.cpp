#include "core/SortKey.h"

#include <algorithm>

#include "core/NameIds.h"

namespace names {
namespace {

struct IndexRule {
    int primary;
    int primaryLength;
    // The secondary part: the first of these fields that is not empty.
    int secondary[3];
};

// By index number, 1-based.
constexpr IndexRule kRules[SortKey::kIndexCount + 1] = {
    {},
    {kLastName, 8, {kFirstName, kCompany, kNoField}},
    {kFirstName, 6, {kLastName, kCompany, kNoField}},
    {kCompany, 8, {kLastName, kFirstName, kNoField}},
    {kCity, 8, {kLastName, kFirstName, kCompany}},
    {kZip, 8, {kLastName, kFirstName, kCompany}},
    {kCustom, 8, {kLastName, kFirstName, kCompany}},
};

const IndexRule& RuleOf(int index) {
    return kRules[index >= 1 && index <= SortKey::kIndexCount ? index : SortKey::kByFirst];
}

// Writes length bytes of text, upper-cased (a-z only), NUL once the text ends.
size_t Pack(SortKey::Bytes& key, size_t at, std::string_view text, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        uint8_t byte = i < text.size() ? uint8_t(text[i]) : 0;
        if (byte >= 'a' && byte <= 'z') {
            byte = uint8_t(byte - 'a' + 'A');
        }
        key[at + i] = byte;
    }
    return at + length;
}

}  // namespace

SortKey::Bytes SortKey::FromTexts(int index, std::string_view primary,
                                  std::string_view secondary, vel::RecordId id) {
    const size_t length = size_t(RuleOf(index).primaryLength);
    Bytes key{};
    size_t at = 0;
    if (!primary.empty()) {
        at = Pack(key, at, primary, length);
    }
    if (!secondary.empty()) {
        Pack(key, at, secondary, kTextLength - length);
    }
    key[12] = uint8_t(id >> 24);
    key[13] = uint8_t(id >> 16);
    key[14] = uint8_t(id >> 8);
    key[15] = uint8_t(id);
    return key;
}

SortKey::Bytes SortKey::Build(int index, const vel::HostRecord& card) {
    const IndexRule& rule = RuleOf(index);
    // Byte-wise, as the 20-byte buffers held them: a key may end inside a character.
    const auto read = [&](int field) {
        const std::string* text = card.Data().Find(FieldTag(field));
        if (text == nullptr) {
            return std::string_view();
        }
        std::string_view view(*text);
        return view.substr(0, std::min(view.find('\0'), kFieldBuffer - 1));
    };
    std::string_view secondary;
    for (int field : rule.secondary) {
        if (field == kNoField) {
            break;
        }
        secondary = read(field);
        if (!secondary.empty()) {
            break;
        }
    }
    return FromTexts(index, read(rule.primary), secondary, card.Id());
}

SortKey::Bytes SortKey::Highest(int index) {
    // All ones rather than the packed text 0xFF: no key, whatever its id, lies above.
    (void)index;
    Bytes key;
    key.fill(0xFF);
    return key;
}

int SortKey::PrimaryLength(int index) {
    return RuleOf(index).primaryLength;
}

int SortKey::FieldOfIndex(int index) {
    return RuleOf(index).primary;
}

int SortKey::IndexOfField(int field) {
    for (int index = 1; index <= kIndexCount; ++index) {
        if (kRules[index].primary == field) {
            return index;
        }
    }
    return 0;
}

}  // namespace names
