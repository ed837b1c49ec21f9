/*
 * Drives windows and their panes through the headless front end and checks what comes back: who
 * hears a press or a key, when a window closes, how its area is divided, and what is drawn, played
 * or marked for repainting. The log pane and the notice window append a string per event to a log
 * the test owns, so one comparison covers both routing and order. Input is addressed by view key
 * instead of by reference, which lets a test send events to a window that has already closed. The
 * fixture gives each test a document with one plain window of 300 by 200.
 */
#include <gtest/gtest.h>

#include "ViewsFixture.h"
#include "velcore/Clock.h"
#include "velcore/HostDesktop.h"
#include "velcore/HostHeaderBar.h"
#include "velcore/HostPictureButton.h"
#include "velcore/HostPopupMenu.h"
#include "velcore/HostSound.h"
#include "velcore/RectMath.h"

namespace vel::test {
namespace {

// A pane that notes the events it sees and uses those it is told to.
class LogPane : public HostViewPane {
public:
    // The log is held by reference, so it must outlive the events the pane hears. The flag uses is
    // what the handlers return; false hands the event on to the parent pane.
    LogPane(HostView& view, Rect frame, std::string name, std::vector<std::string>& log,
            bool uses = true)
        : HostViewPane(view, frame), name_(std::move(name)), log_(log), uses_(uses) {}
    bool Press(const HostEvent& e) override { return Note("press", e); }
    bool Release(const HostEvent& e) override { return Note("release", e); }
    bool PointerMoved(const HostEvent& e) override { return Note("move", e); }
    bool Key(const HostEvent& e) override { return Note("key", e); }
    bool AcceptsFocus() const override { return focusable; }
    CursorKind CursorAt(Point) const override { return cursor; }

    // Both are read at the moment of the call, so a test can change them after the pane is made.
    bool focusable = false;
    CursorKind cursor = CursorKind::kArrow;
    std::function<void()> onPress;

private:
    // Logs first, so the entry stands even when the event is then passed on. Only x is kept: a
    // press at {20, 20} on inner becomes "inner press 20". The pane's own uses_ is read after
    // onPress returns, so the pane must survive whatever that hook does.
    bool Note(const char* what, const HostEvent& e) {
        log_.push_back(name_ + " " + what + " " + std::to_string(e.where.x));
        if (onPress && e.kind == HostEvent::Kind::kPress) {
            onPress();
        }
        return uses_;
    }
    std::string name_;
    std::vector<std::string>& log_;
    bool uses_;
};

// A window that tells its notices and may refuse its close box.
class NoticeView : public HostView {
public:
    NoticeView(HostDocument& doc, const ResourceModule* module, std::vector<std::string>& log,
               std::string name)
        : HostView(doc, module, 2000, {}), log_(log), name_(std::move(name)) {}
    void Activated() override { log_.push_back(name_ + " on"); }
    void Deactivated() override { log_.push_back(name_ + " off"); }
    // The enumerator's value is the index, so the names must keep the order of FrontNotice, and a
    // further notice would need a further name.
    void CameToFront(FrontNotice notice) override {
        static const char* names[] = {"selected", "raised", "shown"};
        log_.push_back(name_ + " " + names[int(notice)]);
    }
    // Logs before answering, so refused requests are counted as well. The window refuses until a
    // test sets mayClose.
    bool QueryClose() override {
        log_.push_back(name_ + " asked");
        return mayClose;
    }
    int16_t MinimumWidth() const override { return 150; }

