/*
 * Compiles a dialog statement into a DialogTemplate and stores its encoded bytes in the context,
 * under a number or a quoted name. CompileDialog reads the header from left to right, then calls
 * ReadItem once per item until the block closes, keeping the items in script order. Symbolic names
 * go to the context as they are met, while the dialog itself is added after its closing brace.
 */
#include "ScriptContext.h"
#include "ScriptReader.h"
#include "Statements.h"
#include "velcore/DialogTemplate.h"

namespace vel::rc {
namespace {

using Kind = DialogTemplate::ItemKind;

struct KindWord {
    std::string_view keyword;
    Kind kind;
};

constexpr KindWord kKinds[] = {
    {"button", Kind::kButton},     {"default", Kind::kDefaultButton}, {"text", Kind::kText},
    {"checkbox", Kind::kCheckBox}, {"picture", Kind::kPicture},       {"edit", Kind::kEdit},
};

constexpr size_t kMaxItems = 65535;

// KIND [Name] ID X Y WIDTH HEIGHT "TEXT"; an id of -1 marks an item that answers nothing.
// A name stands for the item's id.
DialogTemplate::Item ReadItem(ScriptReader& in, ScriptContext& context, const std::string& dialog) {
    const int line = in.Line();
    const std::string keyword = in.Word("a dialog item");
    DialogTemplate::Item item;
    const KindWord* found = nullptr;
    for (const KindWord& kind : kKinds) {
        if (kind.keyword == keyword) {
            found = &kind;
        }
    }
    // Fail has to leave by exception here, since found is dereferenced straight afterwards.
    if (found == nullptr) {
        in.Fail("unknown dialog item '" + keyword + "'");
    }
    item.kind = found->kind;
    const std::string name = in.OptionalName();
    // An id of -1 becomes 65535 in the cast, so -1 and 65535 are stored alike, and a name given to
    // such an item stands for 65535.
    item.id = uint16_t(in.Number("the item's id", -1, 65535));
    context.Name(line, "item of dialog " + dialog, name, item.id);
    item.x = in.Signed16("the item's x");
    item.y = in.Signed16("the item's y");
    item.width = in.Signed16("the item's width");
    item.height = in.Signed16("the item's height");
    if (item.kind == Kind::kPicture) {
        item.text = in.Name("the name of the item's bitmap");
        // This notes the reference without looking it up, so the bitmap may be defined further
        // down. It must be one defined under a quoted name; a numbered bitmap does not satisfy it.
        context.RequireNamed(line, "bitmap", kBitmapResource, item.text);
    } else {
        item.text = in.PlainText("the item's text");
    }
    in.EndLine();
    return item;
}

}  // namespace

// dialog [Name] ID|"NAME" "CAPTION" at X Y WIDTH HEIGHT [font "NAME" SIZE] { items }
void CompileDialog(ScriptReader& in, ScriptContext& context, int line) {
    DialogTemplate dialog;
    const std::string symbol = in.OptionalName();
    std::string name;
    uint16_t id = 0;
    // A quoted string selects a named dialog and leaves id at 0; otherwise name stays empty, which
    // is what the choice between Add and AddNamed tests at the end.
    if (in.IsString()) {
        name = in.Name("the dialog's name");
        context.NameText(line, "dialog", symbol, name);
    } else {
        id = in.ResourceId("the dialog's number or name");
        context.Name(line, "dialog", symbol, id);
    }
    const std::string label = name.empty() ? std::to_string(id) : "\"" + name + "\"";
    dialog.caption = in.PlainText("the dialog's caption");
    in.ExpectWord("at", "before the dialog's position");
    dialog.x = in.Signed16("the dialog's x");
    dialog.y = in.Signed16("the dialog's y");
    dialog.width = in.Signed16("the dialog's width");
    dialog.height = in.Signed16("the dialog's height");
    dialog.font = "Arial";
    dialog.pointSize = 8;
    if (in.AcceptWord("font")) {
        dialog.font = in.PlainText("the dialog's font");
        dialog.pointSize = in.Word16("the dialog's point size");
    }
    in.OpenBlock();
    while (!in.CloseBlock(line)) {
        // Tested before the next item is read, so item 65535 is accepted and the one after it
        // fails on its own line.
        if (dialog.items.size() == kMaxItems) {
            in.Fail("a dialog holds at most 65535 items");
        }
        dialog.items.push_back(ReadItem(in, context, label));
    }
    if (name.empty()) {
        context.Add(line, "dialog", kDialogResource, id, dialog.Encode());
    } else {
        context.AddNamed(line, "dialog", kDialogResource, name, dialog.Encode());
    }
}

}  // namespace vel::rc
