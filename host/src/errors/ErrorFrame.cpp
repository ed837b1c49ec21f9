/*
 * Holds the pending error and the chain of error frames, and turns errors into messages. An error
 * travels either as a thrown HostError or as the pending state, and RaisePendingError turns the
 * second into the first. ReportError ends a pending error by clearing it, logging it and passing
 * it to the installed reporter.
 */
#include "velcore/ErrorFrame.h"

#include "velcore/Diagnostics.h"

namespace vel {
namespace {

// Everything runs on the user-interface thread, so the chain is plain state.
struct ErrorState {
    ErrorFrame* current = nullptr;
    int16_t pending = kNoError;
    ModuleInstance module = nullptr;
    std::string info;
    ErrorTextSource textSource;
    ErrorReporter reporter;
};

// Built on first use, so it is ready even for calls made while other statics are being
// initialised.
ErrorState& State() {
    static ErrorState state;
    return state;
}

}  // namespace

const char* HostError::what() const noexcept {
    return "velcore host error";
}

// The old top of the chain is saved before this frame replaces it. Frames must therefore be
// destroyed in reverse order of creation, as locals are.
ErrorFrame::ErrorFrame(ModuleInstance module) : module_(module), previous_(State().current) {
    State().current = this;
}

ErrorFrame::~ErrorFrame() {
    State().current = previous_;
}

ErrorFrame* CurrentErrorFrame() {
    return State().current;
}

int16_t PendingError() {
    return State().pending;
}

const std::string& PendingErrorInfo() {
    return State().info;
}

ModuleInstance PendingErrorModule() {
    return State().module;
}

void SetPendingError(int16_t code, ModuleInstance module, std::string info) {
    ErrorState& state = State();
    state.pending = code;
    state.module = module;
    state.info = std::move(info);
}

void ClearPendingError() {
    SetPendingError(kNoError, nullptr, {});
}

void RaiseError(int16_t code, ModuleInstance module, std::string info) {
    throw HostError(code, module, std::move(info));
}

void RaisePendingError() {
    ErrorState& state = State();
    // The error is moved out before the state is cleared, so nothing stays pending while the
    // exception travels.
    HostError error(state.pending, state.module, std::move(state.info));
    ClearPendingError();
    throw error;
}

// An empty text from the source selects the general message. Otherwise info replaces the first
// "%s", and is left out when the text has none.
std::string ErrorMessage(int16_t code, const std::string& info) {
    std::string text;
    if (State().textSource) {
        text = State().textSource(code);
    }
    if (text.empty()) {
        text = "The operation failed (error " + std::to_string(code) + ").";
        if (!info.empty()) {
            text += " " + info;
        }
        return text;
    }
    const size_t slot = text.find("%s");
    if (slot != std::string::npos) {
        text.replace(slot, 2, info);
    }
    return text;
}

void ReportError() {
    const int16_t code = PendingError();
    if (code == kNoError) {
        return;
    }
    std::string message = ErrorMessage(code, PendingErrorInfo());
    // Cleared only after the message is built, because PendingErrorInfo refers into the state, and
    // before the reporter runs, so that an error raised there isn't wiped.
    ClearPendingError();
    DebugPrintf("error %d reported: %s", code, message.c_str());
    // Cancelling is logged but not shown to the user.
    if (code == kErrCancelled) {
        return;
    }
    if (State().reporter) {
        State().reporter(code, message);
    }
}

void SetErrorTextSource(ErrorTextSource source) {
    State().textSource = std::move(source);
}

void SetErrorReporter(ErrorReporter reporter) {
    State().reporter = std::move(reporter);
}

}  // namespace vel
