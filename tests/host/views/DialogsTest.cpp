/*
 * Drives dialogs without a screen, in two kinds: those run by a dialog procedure and those built
 * from a layout by a class. Answers queued beforehand play the user, and the run then works
 * through that script. What happened is read back from the procedure's global state, from a log
 * the dialog class fills, or from the operations a headless port recorded. A module built in
 * memory supplies damaged resources to show how opening fails. Tests that depend on time pin the
 * clock and move it by hand.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ViewsFixture.h"
#include "velcore/Clock.h"
#include "velcore/ErrorFrame.h"
#include "velcore/HostLayoutDialog.h"
#include "velcore/HostMenus.h"
#include "velcore/runtime/HostPreferencesDialog.h"
#include "velcore/runtime/HostTimers.h"
#include "velcore/LayoutPage.h"
#include "velcore/ModalDialog.h"
#include "velcore/RectMath.h"
#include "velcore/ResourceType.h"
#include "velcore/WindowTemplate.h"

namespace vel::test {
namespace {

// What the dialog procedure below saw, and the setting it keeps.
struct ConfirmState {
    // Global because the procedure is a plain function with no room for a test's own data; the
    // fixture resets it before each test.
    std::vector<std::string> messages;
    bool doNotAsk = false;
} confirmState;

}  // namespace
}  // namespace vel::test

// Shaped like the note's close confirmation: the check box mirrors a setting, Yes
// and NO end the dialog, the static text is black on white.
extern "C" intptr_t TestConfirm(vel::HostModalDialog* dialog, uint16_t message, uint16_t wParam,
                                int32_t lParam) {
    auto& state = vel::test::confirmState;
    switch (message) {
        case vel::kDialogInit:
            // The number is the one given to RunModalDialog, so a call with 7 notes "init 7" and a
            // call without one notes "init 0".
            state.messages.push_back("init " + std::to_string(lParam));
            vel::CheckDialogItem(dialog, 101, state.doNotAsk);
            return 1;
        case vel::kDialogPaint:
            vel::DrawDialogBitmap(dialog, "Query", vel::Point{10, 10});
            return 0;
        case vel::kDialogControlColour:
            // Static text gets a text colour as well. Other kinds get just the white brush, so
            // their text colour stays unset.
            if (lParam == int32_t(vel::DialogTemplate::ItemKind::kText)) {
                vel::SetDialogTextColour(dialog, vel::kBlack);
            }
            return vel::DialogBrush(vel::kWhite);
        case vel::kDialogCommand:
            state.messages.push_back("command " + std::to_string(wParam));
            // The button's number becomes the dialog's result. A press on 101 keeps the dialog
            // open and copies the box's new state into the setting.
            if (wParam == 1 || wParam == 2) {
                vel::EndDialog(dialog, wParam);
            } else if (wParam == 101) {
                state.doNotAsk = vel::IsDialogItemChecked(dialog, 101);
            }
            return 1;
        default:
            return 0;
    }
}

namespace vel::test {
namespace {

// A module built by hand whose dialog and layout do not parse, beside a good window.
class BrokenModule {
public:
    BrokenModule() {
        // A window that does parse, so that the damaged layout is what stops the dialog opened
        // with it.
        const std::vector<uint8_t> window =
            WindowTemplate{"Broken", MakeRect(0, 0, 100, 100), 128, 192}.Encode();
        const std::string junk = "\x05\x00\xFF";
        // Entries sorted by type, then id: DLOG, LAOT, WIND.
        struct Entry {
            ResourceType type;
            uint16_t id;
            std::string data;
        };
        const Entry entries[] = {
            {kDialogResource, 6000, junk},
            {kLayoutResource, 3000, junk},
            {kWindowResource, 2000, std::string(window.begin(), window.end())}};
        const size_t count = std::size(entries);
        bytes_ = "VRES";
        Put32(1);
        Put32(uint32_t(count));
        // The header takes 12 bytes (the four letters and two 32-bit numbers) and each entry 20 (4
        // + 2 + 2 + 4 + 4 + 4). With three entries the data begins at 12 + 60 = 72, and the
        // offsets count from the start of the image. A change to the fields written below has to
        // change the 20 too.
        size_t dataAt = 12 + count * 20;
        std::string data;
        for (const Entry& entry : entries) {
            Put32(entry.type);
            Put16(entry.id);
            Put16(0);
            Put32(0);
            Put32(uint32_t(dataAt + data.size()));
            Put32(uint32_t(entry.data.size()));
            data += entry.data;
        }
        bytes_ += data;
        // Points into bytes_, so it is made after the last append; growing the string later could
        // move the bytes away.
        image_ =
            ModuleImage{"BROKEN", reinterpret_cast<const uint8_t*>(bytes_.data()), bytes_.size()};
        module_ = OpenModuleResources(nullptr, &image_);
    }
    // Runs before the members are destroyed, so the module is closed while the bytes it was opened
    // on still exist.
    ~BrokenModule() { CloseModuleResources(module_); }
    const ResourceModule* Module() const { return module_; }

private:
    // Low byte first: 0x1234 is written as 34 12. Put32 builds on this and writes its low half
    // first.
    void Put16(uint16_t v) { bytes_ += std::string{char(v), char(v >> 8)}; }
    void Put32(uint32_t v) {
        Put16(uint16_t(v));
        Put16(uint16_t(v >> 16));
    }
    std::string bytes_;
    ModuleImage image_{};
    ResourceModule* module_ = nullptr;
};

// The error a body raises, with its info; kNoError when none.
template <typename Body>
std::pair<int16_t, std::string> RaisedBy(Body body) {
    // Guarded answers true when body raised an error, which then waits as the pending one.
    if (!Guarded(nullptr, body)) {
        return {kNoError, {}};
    }
    std::pair<int16_t, std::string> raised{PendingError(), PendingErrorInfo()};
    // The code and info are copied before this, and clearing keeps one case's error from being
    // taken for the next one's.
    ClearPendingError();
    return raised;
}

// A print dialog that notes what the user did.
class PrintDialog : public HostLayoutDialog {
public:
    PrintDialog(const ResourceModule* module, std::vector<std::string>& log)
        : HostLayoutDialog(module, 2005, 3013), log_(log) {}

protected:
    void Opened() override { log_.push_back("opened"); }
    void ControlPressed(int number) override {
        log_.push_back("pressed " + std::to_string(number) + " x" + std::to_string(RepeatCount()));
        // Items 1 and 2 go on to the base class, which is what lets "press 1" end the run. Other
        // presses are just noted and the dialog stays open.
        if (number == 1 || number == 2) {
            HostLayoutDialog::ControlPressed(number);
        }
    }
    void ControlChanged(int number) override {
        log_.push_back("changed " + std::to_string(number));
    }
    void DrawItem(HostPort& port, int number, Rect rect) override {
        if (Control(number).Item().flagA == 0) {
            port.FrameRect(rect);  // the plug-in draws its own frames
        }
    }

private:
    std::vector<std::string>& log_;
};

class DialogsTest : public ViewsTest {
protected:
    void SetUp() override {
        ViewsTest::SetUp();
        confirmState = {};
    }
    std::vector<std::string> log;
};

TEST_F(DialogsTest, ADialogProcedureHearsInitAndCommandsAndTheResultIsThePressedButton) {
    // The script has to be queued before the run, since RunModalDialog returns only when the
    // dialog has ended.
    Dialogs().QueueAnswer("press 101; press 1");
    EXPECT_EQ(RunModalDialog(Module(), "CONFIRMCLOSE", TestConfirm, 7), 1);
    EXPECT_EQ(confirmState.messages,
              (std::vector<std::string>{"init 7", "command 101", "command 1"}));
    EXPECT_TRUE(confirmState.doNotAsk);
    EXPECT_EQ(Dialogs().History().back().text, "Confirm Delete");

    // Init puts the setting back into the box; NO ends with 2, and so does no answer.
    confirmState.messages.clear();
    Dialogs().QueueAnswer("press 2");
    EXPECT_EQ(RunModalDialog(Module(), "CONFIRMCLOSE", TestConfirm), 2);
    EXPECT_EQ(RunModalDialog(Module(), "CONFIRMCLOSE", TestConfirm), 2);
    EXPECT_EQ(confirmState.messages,
              (std::vector<std::string>{"init 0", "command 2", "init 0", "command 2"}));
}

TEST_F(DialogsTest, PaintingLetsTheProcedureDrawAndColourTheControls) {
    // Built directly and not through RunModalDialog, so the test can paint it and look at it while
    // it is open.
    HostModalDialog dialog(DialogTemplate::LoadNamed(Module(), "CONFIRMCLOSE"), Module(),
                           TestConfirm);
    dialog.Start();
    HeadlessPort port;
    dialog.Paint(port);
    ASSERT_FALSE(port.Ops().empty());
    EXPECT_EQ(port.Ops()[0].kind, HeadlessPort::OpKind::kBitmap);
    EXPECT_EQ(port.Ops()[0].at, (Point{10, 10}));
    EXPECT_EQ(DialogPort(&dialog), nullptr) << "the port is there only while painting";
    const HostModalDialog::ItemColours text = dialog.ColoursOf(65535);  // the static text
    EXPECT_EQ(text.text, kBlack);
    EXPECT_EQ(text.back, kWhite);
    // The procedure set no text colour for the button, so none is reported, while the white brush
    // still applies.
    EXPECT_EQ(dialog.ColoursOf(1).text, std::nullopt);
    EXPECT_EQ(dialog.ColoursOf(1).back, kWhite);
    EXPECT_EQ(BrushColour(0), std::nullopt);
}

// Each case fails at a different step of opening. The code tells a missing resource from a damaged
// one, and the info has to name the resource that was asked for.
TEST_F(DialogsTest, AResourceThatDoesNotParseIsRefusedWithItsName) {
    BrokenModule broken;
    struct Case {
        const char* name;
        std::function<void()> open;
        int16_t code;
        const char* names;
    };
    // The dialog needs a log to be constructed with; here its window is missing, so it never gets
    // as far as opening.
    std::vector<std::string> ignored;
    const Case cases[] = {
        {"a damaged dialog", [&] { RunModalDialog(broken.Module(), uint16_t(6000), TestConfirm); },
         kErrBadResource, "6000"},
        {"a missing dialog", [&] { RunModalDialog(broken.Module(), "CONFIRMCLOSE", TestConfirm); },
         kErrNoResource, "CONFIRMCLOSE"},
        {"a missing window", [&] { PrintDialog(broken.Module(), ignored); }, kErrNoResource,
         "2005"},
        {"a damaged layout in a good window",
         [&] { HostLayoutDialog(broken.Module(), 2000, 3000); }, kErrBadResource, "3000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [code, info] = RaisedBy(c.open);
        EXPECT_EQ(code, c.code);
        EXPECT_NE(info.find(c.names), std::string::npos) << info;
        // The message made for the user has to carry the name as well, not just the raw info.
        EXPECT_NE(ErrorMessage(code, info).find(c.names), std::string::npos);
    }
    EXPECT_TRUE(confirmState.messages.empty()) << "the procedure never ran";
}

// The three radio buttons share number 6, so the text after them is item 7 and not 9. Plug-in code
// that addresses items by number depends on this.
TEST_F(DialogsTest, ALayoutDialogNumbersARadioGroupAsOneItem) {
    PrintDialog dialog(Module(), log);
    ASSERT_EQ(dialog.ControlCount(), 10);
    EXPECT_EQ(dialog.Control(6).Kind(), LayoutKind::kRadioGroup);
    EXPECT_EQ(dialog.Control(6).ButtonCount(), 3);
    EXPECT_EQ(dialog.Control(7).Text(), "Message:");
    EXPECT_EQ(dialog.Control(8).Kind(), LayoutKind::kEditField);
    EXPECT_EQ(dialog.ItemRect(6), MakeRect(64, 228, 310, 290));
    EXPECT_EQ(dialog.PopupItems(4), (std::vector<std::string>{"Address Book", "Contacts"}));

    // Popup items are counted from 1 here and in the script's "choose", but from 0 in the popup's
    // Value.
    dialog.EnablePopupItem(4, 1, false);
    dialog.EnableControl(5, false);
    // "6.3" is the third button of group 6. Choosing the disabled first popup item and pressing
    // the disabled box 5 do nothing, so neither appears in the log; "choose 4 2" is the one change
    // noted for item 4.
    Dialogs().QueueAnswer(
        "press 6.3; type 8 Dear Ann, hello; choose 4 1; choose 4 2; press 5; press 1");
    EXPECT_EQ(dialog.Run(), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"opened", "changed 6", "changed 8", "changed 4",
                                             "pressed 1 x1"}));
    // The group's value is the number of the chosen button, while the button's own value is just 1
    // for on.
    EXPECT_EQ(dialog.Control(6).Value(), 3);
    EXPECT_EQ(dialog.Control(6).Button(3)->Value(), 1);
    EXPECT_EQ(dialog.Control(8).Text(), "Dear Ann, hello");
    EXPECT_EQ(dialog.Focus(), 8);
    EXPECT_EQ(dialog.Control(4).Value(), 1) << "the second item, counted from 0";
    EXPECT_EQ(dialog.Control(5).Value(), 1) << "a disabled box keeps its state";

    HeadlessPort port;
    dialog.Paint(port);
    // The DrawItem override is what draws this single frame.
    ASSERT_EQ(port.Ops().size(), 1u);
    EXPECT_EQ(port.Ops()[0].rect, MakeRect(210, 90, 310, 160));
}

TEST_F(DialogsTest, ALayoutDialogsPictureButtonRepeatsWhileHeldAndCancelGivesZero) {
    // With the clock pinned, time moves by AdvanceClock alone, so the number of repeats does not
    // depend on the machine's speed.
    PinClock(3880602000);
    PrintDialog dialog(Module(), log);
    dialog.Hold(9);
    AdvanceClock(1);
    TheTimers().RunDue();
    // Let go before the clock moves on again. A repeat that went on after this would push the log
    // past eight lines.
    dialog.Release();
    AdvanceClock(1);
    TheTimers().RunDue();
    EXPECT_EQ(log.back(), "pressed 9 x8");
    // One second of holding gave eight presses, each with its own line, and the last reported a
    // repeat count of 8.
    EXPECT_EQ(log.size(), 8u);
    Dialogs().QueueAnswer("wait 3; cancel");
    EXPECT_EQ(dialog.Run(), 0);
    // Gives the real clock back, so that later tests do not run on the pinned one.
    UseSystemClock();
}

}  // namespace
}  // namespace vel::test
