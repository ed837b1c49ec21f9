/*
 * Turns a dropped record into an item of the target list and commits it. The source decides
 * between moving the record itself, cloning its data and making a new item from its text; the
 * kind, order and dates are then set the same way for all three.
 */
#include "core/ItemDrop.h"

#include "core/ItemAccessor.h"
#include "core/ToDoIds.h"
#include "core/ToDoStore.h"

namespace tasks {
namespace {

bool IsItem(int16_t kind) {
    return kind == kToDoKind || kind == kArchivedKind;
}

}  // namespace

ItemDrop::Result ItemDrop::Take(ToDoStore& store, const vel::RecordPtr& dropped, bool copy,
                                int16_t kind, uint32_t order, vel::TimeValue now) {
    Result result;
    const int16_t from = dropped->Data().Kind();
    const bool own = dropped->Store() == &store && IsItem(from);
    // An archived item moved within the Archive list stays as it is, and the null item in the
    // result tells the caller so.
    if (own && !copy && from == kind && kind == kArchivedKind) {
        return result;
    }
    if (own && !copy) {
        result.item = dropped;
        result.moved = true;
    } else if (IsItem(from)) {
        result.item = store.NewRecord(vel::HostDatabaseFile::CloneRecordData(*dropped));
    } else {
        result.item = store.NewRecord();
        ItemAccessor made(result.item);
        made.SetFieldText(vel::kTextTag, vel::ConstRecordAccessor(dropped.get()).GetRecordText());
        if (kind == kArchivedKind) {
            made.SetFieldLong(kCompletedTag, now);
        }
    }
    ItemAccessor item(result.item);
    item.SetFieldShort(vel::kKindTag, kind);
    item.SetOrder(order);
    // An item on the To-Do list carries no archive date. On the Archive list an existing date is
    // kept, so a copied archived item retains its own.
    if (kind == kToDoKind) {
        item.SetDateArchived(0);
    } else if (item.DateArchived() == 0) {
        item.SetDateArchived(now);
    }
    item.FillMissingMarks();
    store.CommitRecord(*result.item);
    return result;
}

}  // namespace tasks
