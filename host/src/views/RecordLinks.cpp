/*
 * Keeps a link to another record in a field of a record, and follows it. The link is a byte string
 * of kind, id and file path, written by SetRecordLink and decoded again by GetRecordLink.
 * FollowLink has an application show the target and, when that fails, offers to remove the link.
 */
#include "velcore/RecordLinks.h"

#include "velcore/ErrorFrame.h"
#include "velcore/FileRef.h"
#include "velcore/HostApp.h"
#include "velcore/HostDatabaseFile.h"
#include "velcore/HostDialogs.h"
#include "velcore/HostPort.h"
#include "velcore/HostResources.h"
#include "velcore/RecordAccessor.h"
#include "velcore/RectMath.h"
#include "velcore/runtime/HostServices.h"
#include "views/HostTexts.h"

namespace vel {
namespace {

RecordAccessor FieldsOf(HostRecord& record) {
    return RecordAccessor(record.shared_from_this());
}

// The application that shows documents at path: the one holding it open, or the
// one of its extension.
HostApp* AppShowing(const std::string& path) {
    if (HostDocument* open = FindOpenDocument(TheDocuments(), path)) {
        return &open->App();
    }
    return HostServices::Current().AppForPath(path);
}

}  // namespace

std::string RecordLink::Encode() const {
    std::string bytes(8, '\0');
    // The kind goes in high byte first and the id low byte first: id 0x01020304 is stored as 04 03
    // 02 01. Decode must mirror both orders.
    for (int i = 0; i < 4; ++i) {
        bytes[size_t(i)] = char(kind >> (24 - 8 * i));
        bytes[size_t(4 + i)] = char(id >> (8 * i));
    }
    return bytes + path;
}

std::optional<RecordLink> RecordLink::Decode(const std::string& bytes) {
    // Eight bytes are the kind and id alone; a link needs at least one byte of path after them.
    if (bytes.size() <= 8) {
        return std::nullopt;
    }
    RecordLink link;
    for (int i = 0; i < 4; ++i) {
        link.kind = (link.kind << 8) | uint8_t(bytes[size_t(i)]);
        link.id |= RecordId(uint8_t(bytes[size_t(4 + i)])) << (8 * i);
    }
    link.path = bytes.substr(8);
    if (link.id == 0 || link.path.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    return link;
}

std::optional<RecordLink> GetRecordLink(const HostRecord& record) {
    const std::string* bytes = record.Data().Find(RecordLink::kLinkTag);
    if (bytes == nullptr) {
        return std::nullopt;
    }
    return RecordLink::Decode(*bytes);
}

void SetRecordLink(HostRecord& record, const HostRecord& target) {
    const HostDatabaseFile* store = target.Store();
    // The link is made from the file's path and the record's id, so a target lacking either raises
    // an error and leaves the record unchanged.
    if (store == nullptr || !store->IsOpen() || target.Id() == 0) {
        RaiseError(kErrBadArgument, nullptr, "a link to a record that is not in an open file");
    }
    RecordLink link;
    link.path = store->Path();
    link.kind = store->Kind();
    link.id = target.Id();
    FieldsOf(record).SetFieldBytes(RecordLink::kLinkTag, link.Encode());
}

void RemoveRecordLink(HostRecord& record) {
    if (record.Data().HasField(RecordLink::kLinkTag)) {
        FieldsOf(record).RemoveField(RecordLink::kLinkTag);
    }
}

bool FollowLink(HostRecord& record) {
    const std::optional<RecordLink> link = GetRecordLink(record);
    if (!link) {
        return false;
    }
    int16_t shown = 0;
    HostApp* app = AppShowing(link->path);
    if (app != nullptr && FileExists(CreateFileRef(link->path))) {
        // Guarded returns true when an error was raised. It is reported here, and shown stays 0,
        // so the question below follows.
        if (Guarded(app->Instance(),
                    [&] { shown = app->ShowRecord(link->path, link->id, 0, 0); })) {
            ReportError();
        }
    }
    if (shown != 0) {
        return true;
    }
    if (AskQuestionText(views::HostText(hostres::kTextLinkMissing),
                        views::HostText(hostres::kTextLinkCaption)) == 1) {
        RemoveRecordLink(record);
        // The removal is committed only if the record's own file is open. The result is false
        // whether or not the link was removed.
        if (HostDatabaseFile* store = record.Store(); store != nullptr && store->IsOpen()) {
            store->CommitRecord(record);
        }
    }
    return false;
}

void DrawLinkMark(HostPort& port, Point topLeft) {
    // Two links of a chain, crossing.
    const int x = topLeft.x;
    const int y = topLeft.y;
    // Two frames, 6 wide and 4 high, the second shifted by 3 both ways so that their corners
    // overlap.
    port.FrameRect(MakeRect(x, y + 1, x + 6, y + 5));
    port.FrameRect(MakeRect(x + 3, y + 4, x + 9, y + 8));
}

}  // namespace vel
