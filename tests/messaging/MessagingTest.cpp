/*
 * Exercises window messages between programs on one machine, over Unix sockets in a shared message
 * folder. The fixture gives each test its own folder, starts peer programs that report what they
 * get line by line, and collects what arrives at windows of the test program itself. Messages
 * posted to those windows are delivered only while the test polls, so nearly every check of
 * received messages follows a poll. Tests of misbehaving peers skip the message layer and write
 * packets to a window's socket by hand, then look for the refusal in the diagnostics. Some tests
 * wait out real timeouts and so take seconds.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "PeerProcess.h"
#include "PollUntil.h"
#include "TempDir.h"
#include "messaging/MessageBus.h"
#include "velcore/ByteOrder.h"
#include "velcore/Diagnostics.h"
#include "velcore/Messaging.h"
#include "velcore/runtime/MessageLayer.h"

namespace vel {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string Text(std::span<const uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Adds one block to the message. Blocks are numbered in the order they are added, so the first
// text is read back with GlobalLock(1).
void PutText(WindowMessage& message, const std::string& text) {
    const WindowMessage::BlockHandle block = message.GlobalAlloc(text.size());
    std::memcpy(message.GlobalLock(block).data(), text.data(), text.size());
}

// A request packet as the message layer writes it (see its packet format).
std::string Packet(uint16_t command, int32_t param, const std::vector<std::string>& blocks,
                   uint16_t type = 1, uint16_t version = 1) {
    // The header takes 20 bytes: tag at 0, version at 4, type at 6, command at 12, block count at
    // 14 and parameter at 16; bytes 8 to 11 stay zero. One 32-bit size per block follows, then the
    // blocks themselves. Two blocks "abc" and "def" make 20 + 8 + 6 = 34 bytes.
    std::string packet(20 + 4 * blocks.size(), '\0');
    // Good only until the blocks are appended, since growing the string may move its bytes. All
    // header fields and sizes are therefore written first.
    auto* p = reinterpret_cast<uint8_t*>(packet.data());
    std::memcpy(p, "VMSG", 4);
    StoreLE16(p + 4, version);
    StoreLE16(p + 6, type);
    StoreLE16(p + 12, command);
    StoreLE16(p + 14, uint16_t(blocks.size()));
    StoreLE32(p + 16, uint32_t(param));
    for (size_t i = 0; i < blocks.size(); ++i) {
        StoreLE32(p + 20 + 4 * i, uint32_t(blocks[i].size()));
    }
    for (const std::string& block : blocks) {
        packet += block;
    }
    return packet;
}

// A connection made by hand, for peers that do not follow the rules.
int RawConnect(const std::string& path) {
    // This socket type keeps packet boundaries, so one send arrives as one packet, even when it is
    // malformed or cut short.
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most one byte less than the array holds, so the zeroed last byte always ends the
    // path.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    // A packet has to fit into the send buffer whole, and one test sends 300000 bytes at once. The
    // kernel may grant less than is asked for.
    const int room = 1 << 20;
    ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &room, sizeof room);
    return fd;
}

// True only if the packet went out whole. MSG_NOSIGNAL turns a closed connection into an error
// instead of a SIGPIPE that would end the test program.
bool RawSend(int fd, const std::string& packet) {
    return ::send(fd, packet.data(), packet.size(), MSG_NOSIGNAL) == ssize_t(packet.size());
}

// Whether the window's end of a connection made by hand has closed it.
bool ClosedByPeer(int fd) {
    char byte;
    pollfd state{fd, POLLIN, 0};
    // Does not wait. POLLHUP is reported without being asked for. The peek returns 0 only when
    // nothing unread is left, so a pending answer must be received first or the connection does
    // not count as closed here.
    return ::poll(&state, 1, 0) > 0 && (state.revents & POLLHUP) != 0 &&
           ::recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK) == 0;
}

constexpr size_t kMaxConnections = messaging::MessageBus::kMaxConnectionsPerWindow;
constexpr int kIdleTimeoutMs = int(messaging::MessageBus::kIdleTimeoutMs);

// Holds the folder, the windows and the received messages of one test. A window that a test
// registers belongs in own_, so that it is destroyed even if the test stops early.
class MessagingTest : public testing::Test {
protected:
    void SetUp() override {
        // The final slash matters, because file names are appended to this string directly.
        folder_ = root_.Path() + "/run/velcore/";
        SetMessageFolder(folder_);
        // Throws away earlier diagnostics, so that a test finds only its own.
        TakeDiagnostics();
    }
    // The handler made by Listen writes into received_, so the windows have to go before the
    // fixture's members do. Some handles in the list were already destroyed by the test itself.
    void TearDown() override {
        for (const WindowHandle window : own_) {
            DestroyWindow(window);
        }
    }

    // A window of this program that keeps what it gets and answers 7.
    WindowHandle Listen(const std::string& className) {
        const WindowHandle window = RegisterWindowClass(className, "", [this](WindowMessage& m) {
            // Moves the message out of the handler's argument, so its blocks stay readable after
            // the handler has returned.
            received_.push_back(std::move(m));
            return 7;
        });
        own_.push_back(window);
        return window;
    }

    // Starts the peer program on this test's folder and sets window to its handle, or to 0 if it
    // did not get ready. The caller keeps the returned object for as long as it needs the peer.
    std::unique_ptr<test::PeerProcess> StartPeer(const std::string& className, WindowHandle& window,
                                                 const std::string& title = "") {
        std::vector<std::string> arguments{className};
        if (!title.empty()) {
            arguments.push_back(title);
        }
        auto peer = std::make_unique<test::PeerProcess>(
            VEL_PEER_PROGRAM, arguments,
            std::vector<std::string>{"VELCORE_MESSAGE_DIR=" + folder_});
        // Waiting for this line makes sure that the peer has registered its window before the test
        // looks for it. From "ready 4660" the handle is 4660.
        const std::optional<std::string> ready = peer->ReadLine();
        window =
            ready && ready->rfind("ready ", 0) == 0 ? WindowHandle(std::stoi(ready->substr(6))) : 0;
        return peer;
    }

    // Lists names such as PEER.0FFF. The dot is part of the match, so PEER does not find PEERS.
    // The folder must exist, as the iterator throws otherwise, and upper and lower case count
    // here.
    std::vector<std::string> FilesOfClass(const std::string& className) const {
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(className + ".", 0) == 0) {
                files.push_back(name);
            }
        }
        return files;
    }

    std::string SocketOf(const std::string& className) const {
        for (const std::string& name : FilesOfClass(className)) {
            // A window with a title has a second file whose name contains ".title"; the other one
            // is the socket.
            if (name.find(".title") == std::string::npos) {
                return folder_ + name;
            }
        }
        return {};
    }

    // Declared first and so destroyed last, after the message layer that uses the folder.
    test::TempDir root_;
    const MessageLayer messages_;
    std::string folder_;
    std::vector<WindowHandle> own_;
    std::vector<WindowMessage> received_;
};

TEST_F(MessagingTest, FindSendAndPostBetweenTwoPrograms) {
    WindowHandle peerWindow = 0;
    auto peer = StartPeer("Peer", peerWindow, "Alarms of the day");
    ASSERT_NE(peerWindow, 0);

    EXPECT_EQ(FindWindow("PEER"), peerWindow);  // class names ignore case
    EXPECT_EQ(FindWindow("peer", "Alarms of the day"), peerWindow);
    EXPECT_EQ(FindWindow("peer", "Another title"), 0);
    EXPECT_EQ(FindWindow("NOTIFY"), 0);
    EXPECT_TRUE(IsWindow(peerWindow));

    EXPECT_EQ(SendMessage(peerWindow, 1, 21), std::optional<int32_t>(42));
    // Each reported line has to be read in turn, or the next ReadLine would return this one.
    EXPECT_EQ(peer->ReadLine(), "got 1 21 blocks");

    // The peer posts its blocks back to our window, whose handle travels as a number.
    const WindowHandle own = Listen("TESTER");
    // The peer takes the window to answer from the low word of the parameter.
    WindowMessage message(2, own);
    PutText(message, "hello");
    PutText(message, "world");
    ASSERT_TRUE(PostMessage(peerWindow, std::move(message)));
    EXPECT_EQ(peer->ReadLine(), "got 2 " + std::to_string(own) + " blocks hello world");
    ASSERT_TRUE(test::PollMessagesUntil([&] { return !received_.empty(); }));
    const WindowMessage& back = received_.front();
    EXPECT_EQ(back.Command(), 3);
    // The peer puts its process id into the parameter itself, while SenderProcess comes with the
    // message, so the two confirm each other.
    EXPECT_EQ(back.Param(), peer->Pid());
    EXPECT_EQ(back.SenderProcess(), peer->Pid());
    ASSERT_EQ(back.BlockCount(), 2u);
    EXPECT_EQ(Text(back.GlobalLock(1)), "hello");
    EXPECT_EQ(Text(back.GlobalLock(2)), "world");
}

TEST_F(MessagingTest, PostedMessagesArriveInTheOrderTheyWerePosted) {
    WindowHandle peerWindow = 0;
    auto peer = StartPeer("PEER", peerWindow);
    ASSERT_NE(peerWindow, 0);
    constexpr int kCount = 300;
    for (int i = 0; i < kCount; ++i) {
        // Length and letter both vary with the number, so mixed-up blocks show. Message 27 carries
        // 27 % 7 + 1 = 7 letters, each the letter 27 % 26 = 1 after 'a': "bbbbbbb".
        WindowMessage message(5, i);
        PutText(message, std::string(size_t(i % 7 + 1), char('a' + i % 26)));
        ASSERT_TRUE(PostMessage(peerWindow, std::move(message))) << i;
    }
    for (int i = 0; i < kCount; ++i) {
        const std::string block(size_t(i % 7 + 1), char('a' + i % 26));
        ASSERT_EQ(peer->ReadLine(), "got 5 " + std::to_string(i) + " blocks " + block);
    }
}

TEST_F(MessagingTest, MessagesToAWindowOfThisProgramWaitForThePoll) {
    const WindowHandle own = Listen("LOCAL");
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(PostMessage(own, 10, i));
    }
    EXPECT_TRUE(received_.empty()) << "a post is never delivered inside the call";
    // What a handler posts waits for the next poll.
    const WindowHandle relay = RegisterWindowClass("RELAY", "", [own](WindowMessage& m) {
        PostMessage(own, 11, m.Param());
        return m.Param() + 1;
    });
    own_.push_back(relay);
    ASSERT_TRUE(PostMessage(relay, 12, 4));
    // Three messages to the first window and one to the relay. The message the relay posts
    // meanwhile is not counted; it is the single one of the next poll.
    EXPECT_EQ(PollMessages(), 4);
    ASSERT_EQ(received_.size(), 3u);
    EXPECT_EQ(PollMessages(), 1);
    ASSERT_EQ(received_.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        // The relay passes on its parameter 4, so the four messages carry 1 to 4 in order.
        EXPECT_EQ(received_[size_t(i)].Param(), i + 1);
    }
    EXPECT_EQ(received_[3].Command(), 11);
    // A send to a window of this program is answered at once.
    EXPECT_EQ(SendMessage(relay, 12, 5), std::optional<int32_t>(6));
    DestroyWindow(relay);
    EXPECT_FALSE(IsWindow(relay));
    // No value, rather than 0, since 0 is an answer a handler may give.
    EXPECT_EQ(SendMessage(relay, 12, 5), std::nullopt);
}

TEST_F(MessagingTest, AWindowIsGoneOnceItsProgramEnds) {
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed" : "quit");
        WindowHandle peerWindow = 0;
        auto peer = StartPeer("PEER", peerWindow);
        ASSERT_NE(peerWindow, 0);
        ASSERT_TRUE(IsWindow(peerWindow));
        if (killed) {
            peer->Kill(SIGKILL);
        } else {
            ASSERT_TRUE(PostMessage(peerWindow, 9, 0));
        }
        // The process must really have ended before the checks, or its socket might still answer.
        ASSERT_TRUE(peer->Wait().has_value());
        EXPECT_FALSE(IsWindow(peerWindow));
        EXPECT_FALSE(PostMessage(peerWindow, 1, 0));
        EXPECT_EQ(FindWindow("PEER"), 0);
        // A killed program cannot remove its own socket, so the calls above have to clear it away
        // from this side.
        EXPECT_TRUE(FilesOfClass("PEER").empty()) << "the stale socket is removed";

        // The program started again is another window.
        WindowHandle again = 0;
        auto restarted = StartPeer("PEER", again);
        EXPECT_NE(again, 0);
        // A new handle keeps a message meant for the old program from reaching the restarted one.
        EXPECT_NE(again, peerWindow);
        EXPECT_FALSE(IsWindow(peerWindow));
        EXPECT_EQ(FindWindow("PEER"), again);
    }
}

TEST_F(MessagingTest, AStaleSocketIsNotAWindow) {
    WindowHandle peerWindow = 0;
    auto peer = StartPeer("OTHER", peerWindow);  // makes the folder
    ASSERT_NE(peerWindow, 0);
    // A socket that nothing listens at any more, and a file that is no socket.
    const std::string stale = folder_ + "PEER.0FFF";
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, stale.c_str(), sizeof address.sun_path - 1);
    // Binding creates the file, and closing the socket does not remove it. What remains looks like
    // a window but accepts no connection.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    test::WriteFileBytes(folder_ + "PEER.0ABC", "not a socket");

    EXPECT_FALSE(IsWindow(0x0FFF));
    EXPECT_FALSE(IsWindow(0x0ABC));
    EXPECT_EQ(FindWindow("PEER"), 0);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(folder_ + "PEER.0ABC")) << "only sockets are cleaned up";
    EXPECT_EQ(FindWindow("OTHER"), peerWindow);
}

TEST_F(MessagingTest, SendGivesUpOnAProgramThatDoesNotAnswer) {
    WindowHandle peerWindow = 0;
    auto peer = StartPeer("PEER", peerWindow);
    ASSERT_NE(peerWindow, 0);
    ASSERT_TRUE(PostMessage(peerWindow, 8, 1200));  // the peer stalls

    const Clock::time_point start = Clock::now();
    // The limit of 300 ms lies well below the stall of 1200 ms. Returning within 1000 ms therefore
    // proves that the send gave up and did not wait for the peer to wake.
    EXPECT_EQ(SendMessage(peerWindow, 1, 5, 300), std::nullopt);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1000));
    EXPECT_NE(TakeDiagnostics().find("did not answer command 1 within 300 ms"), std::string::npos);

    // Once it answers again, the late answer to the first send is not taken for the
    // answer to the next.
    EXPECT_EQ(SendMessage(peerWindow, 1, 4, 3000), std::optional<int32_t>(8));
}

TEST_F(MessagingTest, OnlyOneWindowOfAClassWhenAsked) {
    WindowHandle peerWindow = 0;
    auto peer = StartPeer("PEER", peerWindow);
    ASSERT_NE(peerWindow, 0);
    auto ignore = [](WindowMessage&) { return 0; };
    // The last argument asks to be the only window of the class, and the peer's window already
    // counts, in whatever case the name is written.
    EXPECT_EQ(RegisterWindowClass("peer", "", ignore, true), 0);
    const WindowHandle second = RegisterWindowClass("PEER", "", ignore);
    EXPECT_NE(second, 0) << "windows of one class may be many";
    own_.push_back(second);
    // Leaves the peer's window as the only one of its class, so that after the kill just a stale
    // socket stands in the way.
    DestroyWindow(second);

    peer->Kill(SIGKILL);
    ASSERT_TRUE(peer->Wait().has_value());
    const WindowHandle only = RegisterWindowClass("PEER", "", ignore, true);
    EXPECT_NE(only, 0) << "a stale socket does not count";
    own_.push_back(only);
}

TEST_F(MessagingTest, RegistrationRefusesBadClassNamesAndTitles) {
    auto ignore = [](WindowMessage&) { return 0; };
    // Class names become file names in the message folder, so a slash or ".." must not get
    // through. The last two cases have a good class name and fail by their title alone.
    const struct {
        std::string className;
        std::string title;
    } cases[] = {
        {"", ""},
        {"NO/SLASH", ""},
        {"TWO WORDS", ""},
        {"..", ""},
        {std::string(33, 'A'), ""},
        {"GOOD", "two\nlines"},
        {"GOOD", std::string(256, 't')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.className + " / " + c.title);
        EXPECT_EQ(RegisterWindowClass(c.className, c.title, ignore), 0);
    }
    EXPECT_EQ(RegisterWindowClass("GOOD", "", nullptr), 0);
    // The folder is tested first because FilesOfClass throws when it is missing. Either way no
    // file of a refused window may be left.
    EXPECT_FALSE(fs::exists(folder_) && !FilesOfClass("GOOD").empty());
}

TEST_F(MessagingTest, WinExecStartsAProgramBesideThisOne) {
    // As on Windows, a result of 32 or more means that the program was started. The quotes must
    // keep the title together as one argument.
    ASSERT_GE(WinExec("message_peer STARTED \"Started by WinExec\"", kShowMinimized), 32);
    WindowHandle started = 0;
    // The program registers its window some time after WinExec has returned, so the test looks for
    // it every 10 ms, for about 3 seconds at most.
    for (int i = 0; i < 300 && started == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        started = FindWindow("STARTED", "Started by WinExec");
    }
    ASSERT_NE(started, 0) << "the started program answers in our message folder";
    EXPECT_EQ(SendMessage(started, 1, 2), std::optional<int32_t>(4));
    // Tells the peer to quit, since no object here holds its process and it would otherwise wait
    // out its 30 seconds.
    EXPECT_TRUE(PostMessage(started, 9, 0));

    for (const char* refused :
         {"no_such_program.exe", "../bin/message_peer", "/bin/sh -c true", "", "   "}) {
        SCOPED_TRACE(refused);
        // 2 is the Windows code for a file that was not found.
        EXPECT_EQ(WinExec(refused, kShowNormal), 2);
    }
}

TEST_F(MessagingTest, MalformedMessagesAreRefusedAndLogged) {
    Listen("TARGET");
    const std::string socket = SocketOf("TARGET");
    ASSERT_FALSE(socket.empty());
    std::string tooManyBlocks = Packet(1, 0, {"a", "b", "c", "d", "e"});
    // Two blocks need 20 + 8 = 28 bytes before their contents. Cut at 24, the packet holds only
    // the first of the two sizes.
    std::string endsInSizes = Packet(1, 0, {"abc", "def"}).substr(0, 24);
    std::string hugeBlock = Packet(1, 0, {"x"});
    // Offset 20 is the size of the first block. The packet has a single byte of contents, yet the
    // reason must be the limit on the claimed size.
    StoreLE32(reinterpret_cast<uint8_t*>(hugeBlock.data()) + 20, 70000);
    std::string shortBlock = Packet(1, 0, {"0123456789"});
    // The size still says 10 bytes while only 5 are left.
    shortBlock.resize(shortBlock.size() - 5);
    // The blocks add up to 65536 + 65536 + 1 = 131073 bytes and must be refused for their total,
    // not for the size of one of them.
    std::string bigBlocks = Packet(1, 0, {std::string(65536, 'a'), std::string(65536, 'b'), "c"});
    const struct {
        const char* name;
        std::string packet;
        const char* reason;
    } cases[] = {
        {"empty", "", "an empty packet"},
        {"short", "VMSG\x01", "shorter than a header"},
        {"not ours", std::string(24, 'x'), "not a message packet"},
        {"version", Packet(1, 0, {}, 1, 2), "message version 2"},
        {"type", Packet(1, 0, {}, 7), "unknown packet type 7"},
        {"too many blocks", tooManyBlocks, "5 blocks, more than 4"},
        {"ends in the sizes", endsInSizes, "ends inside its block sizes"},
        {"block over the limit", hugeBlock, "block 1 of 70000 bytes"},
        {"blocks cut short", shortBlock, "whose blocks need"},
        {"blocks over the total", bigBlocks, "bytes in all"},
        {"oversized packet", std::string(300000, 'V'), "a packet larger than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new connection for each case, since the window closes the one that sent a bad packet.
        const int fd = RawConnect(socket);
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(RawSend(fd, c.packet));
        std::string log;
        test::PollMessagesUntil([&] {
            // Collected over all polls, as the lines may not come at once.
            log += TakeDiagnostics();
            return log.find("refused a message") != std::string::npos;
        });
        EXPECT_NE(log.find(c.reason), std::string::npos) << log;
        EXPECT_NE(log.find("from process " + std::to_string(::getpid())), std::string::npos);
        // The peer that sent it is cut off.
        char byte;
        // Waits for the end of the connection: 0 means that it was closed, while an error would
        // give -1.
        EXPECT_EQ(::recv(fd, &byte, 1, 0), 0);
        ::close(fd);
    }
    EXPECT_TRUE(received_.empty());

    // A well-formed message still gets through.
    const int fd = RawConnect(socket);
    ASSERT_TRUE(RawSend(fd, Packet(42, 1, {"fine"})));
    EXPECT_TRUE(test::PollMessagesUntil([&] { return !received_.empty(); }));
    ::close(fd);
    ASSERT_EQ(received_.size(), 1u);
    EXPECT_EQ(received_[0].Command(), 42);
    EXPECT_EQ(Text(received_[0].GlobalLock(1)), "fine");
}

TEST_F(MessagingTest, PeersThatHangNeitherBlockNorCrowdOutTheOthers) {
    Listen("TARGET");
    const std::string socket = SocketOf("TARGET");
    std::vector<int> silent;
    // Taken in as they come, since the backlog of connections not yet accepted is short.
    const Clock::time_point start = Clock::now();
    for (size_t i = 0; i < kMaxConnections; ++i) {
        silent.push_back(RawConnect(socket));
        // Also makes the connections idle in a known order, with silent[0] the longest.
        PollMessages();
    }
    // A newcomer to a full window is taken; the connection idle the longest makes room,
    // and what it sent meanwhile is still delivered and its send answered.
    const int newcomer = RawConnect(socket);
    // Type 2 is a send, which expects an answer; the default type 1 is a post. It is sent before
    // the poll, so the window finds the unread packet and the newcomer at the same time.
    ASSERT_TRUE(RawSend(silent[0], Packet(7, 77, {}, 2)));
    PollMessages();
    // None of the silent connections may hold up the poll, so all of this has to be quick.
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_NE(
        TakeDiagnostics().find("dropped the connection of process " + std::to_string(::getpid())),
        std::string::npos);
    ASSERT_EQ(received_.size(), 1u);
    EXPECT_EQ(received_[0].Param(), 77);
    char answer[32];
    // Has to be read before the next check, because ClosedByPeer does not report a connection with
    // unread data as closed.
    EXPECT_EQ(::recv(silent[0], answer, sizeof answer, MSG_DONTWAIT), 16) << "the answer";
    EXPECT_TRUE(ClosedByPeer(silent[0]));

    // The idlest is the one that spoke last the longest ago, not the first to come.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(RawSend(silent[1], Packet(7, 71, {})));
    ASSERT_TRUE(test::PollMessagesUntil([&] { return received_.size() == 2; }));
    // The newcomer has taken the place of silent[0], so the window is full again. silent[1] has
    // just spoken, which leaves silent[2] idle the longest.
    const int another = RawConnect(socket);
    PollMessages();
    EXPECT_TRUE(ClosedByPeer(silent[2]));
    EXPECT_FALSE(ClosedByPeer(silent[1]));
    for (size_t i = 3; i < silent.size(); ++i) {
        EXPECT_FALSE(ClosedByPeer(silent[i])) << i;
    }

    // The newcomer must still be connected after the second one was dropped.
    ASSERT_TRUE(RawSend(newcomer, Packet(7, 70, {})));
    EXPECT_TRUE(test::PollMessagesUntil([&] { return received_.size() == 3; }));
    EXPECT_EQ(received_.back().Param(), 70);
    for (const int fd : silent) {
        ::close(fd);
    }
    ::close(newcomer);
    ::close(another);
}

TEST_F(MessagingTest, AnIdleConnectionIsClosedThoughNothingElseHappens) {
    Listen("TARGET");
    const int fd = RawConnect(SocketOf("TARGET"));
    // Takes the connection in, so that its idle time starts to run.
    PollMessages();
    // Nothing but the layer's own timer wakes the descriptor.
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(kIdleTimeoutMs + 2000);
    bool closed = false;
    while (!closed && Clock::now() < deadline) {
        pollfd ready{MessageDescriptor(), POLLIN, 0};
        // Messages are polled only when the descriptor is ready, so a missing timer would make the
        // test fail. The wait of 100 ms lets the loop look at the deadline regularly.
        if (::poll(&ready, 1, 100) > 0) {
            PollMessages();
        }
        closed = ClosedByPeer(fd);
    }
    EXPECT_TRUE(closed);
    EXPECT_NE(
        TakeDiagnostics().find("closed the connection of process " + std::to_string(::getpid())),
        std::string::npos);
    ::close(fd);
}

TEST_F(MessagingTest, SendersGoOnANewConnectionWhenTheirIdleOneWasClosed) {
    WindowHandle peerWindow = 0;
    auto peer = StartPeer("PEER", peerWindow);
    ASSERT_NE(peerWindow, 0);
    // Opens the connection that is then left idle.
    EXPECT_EQ(SendMessage(peerWindow, 1, 1), std::optional<int32_t>(2));
    EXPECT_EQ(peer->ReadLine(), "got 1 1 blocks");
    for (const bool send : {true, false}) {
        SCOPED_TRACE(send ? "send" : "post");
        // Long enough for the peer to close the idle connection, so the next message meets a
        // closed one. Send and post are tried in separate rounds, each after a wait of its own.
        std::this_thread::sleep_for(std::chrono::milliseconds(kIdleTimeoutMs + 500));
        if (send) {
            EXPECT_EQ(SendMessage(peerWindow, 1, 21), std::optional<int32_t>(42));
            EXPECT_EQ(peer->ReadLine(), "got 1 21 blocks");
        } else {
            EXPECT_TRUE(PostMessage(peerWindow, 5, 6));
            EXPECT_EQ(peer->ReadLine(), "got 5 6 blocks");
        }
    }
}

TEST_F(MessagingTest, ProgramsOfAnotherUserAreRefused) {
    // Only root may switch a child process to another user.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to run a peer as another user";
    }
    constexpr uid_t kNobody = 65534;
    Listen("TARGET");
    const std::string socket = SocketOf("TARGET");
    // Open the way to the socket, so that only the check of the peer stands in it.
    for (const std::string& folder : {root_.Path(), root_.Path() + "/run", folder_}) {
        ::chmod(folder.c_str(), 0711);
    }
    ::chmod(socket.c_str(), 0666);

    // Another user's program posting to our window.
    const pid_t poster = ::fork();
    // The child leaves with _exit in every case, so it never runs the fixture's clean-up or the
    // test program's exit handlers. Its status is 0 when the packet was sent, 1 when it could not
    // connect or send, and 2 when it could not change user.
    if (poster == 0) {
        // The group has to change first, since after giving up root the process may no longer
        // change it.
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
            ::_exit(2);
        }
        const int fd = RawConnect(socket);
        ::_exit(fd >= 0 && RawSend(fd, Packet(1000, 1, {"intruder"})) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(poster, &status, 0), poster);
    ASSERT_TRUE(WIFEXITED(status));
    // Folders above the temporary root may be closed to other users, which says nothing about the
    // message layer, so the test is skipped and not failed.
    if (WEXITSTATUS(status) == 1) {
        GTEST_SKIP() << "another user cannot reach " << socket << " in this temporary folder";
    }
    ASSERT_EQ(WEXITSTATUS(status), 0);
    std::string log;
    // The child can connect and send before the window looks at the connection, so the refusal
    // comes with the poll, after the child has already ended.
    test::PollMessagesUntil([&] {
        log += TakeDiagnostics();
        return log.find("refused a connection") != std::string::npos;
    });
    EXPECT_NE(log.find("from process " + std::to_string(poster) + " of user 65534"),
              std::string::npos)
        << log;
    EXPECT_TRUE(received_.empty());

    // Another user's window placed in our folder.
    const std::string theirs = root_.Path() + "/theirs";
    ::mkdir(theirs.c_str(), 0700);
    // The other user needs a folder of its own to create its socket in, as it cannot write to
    // ours.
    ASSERT_EQ(::chown(theirs.c_str(), kNobody, kNobody), 0);
    // Tells the parent when the child is listening, so the socket is not moved too early.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t listener = ::fork();
    if (listener == 0) {
        ::close(ready[0]);
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
            ::_exit(2);
        }
        const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, (theirs + "/socket").c_str(), sizeof address.sun_path - 1);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd, 4) != 0) {
            ::_exit(3);
        }
        if (::write(ready[1], "r", 1) != 1) {
            ::_exit(4);
        }
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    // Returns 0 if the child ended without writing. That works only because the parent has closed
    // its own writing end above; otherwise the read would wait forever.
    const ssize_t got = ::read(ready[0], &byte, 1);
    ::close(ready[0]);
    if (got != 1) {
        ::waitpid(listener, nullptr, 0);
        GTEST_SKIP() << "another user cannot listen in " << theirs;
    }
    // A moved socket file still leads to its listener, so this entry has a live program behind it.
    // Only the check of its owner can keep it from counting as window 0x0F00.
    ASSERT_EQ(::rename((theirs + "/socket").c_str(), (folder_ + "INTRUDER.0F00").c_str()), 0);
    EXPECT_FALSE(IsWindow(0x0F00));
    EXPECT_EQ(FindWindow("INTRUDER"), 0);
    EXPECT_NE(TakeDiagnostics().find("refused window 0F00: it belongs to another user"),
              std::string::npos);
    ::kill(listener, SIGKILL);
    ::waitpid(listener, nullptr, 0);
}

}  // namespace
}  // namespace vel
