// The words of scripts and keys: tables of what they read as.
#include <gtest/gtest.h>

#include "KeyMapping.h"
#include "MenuBarSync.h"
#include "ScriptLine.h"

namespace vel::qt {
namespace {

// Blank and comment lines parse successfully to no words, so an empty result is not an error. The
// rows also fix that # starts a comment outside quotes but is plain text inside them, that a
// quoted empty string still counts as a word, and that tabs and a trailing carriage return
// separate words without joining them.
TEST(ScriptLineTest, WordsQuotesAndComments) {
    struct Case {
        const char* text;
        std::vector<std::string> words;
    } cases[] = {
        {"", {}},
        {"   # only a comment", {}},
        {"menu Calendar \"Show Month\"", {"menu", "Calendar", "Show Month"}},
        {"type \"say \\\"hi\\\" \\\\ now\"", {"type", "say \"hi\" \\ now"}},
        {"click @front 10 20 # the corner", {"click", "@front", "10", "20"}},
        {"echo \"# not a comment\"", {"echo", "# not a comment"}},
        {"type \"\"", {"type", ""}},
        {"\tkey\tReturn\r", {"key", "Return"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const std::optional<ScriptLine> line = ScriptLine::Parse(1, c.text, error);
        ASSERT_TRUE(line.has_value()) << error;
        EXPECT_EQ(line->words, c.words);
    }
    // In turn: a quote left open, a backslash before something other than a quote or a backslash,
    // and a backslash as the very last character. Each must give no line and a message.
    for (const char* bad : {"menu \"Calendar", "type \"a\\nb\"", "type \"ends in \\"}) {
        SCOPED_TRACE(bad);
        std::string error;
        EXPECT_FALSE(ScriptLine::Parse(1, bad, error).has_value());
        EXPECT_FALSE(error.empty());
    }
}

TEST(KeyMappingTest, KeyNamesAndTheHostsKeyCodes) {
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // Zero in code marks a key known by its character alone, such as a or +. Zero in character
        // marks a key that types nothing, such as Delete or Left.
        uint16_t code;
        uint32_t character;
    } cases[] = {
        {"Return", Qt::Key_Return, {}, HostEvent::kKeyReturn, HostEvent::kCharReturn},
        {"Enter", Qt::Key_Return, {}, HostEvent::kKeyReturn, HostEvent::kCharReturn},
        {"Escape", Qt::Key_Escape, {}, HostEvent::kKeyEscape, HostEvent::kCharEscape},
        {"Delete", Qt::Key_Delete, {}, HostEvent::kKeyDelete, 0},
        {"Backspace", Qt::Key_Backspace, {}, HostEvent::kKeyBackspace, HostEvent::kCharBackspace},
        {"Left", Qt::Key_Left, {}, HostEvent::kKeyLeft, 0},
        {"PgDown", Qt::Key_PageDown, {}, HostEvent::kKeyPageDown, 0},
        {"Ctrl+E", Qt::Key_E, Qt::ControlModifier, 0, 'e'},
        {"Control+Shift+Tab", Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier,
         HostEvent::kKeyTab, HostEvent::kCharTab},
        {"a", Qt::Key_A, {}, 0, 'a'},
        {"+", Qt::Key_Plus, {}, 0, '+'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The name Enter parses to Key_Return, so it reads as kCharReturn. A real Key_Enter is
        // different: the window test expects kCharCommit for it.
        const std::optional<QKeyCombination> key = KeyMapping::Parse(c.name);
        ASSERT_TRUE(key.has_value());
        EXPECT_EQ(key->key(), c.key);
        EXPECT_EQ(key->keyboardModifiers(), c.modifiers);
        // The event needs text as a real key press would have. Where TextOf gives none for a
        // printable character (0x20 or above), the row's own character is used; Delete, with
        // character 0, keeps whatever TextOf returned.
        const QKeyEvent event(QEvent::KeyPress, key->key(), key->keyboardModifiers(),
                              KeyMapping::TextOf(*key).isEmpty() && c.character >= 0x20
                                  ? QString(QChar(c.character))
                                  : KeyMapping::TextOf(*key));
        const std::optional<HostEvent> host = KeyMapping::ToHost(event);
        ASSERT_TRUE(host.has_value());
        EXPECT_EQ(host->keyCode, c.code);
        EXPECT_EQ(host->character, c.character);
        EXPECT_EQ(host->Has(HostEvent::kControl), bool(c.modifiers & Qt::ControlModifier));
    }
    // An unknown modifier and an empty name both give no key, rather than a key without the
    // modifier.
    EXPECT_FALSE(KeyMapping::Parse("Hyper+Q").has_value());
    EXPECT_FALSE(KeyMapping::Parse("").has_value());
    // A modifier pressed alone makes no host event.
    EXPECT_FALSE(KeyMapping::ToHost(QKeyEvent(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier))
                     .has_value());
}

TEST(MenuBarSyncTest, CaptionsSplitIntoTextAndAccelerator) {
    // The tab is the divider. The ampersand stays in the caption, and a caption without a tab
    // comes back whole with an empty accelerator.
    EXPECT_EQ(MenuBarSync::CaptionOf("&New Event\tCtrl+I"), "&New Event");
    EXPECT_EQ(MenuBarSync::AcceleratorOf("&New Event\tCtrl+I"), "Ctrl+I");
    EXPECT_EQ(MenuBarSync::CaptionOf("Show &Month"), "Show &Month");
    EXPECT_EQ(MenuBarSync::AcceleratorOf("Show &Month"), "");
}

}  // namespace
}  // namespace vel::qt
