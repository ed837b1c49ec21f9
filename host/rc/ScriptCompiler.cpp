/*
 * Runs the whole compilation of a script. The lexer splits all the text first, so a bad character
 * on the last line is reported before any statement is compiled. Each keyword is then looked up in
 * kStatements, and the function found there reads the rest of its statement and adds the results
 * to the shared context. When an error is thrown, the context keeps what was added up to then.
 */
#include "ScriptCompiler.h"

#include "Lexer.h"
#include "ScriptError.h"
#include "ScriptReader.h"
#include "Statements.h"

namespace vel::rc {
namespace {

using StatementCompiler = void (*)(ScriptReader&, ScriptContext&, int);

// Every compile function gets the reader just past the keyword, with the keyword's line for its
// messages, and must leave it at the start of the next statement.
struct Statement {
    std::string_view keyword;
    StatementCompiler compile;
};

constexpr Statement kStatements[] = {
    {"string", CompileString}, {"strings", CompileStrings}, {"window", CompileWindow},
    {"menu", CompileMenu},     {"popup", CompilePopup},     {"layout", CompileLayout},
    {"bitmap", CompileBitmap}, {"icon", CompileIcon},       {"picture", CompilePicture},
    {"sound", CompileSound},   {"dialog", CompileDialog},
};

StatementCompiler FindStatement(const std::string& keyword) {
    for (const Statement& statement : kStatements) {
        if (statement.keyword == keyword) {
            return statement.compile;
        }
    }
    return nullptr;
}

// module NAME, where NAME is a word or a string
void CompileModule(ScriptReader& in, ScriptContext& context) {
    if (!in.IsWord("module")) {
        in.Fail("the script must start with the module statement");
    }
    in.AcceptWord("module");
    std::string name = in.IsString() ? in.Name("the module's name") : in.Word("the module's name");
    in.EndLine();
    context.SetModuleName(std::move(name));
}

}  // namespace

void ScriptCompiler::Compile(std::string_view source) {
    ScriptReader in(Lexer(source).Tokenize());
    CompileModule(in, context_);
    while (!in.AtEndOfFile()) {
        const int line = in.Line();
        if (in.Peek().kind == Token::Kind::kCloseBrace) {
            in.Fail("'}' without a block");
        }
        const std::string keyword = in.Word("a statement");
        // `module` is not in the table, so without this test a second one would be reported as an
        // unknown statement.
        if (keyword == "module") {
            in.Fail("the module is named once, in the first statement");
        }
        const StatementCompiler compile = FindStatement(keyword);
        if (compile == nullptr) {
            in.Fail("unknown statement '" + keyword + "'");
        }
        compile(in, context_, line);
    }
    // This has to come last: statements may refer to resources defined further down, so a missing
    // one is known only when all have been read.
    context_.CheckReferences();
}

}  // namespace vel::rc
