/*
 * Runs a Radicale server as a child process on a loopback port, with its configuration, users, log
 * and collections in a folder of its own. The constructor picks the port and writes the
 * configuration before it calls Start, which forks and then polls the port until the server
 * answers. Stop ends and reaps the child but leaves port and folder alone, so a later Start brings
 * back the same collections at the same URLs. The process id is the shared state: above zero means
 * a child is there to be stopped.
 */
#include "RadicaleServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace vel::test {
namespace {

constexpr const char* kProgram = "/usr/bin/radicale";

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A port nobody listens on now, chosen by the kernel.
int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    // Binding to port 0 makes the kernel pick a port, and getsockname reads it back. On failure
    // the result is 0, which Start refuses.
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0) {
            close(fd);
        }
        return 0;
    }
    close(fd);
    return ntohs(address.sin_port);
}

// Only a connection is made and closed again; no request is sent.
bool Answers(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        return false;
    }
    sockaddr_in address = Loopback(port);
    const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

}  // namespace

RadicaleServer::RadicaleServer() : port_(FreePort()) {
    WriteFileBytes(folder_.File("users"), std::string(kUser) + ":" + kPassword + "\n");
    WriteFileBytes(folder_.File("config"),
                   "[server]\n"
                   "hosts = 127.0.0.1:" + std::to_string(port_) + "\n"
                   "[auth]\n"
                   "type = htpasswd\n"
                   "htpasswd_filename = " + folder_.File("users") + "\n"
                   "htpasswd_encryption = plain\n"
                   "delay = 0\n"
                   "[rights]\n"
                   "type = owner_only\n"
                   "[storage]\n"
                   "filesystem_folder = " + folder_.File("collections") + "\n"
                   "[web]\n"
                   "type = none\n"
                   "[logging]\n"
                   "level = warning\n");
    Start();
}

RadicaleServer::~RadicaleServer() {
    Stop();
}

bool RadicaleServer::Installed() {
    return access(kProgram, X_OK) == 0;
}

bool RadicaleServer::Start() {
    if (pid_ > 0) {
        return true;
    }
    if (port_ == 0 || !Installed()) {
        return false;
    }
    const std::string config = folder_.File("config");
    const std::string log = folder_.File("log");
    pid_ = fork();
    if (pid_ == 0) {
        // Its own folder as home, so that it reads no configuration of the machine's user.
        setenv("HOME", folder_.Path().c_str(), 1);
        // Gone with the test that started it, however the test ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // Appending keeps the output of earlier starts. The descriptor itself closes at exec,
        // while its copies made by dup2 stay open as the server's output.
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (out >= 0) {
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
        }
        execl(kProgram, kProgram, "--config", config.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit skips the exit handlers the child inherited from
        // the test program.
        _exit(127);
    }
    // Up to 200 tries 50 ms apart give the server about 10 seconds to begin listening.
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (Answers(port_)) {
            return true;
        }
        int status = 0;
        // The child has ended before answering, and waitpid has reaped it, so its id must not be
        // signalled later.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    Stop();
    return false;
}

void RadicaleServer::Stop() {
    if (pid_ <= 0) {
        return;
    }
    kill(pid_, SIGTERM);
    int status = 0;
    // About 2 seconds (100 times 20 ms) to end on SIGTERM; after that SIGKILL, with a wait that
    // blocks until the child is reaped.
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

std::string RadicaleServer::Url() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

// Collections lie below the user's own path, where the owner_only rights let that user write.
std::string RadicaleServer::CollectionUrl(const std::string& name) const {
    return Url() + kUser + "/" + name + "/";
}

std::string RadicaleServer::CollectionFolder(const std::string& name) const {
    return folder_.File("collections") + "/collection-root/" + kUser + "/" + name;
}

}  // namespace vel::test
