#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "velcore/Export.h"
#include "velcore/WindowMessage.h"

namespace vel {

// Messages between the programs of the suite, under the old names: a program (or the
// host's main window) registers a window under a class name, others find it, post
// to it or send to it, and start programs that are not running yet.
//
// A window is a Unix domain socket in the message folder (the user's runtime
// folder, mode 0700). Only processes of the same user are accepted; every message is
// checked for its size, its block count and its block sizes before it is used, and
// refusals go to the diagnostic output. Window handles are 16-bit and the same in
// every program of the folder, so a handle can travel in a message (the calendar
// posts the host's main window in command 1002). A handle is never given to a second
// window while its counter goes round: a program that restarts comes back under a
// new handle, and the old one is no window any more.
//
// Messages are delivered when their owner polls, on its user-interface thread: the
// front end watches MessageDescriptor() and calls PollMessages() when it is
// readable. Nothing here blocks for long: a post waits at most kPostWaitMs for room,
// a send at most its timeout.
//
// A window holds its connections within bounds: one that sends nothing for a few
// seconds is closed, a newcomer beyond the window's limit takes the place of the one
// idle the longest, and an empty packet closes its connection as malformed. Senders
// go on over a new connection; nothing they sent before a close is lost.

using WindowHandle = uint16_t;

// The window's answer to a message delivered to it: the result of a SendMessage
// (the answer to a posted message is dropped). The handler may keep or move the
// message's blocks, post and send messages, and register or destroy windows.
using MessageHandler = std::function<int32_t(WindowMessage& message)>;

// The show commands of WinExec.
inline constexpr int16_t kShowNormal = 1;
inline constexpr int16_t kShowMinimized = 7;  // minimised, not activated

inline constexpr int kSendTimeoutMs = 2000;
inline constexpr int kPostWaitMs = 200;
inline constexpr size_t kMaxClassNameBytes = 32;
inline constexpr size_t kMaxWindowTitleBytes = 255;

// ---- The message folder ----

// The folder of the windows. Until it is set (the host sets its runtime folder):
// VELCORE_MESSAGE_DIR, else $XDG_RUNTIME_DIR/velcore/, else /tmp/velcore-<uid>/velcore/.
// Windows registered before a change stay where they are.
VEL_EXPORT void SetMessageFolder(std::string folder);
VEL_EXPORT std::string MessageFolder();

// ---- Windows of this program ----

// Registers a window of the class (letters, digits, "_" and "-", at most
// kMaxClassNameBytes; case does not matter) with a title (at most
// kMaxWindowTitleBytes, one line). Returns its handle, or 0 when it cannot be made
// (the reason goes to the diagnostic output). With onlyOne, registration fails when
// a window of the class is running already, so that a program runs once per user.
VEL_EXPORT WindowHandle RegisterWindowClass(std::string_view className, std::string_view title,
                                            MessageHandler handler, bool onlyOne = false);
// Closes a window of this program; messages still waiting for it are dropped.
VEL_EXPORT void DestroyWindow(WindowHandle window);

// The host's main window (class "VELCORE"), where other programs send the commands
// for the plug-ins (HostApp::HandleCommand); 0 while the host has none.
VEL_EXPORT WindowHandle TheMainWindow();
VEL_EXPORT void SetMainWindow(WindowHandle window);

// ---- Any window ----

// The first running window of the class, and of that title unless title is empty;
// 0 when none. A socket left by a program that ended is removed on the way.
VEL_EXPORT WindowHandle FindWindow(std::string_view className, std::string_view title = {});
// True while the window is running.
VEL_EXPORT bool IsWindow(WindowHandle window);

// Queues the message for the window and returns at once; the window gets it, and
// owns it, when it next polls. Messages posted from one program to one window
// arrive in the order they were posted. False when the window is not running, the
// message passes the limits, or the window's queue stays full for kPostWaitMs.
VEL_EXPORT bool PostMessage(WindowHandle window, WindowMessage message);
VEL_EXPORT bool PostMessage(WindowHandle window, uint16_t command, int32_t param);
// Delivers the message and waits for the window's answer: at once for a window of
// this program, otherwise until the window polls, at most timeoutMs. Nullopt when
// the message was not delivered or no answer came in time.
VEL_EXPORT std::optional<int32_t> SendMessage(WindowHandle window, WindowMessage message,
                                              int timeoutMs = kSendTimeoutMs);
VEL_EXPORT std::optional<int32_t> SendMessage(WindowHandle window, uint16_t command, int32_t param,
                                              int timeoutMs = kSendTimeoutMs);

// Starts a program of the suite found beside the running program: the first word of
// the command line names it ("NOTIFY.EXE" is the alarm notifier, velcore-notify;
// another "NAME.EXE" or "NAME" is the program "name"), the other words are its
// arguments. A name with a folder in it is refused. The program runs on its own,
// with this program's environment and VELCORE_MESSAGE_DIR set to the message
// folder, so that it answers here. The show command is accepted for the old
// callers; the suite's programs have no window to show at start. The result is 33
// when the program started; below 32 it failed: 0 out of resources, 2 no such
// program, 11 not a program that can run.
VEL_EXPORT uint16_t WinExec(std::string_view commandLine, int16_t show);

// ---- Receiving ----

// Where the layer's refusals go besides the diagnostic output (a connection from
// another user's program, a malformed packet, a full window), one line each, so
// that a program can keep them in its own log. Null stops it.
using RefusalHandler = std::function<void(const std::string& reason)>;
VEL_EXPORT void SetRefusalHandler(RefusalHandler handler);

// A descriptor that turns readable when messages wait for the windows of this
// program; the same one for the life of the program.
VEL_EXPORT int MessageDescriptor();
// Takes in what arrived and delivers the waiting messages in order of arrival to
// their windows' handlers, answering the sent ones. Messages that arrive meanwhile
// wait for the next call. Returns the number delivered.
VEL_EXPORT int PollMessages();

}  // namespace vel
