#include "store/RandomIdentity.h"

#include <sys/random.h>

#include <cerrno>

#include "velcore/ErrorFrame.h"

namespace vel {

std::string RandomIdentity() {
    std::string bytes(kIdentityBytes, '\0');
    size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            RaiseError(kErrInternal, nullptr, "no random bytes");
        }
        filled += size_t(got);
    }
    return bytes;
}

}  // namespace vel
