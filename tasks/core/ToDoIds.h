#pragma once

#include <cstdint>

#include <velcore/RecordData.h>

// The ids of the to-do list's resources, as tasks.rc names them, and the values of
// its records: kinds, field tags, priorities, statuses and the sort commands.
#include "TasksResources.h"

namespace tasks {

// Record kinds: an item on the To-Do list, and one on the Archive list.
inline constexpr int16_t kToDoKind = 2000;
inline constexpr int16_t kArchivedKind = 2001;

// Item fields (group 20), besides the shared text, order and kind.
inline constexpr vel::FieldTag kDueDateTag = 0x0014;
inline constexpr vel::FieldTag kPriorityTag = 0x0114;
inline constexpr vel::FieldTag kStatusTag = 0x0214;
inline constexpr vel::FieldTag kCompletedTag = 0x0314;
inline constexpr vel::FieldTag kArchivedTag = 0x0414;
// What an item read from an iCalendar VTODO held that no field of the item takes
// (its UID, description, categories, alarms, unknown X- properties...): text, one
// content line (unfolded) per line, lines separated by CR LF. Absent on items that
// never came from a VTODO; written back when the item is exported as one.
inline constexpr vel::FieldTag kIcalExtrasTag = 0x0514;

// Priorities, High first.
inline constexpr int16_t kHigh = 0;
inline constexpr int16_t kMedium = 1;
inline constexpr int16_t kLow = 2;
inline constexpr int16_t kNoPriority = 3;

// Statuses.
inline constexpr int16_t kNoStatus = 0;
inline constexpr int16_t kInProgress = 1;
inline constexpr int16_t kCustomStatus = 2;
inline constexpr int16_t kDelegated = 3;
inline constexpr int16_t kCompleted = 4;

// The sort commands (menu 1100 positions 10-12) as the windows keep them.
inline constexpr int16_t kSortByPriority = 10;
inline constexpr int16_t kSortByStatus = 11;
inline constexpr int16_t kSortByDue = 12;

}  // namespace tasks
