// Where windows go on the workspace: first frames, kept frames brought back, and the
// Window menu's arrangements, on a workspace of 1000 x 600 whose windows have a
// title bar of 24 pixels and borders of 4.
#include <gtest/gtest.h>

#include <velcore/RectMath.h>
#include <velcore/WindowPlacement.h>

namespace vel {
namespace {

using Role = WindowPlacement::Role;
using Size = WindowPlacement::Size;

const WindowPlacement kDesk(MakeRect(0, 0, 1000, 600), WindowPlacement::Decoration{4, 24, 4, 4});

// The whole window, decoration included, on the workspace.
bool OnDesk(Rect content) {
    return content.left - 4 >= 0 && content.top - 24 >= 0 && content.right + 4 <= 1000 &&
           content.bottom + 4 <= 600;
}

bool Overlap(Rect a, Rect b) {
    return !IsEmptyArea(IntersectRects(a, b));
}

TEST(WindowPlacement, AViewTakesTheShareOfTheWorkspaceItsTemplateTookOfItsOwn) {
    // A month's template, 463 x 326 of the 560 x 380 it was drawn for.
    const Rect month = kDesk.FirstFrame(MakeRect(4, 46, 467, 372), Role::kView, {445, 280}, nullptr, {});
    EXPECT_TRUE(OnDesk(month));
    // As wide as its share, but leaving room for a small tool beside it.
    EXPECT_EQ(month.Width(), 1000 - 16 - 8 - 190);
    EXPECT_NEAR(month.Height(), (600 - 16 - 28) * 326 / 380, 1);
    // A small template keeps at least its minimum.
    const Rect tiny = kDesk.FirstFrame(MakeRect(0, 0, 50, 40), Role::kView, {200, 150}, nullptr, {});
    EXPECT_EQ(tiny.Width(), 200);
    EXPECT_EQ(tiny.Height(), 150);
    // Without a workspace (headless) the template's frame stays.
    const WindowPlacement none(Rect{}, {});
    EXPECT_EQ(none.FirstFrame(MakeRect(4, 46, 467, 372), Role::kView, {}, nullptr, {}),
              MakeRect(4, 46, 467, 372));
}

TEST(WindowPlacement, ASecondViewStepsPastTheFirst) {
    const Rect tpl = MakeRect(4, 46, 300, 300);
    const Rect first = kDesk.FirstFrame(tpl, Role::kView, {}, nullptr, {});
    const Rect second = kDesk.FirstFrame(tpl, Role::kView, {}, nullptr, {first});
    EXPECT_EQ(second.left - first.left, 24);
    EXPECT_EQ(second.top - first.top, 24);
    EXPECT_TRUE(OnDesk(second));
}

TEST(WindowPlacement, AToolOpensBesideTheWindowItServesOnTheSideWithRoom) {
    // A mini-month beside a first month.
    const Rect month = kDesk.FirstFrame(MakeRect(4, 46, 467, 372), Role::kView, {445, 280}, nullptr, {});
    const Rect mini = kDesk.FirstFrame(MakeRect(0, 0, 176, 142), Role::kTool, {}, &month, {});
    EXPECT_FALSE(Overlap(MakeRect(month.left - 4, month.top - 24, month.right + 4, month.bottom + 4),
                         MakeRect(mini.left - 4, mini.top - 24, mini.right + 4, mini.bottom + 4)));
    EXPECT_TRUE(OnDesk(mini));

    const Rect tool = MakeRect(0, 0, 176, 142);
    struct Case {
        const char* name;
        Rect origin;
        bool right;
    } cases[] = {
        {"room on the right", MakeRect(20, 40, 500, 400), true},
        {"room on the left only", MakeRect(500, 40, 980, 400), false},
    };
    for (const Case& c : cases) {
        const Rect placed = kDesk.FirstFrame(tool, Role::kTool, {}, &c.origin, {});
        EXPECT_EQ(placed.Width(), 176) << c.name;
        EXPECT_EQ(placed.Height(), 142) << c.name;
        EXPECT_FALSE(Overlap(placed, c.origin)) << c.name;
        EXPECT_EQ(placed.left > c.origin.left, c.right) << c.name;
        EXPECT_EQ(placed.top, c.origin.top) << c.name;
        EXPECT_TRUE(OnDesk(placed)) << c.name;
    }
    // No room on either side: at the workspace's right edge, still on it.
    const Rect wide = MakeRect(30, 60, 900, 500);
    const Rect placed = kDesk.FirstFrame(tool, Role::kTool, {}, &wide, {});
    EXPECT_TRUE(OnDesk(placed));
    EXPECT_GT(placed.right, 900);
}

TEST(WindowPlacement, NotesOpenBesideTheMainWindowInAColumnDownTheScreen) {
    // A screen of 1280 x 800 whose main window takes 80 % of it, centred.
    const WindowPlacement screen(MakeRect(0, 0, 1280, 800), WindowPlacement::Decoration{1, 1, 1, 1},
                                 MakeRect(128, 80, 1152, 720));
    const Rect note = MakeRect(0, 0, 160, 160);
    std::vector<Rect> open;
    for (int i = 0; i < 6; ++i) {
        const Rect placed = screen.FirstFrame(note, Role::kDesktop, {80, 80}, &*screen.Anchor(), open);
        EXPECT_EQ(placed.Width(), 160) << i;
        EXPECT_TRUE(placed.left >= 1 && placed.right <= 1279 && placed.top >= 1 && placed.bottom <= 799)
            << i;
        for (const Rect& other : open) {
            EXPECT_FALSE(Overlap(placed, other)) << i;
        }
        open.push_back(placed);
    }
    // Four fit one column; the fifth begins the next, left of it.
    EXPECT_EQ(open[1].left, open[0].left);
    EXPECT_GT(open[1].top, open[0].bottom);
    EXPECT_LT(open[4].left, open[0].left);
}

TEST(WindowPlacement, AKeptFrameComesBackWholeOntoASmallerWorkspace) {
    const Size minimum{200, 150};
    // Off to the right and below, as on a larger screen.
    EXPECT_TRUE(OnDesk(kDesk.Clamp(MakeRect(1500, 900, 1800, 1100), minimum)));
    // Larger than the workspace: it shrinks to it.
    const Rect huge = kDesk.Clamp(MakeRect(-50, -50, 2000, 1200), minimum);
    EXPECT_TRUE(OnDesk(huge));
    EXPECT_EQ(huge.Width(), 1000 - 8);
    // Above the workspace, where its title bar could not be grabbed.
    EXPECT_EQ(kDesk.Clamp(MakeRect(100, -10, 400, 200), minimum).top, 24);
    // A frame that fits stays as it is.
    EXPECT_EQ(kDesk.Clamp(MakeRect(100, 100, 400, 300), minimum), MakeRect(100, 100, 400, 300));
}

TEST(WindowPlacement, TileAndCascadeStayOnTheWorkspace) {
    for (int count = 1; count <= 7; ++count) {
        const std::vector<Size> minimums(size_t(count), Size{150, 100});
        const std::vector<Rect> tiled = kDesk.Tile(minimums);
        const std::vector<Rect> cascaded = kDesk.Cascade(minimums);
        ASSERT_EQ(tiled.size(), size_t(count));
        ASSERT_EQ(cascaded.size(), size_t(count));
        for (int i = 0; i < count; ++i) {
            EXPECT_TRUE(OnDesk(tiled[size_t(i)])) << count << " tiled, window " << i;
            EXPECT_TRUE(OnDesk(cascaded[size_t(i)])) << count << " cascaded, window " << i;
            for (int j = 0; j < i; ++j) {
                EXPECT_FALSE(Overlap(tiled[size_t(i)], tiled[size_t(j)]))
                    << count << " tiled, windows " << j << " and " << i;
            }
        }
        // The front window is the last stair, whole in front.
        if (count > 1) {
            EXPECT_GT(cascaded[0].left, cascaded[1].left);
        }
    }
    // Minimum sizes larger than a tile: they overlap, but stay on the workspace.
    const std::vector<Rect> big = kDesk.Tile(std::vector<Size>(9, Size{600, 400}));
    for (const Rect& frame : big) {
        EXPECT_TRUE(OnDesk(frame));
    }
}

}  // namespace
}  // namespace vel
