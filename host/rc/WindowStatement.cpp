/*
 * Reads a one-line window statement into a WindowTemplate and adds its encoded form to the context
 * under the window's number. The context is touched only after EndLine, so a malformed line
 * registers neither a name nor a resource.
 */
#include "ScriptContext.h"
#include "ScriptReader.h"
#include "Statements.h"
#include "velcore/WindowTemplate.h"

namespace vel::rc {

// window [Name] ID "NAME" frame TOP LEFT BOTTOM RIGHT [style A B]
void CompileWindow(ScriptReader& in, ScriptContext& context, int line) {
    WindowTemplate window;
    const std::string name = in.OptionalName();
    const uint16_t id = in.ResourceId("the window's number");
    window.name = in.PlainText("the window's name");
    in.ExpectWord("frame", "before the window's frame");
    window.frame.top = in.Signed16("the window's top edge");
    window.frame.left = in.Signed16("the window's left edge");
    window.frame.bottom = in.Signed16("the window's bottom edge");
    window.frame.right = in.Signed16("the window's right edge");
    // Without the word, both styles keep the defaults of WindowTemplate; with it, both numbers are
    // required.
    if (in.AcceptWord("style")) {
        window.styleA = in.Word16("the window's style A");
        window.styleB = in.Word16("the window's style B");
    }
    in.EndLine();
    context.Name(line, "window", name, id);
    context.Add(line, "window", kWindowResource, id, window.Encode());
}

}  // namespace vel::rc
