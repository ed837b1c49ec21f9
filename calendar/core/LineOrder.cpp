/*
 * Reduces each event to a small key and ranks two lines by comparing keys field by field. Compare
 * reports prefix texts as ties, so it is not transitive; Before adds the length test that sorting
 * needs.
 */
#include "core/LineOrder.h"

#include <algorithm>

#include <velcore/Utf8.h>

#include "rules/EventAccessor.h"
#include "rules/EventFields.h"

namespace cal {
namespace {

constexpr size_t kComparedText = 16;

int Sign(int64_t value) {
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

char Folded(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// The texts over the length of the shorter one.
int CompareTexts(std::string_view a, std::string_view b) {
    const size_t length = std::min(a.size(), b.size());
    for (size_t i = 0; i < length; ++i) {
        const int diff = int(uint8_t(Folded(a[i]))) - int(uint8_t(Folded(b[i])));
        if (diff != 0) {
            return Sign(diff);
        }
    }
    return 0;
}

}  // namespace

LineOrder::Key LineOrder::KeyOf(const vel::RecordPtr& event) {
    const EventAccessor fields(event);
    Key key;
    key.banner = fields.Kind() == kBannerEvent;
    key.timed = fields.IsTimed();
    key.timeOfDay = vel::TimeOfDay(fields.Start());
    if (const std::string* text = event->Data().Find(vel::kTextTag)) {
        // Cutting here also caps Before: texts that differ only past the cut stay tied.
        key.text = std::string_view(*text).substr(0, vel::Utf8PrefixLength(*text, kComparedText));
    }
    return key;
}

int LineOrder::Compare(const Key& a, const Key& b) {
    if (a.banner != b.banner) {
        return a.banner ? -1 : 1;
    }
    if (a.banner) {
        // Widened to signed 64 bits first, since an earlier minus a later unsigned time would wrap
        // to a large positive number.
        return Sign(int64_t(a.timeOfDay) - int64_t(b.timeOfDay));
    }
    if (a.timed != b.timed) {
        return a.timed ? 1 : -1;
    }
    if (a.timed && a.timeOfDay != b.timeOfDay) {
        return a.timeOfDay > b.timeOfDay ? 1 : -1;
    }
    return CompareTexts(a.text, b.text);
}

bool LineOrder::Before(const Key& a, const Key& b) {
    const int order = Compare(a, b);
    if (order != 0) {
        return order < 0;
    }
    // "Lunch" and "lunch with Ann" tie over five letters, so the shorter goes first; tied banners
    // stay equal.
    return !a.banner && a.text.size() < b.text.size();
}

}  // namespace cal
