/*
 * Moves cards between a store and a vCard file, in both directions. Import reads the bytes, has
 * Parse turn them into records and only then opens a transaction on the store; Parse runs the
 * reader and then the mapping, so a fault in either ends the import before the store is touched.
 * Export goes from the store's ids through the mapping and a writer into a temporary file that is
 * renamed at the end. Failures come back in Outcome as a status, which may have no text beside it.
 */
#include "vcard/VcardExchange.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <velcore/ErrorCodes.h>
#include <velcore/ErrorFrame.h>
#include <velcore/FileBytes.h>

#include "core/CardStore.h"
#include "vcard/VcardWriter.h"

namespace names {
namespace {

// The file's bytes, refused past limit before any is read.
int16_t ReadFile(const std::string& path, size_t limit, std::string& bytes, std::string& error) {
    const int16_t status = vel::ReadFileBytes(path, bytes, limit);
    // Only the size error gets a text and becomes kErrBadExchangeFile; other codes pass through
    // with error untouched. The shift turns bytes into whole MiB, so a limit of 64 << 20 is told
    // as 64.
    if (status == vel::kErrFieldTooLarge) {
        error = "the file is larger than " + std::to_string(limit >> 20) + " MiB";
        return vel::kErrBadExchangeFile;
    }
    return status;
}

}  // namespace

VcardExchange::Outcome VcardExchange::Parse(std::string_view text,
                                            std::vector<vel::RecordData>& cards) const {
    Outcome outcome;
    VcardReader::Result read = VcardReader::Read(text, limits_);
    if (!read.error.empty()) {
        outcome.status = vel::kErrBadExchangeFile;
        outcome.error = std::move(read.error);
        return outcome;
    }
    // Cleared only once the text has been read: a reader fault leaves the caller's vector as it
    // was, a mapping fault below leaves it empty.
    cards.clear();
    cards.reserve(read.entries.size());
    for (const VcardEntry& entry : read.entries) {
        vel::RecordData card;
        if (!mapping_.Read(entry, card, outcome.error)) {
            cards.clear();
            outcome.status = vel::kErrBadExchangeFile;
            return outcome;
        }
        cards.push_back(std::move(card));
    }
    outcome.cards = cards.size();
    return outcome;
}

VcardExchange::Outcome VcardExchange::Import(CardStore& store, const std::string& path) const {
    Outcome outcome;
    std::string bytes;
    if (const int16_t status = ReadFile(path, limits_.maxFileBytes, bytes, outcome.error);
        status != 0) {
        outcome.status = status;
        return outcome;
    }
    std::vector<vel::RecordData> cards;
    // Replaces the whole outcome, so cards now holds the number parsed; the failure branch below
    // sets it back to 0 because nothing was added.
    outcome = Parse(bytes, cards);
    if (outcome.status != 0) {
        return outcome;
    }
    bytes = {};
    // One transaction: an import that stops half way leaves nothing of itself.
    const bool failed = vel::Guarded(nullptr, [&] {
        vel::StoreUpdate update(store);
        if (update.Status() != 0) {
            vel::RaiseError(update.Status(), nullptr, store.Path());
        }
        for (const vel::RecordData& card : cards) {
            const vel::RecordPtr record = store.NewRecord(card);
            store.CommitRecord(*record);
        }
        if (const int16_t ended = update.End(); ended != 0) {
            vel::RaiseError(ended, nullptr, store.Path());
        }
    });
    if (failed) {
        // The pending code has to be fetched before it is cleared.
        outcome.status = vel::PendingError();
        outcome.cards = 0;
        vel::ClearPendingError();
    }
    return outcome;
}

VcardExchange::Outcome VcardExchange::Export(CardStore& store, const std::string& path) const {
    Outcome outcome;
    std::vector<vel::RecordId> ids;
    if (const int16_t status = store.QueryIds(ids); status != 0) {
        outcome.status = status;
        return outcome;
    }
    // Written beside the file and put in its place when whole, so that a failed
    // export never leaves half of a file the user had.
    const std::string partial = path + ".partial";
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    if (!out) {
        outcome.status = vel::ErrorCodeOf(partial, errno);
        return outcome;
    }
    // Addresses and phone numbers are the user's alone, as the address book is.
    std::error_code code;
    std::filesystem::permissions(partial,
                                 std::filesystem::perms::owner_read |
                                     std::filesystem::perms::owner_write,
                                 code);
    VcardWriter writer;
    for (const vel::RecordId id : ids) {
        const vel::RecordPtr card = store.FindRecordById(id);
        if (!card) {
            continue;  // a card whose bytes cannot be read stays where it is
        }
        mapping_.Write(card->Data(), writer);
        ++outcome.cards;
        // Past 64 KiB (1 << 16) the text goes to disk, so memory stays near that size plus one
        // card however large the book is. This relies on Take leaving the writer empty; otherwise
        // text would be written twice.
        if (writer.Text().size() > (size_t(1) << 16)) {
            const std::string chunk = writer.Take();
            out.write(chunk.data(), std::streamsize(chunk.size()));
        }
    }
    const std::string rest = writer.Take();
    out.write(rest.data(), std::streamsize(rest.size()));
    out.flush();
    // Stream errors stick, so one test after the flush covers the writes before it. Closing can
    // still fail by itself, hence the second test below.
    const bool written = bool(out);
    out.close();
    if (!written || out.fail()) {
        std::filesystem::remove(partial, code);
        outcome.status = vel::kErrIo;
        outcome.cards = 0;
        return outcome;
    }
    std::filesystem::rename(partial, path, code);
    if (code) {
        // A separate code for the clean-up, so that code still holds the rename's error when it is
        // translated below.
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        outcome.status = vel::ErrorCodeOf(path, code.value());
        outcome.cards = 0;
    }
    return outcome;
}

}  // namespace names
