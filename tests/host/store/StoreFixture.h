/*
 * Supplies a test with an open, empty store backed by a real file, which it can close or open
 * again at any point.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "StoreTestSupport.h"
#include "TempDir.h"

namespace vel::test {

// A new, open store in a folder of its own.
class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.File("test.db");
        ASSERT_EQ(TestStore(path).StoreCreate(), 0);
        store = std::make_unique<TestStore>(path);
        ASSERT_EQ(store->OpenDatabaseFile(), 0);
    }

    void Reopen(HostDatabaseFile::OpenMode mode = HostDatabaseFile::OpenMode::kReadWrite) {
        // The old store must go first, as a second open for writing would be refused.
        store.reset();
        store = std::make_unique<TestStore>(path);
        ASSERT_EQ(store->OpenDatabaseFile(mode), 0);
    }

    // Declared before the store and so destroyed after it: the file is closed before its folder
    // goes.
    TempDir dir;
    std::string path;
    std::unique_ptr<TestStore> store;
};

}  // namespace vel::test
