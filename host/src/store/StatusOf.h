#pragma once

#include <cstdint>
#include <exception>
#include <new>

#include "velcore/Diagnostics.h"
#include "velcore/ErrorFrame.h"

namespace vel {

// Runs body and turns an error it raises into the status code that operations
// reporting by status return.
template <typename Body>
int16_t StatusOf(Body&& body) {
    try {
        body();
        return kNoError;
    } catch (const HostError& error) {
        return error.Code();
    } catch (const std::bad_alloc&) {
        return kErrOutOfMemory;
    } catch (const std::exception& error) {
        DebugPrintf("store: unexpected failure: %s", error.what());
        return kErrInternal;
    }
}

}  // namespace vel
