#pragma once

namespace vel::test {

// An SQLite VFS that passes everything to the default one, except that from the nth
// write (or sync) after Arm on, every write (or sync) fails, until Disarm: a disk
// that fills up or a device that starts failing in the middle of a commit.
class FaultVfs {
public:
    enum class Fault { kDiskFull, kWriteError, kSyncError };

    static constexpr const char* kName = "vel-fault";
    static void Install();
    static void Arm(Fault fault, int nth);
    static void Disarm();
    // Whether the armed fault has struck since Arm.
    static bool Fired();
};

}  // namespace vel::test
