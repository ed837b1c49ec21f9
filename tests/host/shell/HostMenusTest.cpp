/*
 * Checks the host's menus: how they are installed from resources, how items are bound to handlers
 * and chosen, and how wrong positions are refused. The fixture installs menu 1500 from the test
 * module beside the host's own menus, and tests work on it through the shared TheMenus(). Binding
 * stores a handler for a receiver, and choosing an item by number or caption runs it. Positions
 * count from 1 and include separators, so position 4 is items[3].
 */
#include <gtest/gtest.h>

#include "TempDir.h"
#include "velcore/ErrorFrame.h"
#include "velcore/HostMenus.h"
#include "velcore/ResourceModule.h"
#include "velcore/runtime/HostEnvironment.h"

namespace vel {
namespace {

class HostMenusTest : public ::testing::Test {
protected:
    // The members are already built when this runs, so the menu joins those of a standing host. It
    // has four items, the second of them a separator.
    void SetUp() override {
        module = OpenModuleResources(nullptr, ThisModule());
        menus.InstallMenu(module, 1500);
    }
    void TearDown() override { CloseModuleResources(module); }

    test::TempDir root;
    HostEnvironment host{HostEnvironment::Options::UnderRoot(root.Path())};
    // Declared after host, so that the menus are asked for once the host has been built.
    HostMenus& menus = TheMenus();
    ResourceModule* module = nullptr;
};

TEST_F(HostMenusTest, TheHostInstallsItsOwnMenus) {
    for (uint16_t id : {HostMenus::kFileMenu, HostMenus::kEditMenu, HostMenus::kWindowMenu}) {
        EXPECT_NE(menus.FindMenu(id), nullptr) << id;
    }
    EXPECT_EQ(PlainCaption(menus.MenuItemCaption(HostMenus::kFileMenu, 7)), "Save");
    EXPECT_EQ(PlainCaption(menus.MenuItemCaption(HostMenus::kFileMenu, 15)), "Print...");
    EXPECT_EQ(PlainCaption(menus.MenuItemCaption(HostMenus::kEditMenu, 3)), "Cut");
    EXPECT_EQ(PlainCaption(menus.MenuItemCaption(HostMenus::kEditMenu, 11)), "Follow Link");
    EXPECT_EQ(PlainCaption(menus.MenuItemCaption(HostMenus::kWindowMenu, 2)), "Hide All Notes");
}

TEST_F(HostMenusTest, AMenuComesFromItsResourceWithTheTitleOfItsPopupRecord) {
    const HostMenus::Menu* menu = menus.FindMenu(1500);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title, "&Tests");
    ASSERT_EQ(menu->items.size(), 4u);
    EXPECT_TRUE(menu->items[1].separator);
    EXPECT_EQ(menu->items[3].commandId, 20553);
    // The menu was installed in SetUp already, so this is the second time.
    menus.InstallMenu(module, 1500);
    EXPECT_EQ(std::count_if(menus.Menus().begin(), menus.Menus().end(),
                            [](const HostMenus::Menu& m) { return m.id == 1500; }),
              1)
        << "installing twice keeps one menu";
}

TEST_F(HostMenusTest, AnItemRunsItsHandlerOnlyWhileBound) {
    std::vector<int32_t> ran;
    EXPECT_FALSE(menus.ChooseMenuItem(1500, 1));
    // The last argument, 77, is kept with the binding and passed to the handler at each choice.
    menus.BindMenuItem(1500, 1, this, [&](int32_t context) { ran.push_back(context); }, 77);
    EXPECT_TRUE(menus.ChooseMenuItem(1500, 1));
    EXPECT_TRUE(menus.ChooseMenuItem("Tests", "First"));
    EXPECT_EQ(ran, (std::vector<int32_t>{77, 77}));
    menus.UnbindMenuItem(1500, 1);
    EXPECT_FALSE(menus.ChooseMenuItem(1500, 1));
    EXPECT_EQ(ran.size(), 2u);
}

TEST_F(HostMenusTest, CaptionsAreMatchedAsTheUserReadsThem) {
    int ran = 0;
    menus.BindMenuItem(1500, 3, this, [&](int32_t) { ++ran; }, 0);
    // A doubled "&" stands for one that is shown; a single one marks a shortcut key and drops out,
    // so "&Tests" and "Tests" find the same menu.
    EXPECT_EQ(PlainCaption("Save && Close"), "Save & Close");
    EXPECT_TRUE(menus.ChooseMenuItem("&Tests", "Save & Close"));
    EXPECT_FALSE(menus.ChooseMenuItem("Tests", "Nothing Like It"));
    EXPECT_FALSE(menus.ChooseMenuItem("No Such Menu", "First"));
    EXPECT_EQ(ran, 1);
}

TEST_F(HostMenusTest, UnbindingAReceiverReleasesAllItsItems) {
    int other = 0;
    menus.BindMenuItem(1500, 1, this, [](int32_t) {}, 0);
    menus.BindMenuItem(1500, 4, this, [](int32_t) {}, 0);
    // A receiver serves purely as an address to tell bindings apart, so a plain int will do for a
    // second one.
    menus.BindMenuItem(1500, 3, &other, [](int32_t) {}, 0);
    menus.UnbindReceiver(this);
    EXPECT_FALSE(menus.IsMenuItemBound(1500, 1));
    EXPECT_FALSE(menus.IsMenuItemBound(1500, 4));
    EXPECT_TRUE(menus.IsMenuItemBound(1500, 3));
}

TEST_F(HostMenusTest, AHandlerMayUnbindItsOwnItem) {
    int ran = 0;
    // The binding is removed while its own handler is still running, so the menus may not destroy
    // the callable before it returns.
    menus.BindMenuItem(1500, 1, this, [&](int32_t) {
        ++ran;
        menus.UnbindMenuItem(1500, 1);
    }, 0);
    EXPECT_TRUE(menus.ChooseMenuItem(1500, 1));
    EXPECT_FALSE(menus.ChooseMenuItem(1500, 1));
    EXPECT_EQ(ran, 1);
}

TEST_F(HostMenusTest, AnInsertedItemShiftsTheItemsAfterItAndCanBeBound) {
    menus.InsertMenuItem(1500, 2, "Inserted");
    // After the first insertion there are five items, so position 6 is one past the end and
    // appends.
    menus.InsertMenuItem(1500, 6, "Last");
    // Looked up after both insertions, so the pointer does not have to survive a change to the
    // menu.
    const HostMenus::Menu* menu = menus.FindMenu(1500);
    ASSERT_EQ(menu->items.size(), 6u);
    EXPECT_EQ(menus.MenuItemCaption(1500, 2), "Inserted");
    EXPECT_TRUE(menu->items[2].separator);
    EXPECT_EQ(menu->items[4].commandId, 20553) << "the item after it moved down one";
    EXPECT_EQ(menus.MenuItemCaption(1500, 6), "Last");
    bool ran = false;
    menus.BindMenuItem(1500, 2, this, [&](int32_t) { ran = true; }, 0);
    EXPECT_TRUE(menus.ChooseMenuItem("Tests", "Inserted"));
    EXPECT_TRUE(ran);
    // With six items, 7 would still append; 0 and 8 are the nearest positions outside the range.
    for (int position : {0, 8}) {
        SCOPED_TRACE(position);
        // Guarded returns true when its body raised an error, and leaves the error pending. It is
        // cleared after reading so that the next round starts without one.
        EXPECT_TRUE(Guarded(nullptr, [&] { menus.InsertMenuItem(1500, position, "x"); }));
        EXPECT_EQ(PendingError(), kErrBadArgument);
        ClearPendingError();
    }
}

TEST_F(HostMenusTest, PositionsOutsideTheMenuAreRefused) {
    // The menu has four items. Binding needs an existing one, so 5 is refused here although an
    // insertion could use it.
    for (int position : {0, 5, -1}) {
        SCOPED_TRACE(position);
        EXPECT_TRUE(Guarded(nullptr, [&] { menus.BindMenuItem(1500, position, this, [](int32_t) {}, 0); }));
        EXPECT_EQ(PendingError(), kErrBadArgument);
        ClearPendingError();
    }
    EXPECT_TRUE(Guarded(nullptr, [&] { menus.SetMenuItemCaption(1999, 1, "x"); }));
    ClearPendingError();
    // Neither an installed menu nor a resource has the number 1999; asking for the resource gives
    // an error code of its own.
    EXPECT_TRUE(Guarded(nullptr, [&] { menus.InstallMenu(module, 1999); }));
    EXPECT_EQ(PendingError(), kErrNoResource);
    ClearPendingError();
}

}  // namespace
}  // namespace vel
