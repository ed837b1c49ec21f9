/*
 * Supplies the host's database with what is particular to cards: the record class, the sort
 * indexes and their keys. It also holds the current index, which the id queries here and the
 * exporter follow, so changing it alters the order of later reads but no stored card.
 */
#include "core/CardStore.h"

#include <algorithm>

#include <velcore/RecordAccessor.h>

#include "core/Card.h"
#include "core/NameIds.h"

namespace names {

CardStore::CardStore(std::string path) : vel::HostDatabaseFile(std::move(path), kKind) {}

vel::RecordPtr CardStore::MakeRecord() {
    return std::make_shared<Card>();
}

void CardStore::DefineIndexes() {
    for (int index = 1; index <= SortKey::kIndexCount; ++index) {
        DefineIndex(SortKey::kLength);
    }
}

bool CardStore::BuildKey(int index, const vel::HostRecord& record, std::span<uint8_t> key) {
    const SortKey::Bytes bytes = SortKey::Build(index, record);
    // The copy does not check for room: key must be at least as long as SortKey::Bytes.
    std::copy(bytes.begin(), bytes.end(), key.begin());
    return true;
}

void CardStore::SetCurrentIndex(int index) {
    // A number outside the range is ignored and the order stays as it was.
    if (index >= 1 && index <= SortKey::kIndexCount) {
        currentIndex_ = index;
    }
}

std::vector<vel::FieldTag> CardStore::TextTags() {
    std::vector<vel::FieldTag> tags;
    for (int field = 1; field <= kFieldCount; ++field) {
        tags.push_back(FieldTag(field));
    }
    return tags;
}

vel::RecordPtr CardStore::NewCard(bool checked) {
    vel::RecordAccessor card(NewRecord());
    // Kind and check mark are set before the commit, so the record is committed with both in
    // place.
    card.SetFieldShort(vel::kKindTag, kCardKind);
    if (checked) {
        card.SetFieldShort(kCheckedTag, 1);
    }
    CommitRecord(*card.Record());
    return card.RecordRef();
}

void CardStore::MarkConflictCopy(vel::RecordData& data) {
    const std::string* notes = data.Find(FieldTag(kNotes));
    // The new text is built in full before Set runs, so notes is no longer read once the field it
    // points to is replaced. "Call back" becomes "Conflict copy: Call back".
    data.Set(FieldTag(kNotes),
             std::string("Conflict copy: ").append(notes != nullptr ? *notes : std::string()));
}

int16_t CardStore::QueryIds(std::vector<vel::RecordId>& out) {
    const SortKey::Bytes low{};
    const SortKey::Bytes high = SortKey::Highest(currentIndex_);
    return QueryIds(low, high, out);
}

int16_t CardStore::QueryIds(vel::KeyBytes low, vel::KeyBytes high,
                            std::vector<vel::RecordId>& out) {
    return QueryRangeIds(low, high, currentIndex_, out);
}

}  // namespace names
