/*
 * Feeds the host's exporter from a list of cards read once, in the constructor, in the sort order
 * current at that moment. SelectLine must come before WriteColumn, which turns an exchange column
 * into a card field and returns its text.
 */
#include "core/CardExporter.h"

#include <velcore/RecordAccessor.h>

#include "core/CardImportReader.h"
#include "core/CardStore.h"
#include "core/NameIds.h"
#include "core/SortKey.h"

namespace names {

CardExporter::CardExporter(CardStore& store) {
    const int index = store.CurrentIndex();
    status_ = store.QueryRange(SortKey::Bytes{}, SortKey::Highest(index), index, cards_);
}

void CardExporter::SelectLine(size_t record, size_t) {
    // Borrowed from cards_, which keeps the record alive.
    card_ = cards_[record].get();
}

std::string CardExporter::WriteColumn(int column) {
    if (column < 0 || column >= CardImportReader::kColumnCount) {
        return {};
    }
    const int field = CardImportReader::kColumnFields[size_t(column)];
    return vel::ConstRecordAccessor(card_).GetFieldText(FieldTag(field));
}

int16_t CardExporter::WriteText(std::string& text) {
    text.clear();
    return 0;
}

}  // namespace names
