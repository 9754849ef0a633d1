/*
 * Fills a buffer from the kernel's getrandom, looping until every requested byte has arrived.
 */
#include "platform/os_random.h"

#include <sys/random.h>

#include <cerrno>
#include <system_error>

namespace platform {

void osRandomBytes(void* buffer, std::size_t size) {
    auto* out = static_cast<unsigned char*>(buffer);
    while (size > 0) {
        const ssize_t got = getrandom(out, size, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        // A short read moves past the bytes received and asks again for the rest.
        out += got;
        size -= static_cast<std::size_t>(got);
    }
}

}  // namespace platform
