// The host's windows in the workspace: frames, titles, order, the close box,
// painting through the port, the user's input, drags between windows and popups.
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>

#include "Gestures.h"
#include "QtFixture.h"
#include "velcore/DragAndDrop.h"
#include "velcore/HostDesktop.h"
#include "velcore/HostPopupMenu.h"
#include "velcore/HostPort.h"
#include "velcore/HostUndo.h"
#include "velcore/HostViewPane.h"
#include "velcore/RectMath.h"

namespace vel::qt::test {
namespace {

// A pane that draws a known picture and logs the events it gets.
class CanvasPane : public HostViewPane {
public:
    using HostViewPane::HostViewPane;
    // The painting test samples pixels at these very coordinates, so a change here must be matched
    // there.
    void Draw(HostPort& port, Rect) override {
        port.FillRect(MakeRect(10, 10, 30, 20), kRed);
        port.SetForeColour(kBlue);
        port.DrawLine(Point{10, 40}, Point{49, 40});
        port.SetForeColour(kBlack);
        port.FrameRect(MakeRect(60, 10, 80, 30));
        port.DrawPicture(View().Module(), 10001, Point{100, 10});
        port.SetFont(HostFont{"Application", 12, 0});
        port.DrawText(Point{10, 60}, "Hello");
    }
    // The press is logged before a drag begins. With startsDrag set, the drag is started through
    // the undo object as a command that carries the record, and it is still running when this
    // returns.
    bool Press(const HostEvent& event) override {
        log.push_back(event);
        if (startsDrag) {
            TheUndo().Execute(NewDragCommand(*this, record));
        }
        return true;
    }
    bool Release(const HostEvent& event) override {
        log.push_back(event);
        return true;
    }
    bool Key(const HostEvent& event) override {
        log.push_back(event);
        return true;
    }
    // The keyboard test gives this pane the focus before it types.
    bool AcceptsFocus() const override { return true; }
    bool DragOver(const HostEvent& event) override {
        log.push_back(event);
        return true;
    }
    void DragLeave() override { ++leaves; }
    bool Drop(const HostEvent& event) override {
        log.push_back(event);
        // Noted at the drop itself, from the drag the event points to, so the test can compare it
        // with the modifier that was held.
        copied = event.drag->IsCopy();
        return true;
    }

