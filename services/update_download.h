#pragma once
// Fetching an offered program file: streamed from its address into a new temporary file beside
// its place, never held whole in memory, and put in place only when it is whole and proven: no
// longer than kMaxDownloadBytes, of the size and SHA-256 that the offer names (when it names
// them), and a whole program for this machine (everything its ELF header points at lies in the
// file). A body that breaks off before the length the server announced is a network failure.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "services/update_offer.h"

namespace upd {

// No build of this program comes near it; an endless or oversized answer stops here.
inline constexpr std::uint64_t kMaxDownloadBytes = std::uint64_t(256) << 20;

// Downloads offer.url to path (mode 0600; its folder must exist). True when the file is in
// place. False when it is refused or cannot be written; a network failure (cancel raised
// included) throws as net::getStreaming does. In both cases no temporary file stays and the
// file at path, if any, is unchanged. progress, when given, gets the bytes received so far.
bool downloadProgram(const Offer& offer, const std::string& path, int timeoutMs,
                     const std::function<void(std::uint64_t)>* progress, const std::atomic<bool>& cancel);

}  // namespace upd
