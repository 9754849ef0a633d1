#include "services/update_download.h"

#include <stdexcept>
#include <string_view>

#include "platform/file_write.h"
#include "platform/net_sha256.h"
#include "services/https_client.h"
#include "services/program_header.h"

namespace upd {

bool downloadProgram(const Offer& offer, const std::string& path, int timeoutMs,
                     const std::function<void(std::uint64_t)>* progress, const std::atomic<bool>& cancel) {
    if (offer.size > kMaxDownloadBytes) return false;
    // A named size bounds the answer too: a server that sends more is cut off there.
    const std::uint64_t bound = offer.size > 0 ? offer.size : kMaxDownloadBytes;
    platform::FileReplacement file(path, 0600);
    if (!file.ok()) return false;
    platform::Sha256 digest;
    std::uint64_t received = 0;
    const auto sink = [&](const char* data, size_t size) {
        const std::string_view piece(data, size);
        digest.add(piece);
        received += size;
        if (!file.write(piece)) throw std::runtime_error("write failed");
    };
    net::getStreaming(net::splitUrl(offer.url), timeoutMs, sink, bound, progress, net::Bounds{0, &cancel});
    // Without a size or digest named, only the file's own layout tells a cut file from a whole one.
    const auto readBack = [&file](std::uint64_t offset, void* out, std::size_t size) {
        return file.readAt(offset, out, size);
    };
    const bool whole = (offer.size == 0 || received == offer.size) &&
                       (offer.sha256.empty() || digest.hex() == offer.sha256) &&
                       isWholeProgramForThisMachine(received, readBack);
    return whole && file.commit();
}

}  // namespace upd
