/*
 * Compiles the menu statement, a block of items and separators, and the popup statement, a
 * one-line record that ties a title to a menu. Both fill a structure from the script, encode it
 * and add it to the context. Menus refer to pictures and popups refer to menus by number, and the
 * context settles those references at the end, so the statements may stand in either order.
 */
#include "ScriptContext.h"
#include "ScriptReader.h"
#include "Statements.h"
#include "velcore/MenuResource.h"
#include "velcore/PopupRecord.h"

namespace vel::rc {
namespace {

constexpr size_t kMaxItems = 65535;

// item [Name] "CAPTION" [id N] [picture N] [checked] [disabled]   or   separator
// A name stands for the item's position, which counts from 1 and counts separators.
MenuResource::Item ReadItem(ScriptReader& in, ScriptContext& context, uint16_t menuId,
                            size_t position) {
    const int line = in.Line();
    MenuResource::Item item;
    if (in.AcceptWord("separator")) {
        // A separator returns before any name is read, so it cannot be named, yet it still takes
        // up a position: in item, separator, item, the last one is number 3.
        item.flags = MenuResource::kSeparator;
        in.EndLine();
        return item;
    }
    if (!in.AcceptWord("item")) {
        in.Expected("'item' or 'separator'");
    }
    const std::string name = in.OptionalName();
    // The cast loses nothing, because CompileMenu stops before position could pass 65535.
    context.Name(line, "item of menu " + std::to_string(menuId), name, uint16_t(position));
    item.caption = in.PlainText("the item's caption");
    // The words after the caption may come in any order. A repeated `id` or `picture` replaces the
    // earlier value, while `checked` and `disabled` add up in flags.
    while (!in.AtLineEnd()) {
        if (in.AcceptWord("id")) {
            item.commandId = in.Word16("the item's command id");
        } else if (in.AcceptWord("picture")) {
            item.picture = in.ResourceId("the item's picture");
            // Required only when a picture is given, so an item without one leaves no reference to
            // check.
            context.Require(line, "picture", kPictureResource, item.picture);
        } else if (in.AcceptWord("checked")) {
            item.flags |= MenuResource::kChecked;
        } else if (in.AcceptWord("disabled")) {
            item.flags |= MenuResource::kDisabled;
        } else {
            in.Expected("'id', 'picture', 'checked' or 'disabled'");
        }
    }
    in.EndLine();
    return item;
}

}  // namespace

void CompileMenu(ScriptReader& in, ScriptContext& context, int line) {
    MenuResource menu;
    const std::string name = in.OptionalName();
    const uint16_t id = in.ResourceId("the menu's number");
    context.Name(line, "menu", name, id);
    in.OpenBlock();
    while (!in.CloseBlock(line)) {
        // The test precedes the read, so the list holds at most 65534 items when the next position
        // is worked out.
        if (menu.items.size() == kMaxItems) {
            in.Fail("a menu holds at most 65535 items");
        }
        menu.items.push_back(ReadItem(in, context, id, menu.items.size() + 1));
    }
    context.Add(line, "menu", kMenuResource, id, menu.Encode());
}

// popup [Name] ID menu N "TITLE"
void CompilePopup(ScriptReader& in, ScriptContext& context, int line) {
    PopupRecord record;
    const std::string name = in.OptionalName();
    const uint16_t id = in.ResourceId("the popup record's number");
    in.ExpectWord("menu", "before the popup's menu number");
    record.menuId = in.ResourceId("the popup's menu number");
    record.title = in.PlainText("the popup's title");
    in.EndLine();
    // The menu may follow the popup in the script; if it is not there at the end, the error points
    // at this statement's line.
    context.Require(line, "menu", kMenuResource, record.menuId);
    context.Name(line, "popup record", name, id);
    context.Add(line, "popup record", kPopupResource, id, record.Encode());
}

}  // namespace vel::rc
