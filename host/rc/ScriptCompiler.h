#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ScriptContext.h"

namespace vel::rc {

// Compiles a whole resource script into the context: the module statement first,
// then any statements, then the check that everything referred to is defined.
// Raises ScriptError at the first fault.
class ScriptCompiler {
public:
    explicit ScriptCompiler(ScriptContext& context) : context_(context) {}
    void Compile(std::string_view source);

private:
    ScriptContext& context_;
};

}  // namespace vel::rc
