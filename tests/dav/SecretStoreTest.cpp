// The password's fallback file, where no secret service runs (as in these tests).

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "DavTestSupport.h"
#include "TempDir.h"
#include "velcore/dav/SecretStore.h"

namespace vel::test {
namespace {

using dav::SecretStore;

TEST(SecretStoreTest, KeepsPasswordsInAFileOnlyTheUserReads) {
    EnsureQtApplication();
    TempDir dir;
    SecretStore secrets(dir.File("velcore"), false);
    const std::string work = SecretStore::KeyOf("https://dav.example/", "alice");
    const std::string home = SecretStore::KeyOf("https://dav.example/", "bob");
    std::string error;
    // The tab and the newline would break a file kept as plain lines or columns, so this password
    // shows that such characters come back unchanged.
    ASSERT_TRUE(secrets.Save(work, "first\tpass\nword", error)) << error;
    ASSERT_TRUE(secrets.Save(home, "second", error)) << error;
    EXPECT_FALSE(secrets.UsedDesktop());
    struct stat info {};
    ASSERT_EQ(stat(secrets.FilePath().c_str(), &info), 0);
    // The mask drops the file type bits that st_mode holds beside the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(ReadFileBytes(secrets.FilePath()).find("first"), std::string::npos)
        << "the password is not written as it is typed";
    // A second store on the same folder has to read the file, so the match does not rest on what
    // the first one holds in memory.
    EXPECT_EQ(SecretStore(dir.File("velcore"), false).Load(work), "first\tpass\nword");
    ASSERT_TRUE(secrets.Save(work, "changed", error)) << error;
    EXPECT_EQ(secrets.Load(work), "changed");
    // Forgetting alice's entry must leave bob's, which has the same server address.
    ASSERT_TRUE(secrets.Forget(work, error)) << error;
    EXPECT_EQ(secrets.Load(work), std::nullopt);
    EXPECT_EQ(secrets.Load(home), "second");
}

TEST(SecretStoreTest, AFileOthersCanReadIsNotTrusted) {
    TempDir dir;
    SecretStore secrets(dir.File("velcore"), false);
    const std::string key = SecretStore::KeyOf("https://dav.example/", "alice");
    std::string error;
    ASSERT_TRUE(secrets.Save(key, "secret", error)) << error;
    // Mode 0644 lets the group and others read. The entry is still in the file, yet Load must
    // answer as if there were none.
    ASSERT_EQ(chmod(secrets.FilePath().c_str(), 0644), 0);
    EXPECT_EQ(secrets.Load(key), std::nullopt);
    // Saving again writes a fresh file of mode 0600.
    ASSERT_TRUE(secrets.Save(key, "secret", error)) << error;
    EXPECT_EQ(secrets.Load(key), "secret");
}

}  // namespace
}  // namespace vel::test
