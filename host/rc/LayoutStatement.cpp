/*
 * Compiles a layout statement: a block of controls, each with a rectangle, an optional payload and
 * options, encoded into one layout resource. The table kItems drives the parsing: ReadKeyword
 * picks a row, and ReadItem and ReadOptions follow its switches to decide what to read and what to
 * refuse. CompileLayout owns the block structure, including the nested block of a radio group, and
 * keeps two counts that differ: the control numbers that names stand for, and the stored items
 * that the limit applies to.
 */
#include "ScriptContext.h"
#include "ScriptError.h"
#include "ScriptReader.h"
#include "Statements.h"
#include "velcore/Layout.h"

namespace vel::rc {
namespace {

// How each item statement is written: what follows the rectangle and which options
// it takes.
struct ItemSyntax {
    std::string_view keyword;
    LayoutKind kind;
    bool caption;   // a text follows the rectangle
    bool hasValue;  // takes `value N`
    bool hasFont;   // takes `font "NAME" SIZE STYLE`
    // Used when the line gives no `value`. It is also the one thing that sets `rule` (1) apart
    // from `frame` (0), since both have the same kind.
    uint16_t defaultValue;
};

constexpr ItemSyntax kItems[] = {
    {"button", LayoutKind::kPushButton, true, true, false, 0},
    {"check", LayoutKind::kCheckBox, true, true, false, 0},
    {"radiogroup", LayoutKind::kRadioGroup, false, true, false, 1},
    {"radio", LayoutKind::kRadioButton, true, false, false, 0},
    {"popup", LayoutKind::kPopupMenu, false, false, false, 0},
    {"static", LayoutKind::kStaticText, true, false, true, 0},
    {"edit", LayoutKind::kEditField, true, false, true, 0},
    {"list", LayoutKind::kList, false, false, false, 0},
    {"picture", LayoutKind::kPictureButton, false, false, false, 0},
    {"rule", LayoutKind::kFrame, false, true, false, 1},
    {"frame", LayoutKind::kFrame, false, true, false, 0},
};

constexpr size_t kMaxStoredItems = 65535;

// The pointer leads into the static table, so it stays valid for as long as the program runs; null
// means the keyword is unknown.
const ItemSyntax* FindSyntax(const std::string& keyword) {
    for (const ItemSyntax& syntax : kItems) {
        if (syntax.keyword == keyword) {
            return &syntax;
        }
    }
    return nullptr;
}

// Options may come in any order, and a repeated one overwrites the earlier. The loop also stops at
// an open brace because a radio group's block may begin on the same line as its options. `flags`
// is accepted for every kind of item.
void ReadOptions(ScriptReader& in, const ItemSyntax& syntax, LayoutItem& item) {
    const std::string keyword(syntax.keyword);
    while (!in.AtLineEnd() && in.Peek().kind != Token::Kind::kOpenBrace) {
        if (in.AcceptWord("flags")) {
            item.flagA = in.Byte("flag A");
            // Both flag bytes must be given together, A first.
            item.flagB = in.Byte("flag B");
        } else if (in.IsWord("value")) {
            if (!syntax.hasValue) {
                in.Fail("'value' does not apply to " + keyword);
            }
            in.AcceptWord("value");
            item.value = in.Word16("the item's value");
        } else if (in.IsWord("font")) {
            if (!syntax.hasFont) {
                in.Fail("'font' does not apply to " + keyword);
            }
            in.AcceptWord("font");
            item.font = in.PlainText("the font name");
            item.pointSize = in.Word16("the point size");
            item.style = in.Word16("the font style");
        } else {
            in.Expected("an option ('flags'" + std::string(syntax.hasValue ? ", 'value'" : "") +
                        (syntax.hasFont ? ", 'font'" : "") + ")");
        }
    }
}

// KEYWORD LEFT TOP RIGHT BOTTOM [payload] [options]; the line end is left to the caller.
// The keyword and the item's name have been read.
LayoutItem ReadItem(ScriptReader& in, ScriptContext& context, const ItemSyntax& syntax) {
    const int line = in.Line();
    LayoutItem item;
    item.kind = syntax.kind;
    item.value = syntax.defaultValue;
    item.rect.left = in.Signed16("the item's left edge");
    item.rect.top = in.Signed16("the item's top edge");
    item.rect.right = in.Signed16("the item's right edge");
    item.rect.bottom = in.Signed16("the item's bottom edge");
    if (syntax.caption) {
        item.text = in.PlainText("the item's text");
    }
    // These defaults are set before the options are read, so that a `font` option replaces them;
    // kinds without a font keep the fields as LayoutItem creates them.
    if (syntax.hasFont) {
        item.font = "Application";
        item.pointSize = 9;
    }
    if (syntax.kind == LayoutKind::kPopupMenu) {
        // The popup record may be defined later in the script, as the context looks up required
        // resources once everything has been read.
        item.popup = in.ResourceId("the popup record's number");
        context.Require(line, "popup record", kPopupResource, item.popup);
    }
    if (syntax.kind == LayoutKind::kPictureButton) {
        // The size of the bitmaps array fixes how many numbers the line must give; none of them
        // can be left out.
        for (uint16_t& bitmap : item.bitmaps) {
            bitmap = in.ResourceId("a bitmap number");
            context.Require(line, "bitmap", kBitmapResource, bitmap);
        }
    }
    ReadOptions(in, syntax, item);
    return item;
}

// Enforces the nesting rule in both directions: inside a group a known keyword other than `radio`
// fails, and outside a group `radio` itself fails. Since radiogroup is refused inside a group,
// groups cannot nest.
const ItemSyntax& ReadKeyword(ScriptReader& in, bool inGroup) {
    const std::string keyword = in.Word(inGroup ? "'radio'" : "a layout item");
    const ItemSyntax* syntax = FindSyntax(keyword);
    if (syntax == nullptr) {
        in.Fail("unknown layout item '" + keyword + "'");
    }
    if (inGroup && syntax->kind != LayoutKind::kRadioButton) {
        in.Fail("only 'radio' items stand in a radio group");
    }
    if (!inGroup && syntax->kind == LayoutKind::kRadioButton) {
        in.Fail("'radio' stands only inside a radiogroup");
    }
    return *syntax;
}

}  // namespace

void CompileLayout(ScriptReader& in, ScriptContext& context, int line) {
    Layout layout;
    const std::string name = in.OptionalName();
    const uint16_t id = in.ResourceId("the layout's number");
    context.Name(line, "layout", name, id);
    in.OpenBlock();
    // Counts the items as the limit sees them. A button followed by a group of three radios gives
    // 1 + (1 + 3 + 1) = 6 stored items but two controls, so the next control is number 3.
    size_t stored = 0;
    while (!in.CloseBlock(line)) {
        const int itemLine = in.Line();
        const ItemSyntax& syntax = ReadKeyword(in, false);
        // A name stands for the control's number, which counts a radio group as one.
        context.Name(itemLine, "control of layout " + std::to_string(id), in.OptionalName(),
                     uint16_t(layout.items.size() + 1));
        LayoutItem item = ReadItem(in, context, syntax);
        ++stored;
        if (syntax.kind == LayoutKind::kRadioGroup) {
            const int groupLine = in.Line();
            in.OpenBlock();
            while (!in.CloseBlock(groupLine)) {
                // The keyword is read while the argument is evaluated, hence before the rectangle.
                // No name is read for a radio, because buttons inside a group have no control
                // number of their own.
                item.buttons.push_back(ReadItem(in, context, ReadKeyword(in, true)));
                in.EndLine();
                ++stored;
            }
            ++stored;  // the group's end item
        } else {
            in.EndLine();
        }
        // Checked after a group has been read in full, so its buttons and end item are counted;
        // the error names the line where the item began.
        if (stored > kMaxStoredItems) {
            throw ScriptError(itemLine, "a layout holds at most 65535 stored items");
        }
        // The item is appended only now, with its buttons already in it; the next control's number
        // is taken from the size of this list.
        layout.items.push_back(std::move(item));
    }
    context.Add(line, "layout", kLayoutResource, id, layout.Encode());
}

}  // namespace vel::rc