    bool mayClose = false;

private:
    std::vector<std::string>& log_;
    std::string name_;
};

class PanesTest : public ViewsTest {
protected:
    // Neither pointer is owned here. A test that closes view must copy its key first and leave the
    // pointer alone afterwards.
    void SetUp() override {
        ViewsTest::SetUp();
        doc = &NewDocument();
        view = &Open<PlainView>(*doc);
    }
    ViewsDocument* doc = nullptr;
    PlainView* view = nullptr;
    std::vector<std::string> log;
};

// The expected x stays 20 for inner, whose frame starts at 10, and for outer alike: positions are
// not made relative to the pane. Because inner did not use the press, the release goes to outer
// alone.
TEST_F(PanesTest, PressesGoToTheDeepestPaneAndUnusedOnesToItsParent) {
    auto& outer = view->MakePane<LogPane>(MakeRect(0, 0, 200, 100), "outer", log);
    auto& inner = outer.MakePane<LogPane>(MakeRect(10, 10, 50, 50), "inner", log, false);
    auto& taker = outer.MakePane<LogPane>(MakeRect(60, 10, 90, 50), "taker", log);
    Front().Click(view->Key(), {20, 20});
    // The pane that took the press hears the moves and the release, wherever they are.
    Front().Press(view->Key(), {70, 20});
    // This point is outside taker (60 to 90) but inside outer, so routing by position would show
    // up as "outer move 150".
    Front().Move(view->Key(), {150, 90});
    Front().Release(view->Key(), {150, 90});
    inner.SetVisible(false);
    Front().Click(view->Key(), {20, 20});
    taker.SetEnabled(false);
    Front().Click(view->Key(), {70, 20});
    EXPECT_EQ(log,
              (std::vector<std::string>{
                  "inner press 20", "outer press 20", "outer release 20",  // inner passed it on
                  "taker press 70", "taker move 150", "taker release 150", "outer press 20",
                  "outer release 20",                       // a hidden pane is passed over
                  "outer press 70", "outer release 70"}));  // so is a disabled one
}

// The body gets keys only as a fallback and need not accept the focus itself. Key events carry no
// useful position, hence the 0 in their entries.
TEST_F(PanesTest, KeysGoToTheFocusedPaneElseToTheBody) {
    auto& body = view->MakePane<LogPane>(MakeRect(0, 30, 300, 200), "body", log);
    auto& field = view->MakePane<LogPane>(MakeRect(0, 0, 100, 20), "field", log);
    field.focusable = true;
    view->SetBody(&body);
    Front().PressKey(view->Key(), 0, 'a');
    Front().Click(view->Key(), {5, 5});  // takes the focus
    EXPECT_EQ(view->Focus(), &field);
    Front().PressKey(view->Key(), 0, 'b');
    view->Content().RemovePane(field);
    EXPECT_EQ(view->Focus(), nullptr) << "a removed pane lets go of the focus at once";
    Front().PressKey(view->Key(), 0, 'c');
    EXPECT_EQ(log, (std::vector<std::string>{"body key 0", "field press 5", "field release 5",
                                             "field key 0", "body key 0"}));
}

// A key is looked up at each use, so a stale one yields nullptr or false instead of reaching a
// closed window.
TEST_F(PanesTest, InputForAWindowThatHasGoneIsDropped) {
    const ViewKey key = view->Key();
    view->Close();
    EXPECT_EQ(TheDesktop().FindView(key), nullptr);
    EXPECT_FALSE(Front().Click(key, {10, 10}));
    EXPECT_FALSE(Front().PressKey(key, HostEvent::kKeyDelete));
    HeadlessPort port;
    EXPECT_FALSE(TheDesktop().Paint(key, port, MakeRect(0, 0, 10, 10)));

    // A window closed from its own pane's handler closes once the event is done.
    PlainView& other = Open<PlainView>(*doc);
    const ViewKey otherKey = other.Key();
    auto& pane = other.MakePane<LogPane>(MakeRect(0, 0, 100, 100), "closer", log);
    // The close has to wait because Note still reads a member of this pane after the hook returns.
    pane.onPress = [&other] { other.Close(); };
    EXPECT_TRUE(Front().Click(otherKey, {10, 10}));
    EXPECT_EQ(TheDesktop().FindView(otherKey), nullptr);
    // Both the fixture's window and the second one are gone by now.
    EXPECT_EQ(doc->WindowCount(), 0u);
}

TEST_F(PanesTest, TheCloseBoxAsksTheWindowWhichMayRefuse) {
    auto& note = Open<NoticeView>(*doc, log, "note");
    const ViewKey key = note.Key();
    EXPECT_FALSE(note.RequestClose());
    EXPECT_NE(TheDesktop().FindView(key), nullptr);
    note.mayClose = true;
    EXPECT_TRUE(note.RequestClose());
    EXPECT_EQ(TheDesktop().FindView(key), nullptr);
    // The log also holds activation notices, so only the questions are counted: one for the
    // refusal and one for the consent.
    EXPECT_EQ(std::count(log.begin(), log.end(), "note asked"), 2);
}

// Each change of front logs the old window going off, the new one coming on, then the manner:
// opening b gives "a off", "b on", "b shown". The fixture's plain window was in front before a but
// logs nothing.
TEST_F(PanesTest, WindowsHearHowTheyCameToTheFront) {
    auto& a = Open<NoticeView>(*doc, log, "a");
    auto& b = Open<NoticeView>(*doc, log, "b");
    a.BringToFront();
    EXPECT_TRUE(TheDesktop().Select(b.Key()));
    EXPECT_EQ(log, (std::vector<std::string>{"a on", "a shown", "a off", "b on", "b shown", "b off",
                                             "a on", "a raised", "a off", "b on", "b selected"}));
}

TEST_F(PanesTest, TheHeaderTakesTheTopAndTheBodyTheRestAtEverySize) {
    auto& header = view->MakePane<HostHeaderBar>(int16_t(30));
    // The empty frame is a placeholder; setting the header and the body lays both out.
    auto& body = view->MakePane<LogPane>(Rect{}, "body", log);
    view->SetHeader(&header);
    view->SetBody(&body);
    EXPECT_EQ(header.Frame(), MakeRect(0, 0, 300, 30));
    EXPECT_EQ(body.Frame(), MakeRect(0, 30, 300, 200));
    // The window frame is 420 - 20 = 400 wide and 340 - 40 = 300 high. The header keeps its 30, so
    // the body runs from 30 to 300.
    view->SetWindowFrame(MakeRect(20, 40, 420, 340));
    EXPECT_EQ(body.Frame(), MakeRect(0, 30, 400, 300));
    // The window's minimum size holds.
    auto& narrow = Open<NoticeView>(*doc, log, "narrow");
    narrow.SetWindowFrame(MakeRect(0, 0, 10, 10));
    // The width of 150 comes from NoticeView's own minimum, the height of 80 from the base class,
    // since NoticeView does not override it.
    EXPECT_EQ(narrow.GetWindowFrame(), MakeRect(0, 0, 150, 80));
}

TEST_F(PanesTest, APictureButtonRepeatsWhileItIsHeld) {
    PinClock(3880602000);
    int steps = 0;
    auto& button = view->MakePane<HostPictureButton>(Point{10, 10}, Module(), 10000, 10001, 10002,
                                                     HostPictureButton::Mode::kRepeat);
    button.onPress = [&](HostPictureButton&) { ++steps; };
    EXPECT_EQ(button.Frame(), MakeRect(10, 10, 35, 35)) << "as large as its picture";
    Front().Press(view->Key(), {20, 20});
    // The press itself counts as the first step, before any time has passed.
    EXPECT_EQ(button.RepeatCount(), 1);
    AdvanceClock(1);
    host.RunPending();
    // Ticks every 100 ms; the repeat starts at 400 ms: 400 ... 1000.
    EXPECT_EQ(button.RepeatCount(), 8);
    // Ten more ticks at 100 ms fall in the second second: 8 + 10 = 18.
    AdvanceClock(1);
    host.RunPending();
    EXPECT_EQ(button.RepeatCount(), 18);
    HeadlessPort port;
    Front().Render(view->Key(), port);
    EXPECT_EQ(port.Pictures(10001).size(), 1u) << "held down";
    Front().Release(view->Key(), {20, 20});
    // Time goes on after the release, which proves that the repeating has stopped and not merely
    // paused for lack of ticks.
    AdvanceClock(1);
    host.RunPending();
    EXPECT_EQ(steps, 18);

    // A disabled button shows its third picture and takes no press.
    button.SetEnabled(false);
    Front().Click(view->Key(), {20, 20});
    EXPECT_EQ(steps, 18);
    Front().Render(view->Key(), port);
    EXPECT_EQ(port.Pictures(10002).size(), 1u);
    // This fixture has no TearDown to undo the pinned clock, so the test gives the system clock
    // back itself.
    UseSystemClock();
}

// The state flips before onPress runs, so the handler sees the new one: true at the first press,
// false at the second.
TEST_F(PanesTest, AToggleButtonFlipsAtEachPress) {
    auto& toggle = view->MakePane<HostPictureButton>(Point{40, 10}, Module(), 10000, 10001, 10002,
                                                     HostPictureButton::Mode::kToggle);
    std::vector<bool> states;
    toggle.onPress = [&](HostPictureButton& b) { states.push_back(b.IsOn()); };
    Front().Click(view->Key(), {45, 15});
    Front().Click(view->Key(), {45, 15});
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
}

// Positions count from 1 and include separators, so the third item is one. An item that can't be
// chosen neither calls onChoose nor moves the mark, which goes from 5 to 2 just once.
TEST_F(PanesTest, APopupMenuChoosesAnEnabledItemAndMarksIt) {
    auto& popup =
        view->MakePane<HostPopupMenu>(MakeRect(10, 40, 110, 56), Module(), uint16_t(1510));
    EXPECT_EQ(popup.Title(), "Reminder");
    ASSERT_EQ(popup.ItemCount(), 5);
    EXPECT_EQ(popup.Chosen(), 5) << "the item the menu marks";
    std::vector<int> chosen;
    popup.onChoose = [&](HostPopupMenu&, int position) { chosen.push_back(position); };
    Front().QueuePopupChoice(2);
    Front().QueuePopupChoice(4);  // disabled in the menu
    Front().QueuePopupChoice(3);  // a separator
    // One click for each queued choice.
    for (int i = 0; i < 3; ++i) {
        Front().Click(view->Key(), {20, 45});
    }
    EXPECT_EQ(chosen, (std::vector<int>{2}));
    EXPECT_EQ(popup.Chosen(), 2);
    EXPECT_TRUE(popup.ItemAt(2).marked);
    EXPECT_FALSE(popup.ItemAt(5).marked);
    // Captions can be rewritten, and the button shows the chosen one.
    popup.SetItemCaption(2, "On at noon");
    EXPECT_EQ(Front().VisibleText(view->Key()), "On at noon\n");
}

// The shape follows the pane under the pointer even though grid uses no events. BusyCursor covers
// it for its scope, and its end brings the pencil back without a further move.
TEST_F(PanesTest, ThePointerTakesTheShapeOfThePaneUnderIt) {
    auto& grid = view->MakePane<LogPane>(MakeRect(0, 0, 100, 100), "grid", log, false);
    grid.cursor = CursorKind::kPencil;
    Front().Move(view->Key(), {10, 10});
    EXPECT_EQ(Front().Cursor(), CursorKind::kPencil);
    EXPECT_EQ(CursorFromShape(7), CursorKind::kPencil);
    {
        BusyCursor busy;
        EXPECT_EQ(Front().Cursor(), CursorKind::kBusy);
    }
    EXPECT_EQ(Front().Cursor(), CursorKind::kPencil);
    Front().Move(view->Key(), {150, 150});
    EXPECT_EQ(Front().Cursor(), CursorKind::kArrow);
}

TEST_F(PanesTest, SoundsPlayThroughTheFrontEndAndAMissingOneBeeps) {
    PlayModuleSound(Module(), "Ring");
    ASSERT_EQ(Front().SoundsPlayed().size(), 1u);
    // The usual header of a WAVE file takes 44 bytes, so a larger size means that sound data
    // follows it.
    EXPECT_GT(Front().SoundsPlayed()[0], 44u) << "a whole RIFF WAVE file";
    PlayModuleSound(Module(), "No Such Sound");
    Beep();
    // One beep stands in for the missing sound, the other is the direct call.
    EXPECT_EQ(Front().Beeps(), 2);
}

TEST_F(PanesTest, InvalidatedAreasReachTheFrontEndInsideTheWindow) {
    HeadlessPort port;
    // Rendering clears the area left from opening the window, so what follows comes from the pane
    // alone.
    Front().Render(view->Key(), port);
    EXPECT_EQ(Front().Invalidated(view->Key()), Rect{});
    auto& pane = view->MakePane<LogPane>(MakeRect(250, 150, 400, 300), "edge", log);
    EXPECT_EQ(Front().Invalidated(view->Key()), MakeRect(250, 150, 300, 200));
    pane.SetFrame(MakeRect(0, 0, 10, 10));
    // One rectangle encloses the old place, cut to the window at 250, 150, 300, 200, and the new
    // one at 0, 0, 10, 10.
    EXPECT_EQ(Front().Invalidated(view->Key()), MakeRect(0, 0, 300, 200));
}

}  // namespace
}  // namespace vel::test
