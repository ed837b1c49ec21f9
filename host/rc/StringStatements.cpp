#include "ScriptContext.h"
#include "ScriptReader.h"
#include "Statements.h"

namespace vel::rc {
namespace {

// A string is stored with a terminating NUL; \0 inside it is kept, for texts that
// hold several parts.
void AddString(ScriptReader& in, ScriptContext& context, int line) {
    const std::string name = in.OptionalName();
    const uint16_t id = in.ResourceId("the string's number");
    const std::string text = in.Text("the string's text");
    in.EndLine();
    std::vector<uint8_t> data(text.begin(), text.end());
    data.push_back(0);
    context.Name(line, "string", name, id);
    context.Add(line, "string", kStringResource, id, std::move(data));
}

}  // namespace

void CompileString(ScriptReader& in, ScriptContext& context, int line) {
    AddString(in, context, line);
}

void CompileStrings(ScriptReader& in, ScriptContext& context, int line) {
    in.OpenBlock();
    while (!in.CloseBlock(line)) {
        AddString(in, context, in.Line());
    }
}

}  // namespace vel::rc
