// Document paths in the preference file: relative to the documents folder for the
// files in it, so that a copied home opens its own files.
#include <gtest/gtest.h>

#include <string>

#include "TempDir.h"
#include "velcore/HostShell.h"
#include "velcore/ProfileFile.h"
#include "velcore/runtime/HostEnvironment.h"

namespace vel {
namespace {

// The host is built but not started, so no plug-ins are loaded. Root is declared before host
// because members are initialised in that order and host's options need the root's path.
class DocumentPathsTest : public ::testing::Test {
protected:
    HostShell& Shell() { return host.Shell(); }
    std::string Data() { return Shell().GetDataDirectory(); }

    test::TempDir root;
    HostEnvironment host{HostEnvironment::Options::UnderRoot(root.Path())};
};

TEST_F(DocumentPathsTest, FilesInTheDocumentsFolderAreKeptRelativeToIt) {
    const std::string data = Data();
    // Serves to name a sibling folder whose path begins with the same characters. Comparing bare
    // prefixes would take a file in it for one in the documents folder; the "/" has to count.
    const std::string folder = data.substr(0, data.size() - 1);  // without its "/"
    struct Case {
        const char* name;
        std::string path;
        std::string stored;
    };
    // Paths are normalised before they are judged. "jotpad/../Work.CL" stays inside and becomes
    // "Work.CL", while "../Other.CL" starts with the folder's text but leads out of it, so it is
    // kept absolute, without the "..".
    const Case cases[] = {
        {"in the folder", data + "MyCal.CL", "MyCal.CL"},
        {"in a plug-in's folder", data + "jotpad/NOTEPAD.NOT", "jotpad/NOTEPAD.NOT"},
        {"by a roundabout way", data + "jotpad/../Work.CL", "Work.CL"},
        {"elsewhere", "/srv/shared/Team.CL", "/srv/shared/Team.CL"},
        {"beside the folder", data + "../Other.CL", root.Path() + "/data/Other.CL"},
        {"in a folder whose name begins alike", folder + "2/A.CL", folder + "2/A.CL"},
        {"none", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Shell().StoredDocumentPath(c.path), c.stored);
    }
}

TEST_F(DocumentPathsTest, KeptPathsResolveAgainstTheDocumentsFolderOfThisRun) {
    struct Case {
        const char* name;
        std::string stored;
        std::string path;
    };
    // Only a relative entry gets the folder put before it. An empty entry stays empty instead of
    // turning into the folder itself.
    const Case cases[] = {
        {"relative", "MyCal.CL", Data() + "MyCal.CL"},
        {"relative in a plug-in's folder", "jotpad/NOTEPAD.NOT", Data() + "jotpad/NOTEPAD.NOT"},
        {"an absolute entry of an older version", "/home/someone/.local/share/velcore/MyCal.CL",
         "/home/someone/.local/share/velcore/MyCal.CL"},
        {"none", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Shell().ResolvedDocumentPath(c.stored), c.path);
    }
}

TEST_F(DocumentPathsTest, TheLastDocumentOfAKindIsWrittenRelative) {
    // The kind is given in lower case, but the preference key has it in capitals. The second call
    // replaces the entry under the same key.
    Shell().NoteDocumentOpened("cl", Data() + "MyCal.CL");
    EXPECT_EQ(host.Prefs().ReadProfileString("General", "Last Document CL", ""), "MyCal.CL");
    Shell().NoteDocumentOpened("cl", "/srv/shared/Team.CL");
    EXPECT_EQ(host.Prefs().ReadProfileString("General", "Last Document CL", ""),
              "/srv/shared/Team.CL");
}

}  // namespace
}  // namespace vel
