#include "velcore/HostRecord.h"

#include <algorithm>

#include "store/StoreImpl.h"

namespace vel {

HostRecord::~HostRecord() {
    // The store keeps plain pointers to its live records; take this one out first.
    if (store_ != nullptr) {
        StoreImpl::RecordGone(*this);
    }
}

std::string HostRecord::Describe() const {
    const std::string* text = data_.Find(kTextTag);
    if (text == nullptr) {
        return {};
    }
    const size_t end = text->find_first_of("\r\n");
    return text->substr(0, end);
}

std::string HostRecord::DescribeAgain() const {
    return Describe();
}

bool HostRecord::IsEmpty() const {
    return std::all_of(data_.Fields().begin(), data_.Fields().end(),
                       [](const RecordData::Field& field) { return field.first == kKindTag; });
}

}  // namespace vel
