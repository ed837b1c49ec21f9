#pragma once

namespace vel::rc {

class ScriptReader;
class ScriptContext;

// The compilers of the script's statements. Each is called with the statement's
// keyword read; line is where it stands. Each reads the rest of the statement
// (with its block), adds what it defines to the context and raises ScriptError on a
// fault.
void CompileString(ScriptReader& in, ScriptContext& context, int line);
void CompileStrings(ScriptReader& in, ScriptContext& context, int line);
void CompileWindow(ScriptReader& in, ScriptContext& context, int line);
void CompileMenu(ScriptReader& in, ScriptContext& context, int line);
void CompilePopup(ScriptReader& in, ScriptContext& context, int line);
void CompileLayout(ScriptReader& in, ScriptContext& context, int line);
void CompileBitmap(ScriptReader& in, ScriptContext& context, int line);
void CompileIcon(ScriptReader& in, ScriptContext& context, int line);
void CompilePicture(ScriptReader& in, ScriptContext& context, int line);
void CompileSound(ScriptReader& in, ScriptContext& context, int line);
void CompileDialog(ScriptReader& in, ScriptContext& context, int line);

}  // namespace vel::rc
