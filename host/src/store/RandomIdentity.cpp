#include "store/RandomIdentity.h"

#include <pthread.h>
#include <sys/random.h>

#include <algorithm>
#include <cerrno>

#include "velcore/ErrorFrame.h"

namespace vel {
namespace {

// The kernel is asked for many identities at once: one call per record would cost
// more than writing the record in a large update.
constexpr size_t kPoolBytes = 4096;

struct Pool {
    unsigned char bytes[kPoolBytes];
    size_t used = kPoolBytes;
};

thread_local Pool pool;

// A forked child must not hand out the same identities as its parent.
void ForgetPoolInChild() {
    pool.used = kPoolBytes;
}

void Refill(Pool& pool) {
    size_t filled = 0;
    while (filled < kPoolBytes) {
        const ssize_t got = getrandom(pool.bytes + filled, kPoolBytes - filled, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            RaiseError(kErrInternal, nullptr, "no random bytes");
        }
        filled += size_t(got);
    }
    pool.used = 0;
}

}  // namespace

Identity RandomIdentity() {
    static const bool registered = pthread_atfork(nullptr, nullptr, ForgetPoolInChild) == 0;
    (void)registered;
    if (pool.used + kIdentityBytes > kPoolBytes) {
        Refill(pool);
    }
    Identity identity;
    std::copy_n(pool.bytes + pool.used, kIdentityBytes, identity.begin());
    pool.used += kIdentityBytes;
    return identity;
}

}  // namespace vel
