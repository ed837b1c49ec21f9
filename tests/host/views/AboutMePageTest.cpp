/*
 * Checks the way user details travel between the stored preferences and the About Me page of the
 * preferences dialog. One test saves a full set first and expects each field to show its value.
 * The other types an address, leaves with Cancel or OK, and reads the preferences back. Each step
 * makes a new dialog, so what a page shows has come from the preferences and not from an earlier
 * dialog.
 */
#include <gtest/gtest.h>

#include <string>

#include "ViewsFixture.h"
#include "velcore/HostResources.h"
#include "velcore/LayoutPage.h"
#include "velcore/UserInfo.h"
#include "velcore/runtime/HostPreferencesDialog.h"

namespace vel::test {
namespace {

class AboutMePageTest : public ViewsTest {
protected:
    // The About Me page of a new preferences dialog.
    static HostLayoutPage& Page(HostPreferencesDialog& dialog) {
        // An EXPECT, since ASSERT cannot be used in a function that returns a value; a missing
        // page is reported here and the call then goes on with the current page.
        EXPECT_TRUE(dialog.SelectPage("About Me"));
        return dialog.Page(dialog.Current());
    }
    static std::string Text(HostLayoutPage& page, int number) {
        return page.Control(number)->Text();
    }
};

TEST_F(AboutMePageTest, FollowsTheGeneralPageAndShowsWhatIsStored) {
    UserInfo stored;
    stored.name = "Ada Byron";
    stored.company = "Analytical Engines";
    stored.address = "12 St James's Square";
    stored.city = "London";
    stored.state = "LDN";
    stored.zip = "SW1Y 4JH";
    stored.phone = "555-0100";
    stored.fax = "555-0199";
    // Saved before the dialog is made, so the page has something to load. All eight values differ,
    // so two fields swapped on the page would show.
    ASSERT_TRUE(stored.Save(ThePrefs()));

    HostPreferencesDialog dialog;
    // Stops the test here if the second page is missing, because the lines below ask for pages 0
    // and 1 by index.
    ASSERT_GE(dialog.PageCount(), 2u);
    EXPECT_EQ(dialog.PageTitle(0), "General");
    EXPECT_EQ(dialog.PageTitle(1), "About Me");
    EXPECT_EQ(dialog.PageApp(1), nullptr);
    HostLayoutPage& page = Page(dialog);
    EXPECT_EQ(page.LayoutId(), hostres::kAboutMePage);
    const struct {
        int number;
        const char* caption;  // the static text before the field
        std::string value;
    } fields[] = {
        {hostres::kAboutNameField, "Name:", stored.name},
        {hostres::kAboutCompanyField, "Company:", stored.company},
        {hostres::kAboutAddressField, "Address:", stored.address},
        {hostres::kAboutCityField, "City:", stored.city},
        {hostres::kAboutStateField, "State:", stored.state},
        {hostres::kAboutZipField, "Zip:", stored.zip},
        {hostres::kAboutPhoneField, "Phone:", stored.phone},
        {hostres::kAboutFaxField, "Fax:", stored.fax},
    };
    for (const auto& field : fields) {
        SCOPED_TRACE(field.caption);
        EXPECT_EQ(page.Control(field.number)->Kind(), LayoutKind::kEditField);
        // The layout numbers each caption just before its field, so the caption is found at the
        // field's number less one. A control inserted between the two would break this.
        EXPECT_EQ(page.Control(field.number - 1)->Text(), field.caption);
        EXPECT_EQ(Text(page, field.number), field.value);
        EXPECT_EQ(page.Control(field.number)->MaxLength(), 255);
    }
}

// A run of line breaks, together with the spaces around it, becomes one space, and breaks at
// either end vanish. "12 Main Street \n\n Apt 4" is kept as "12 Main Street Apt 4", and "\n\r\n"
// as nothing.
TEST_F(AboutMePageTest, OkKeepsTheFieldsOnOneLineAndCancelKeepsNothing) {
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {
        {"12 Main Street", "12 Main Street"},
        {"12 Main Street\r\nApt 4", "12 Main Street Apt 4"},
        {"12 Main Street \n\n Apt 4", "12 Main Street Apt 4"},
        {"\r\n  Suite 9\n", "Suite 9"},
        {"\n\r\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        {
            HostPreferencesDialog dialog;
            Page(dialog).Control(hostres::kAboutAddressField)->SetText(c.typed);
            // The accepted dialogs below never type a name, so the stored name stays empty through
            // all the passes. Finding "Cancelled" there could come from this dialog alone.
            Page(dialog).Control(hostres::kAboutNameField)->SetText("Cancelled");
            dialog.Cancel();
        }
        EXPECT_EQ(UserInfo::Load(ThePrefs()).name, "");
        HostPreferencesDialog dialog;
        // The same text is typed again into a new dialog, so the kept address owes nothing to the
        // cancelled one.
        Page(dialog).Control(hostres::kAboutAddressField)->SetText(c.typed);
        dialog.Accept();
        EXPECT_EQ(UserInfo::Load(ThePrefs()).address, c.kept);
        // What was kept shows the next time.
        HostPreferencesDialog again;
        EXPECT_EQ(Text(Page(again), hostres::kAboutAddressField), c.kept);
    }
}

}  // namespace
}  // namespace vel::test
