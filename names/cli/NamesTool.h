#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include <velcore/HostRecord.h>
#include <velcore/cli/RecordFileTool.h>
#include <velcore/ResourceModule.h>

#include "core/CardImportReader.h"
#include "vcard/CardVcard.h"

namespace names {

class CardStore;

// velcore-names: adds cards to an address book, lists them in a sort order (all, the
// checked ones, those holding a text or filed under a letter), checks a card and
// unchecks them all, with the plug-in's own store and keys. It never writes a file it
// only reads, and refuses a file that is not a sound address book.
class NamesTool : public vel::cli::RecordFileTool {
public:
    NamesTool(std::FILE* out, std::FILE* err);
    ~NamesTool();

    // args are the words after the program's name.
    int Run(const std::vector<std::string>& args);

private:
    int Add(const std::string& path, const std::vector<std::string>& words);
    int List(const std::string& path, const std::vector<std::string>& words);
    int Check(const std::string& path, const std::vector<std::string>& words);
    int UncheckAll(const std::string& path, const std::vector<std::string>& words);
    // NamesToolRecords.cpp: one card by its id, and the lines a card is printed as.
    int Delete(const std::string& path, const std::vector<std::string>& words);
    int Edit(const std::string& path, const std::vector<std::string>& words);
    int Show(const std::string& path, const std::vector<std::string>& words);
    // The card's list line: tab-separated, or its JSON object.
    void PrintCard(vel::RecordId id, const vel::HostRecord& card, bool json);
    // Reads "ID" into id; false after saying why.
    bool ReadCardId(const std::string& word, vel::RecordId& id);
    // Opens path and finds card id; kDone with card set, or the status after saying
    // why ("no card has the id 12").
    int FindCard(CardStore& store, bool forWriting, vel::RecordId id, vel::RecordPtr& card);
    // The FIELD=VALUE words of add and edit: the field (1-16) and its text, or false
    // after saying why.
    bool ReadFields(const std::vector<std::string>& words,
                    std::vector<std::pair<int, std::string>>& fields);
    // print and --list-templates (NamesToolPrint.cpp).
    int Print(const std::string& path, const std::vector<std::string>& words);
    int ListTemplates();
    // Exchange files and synchronization (NamesToolExchange.cpp).
    int Export(const std::string& path, const std::vector<std::string>& words);
    int Import(const std::string& path, const std::vector<std::string>& words);
    int Sync(const std::string& path, const std::vector<std::string>& words);
    // The user's labels of the phones and the custom field, from the preferences.
    CardImportReader::Labels Labels() const;
    // The cards as vCards (NamesToolVcard.cpp).
    static bool IsVcardPath(const std::vector<std::string>& words);
    int ExportVcard(const std::string& path, const std::string& target);
    int ImportVcard(const std::string& path, const std::string& source);
    // The field (1-16) a card label names, without regard to case; 0 for none.
    int FieldNamed(const std::string& label) const;

    void PrintHelp();

    vel::ResourceModule* module_ = nullptr;
};

}  // namespace names
