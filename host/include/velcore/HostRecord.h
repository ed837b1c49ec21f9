#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "velcore/Export.h"
#include "velcore/RecordData.h"

namespace vel {

class HostDatabaseFile;

// One record of a store. A store hands out at most one live object per record id,
// so every window that shows a record shares it; holders keep it alive through a
// RecordPtr. Plug-ins derive their record classes and the store makes them
// (HostDatabaseFile::MakeRecord). Fields are read and written through a
// RecordAccessor.
class VEL_EXPORT HostRecord : public std::enable_shared_from_this<HostRecord> {
public:
    HostRecord() = default;
    virtual ~HostRecord();
    HostRecord(const HostRecord&) = delete;
    HostRecord& operator=(const HostRecord&) = delete;

    // The one-line description the host shows wherever records of any plug-in are
    // listed (links, drops). The default is the first line of the text.
    virtual std::string Describe() const;
    // A second description; the default is Describe().
    virtual std::string DescribeAgain() const;
    // True when the record holds nothing worth keeping. The default: no field
    // besides the kind.
    virtual bool IsEmpty() const;

    // 0 until the record has been committed for the first time.
    RecordId Id() const { return id_; }
    // The store the record belongs to; null once that store has closed.
    HostDatabaseFile* Store() const { return store_; }
    const RecordData& Data() const { return data_; }
    // True when a field changed since the record was read or committed.
    bool IsModified() const { return modified_; }

private:
    friend class HostDatabaseFile;
    friend class RecordAccessor;
    friend class StoreImpl;

    RecordData& MutableData() {
        modified_ = true;
        return data_;
    }

    HostDatabaseFile* store_ = nullptr;
    RecordId id_ = 0;
    bool modified_ = false;
    RecordData data_;
};

using RecordPtr = std::shared_ptr<HostRecord>;

}  // namespace vel
