#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <utility>

#include "velcore/ErrorCodes.h"
#include "velcore/Export.h"
#include "velcore/ModuleImage.h"

namespace vel {

// What RaiseError throws. Only guarded blocks catch it; everything between the
// raise and the frame unwinds, so partial objects held by owners are released.
class VEL_EXPORT HostError : public std::exception {
public:
    HostError(int16_t code, ModuleInstance module, std::string info)
        : code_(code), module_(module), info_(std::move(info)) {}
    int16_t Code() const { return code_; }
    ModuleInstance Module() const { return module_; }
    const std::string& Info() const { return info_; }
    const char* what() const noexcept override;

private:
    int16_t code_;
    ModuleInstance module_;
    std::string info_;
};

// One link of the chain of error frames. PushErrorFrame/PopErrorFrame are done by
// the constructor and destructor, so a frame cannot be left pushed.
class VEL_EXPORT ErrorFrame {
public:
    explicit ErrorFrame(ModuleInstance module);
    ~ErrorFrame();
    ErrorFrame(const ErrorFrame&) = delete;
    ErrorFrame& operator=(const ErrorFrame&) = delete;

    ModuleInstance Module() const { return module_; }
    ErrorFrame* Previous() const { return previous_; }

private:
    ModuleInstance module_;
    ErrorFrame* previous_;
};

VEL_EXPORT ErrorFrame* CurrentErrorFrame();

// The error caught by the innermost guarded block that has not been handled yet.
VEL_EXPORT int16_t PendingError();
VEL_EXPORT const std::string& PendingErrorInfo();
VEL_EXPORT ModuleInstance PendingErrorModule();
VEL_EXPORT void SetPendingError(int16_t code, ModuleInstance module, std::string info);
VEL_EXPORT void ClearPendingError();

// Raises an error to the innermost guarded block. info names what failed (a path,
// a resource) and fills the message.
[[noreturn]] VEL_EXPORT void RaiseError(int16_t code, ModuleInstance module = nullptr,
                                        std::string info = {});
// Passes the pending error outward and clears it here.
[[noreturn]] VEL_EXPORT void RaisePendingError();

// Shows the pending error to the user and clears it.
VEL_EXPORT void ReportError();
// The message text the host shows for a code, filled with info ("%s").
VEL_EXPORT std::string ErrorMessage(int16_t code, const std::string& info);

// Where messages come from and go to: the running host installs its string table
// and its dialogs; without them a message names the code and goes to the
// diagnostic output only.
using ErrorTextSource = std::function<std::string(int16_t code)>;
using ErrorReporter = std::function<void(int16_t code, const std::string& message)>;
VEL_EXPORT void SetErrorTextSource(ErrorTextSource source);
VEL_EXPORT void SetErrorReporter(ErrorReporter reporter);

// Runs body inside an error frame. Returns true when an error was raised in it;
// the error is then pending, and the caller destroys what the body built and
// either reports it (ReportError) or passes it on (RaisePendingError).
template <typename Body>
bool Guarded(ModuleInstance module, Body&& body) {
    ErrorFrame frame(module);
    try {
        std::forward<Body>(body)();
        return false;
    } catch (const HostError& error) {
        SetPendingError(error.Code(), error.Module(), error.Info());
    } catch (const std::bad_alloc&) {
        SetPendingError(kErrOutOfMemory, module, {});
    } catch (const std::exception& error) {
        SetPendingError(kErrInternal, module, error.what());
    }
    return true;
}

}  // namespace vel
