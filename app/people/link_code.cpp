#include "app/people/link_code.h"

#include <array>

#include "platform/os_random.h"

namespace {

// The largest multiple of the alphabet's size that a byte can hold: bytes from here up are
// thrown away, so every character is equally likely.
constexpr unsigned kAcceptBelow = 256 / kLinkCodeAlphabet.size() * kLinkCodeAlphabet.size();

}  // namespace

std::string linkCodeFrom(const RandomFill& fill) {
    std::string code;
    std::array<unsigned char, kLinkCodeLength> bytes{};
    // Each read asks for as many bytes as characters are missing; a refused byte costs one more.
    while (code.size() < kLinkCodeLength) {
        const std::size_t missing = kLinkCodeLength - code.size();
        fill(bytes.data(), missing);
        for (std::size_t i = 0; i < missing; ++i) {
            if (bytes[i] < kAcceptBelow) code += kLinkCodeAlphabet[bytes[i] % kLinkCodeAlphabet.size()];
        }
    }
    return code;
}

std::string makeLinkCode() { return linkCodeFrom(platform::osRandomBytes); }

std::string linkCodeExpiry(const date::LocalTime& now) {
    constexpr int kMinutesPerDay = 24 * 60;
    const int minutes = now.hour * 60 + now.minute + kLinkCodeLifetimeMinutes;
    const std::string day = date::addDays(date::formatDate(now.year, now.month, now.day), minutes / kMinutesPerDay);
    const int inDay = minutes % kMinutesPerDay;
    return day + " " + date::formatHHMM(inDay / 60, inDay % 60);
}
