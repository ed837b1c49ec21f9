#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <velcore/Exchange.h>

namespace vel {
class HostDatabaseFile;
class HostExporter;
class HostImportReader;
}  // namespace vel

namespace vel::cli {

// What velcore-cal, velcore-names and velcore-todo share: their exit statuses, the
// opening of a record file of their kind, the words of a refusal, and the export,
// import and synchronization commands over the host's exchange files.
class RecordFileTool {
public:
    static constexpr int kDone = 0;
    static constexpr int kBadArguments = 1;
    static constexpr int kBadFile = 2;

    // How the program names itself and its files in its messages.
    struct Words {
        const char* program;     // "velcore-names"
        const char* kind;        // "an address book": "not an address book: ..."
        const char* folderKind;  // "an address book": "it is a folder, not ..."
        const char* usage;       // printed after a bad argument
    };

    RecordFileTool(const RecordFileTool&) = delete;
    RecordFileTool& operator=(const RecordFileTool&) = delete;

protected:
    RecordFileTool(std::FILE* out, std::FILE* err, Words words)
        : out_(out), err_(err), words_(words) {}
    ~RecordFileTool() = default;

    // Opens the store's file: shared for writing (a file velcore has open takes
    // changes from here too; writers take turns), else read-only. createMissing makes
    // the file first when there is none. kDone, or kBadFile after saying why.
    int Open(HostDatabaseFile& store, bool forWriting, bool createMissing);
    // Says why path cannot be used; kBadFile.
    int Refuse(const std::string& path, int16_t code);
    // The message and the usage; kBadArguments.
    int BadArguments(const std::string& message);
    // kDone, or after a guarded block that failed, the pending error refused.
    int Written(const std::string& path, bool failed);

    // The words after export, import and sync: the files and the options asked for.
    struct ExchangeArguments {
        std::vector<std::string> files;
        std::optional<std::string> columns;
        std::optional<std::string> separator;
        std::string error;
    };
    static ExchangeArguments ReadExchangeArguments(const std::vector<std::string>& words,
                                                   bool takesSeparator, bool takesColumns);

    // export OUT.csv [--columns LIST] [--separator ,|;|tab] from the store's file (not
    // yet open): allColumns are written under a header line without --columns.
    // makeExporter builds the exporter on the open store, or sets status.
    using MakeExporter = std::function<std::unique_ptr<HostExporter>(int16_t& status)>;
    int ExportRecords(HostDatabaseFile& store, const std::vector<std::string>& words,
                      const ExchangeFields& fields, std::vector<int> allColumns,
                      const MakeExporter& makeExporter);
    // import IN.csv [--columns LIST] into the store's file (made when missing), in one
    // transaction: an import that stops half way leaves nothing of itself. noun names
    // the records in the closing line ("cards"); countLeftOut adds the lines refused.
    using MakeReader = std::function<std::unique_ptr<HostImportReader>()>;
    int ImportRecords(HostDatabaseFile& store, const std::vector<std::string>& words,
                      const ExchangeFields& fields, const MakeReader& makeReader,
                      const char* noun, bool countLeftOut);
    // sync OTHER: merges the store's file with another of its kind. otherName is the
    // word of the usage ("OTHER.NM").
    int SyncFiles(HostDatabaseFile& store, const std::vector<std::string>& words,
                  const char* otherName);
    // Whether the words after sync ask for the server ("--server"); then reads
    // "--server [--collection URL]" into collection, or sets error.
    static bool ReadServerArguments(const std::vector<std::string>& words,
                                    std::optional<std::string>& collection, std::string& error);

    std::FILE* out_;
    std::FILE* err_;

private:
    Words words_;
};

}  // namespace vel::cli
