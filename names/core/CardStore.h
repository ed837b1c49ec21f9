#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <velcore/HostDatabaseFile.h>
#include <velcore/KindCode.h>

#include "core/SortKey.h"

namespace names {

// The record store of an address book: cards, kept in six sort indexes (SortKey), and
// three settings blocks (the window state, the columns and the list's tab and sort).
// One index is the current one: the order the list shows.
class CardStore : public vel::HostDatabaseFile {
public:
    static constexpr vel::KindCode kKind = vel::MakeKindCode("VNAM");
    // The settings blocks.
    static constexpr int kViewStateBlock = 0;
    static constexpr int kColumnsBlock = 1;
    static constexpr int kListBlock = 2;

    explicit CardStore(std::string path);

    std::string BackupExtension() const override { return ".dbk"; }
    vel::RecordPtr MakeRecord() override;
    void DefineIndexes() override;
    bool BuildKey(int index, const vel::HostRecord& record, std::span<uint8_t> key) override;
    // A card has no text of its own: the copy a synchronization keeps of a card
    // changed in both files says so at the start of its notes, where the card shows it.
    void MarkConflictCopy(vel::RecordData& data) override;

    // The order the list shows: 1-6, a new store starts at first name.
    int CurrentIndex() const { return currentIndex_; }
    void SetCurrentIndex(int index);

    // The sixteen text tags, in field order: what a search looks through.
    static std::vector<vel::FieldTag> TextTags();

    // A new card, committed at once so that it has an id and stands in the indexes;
    // checked when asked.
    vel::RecordPtr NewCard(bool checked = false);
    // The ids of every card in the current order.
    int16_t QueryIds(std::vector<vel::RecordId>& out);
    // The ids of the cards whose keys lie in [low, high] of the current index.
    int16_t QueryIds(vel::KeyBytes low, vel::KeyBytes high, std::vector<vel::RecordId>& out);

private:
    int currentIndex_ = SortKey::kByFirst;
};

}  // namespace names
