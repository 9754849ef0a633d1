#include "app/link_code.h"

#include <array>

#include "platform/os_random.h"

namespace {

// The largest multiple of the alphabet's size that a byte can hold: bytes from here up are
// thrown away, so every character is equally likely.
constexpr unsigned kAcceptBelow = 256 / kLinkCodeAlphabet.size() * kLinkCodeAlphabet.size();

}  // namespace

std::string linkCodeFrom(const RandomFill& fill) {
    std::string code;
    std::array<unsigned char, 16> bytes{};
    while (code.size() < kLinkCodeLength) {
        fill(bytes.data(), bytes.size());
        for (unsigned char byte : bytes) {
            if (byte >= kAcceptBelow) continue;
            code += kLinkCodeAlphabet[byte % kLinkCodeAlphabet.size()];
            if (code.size() == kLinkCodeLength) break;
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