    // Events of different kinds share one list in order of arrival. A click adds two entries, the
    // press and the release, and tests clear the list between steps.
    std::vector<HostEvent> log;
    bool startsDrag = false;
    RecordPtr record;
    bool copied = false;
    int leaves = 0;
};

// The canvas fills the client area, so a point clicked in the content widget appears unchanged in
// the log.
class CanvasView : public HostView {
public:
    // At its template's frame, as its own place: the workspace keeps it there.
    CanvasView(HostDocument& doc, const ResourceModule* module, Rect frame = MakeRect(20, 40, 320, 240))
        : HostView(doc, module, 2000, frame) {
        canvas = &MakePane<CanvasPane>(ClientRect());
        SetBody(canvas);
    }
    // Lets a test refuse a close and later allow it.
    bool QueryClose() override { return mayClose; }
    CanvasPane* canvas;
    bool mayClose = true;
};

// A window the host puts on the desktop (template 2002, a note's style), at a place
// of the screen.
class DeskView : public HostView {
public:
    DeskView(HostDocument& doc, const ResourceModule* module)
        : HostView(doc, module, 2002, MakeRect(300, 200, 460, 360)) {
        canvas = &MakePane<CanvasPane>(ClientRect());
        SetBody(canvas);
    }
    // Refuses and counts, so a click on the close box can be proved to have asked while the window
    // stays up.
    bool QueryClose() override {
        ++closeAsked;
        return false;
    }
    CanvasPane* canvas;
    int closeAsked = 0;
};

class WindowsTest : public QtTest {};

TEST_F(WindowsTest, ADesktopWindowIsItsOwnWindowMovedByItsBandWithACloseBox) {
    DeskView& view = Open<DeskView>();
    WindowFrame& frame = FrameOf(view);
    ASSERT_TRUE(frame.OnDesktop());
    QWidget& window = frame.Widget();
    // A window of its own, without the main window as parent, at its screen place.
    EXPECT_TRUE(window.isWindow());
    EXPECT_EQ(window.parentWidget(), nullptr);
    EXPECT_EQ(frame.ContentFrame(), MakeRect(300, 200, 460, 360));
    // The content measures 160 by 160 and the outline adds a pixel on every side, so the window
    // starts at 299, 199 and measures 162 each way.
    EXPECT_EQ(window.geometry(), QRect(299, 199, 162, 162)) << "a one-pixel outline";

    // A click on the band is a click for the window.
    ViewWidget& content = frame.Content();
    Gestures::Click(content, QPoint(50, 8), Qt::NoModifier);
    ASSERT_EQ(view.canvas->log.size(), 2u);
    EXPECT_EQ(view.canvas->log[0].where, (Point{50, 8}));
    // A drag of the band moves the window, and the window hears nothing of it.
    view.canvas->log.clear();
    // The window moves under the pointer during the drag, so its local coordinates shift. The path
    // is kept in screen coordinates and converted again for every step.
    const QPoint start = content.mapToGlobal(QPoint(50, 8));
    Gestures::Press(content, QPoint(50, 8), Qt::NoModifier);
    for (int step = 1; step <= 4; ++step) {
        Gestures::Move(content, content.mapFromGlobal(start + QPoint(10 * step, 5 * step)),
                       Qt::LeftButton, Qt::NoModifier);
    }
    Gestures::Release(content, content.mapFromGlobal(start + QPoint(40, 20)), Qt::NoModifier);
    EXPECT_TRUE(view.canvas->log.empty());
    // Four steps of 10, 5 add up to 40, 20: the left edge goes from 300 to 340 and the top from
    // 200 to 220, with the size unchanged.
    EXPECT_EQ(view.GetWindowFrame(), MakeRect(340, 220, 500, 380));
    // Below the band, a press goes to the window at once.
    Gestures::Click(content, QPoint(50, 40), Qt::NoModifier);
    EXPECT_EQ(view.canvas->log.size(), 2u);

    // The close box asks the window.
    QWidget* box = nullptr;
    // The box has no accessor here, so it is found among the window's direct children by its
    // tooltip.
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child != &content && child->toolTip() == "Close") {
            box = child;
        }
    }
    ASSERT_NE(box, nullptr);
    Gestures::Click(*box, QPoint(6, 6), Qt::NoModifier);
    EXPECT_EQ(view.closeAsked, 1);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(WindowsTest, AWindowsContentHasItsFrameAndMovesBothWays) {
    CanvasView& view = Open<CanvasView>();
    ViewWindow& window = WindowOf(view);
    // Template 2000: top 40, left 20, bottom 240, right 320.
    EXPECT_EQ(window.Content().size(), QSize(300, 200));
    EXPECT_EQ(window.ContentFrame(), view.GetWindowFrame());
    EXPECT_EQ(window.windowTitle().toStdString(), view.WindowName(false));

    view.SetWindowFrame(MakeRect(50, 60, 410, 300));
    // The size follows from the edges: 410 - 50 = 360 wide and 300 - 60 = 240 high.
    EXPECT_EQ(window.Content().size(), QSize(360, 240));
    EXPECT_EQ(window.ContentFrame(), view.GetWindowFrame());

    // From here the change starts on the native side and must reach the view. The move shifts all
    // four edges by 15, 25; the resize then takes the width from 360 to 320 and the height from
    // 240 to 250.
    window.move(window.pos() + QPoint(15, 25));
    EXPECT_EQ(view.GetWindowFrame(), MakeRect(65, 85, 425, 325));
    window.resize(window.size() + QSize(-40, 10));
    EXPECT_EQ(view.GetWindowFrame().Width(), 320);
    EXPECT_EQ(view.GetWindowFrame().Height(), 250);

    view.SetTitle("Renamed");
    EXPECT_EQ(window.windowTitle(), "Renamed");

    // Maximized, the window lays itself out at the size it is shown.
    window.showMaximized();
    Settle();
    EXPECT_EQ(view.GetWindowFrame().Width(), window.Content().width());
    EXPECT_EQ(view.GetWindowFrame().Height(), window.Content().height());
    // The window was 320 wide before, so this proves that maximizing really enlarged it and the
    // two equal sizes above are not just the old ones.
    EXPECT_GT(view.GetWindowFrame().Width(), 400);
}

TEST_F(WindowsTest, TheCloseBoxAsksTheWindowAndAClosedWindowGoes) {
    CanvasView& view = Open<CanvasView>();
    // The key is copied because the second close destroys the view; after that the reference must
    // not be used, and lookups go by key.
    const ViewKey key = view.Key();
    view.mayClose = false;
    // Refused by QueryClose, so the desktop must still know the view.
    WindowOf(view).close();
    ASSERT_NE(TheDesktop().FindView(key), nullptr);
    view.mayClose = true;
    WindowOf(view).close();
    EXPECT_EQ(TheDesktop().FindView(key), nullptr);
    // The desktop forgets the view at once, but the native window may go through a deferred
    // deletion, so the workspace is checked after the event loop has run.
    Settle();
    EXPECT_EQ(Window().GetWorkspace().Find(key), nullptr);
    EXPECT_TRUE(Window().GetWorkspace().subWindowList().isEmpty());
}

// Checks both directions: BringToFront on the host side changes the active subwindow, and
// activating a subwindow in Qt makes its view active. Hiding the active window hands activity to
// the one behind it.
TEST_F(WindowsTest, TheWorkspaceFollowsTheDesktopsOrderAndSelectsWhatTheUserActivates) {
    CanvasView& first = Open<CanvasView>();
    CanvasView& second = Open<CanvasView>();
    EXPECT_EQ(Window().GetWorkspace().activeSubWindow(), &WindowOf(second));
    first.BringToFront();
    EXPECT_EQ(Window().GetWorkspace().activeSubWindow(), &WindowOf(first));
    Window().GetWorkspace().setActiveSubWindow(&WindowOf(second));
    EXPECT_TRUE(second.IsActive());
    second.Hide();
    EXPECT_FALSE(WindowOf(second).isVisible());
    EXPECT_TRUE(first.IsActive());
}

TEST_F(WindowsTest, PaintingGoesThroughThePortOnToTheWidget) {
    CanvasView& view = Open<CanvasView>();
    // grab renders the widget into a pixmap, so the test does not depend on what is visible on a
    // screen.
    const QImage image = WindowOf(view).Content().grab().toImage();
    EXPECT_EQ(QColor(image.pixel(10, 10)), QColor(Qt::red));
    // The fill runs from 10, 10 to 30, 20 with the right and bottom edges left out, so 29, 19 is
    // its last red pixel and 30, 19 is already background.
    EXPECT_EQ(QColor(image.pixel(29, 19)), QColor(Qt::red));
    EXPECT_EQ(QColor(image.pixel(30, 19)), QColor(Qt::white));
    // Both ends of a line are drawn, and nothing beyond them.
    EXPECT_EQ(QColor(image.pixel(10, 40)), QColor(Qt::blue));
    EXPECT_EQ(QColor(image.pixel(49, 40)), QColor(Qt::blue));
    EXPECT_EQ(QColor(image.pixel(50, 40)), QColor(Qt::white));
    // A frame lies just inside its rectangle.
    EXPECT_EQ(QColor(image.pixel(60, 10)), QColor(Qt::black));
    EXPECT_EQ(QColor(image.pixel(79, 29)), QColor(Qt::black));
    EXPECT_EQ(QColor(image.pixel(70, 20)), QColor(Qt::white));
    // The picture slice 10001 is the green one.
    EXPECT_EQ(QColor(image.pixel(112, 22)), QColor(Qt::green));
    // Glyph shapes depend on the font at hand, so no exact pixel is tested. Of the 800 pixels
    // scanned from the text's point, more than 20 must be darker than middle grey.
    int dark = 0;
    for (int y = 60; y < 80; ++y) {
        for (int x = 10; x < 50; ++x) {
            dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 20) << "the text is drawn";
}

TEST_F(WindowsTest, MouseAndKeysReachThePanesAsHostEvents) {
    CanvasView& first = Open<CanvasView>();
    CanvasView& second = Open<CanvasView>();
    ViewWidget& content = WindowOf(first).Content();
    // The second window was opened last and is active, so this click lands on an inactive one.
    Gestures::Click(content, QPoint(25, 35), Qt::ShiftModifier);
    // A press on an inactive window brings it to the front and is used too.
    EXPECT_TRUE(first.IsActive());
    ASSERT_EQ(first.canvas->log.size(), 2u);
    EXPECT_EQ(first.canvas->log[0].kind, HostEvent::Kind::kPress);
    EXPECT_EQ(first.canvas->log[0].where, (Point{25, 35}));
    EXPECT_TRUE(first.canvas->log[0].Has(HostEvent::kShift));
    EXPECT_EQ(first.canvas->log[1].kind, HostEvent::Kind::kRelease);

    first.canvas->log.clear();
    Gestures::DoubleClick(content, QPoint(5, 5), Qt::NoModifier);
    // A double click arrives as press, release, press, release; the entry at index 2 is the second
    // press, the one marked as double.
    ASSERT_EQ(first.canvas->log.size(), 4u);
    EXPECT_TRUE(first.canvas->log[2].IsDoublePress());

    first.canvas->log.clear();
    first.canvas->TakeFocus();
    Gestures::Key(content, QKeyCombination(Qt::Key_Delete));
    Gestures::Type(content, "a");
    Gestures::Key(content, QKeyCombination(Qt::Key_Enter));
    ASSERT_EQ(first.canvas->log.size(), 3u);
    EXPECT_TRUE(first.canvas->log[0].IsDeleteKey());
    EXPECT_EQ(first.canvas->log[1].character, uint32_t('a'));
    // The keypad's Enter has a character of its own, distinct from kCharReturn.
    EXPECT_EQ(first.canvas->log[2].character, uint32_t(HostEvent::kCharCommit));
    EXPECT_TRUE(second.canvas->log.empty());
}

TEST_F(WindowsTest, ADragCarriesRecordsToTheWindowUnderThePointer) {
    CanvasView& source = Open<CanvasView>();
    CanvasView& target = Open<CanvasView>();
    // Moves the target clear of the source, which ends at 320, so the drop point belongs to one
    // window only.
    target.SetWindowFrame(MakeRect(400, 40, 700, 240));
    RecordPtr record = std::make_shared<HostRecord>();
    source.canvas->record = record;
    source.canvas->startsDrag = true;
    source.BringToFront();

    for (bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "copying" : "moving");
        target.canvas->log.clear();
        ViewWidget& from = WindowOf(source).Content();
        // The pressed widget keeps receiving the mouse during a drag, so the target's point is
        // expressed in the source's coordinates. The frames start 380 apart, so 30, 40 in the
        // target is 410, 40 here, well outside the source.
        const QPoint over =
            from.mapFromGlobal(WindowOf(target).Content().mapToGlobal(QPoint(30, 40)));
        const Qt::KeyboardModifiers modifiers = copy ? Qt::ControlModifier : Qt::NoModifier;
        // The canvas starts the drag from inside its press handler. Control is held for the moves
        // and the release but not for the press, so the choice between copy and move is made
        // during the drag.
        Gestures::Press(from, QPoint(20, 20), Qt::NoModifier);
        ASSERT_TRUE(Front().Dragging());
        Gestures::Move(from, QPoint(40, 40), Qt::LeftButton, modifiers);
        Gestures::Move(from, over, Qt::LeftButton, modifiers);
        Gestures::Release(from, over, modifiers);
        EXPECT_FALSE(Front().Dragging());
        ASSERT_FALSE(target.canvas->log.empty());
        // Earlier entries may be drag-over events, so the drop is looked for at the end, with its
        // point in the target's own coordinates.
        EXPECT_EQ(target.canvas->log.back().kind, HostEvent::Kind::kDrop);
        EXPECT_EQ(target.canvas->log.back().where, (Point{30, 40}));
        EXPECT_EQ(target.canvas->copied, copy);
    }
}

TEST_F(WindowsTest, APopupMenuShowsTheItemsAndReturnsTheOneChosen) {
    CanvasView& view = Open<CanvasView>();
    HostPopupMenu& popup =
        view.Content().MakePane<HostPopupMenu>(MakeRect(10, 100, 120, 118), Module(), 1510);
    int chosen = -1;
    // Run does not return until the menu is done, so the checks are queued beforehand and fire in
    // the event loop that runs while the menu is open.
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), 4);
        EXPECT_TRUE(menu->actions()[2]->isSeparator());
        EXPECT_FALSE(menu->actions()[3]->isEnabled());
        // Triggers the second action, which Run reports as 2: items are numbered from 1, while the
        // action list starts at 0.
        menu->actions()[1]->trigger();
        menu->close();
    });
    chosen = popup.Run(Point{10, 100});
    EXPECT_EQ(chosen, 2);
}

}  // namespace
}  // namespace vel::qt::test
