/*
 * Turns the columns of an import line into a committed card. BeginRecord has to come first, then
 * ReadColumn for the values, then EndRecord: the texts gather in texts_ by field number and reach
 * the record only at the end. The export uses the same column table, so both follow one order.
 */
#include "core/CardImportReader.h"

#include "core/CardStore.h"
#include "core/NameIds.h"

namespace names {
namespace {

constexpr int kColumnNameBase = 5500;

}  // namespace

// Company comes before title, fax before the second phone and the notes before the
// custom field: the exchange order, not the card's.
const std::array<int, CardImportReader::kColumnCount> CardImportReader::kColumnFields{
    kSalutation, kFirstName, kLastName, kCompany, kTitleField, kAddress1, kAddress2, kCity,
    kState,      kZip,       kCountry,  kPhone1,  kFax,        kPhone2,   kNotes,    kCustom};

std::vector<std::string> CardImportReader::ColumnNames(const vel::ResourceModule* module,
                                                       const Labels& labels) {
    std::vector<std::string> names;
    for (int column = 0; column < kColumnCount; ++column) {
        // Chosen by field, not by position, so the labels follow their fields if the table is
        // reordered. The other names go by position: company, at index 3, takes string 5504.
        switch (kColumnFields[size_t(column)]) {
            case kPhone1:
                names.push_back(labels.phone1);
                break;
            case kPhone2:
                names.push_back(labels.phone2);
                break;
            case kCustom:
                names.push_back(labels.custom);
                break;
            default:
                names.push_back(vel::LoadResString(module, kColumnNameBase, column + 1));
                break;
        }
    }
    return names;
}

vel::ExchangeFields CardImportReader::Fields(const vel::ResourceModule* module,
                                             const Labels& labels) {
    return vel::ExchangeFields(ColumnNames(module, labels), false, true);
}

void CardImportReader::BeginRecord() {
    // Without this, ReadColumn would join the new line's values to those of the line before.
    for (std::string& text : texts_) {
        text.clear();
    }
}

void CardImportReader::ReadText(std::string_view) {
    // A card has no text of its own; the host offers no text column for it.
}

void CardImportReader::ReadColumn(int column, std::string_view field) {
    if (column < 0 || column >= kColumnCount || field.empty()) {
        return;
    }
    // texts_ is indexed by field number, 1 to 16, so slot 0 stays unused. Column index 12 is the
    // fax and lands in slot 14.
    std::string& text = texts_[size_t(kColumnFields[size_t(column)])];
    if (!text.empty()) {
        text += ' ';
    }
    text += field;
}

int16_t CardImportReader::EndRecord() {
    card_.SetKind(kCardKind);
    for (int field = 1; field <= kFieldCount; ++field) {
        const std::string& text = texts_[size_t(field)];
        if (text.empty()) {
            // card_ still holds the previous line's fields, so an empty one has to be removed or
            // the last card's value would turn up in this one.
            card_.Remove(FieldTag(field));
        } else {
            card_.Set(FieldTag(field), text);
        }
    }
    const vel::RecordPtr card = store_.NewRecord(card_);
    store_.CommitRecord(*card);
    return 1;
}

}  // namespace names
