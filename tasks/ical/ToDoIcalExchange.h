#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <velcore/TimeValue.h>

#include "ical/ToDoIcal.h"

namespace tasks {

class ToDoStore;

// A to-do file's items to and from an iCalendar file. An import reads the whole file
// first and adds its items in one transaction: a file that cannot be read adds
// nothing. An export writes the To-Do list, then the Archive list, each in the
// store's current order, into a new file that takes the old one's place only once
// it is whole.
class ToDoIcalExchange {
public:
    struct Outcome {
        // 0, kErrBadExchangeFile (error says where and why), or the error of the
        // file or the store.
        int16_t status = 0;
        std::string error;
        size_t items = 0;
        size_t leftOut = 0;
    };

    explicit ToDoIcalExchange(ToDoIcal::Limits limits = {}) : limits_(limits) {}

    Outcome Import(ToDoStore& store, const std::string& path) const;
    // customStatus names status 2; now stamps the export.
    Outcome Export(ToDoStore& store, const std::string& path, const std::string& customStatus,
                   vel::TimeValue now) const;

private:
    ToDoIcal::Limits limits_;
};

}  // namespace tasks
