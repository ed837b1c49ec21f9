// libFuzzer entry for what reaches the notifier from outside: the packets on its
// window's socket and the messages they carry. A packet is decoded, or refused with
// a reason; one that decodes is exactly what encoding its message gives. The message
// then goes to a notifier over a schedule in a scratch folder, which must answer it
// (taken or refused) and keep a schedule that reads back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "messaging/Packets.h"
#include "notifier/core/AlarmSchedule.h"
#include "notifier/core/Notifier.h"
#include "notifier/core/NotifierLog.h"
#include "notifier/core/Ringer.h"
#include "notifier/core/ScheduleFile.h"
#include "notifier/core/ScheduleStore.h"

namespace {

using vel::fuzz::Expect;
using namespace vel::notify;

class SilentRinger : public Ringer {
public:
    std::string Ring(uint32_t, const AlarmEntry&) override { return "nothing"; }
    void Silence(uint32_t) override {}
    std::string ListMissed(const std::map<uint32_t, AlarmEntry>&, vel::TimeValue) override {
        return "nothing";
    }
};

struct Scratch {
    std::string folder;
    Scratch() {
        // Memory-backed where the machine has it: the notifier syncs every change.
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string pattern = base / "notifier-fuzz-XXXXXX";
        folder = mkdtemp(pattern.data());
        // The notifier's window folder and its own files stay in the scratch folder.
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    }
};

struct World {
    Scratch scratch;
    NotifierLog log{scratch.folder + "/notifier.log"};
    SilentRinger ringer;
    ScheduleStore store{scratch.folder + "/schedule", scratch.folder + "/schedule.journal"};
    Notifier notifier{log, ringer, store, 300};
};

World& TheWorld() {
    static World* world = new World;
    return *world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace messaging = vel::messaging;
    const std::span<const uint8_t> packet(data, size);

    if (const auto reply = messaging::DecodeReply(packet)) {
        const std::vector<uint8_t> again = messaging::EncodeReply(*reply);
        Expect(std::equal(again.begin(), again.end(), packet.begin(), packet.end()), "packet",
               "a reply that decodes is its own encoding");
    }

    std::string error;
    auto request = messaging::DecodeRequest(packet, error);
    if (!request) {
        Expect(!error.empty(), "packet", "a refused request says why");
        return 0;
    }
    const std::vector<uint8_t> again =
        messaging::EncodeRequest(request->type, request->serial, request->message);
    Expect(std::equal(again.begin(), again.end(), packet.begin(), packet.end()), "packet",
           "a request that decodes is its own encoding");

    World& world = TheWorld();
    world.notifier.HandleMessage(request->message);
    if (world.notifier.CompactionDue()) {
        world.notifier.Compact();
        AlarmSchedule read;
        std::string why;
        Expect(world.store.File().Load(read, why) != ScheduleFile::Status::kDamaged, "notifier",
               "the schedule the notifier wrote reads back");
    }
    return 0;
}
