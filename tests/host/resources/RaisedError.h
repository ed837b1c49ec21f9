#pragma once

#include <gtest/gtest.h>

#include "velcore/ErrorFrame.h"

namespace vel::test {

// The host error that body raises; a test failure when it raises none.
template <typename Body>
HostError RaisedError(Body&& body) {
    try {
        body();
    } catch (const HostError& error) {
        return error;
    }
    ADD_FAILURE() << "no host error was raised";
    return HostError(kNoError, nullptr, {});
}

}  // namespace vel::test
