// velcore-names FILE export OUT.vcf and import IN.vcf: the address book as vCards.
#include "cli/NamesTool.h"

#include <velcore/ErrorCodes.h>

#include "core/CardStore.h"
#include "core/NameIds.h"
#include "vcard/VcardExchange.h"

namespace names {
namespace {

// The labels the user set in velcore's preferences, as the exchange files read them.
CardVcard::Labels VcardLabels(const CardImportReader::Labels& labels) {
    return {labels.phone1, labels.phone2, labels.custom};
}

}  // namespace

// Tells a vCard file by its ending, and just when it is the single word given; with further words
// the answer is false. Case does not matter, so Friends.VCF counts. The letters A to Z are lowered
// by hand, which keeps the result independent of the locale.
bool NamesTool::IsVcardPath(const std::vector<std::string>& words) {
    if (words.size() != 1) {
        return false;
    }
    std::string name = words[0];
    for (char& c : name) {
        c = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
    return name.ends_with(".vcf") || name.ends_with(".vcard");
}

// Opens the address book for reading and closes it before the outcome is reported. A failed export
// is refused under the target's name, as the address book has been opened by then.
int NamesTool::ExportVcard(const std::string& path, const std::string& target) {
    CardStore store(path);
    if (const int status = Open(store, false, false); status != kDone) {
        return status;
    }
    const VcardExchange::Outcome outcome = 
        VcardExchange(CardVcard(VcardLabels(Labels()))).Export(store, target);
    store.CloseDatabaseFile();
    if (outcome.status != 0) {
        return Refuse(target, outcome.status);
    }
    std::fprintf(out_, "%zu cards written\n", outcome.cards);
    return kDone;
}

// Opens the address book for writing and makes it when it is absent, so an import can start a new
// one.
int NamesTool::ImportVcard(const std::string& path, const std::string& source) {
    CardStore store(path);
    if (const int status = Open(store, true, true); status != kDone) {
        return status;
    }
    const VcardExchange::Outcome outcome = 
        VcardExchange(CardVcard(VcardLabels(Labels()))).Import(store, source);
    store.CloseDatabaseFile();
    // A source that is not sound vCard text has its own branch because outcome.error holds the
    // details, which a status alone could not give.
    if (outcome.status == vel::kErrBadExchangeFile) {
        std::fprintf(err_, "velcore-names: %s cannot be imported: %s; nothing was imported\n",
                     source.c_str(), outcome.error.c_str());
        return kBadFile;
    }
    if (outcome.status != 0) {
        // The source when it could not be read, else the address book.
        const bool sourceFault = outcome.status == vel::kErrFileNotFound ||
                                 outcome.status == vel::kErrIsFolder;
        std::fprintf(err_, "velcore-names: nothing was imported\n");
        return Refuse(sourceFault ? source : path, outcome.status);
    }
    std::fprintf(out_, "%zu cards imported\n", outcome.cards);
    return kDone;
}

}  // namespace names
