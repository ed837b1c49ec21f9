// velcore-notify taking the calendar's alarms: 10,000 set messages (1000), each a
// one-time event's alarm of a real calendar file, sent one after another through
// the real socket to a real notifier (headless, in a home of its own), each waiting
// for its answer, as the calendar sends them. Beside it, its peer: the same messages
// to a window of the message layer that answers at once, in a program of its own,
// which is the cost of the round trips alone. The time runs from the first message
// to the last answer; starting and stopping the programs is outside it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include <velcore/runtime/MessageLayer.h>
#include <velcore/AlarmRecord.h>
#include <velcore/Messaging.h>

#include "BenchMain.h"
#include "ChildProcess.h"
#include "NotifierHome.h"
#include "RunFolder.h"
#include "RunningProgram.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMessages = 10000;

enum class Peer { kNotifier, kEcho };

std::vector<vel::WindowMessage> SetMessages(const std::string& calendar) {
    // A day ahead, so that none rings while they come.
    const vel::TimeValue first = vel::TimeValue(std::time(nullptr)) + 86400;
    std::vector<vel::WindowMessage> messages;
    messages.reserve(kMessages);
    for (int i = 1; i <= kMessages; ++i) {
        vel::AlarmRecord record;
        record.kind = 1000;
        record.alarmTime = first + vel::TimeValue(i) * 60;
        record.recordId = vel::RecordId(i);
        record.path = calendar;
        record.text = "Meeting " + std::to_string(i);
        record.timeText = "9:30am";
        record.lead = 300;
        record.startOfDay = (record.alarmTime + record.lead) % 86400;
        messages.push_back(record.ToMessage(vel::AlarmRecord::kSetAlarm));
    }
    return messages;
}

vel::WindowHandle WaitForWindow(const char* className) {
    for (int i = 0; i < 2000; ++i) {
        if (const vel::WindowHandle window = vel::FindWindow(className)) {
            return window;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
}

void SetAlarms(benchmark::State& state, Peer peer) {
    const bool notifier = peer == Peer::kNotifier;
    const char* className = notifier ? "NOTIFY" : "ECHO";
    const vel::MessageLayer messages;
    for (auto _ : state) {
        const bench::NotifierHome home(bench::RunFolder() + "/notifier-home");
        vel::SetMessageFolder(home.MessageFolder());
        const std::vector<std::string> argv =
            notifier
                ? std::vector<std::string>{bench::ProgramBeside("velcore-notify"), "--headless",
                                           "--no-sound", "--no-desktop-notification"}
                : std::vector<std::string>{bench::ProgramBeside("notify-echo-window"), className};
        bench::RunningProgram program(argv, home.Environment(), home.Path() + "/output.txt");
        const vel::WindowHandle window = program.Started() ? WaitForWindow(className) : 0;
        if (window == 0) {
            state.SkipWithError(
                ("no window " + std::string(className) + ": " + program.Error()).c_str());
            return;
        }
        const std::vector<vel::WindowMessage> messages = SetMessages(home.Calendar());

        const Clock::time_point start = Clock::now();
        for (const vel::WindowMessage& message : messages) {
            if (vel::SendMessage(window, message) != vel::AlarmRecord::kTaken) {
                state.SkipWithError("a message was not taken");
                return;
            }
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        program.Stop();
        if (notifier && home.Log().find("scheduled id " + std::to_string(kMessages) + " ") ==
                            std::string::npos) {
            state.SkipWithError("the notifier did not schedule the last alarm");
            return;
        }
    }
    state.counters["ms_per_message"] =
        benchmark::Counter(double(kMessages), benchmark::Counter::kIsIterationInvariantRate |
                                                  benchmark::Counter::kInvert);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("SetAlarms/notifier", SetAlarms, Peer::kNotifier)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1);
    benchmark::RegisterBenchmark("SetAlarms/echo", SetAlarms, Peer::kEcho)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1);
    return bench::RunBenchmarks(argc, argv, [](const bench::Results& results) {
        const auto ours = results.Millis("SetAlarms/notifier");
        const auto peer = results.Millis("SetAlarms/echo");
        auto each = [](std::optional<double> total) {
            return total ? std::optional<double>(*total / kMessages) : std::nullopt;
        };
        return std::vector<bench::SummaryRow>{
            {"10,000 set-alarm messages sent to velcore-notify, each answered (whole socket path)",
             bench::Millis(ours) + " (" + bench::Millis(each(ours)) + " a message)",
             "round trips to a window that answers at once: " + bench::Millis(peer) + " (" +
                 bench::Millis(each(peer)) + " a message)",
             bench::Times(ours, peer), "< 2 s"}};
    });
}
