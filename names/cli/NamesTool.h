#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include <velcore/ResourceModule.h>

namespace names {

class CardStore;

// velcore-names: adds cards to an address book, lists them in a sort order (all, the
// checked ones, those holding a text or filed under a letter), checks a card and
// unchecks them all, with the plug-in's own store and keys. It never writes a file it
// only reads, and refuses a file that is not a sound address book.
class NamesTool {
public:
    // Exit statuses, as velcore-cal's.
    static constexpr int kDone = 0;
    static constexpr int kBadArguments = 1;
    static constexpr int kBadFile = 2;

    NamesTool(std::FILE* out, std::FILE* err);
    ~NamesTool();
    NamesTool(const NamesTool&) = delete;
    NamesTool& operator=(const NamesTool&) = delete;

    // args are the words after the program's name.
    int Run(const std::vector<std::string>& args);

private:
    int Add(const std::string& path, const std::vector<std::string>& words);
    int List(const std::string& path, const std::vector<std::string>& words);
    int Check(const std::string& path, const std::vector<std::string>& words);
    int UncheckAll(const std::string& path, const std::vector<std::string>& words);
    // print and --list-templates (NamesToolPrint.cpp).
    int Print(const std::string& path, const std::vector<std::string>& words);
    int ListTemplates();
    // The field (1-16) a card label names, without regard to case; 0 for none.
    int FieldNamed(const std::string& label) const;

    int Open(CardStore& store, bool forWriting, bool createMissing);
    int Refuse(const std::string& path, int16_t code);
    int BadArguments(const std::string& message);
    int Failed(const std::string& path);
    void PrintHelp();

    std::FILE* out_;
    std::FILE* err_;
    vel::ResourceModule* module_ = nullptr;
};

}  // namespace names
