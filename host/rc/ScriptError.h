#pragma once

#include <stdexcept>
#include <string>

namespace vel::rc {

// A fault in a resource script, at a line of it. The compiler stops at the first one
// and writes nothing.
class ScriptError : public std::runtime_error {
public:
    ScriptError(int line, const std::string& message) : std::runtime_error(message), line_(line) {}
    int Line() const { return line_; }

private:
    int line_;
};

}  // namespace vel::rc
