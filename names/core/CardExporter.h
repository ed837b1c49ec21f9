#pragma once

#include <cstdint>
#include <string>

#include <velcore/HostDatabaseFile.h>
#include <velcore/HostExporter.h>

namespace names {

class CardStore;

// The address book's export: every card in the store's current sort order, one line
// each, its fields in the exchange order (CardImportReader's columns); an empty
// field is an empty value.
class CardExporter : public vel::HostExporter {
public:
    // Reads the cards of store; 0 or the store's error code in Status().
    explicit CardExporter(CardStore& store);

    int16_t Status() const { return status_; }

    size_t RecordCount() override { return cards_.size(); }
    size_t LineCount(size_t) override { return 1; }
    void SelectLine(size_t record, size_t line) override;
    std::string WriteColumn(int column) override;
    int16_t WriteText(std::string& text) override;

private:
    vel::RecordList cards_;
    int16_t status_ = 0;
    const vel::HostRecord* card_ = nullptr;
};

}  // namespace names
