// The main window's menu bar and launch pad, and what the front end does for the
// core between events: timers, posted commands, the clipboard, measuring.
#include <QAction>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

#include "LaunchButtonWidget.h"
#include "LaunchPadBar.h"
#include "MenuBarSync.h"
#include "QtFixture.h"
#include "velcore/AlarmRecord.h"
#include "velcore/Clock.h"
#include "velcore/HostClipboard.h"
#include "velcore/HostCommandQueue.h"
#include "velcore/HostFont.h"
#include "velcore/HostMenus.h"
#include "velcore/HostTimer.h"
#include "velcore/LaunchPad.h"
#include "velcore/Messaging.h"
#include "velcore/runtime/HostEnvironment.h"

namespace vel::qt::test {
namespace {

// Names the menu in the test module; the calls that install, bind, check, rename and remove all go
// by it.
constexpr uint16_t kToolsMenu = 1700;

class DesktopTest : public QtTest {
protected:
    // Looks the item up afresh on each call, by its caption without ampersand or shortcut, so
    // after a rename it is found under the new caption only.
    QAction& Item(const std::string& menu, const std::string& caption) {
        QAction* action = Window().Menus().FindItem(menu, caption);
        EXPECT_NE(action, nullptr) << menu << " > " << caption;
        return *action;
    }
};

TEST_F(DesktopTest, PlugInMenusComeAfterEditThenWindowAndHelpAtTheRightEnd) {
    TheMenus().InstallMenu(Module(), kToolsMenu);
    // Titles() gives the names without the ampersand that marks the mnemonic; the menu's own title
    // still has it.
    EXPECT_EQ(Window().Menus().Titles(),
              (std::vector<std::string>{"File", "Edit", "Tools", "Window", "Help"}));
    QMenu* tools = Window().Menus().FindMenu("Tools");
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->title(), "&Tools");
    // The accelerator after the tab is the item's shortcut, not part of its text.
    EXPECT_EQ(Item("Tools", "Run").text(), "&Run");
    EXPECT_EQ(Item("Tools", "Run").shortcut(), QKeySequence("Ctrl+R"));
}

TEST_F(DesktopTest, AnItemIsEnabledExactlyWhileBoundAndRunsItsHandler) {
    TheMenus().InstallMenu(Module(), kToolsMenu);
    QAction& run = Item("Tools", "Run");
    // Installed but not bound yet, so there is no handler to run.
    EXPECT_FALSE(run.isEnabled());

    std::vector<int32_t> contexts;
    // The 1 is the item's number in the menu, and the 7 is the context the handler receives. The
    // receiver, here the fixture, is what the binding is later undone by.
    TheMenus().BindMenuItem(
        kToolsMenu, 1, this, [&](int32_t c) { contexts.push_back(c); }, 7);
    EXPECT_TRUE(run.isEnabled());
    run.trigger();
    // The shortcut works as a user presses it, wherever the focus is in the window.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_R, Qt::ControlModifier);
    // Falls back to the window itself when nothing in it has the focus.
    QApplication::sendEvent(Window().focusWidget() ? Window().focusWidget() : &Window(), &key);
    // One 7 from trigger() and one from the key press.
    EXPECT_EQ(contexts, (std::vector<int32_t>{7, 7}));

    TheMenus().CheckMenuItem(kToolsMenu, 3, true);
    // The new caption brings its own shortcut after the tab, which takes the place of Ctrl+R.
    TheMenus().SetMenuItemCaption(kToolsMenu, 1, "&Run Again\tCtrl+G");
    EXPECT_TRUE(Item("Tools", "Check").isChecked());
    EXPECT_EQ(Item("Tools", "Run Again").shortcut(), QKeySequence("Ctrl+G"));

    // Drops the binding made with this receiver, whose handler refers to a local vector of this
    // test. The item stays in the menu, disabled, until the menu itself is removed.
    TheMenus().UnbindReceiver(this);
    EXPECT_FALSE(Item("Tools", "Run Again").isEnabled());
    TheMenus().RemoveMenu(kToolsMenu);
    EXPECT_EQ(Window().Menus().FindMenu("Tools"), nullptr);
}

TEST_F(DesktopTest, TheWindowMenuListsTheShownWindowsAndSelectsThem) {
    PlainView& first = Open<PlainView>();
    PlainView& second = Open<PlainView>(uint16_t(2001));
    first.SetTitle("First");
    second.SetTitle("Second");
    // The window opened last is the active one, so selecting the first has something to change.
    EXPECT_TRUE(second.IsActive());
    QAction& entry = Item("Window", "First");
    EXPECT_FALSE(entry.isChecked());
    entry.trigger();
    EXPECT_TRUE(first.IsActive());
    // Looked up again by caption, so the check does not rely on the earlier action outliving the
    // change of window.
    EXPECT_TRUE(Item("Window", "First").isChecked());
    second.Hide();
    EXPECT_EQ(Window().Menus().FindItem("Window", "Second"), nullptr);
}

TEST_F(DesktopTest, WindowsOpenInTheirPlacesAndTheArrangementsKeepThemOnTheWorkspace) {
    const QRect desk = Window().GetWorkspace().viewport()->rect();
    // The entire window has to lie inside the visible part of the workspace, not just its title.
    auto whole = [&](const HostView& view) {
        return desk.contains(WindowOf(view).geometry());
    };
    // A view without a place of its own takes its share of the workspace; a tool
    // (template 2001) keeps its size beside it.
    PlainView& view = Open<PlainView>();
    PlainView& tool = Open<PlainView>(uint16_t(2001));
    EXPECT_GT(view.GetWindowFrame().Width(), 300);
    EXPECT_EQ(tool.GetWindowFrame().Width(), 120);
    EXPECT_TRUE(whole(view));
    EXPECT_TRUE(whole(tool));
    EXPECT_FALSE(WindowOf(view).geometry().intersects(WindowOf(tool).geometry()));
    // A second view steps past the first.
    PlainView& second = Open<PlainView>();
    EXPECT_GT(second.GetWindowFrame().left, view.GetWindowFrame().left);
    for (const char* arrangement : {"Tile", "Cascade"}) {
        Item("Window", arrangement).trigger();
        for (const HostView* shown : {&view, &tool, &second}) {
            EXPECT_TRUE(whole(*shown)) << arrangement;
            // The core's idea of the frame has to follow an arrangement made on the Qt side;
            // otherwise the two would disagree about where the view is.
            EXPECT_EQ(WindowOf(*shown).ContentFrame(), shown->GetWindowFrame()) << arrangement;
        }
    }
}

TEST_F(DesktopTest, LaunchButtonsShowTheirPicturesAndWorkWhileBound) {
    LaunchButton& button = TheLaunchPad().AddLaunchButton(Module(), 10000, 10001, 10002);
    ASSERT_EQ(Window().Pad().Buttons().size(), 1u);
    LaunchButtonWidget& widget = *Window().Pad().Buttons().front();
    EXPECT_FALSE(widget.isEnabled());
    // Disabled: the blue picture.
    Settle();
    QImage shown = widget.grab().toImage();
    const QPoint centre = widget.rect().center();
    // The centre pixel is enough to tell the pictures apart: blue while disabled, red while
    // enabled, green while held down.
    EXPECT_EQ(QColor(shown.pixel(centre)), QColor(Qt::blue));

    int pressed = 0;
    // Binding tells nobody; the pad looks again after the next input.
    button.Bind(this, [&] { ++pressed; });
    // No real input arrives in this test, so the step that follows input is called by hand.
    Front().AfterInput();
    EXPECT_TRUE(widget.isEnabled());
    EXPECT_EQ(QColor(widget.grab().toImage().pixel(centre)), QColor(Qt::red));
    // Changes only the look. setDown() emits no signal, so the handler runs once in all, from
    // click() below.
    widget.setDown(true);
    EXPECT_EQ(QColor(widget.grab().toImage().pixel(centre)), QColor(Qt::green));
    widget.setDown(false);
    widget.click();
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(widget.sizeHint().width(), 29);
}

TEST_F(DesktopTest, TimersAndPostedCommandsRunFromTheEventLoop) {
    UseSystemClock();
    int ticks = 0;
    // Declared after ticks and so destroyed before it, which keeps the handler's reference valid.
    // The timer lives as long as this pointer.
    std::unique_ptr<HostTimer> timer = NewTimer(20, [&](HostTimer&) { ++ticks; });
    // Two ticks, to show that the timer repeats.
    EXPECT_TRUE(RunUntil([&] { return ticks >= 2; }));

    std::vector<int16_t> delivered;
    // Notes each command it is given and reports it as handled by returning 1.
    struct Receiver : HostApp {
        using HostApp::HostApp;
        int16_t HandleCommand(int16_t command, std::span<const uint8_t>, int32_t*) override {
            seen->push_back(command);
            return 1;
        }
        // Points at the test's own vector and has to be set before a command arrives, because
        // HandleCommand uses it unchecked.
        std::vector<int16_t>* seen = nullptr;
    };
    MiniAppInfo info{};
    // The field takes a pointer to a non-const module, while Module() returns a const one.
    info.resourceModule = const_cast<ResourceModule*>(Module());
    Receiver receiver(info);
    receiver.seen = &delivered;
    // The receiver is a local object and has to live until the event loop has delivered the
    // command, which the wait below sees to.
    PostCommand(1006, {}, &receiver);
    EXPECT_TRUE(delivered.empty()) << "never inside the call that posted it";
    EXPECT_TRUE(RunUntil([&] { return !delivered.empty(); }));
    EXPECT_EQ(delivered, (std::vector<int16_t>{1006}));
}

TEST_F(DesktopTest, MessagesToTheMainWindowReachThePlugInsFromTheEventLoop) {
    UseSystemClock();
    const PluginLoader::Result loaded =
        HostEnvironment::Current().Loader().Load(std::string(VEL_PLUGIN_DIR) + "/datebook.so");
    ASSERT_TRUE(loaded.loaded) << loaded.message;
    // What the notifier sends when the user asks to edit an event: here one whose
    // calendar does not exist, which the calendar answers with a note.
    AlarmRecord record;
    record.kind = 1000;
    record.recordId = 7;
    record.path = "/nonexistent/Gone.CL";
    record.text = "Dentist";
    // Posting only queues the message, so the answer can appear no sooner than in the RunUntil
    // that follows.
    ASSERT_TRUE(PostMessage(TheMainWindow(), record.ToMessage(AlarmRecord::kEditEvent)));
    EXPECT_TRUE(RunUntil([&] { return Dialogs().LastMessage() == "Could not find the event to edit."; }))
        << "last message: " << Dialogs().LastMessage();
}

TEST_F(DesktopTest, TheClipboardGoesBothWays) {
    // Each direction writes on one side and reads on the other, so neither side is checked against
    // itself.
    TheClipboard().SetText("to the desktop");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "to the desktop");
    QGuiApplication::clipboard()->setText("from another program");
    EXPECT_EQ(TheClipboard().Text(), "from another program");
}

TEST_F(DesktopTest, FontsAreMeasuredAsTheyAreDrawn) {
    const HostFont application{"Application", 9, 0};
    const HostFont::Metrics metrics = GetFontMetrics(application);
    EXPECT_GT(metrics.ascent, metrics.descent);
    // Ranges and comparisons instead of exact pixels, as the figures depend on the font in use.
    EXPECT_GE(metrics.Height(), 12);
    EXPECT_LE(metrics.Height(), 16);
    EXPECT_GT(TextWidth(application, "10"), 8);
    EXPECT_GT(TextWidth(application.WithStyle(HostFont::kBold), "Wednesday"),
              TextWidth(application, "Wednesday"));
    EXPECT_GT(TextWidth(application.WithSize(18), "10"), TextWidth(application, "10"));
}

}  // namespace
}  // namespace vel::qt::test
