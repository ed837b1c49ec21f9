#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "velcore/HostDatabaseFile.h"
#include "velcore/KindCode.h"
#include "velcore/RecordAccessor.h"

namespace vel::test {

inline constexpr KindCode kTestKind = MakeKindCode("VTST");
inline constexpr FieldTag kKeyTag = 0x0132;    // the bytes of index 1's key
inline constexpr FieldTag kOtherTag = 0x0232;  // the bytes of index 2's key
inline constexpr FieldTag kLongTag = 0x0332;
inline constexpr FieldTag kShortTag = 0x0432;
inline constexpr FieldTag kBlobTag = 0x0532;
inline constexpr int kKeyBytes = 4;
inline constexpr int kOtherKeyBytes = 2;

// A plug-in store as the plug-ins write them: two indexes whose keys are copied from
// fields (cut or padded with zeros), and a record class of its own.
class TestRecord : public HostRecord {};

class TestStore : public HostDatabaseFile {
public:
    explicit TestStore(std::string path, KindCode kind = kTestKind)
        : HostDatabaseFile(std::move(path), kind) {}

    RecordPtr MakeRecord() override { return std::make_shared<TestRecord>(); }
    void DefineIndexes() override {
        DefineIndex(kKeyBytes);
        DefineIndex(kOtherKeyBytes);
    }
    bool BuildKey(int index, const HostRecord& record, std::span<uint8_t> key) override;

    int keysBuilt = 0;
    // The id each key was built with, to show the id is there before the keys.
    std::vector<RecordId> keyIds;
};

using Bytes = std::vector<uint8_t>;

// The error code that body raises, 0 when it raises none.
int16_t RaisedBy(const std::function<void()>& body);

// A record committed to store with text and index 1's key.
RecordPtr AddRecord(HostDatabaseFile& store, const std::string& text, const Bytes& key = {});

std::string TextOf(const RecordPtr& record);
std::vector<std::string> Texts(const RecordList& records);

// Every record of the store in its own order (index 0).
RecordList AllRecords(HostDatabaseFile& store);

bool FileExists(const std::string& path);

// Runs body in a forked child and returns its exit status (or 128 + signal).
int RunInChild(const std::function<int()>& body);

}  // namespace vel::test

namespace vel::test {

// Direct SQL on a store file, for what the public interface does not show (the
// identities and stamps kept for synchronization) and for damaging a file on purpose.
int64_t RawInt(const std::string& path, const std::string& sql);
std::string RawBlob(const std::string& path, const std::string& sql);
void RawExec(const std::string& path, const std::string& sql);

}  // namespace vel::test
