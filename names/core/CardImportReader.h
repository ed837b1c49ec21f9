#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <velcore/Exchange.h>
#include <velcore/HostImportReader.h>
#include <velcore/HostRecord.h>
#include <velcore/ResourceModule.h>

namespace names {

class CardStore;

// The address book's import: a line becomes a card (kind 3000). Each value goes to
// the card field its column is mapped to; a field that already has text takes the
// value after one space, so several columns mapped to one field join. Empty values
// are passed over, and a line of nothing but empty values still makes a card.
class CardImportReader : public vel::HostImportReader {
public:
    // The sixteen exchange columns, in their order, and the card field of each.
    static constexpr int kColumnCount = 16;
    static const std::array<int, kColumnCount> kColumnFields;

    // The user's labels of the three fields they name, which name those columns.
    struct Labels {
        std::string phone1;
        std::string phone2;
        std::string custom;
    };
    // The columns' exchange names: strings 5501-5516 of module, the labelled three
    // (columns 12, 14 and 16) by the labels.
    static std::vector<std::string> ColumnNames(const vel::ResourceModule* module,
                                                const Labels& labels);
    // The names as the host's exchange takes them: no text column, and columns that
    // may share a field.
    static vel::ExchangeFields Fields(const vel::ResourceModule* module, const Labels& labels);

    explicit CardImportReader(CardStore& store) : store_(store) {}

    void BeginRecord() override;
    void ReadText(std::string_view text) override;
    void ReadColumn(int column, std::string_view field) override;
    int16_t EndRecord() override;

private:
    CardStore& store_;
    // The card's fields as read so far, written into the record at its end.
    std::array<std::string, kColumnCount + 1> texts_;
    // The fields of the card being made, kept from line to line: a field is
    // overwritten in place, so a large import allocates for the record alone.
    vel::RecordData card_;
};

}  // namespace names
