#include "core/ToDoItem.h"

#include <velcore/DateText.h>
#include <velcore/HostApp.h>
#include <velcore/ResourceModule.h>

#include "core/ItemAccessor.h"
#include "core/TextFill.h"
#include "core/ToDoIds.h"

namespace tasks {
namespace {

// The suffix from the module's string table; the tools run without a host and use
// the same text.
std::string DueSuffix(vel::TimeValue due) {
    std::string format = " (Due: %s)";
    if (const vel::HostApp* app = vel::LoadedApp(vel::ThisModule())) {
        format = vel::LoadResString(app->Module(), kStringDueSuffix);
    }
    return FillText(std::move(format), vel::FormatDate(due));
}

}  // namespace

std::string ToDoItem::Describe() const {
    const vel::ConstRecordAccessor item(this);
    std::string text = item.GetRecordText();
    const vel::TimeValue due = item.GetFieldLong(kDueDateTag, 0);
    if (due != 0) {
        text += DueSuffix(due);
    }
    return text;
}

}  // namespace tasks
