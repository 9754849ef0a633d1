/*
 * Turns the update site's manifest into an Offer and decides whether that offer may be used.
 * readManifest parses the JSON and copies the latest_free fields. It lower-cases the checksum,
 * then applies versionNewer against kProgramVersion, versionSafe and downloadUrlAllowed. Any
 * failed check gives an empty Offer, while nullopt is kept for text that does not parse.
 * versionNewer rests on versionParts, which splits a text into at most three digit strings with
 * leading zeros dropped.
 */
#include "services/update_offer.h"

#include <array>
#include <string_view>

#include <nlohmann/json.hpp>

#include "services/https_client.h"

namespace upd {
namespace {

using Parts = std::array<std::string_view, 3>;

// The three numbers of a version text as digit strings without leading zeros ("" for 0).
std::optional<Parts> versionParts(std::string_view text) {
    // Parts that are never filled stay empty, which compares as zero: "1.2" gives {"1","2",""},
    // equal to "1.2.0".
    Parts parts{};
    for (size_t index = 0; index < parts.size(); ++index) {
        const size_t dot = text.find('.');
        const std::string_view part = text.substr(0, dot);
        if (part.empty() || part.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
        const size_t firstNonZero = part.find_first_not_of('0');
        parts[index] = firstNonZero == std::string_view::npos ? std::string_view{} : part.substr(firstNonZero);
        if (dot == std::string_view::npos) break;
        // Anything after a third dot is never examined: "1.2.3.x" reads as 1.2.3.
        text.remove_prefix(dot + 1);
    }
    return parts;
}

bool isLowerHex64(const std::string& text) {
    return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

}  // namespace

bool versionNewer(const std::string& a, const std::string& b) {
    const auto left = versionParts(a), right = versionParts(b);
    if (!left || !right) return false;
    for (size_t i = 0; i < left->size(); ++i) {
        const std::string_view x = (*left)[i], y = (*right)[i];
        // With leading zeros gone, a longer digit string is the larger number ("10" beats "9");
        // equal lengths compare as text, which for digits matches numeric order.
        if (x.size() != y.size()) return x.size() > y.size();
        if (x != y) return x > y;
    }
    return false;
}

bool versionSafe(const std::string& version) {
    if (version.empty() || version.find("..") != std::string::npos) return false;
    for (char c : version) {
        const bool letterOrDigit = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!letterOrDigit && c != '.' && c != '+' && c != '_' && c != '-') return false;
    }
    return true;
}

bool downloadUrlAllowed(const std::string& url) {
    try {
        const net::UrlParts parts = net::splitUrl(url);
        return parts.https || net::isLoopbackHost(parts.host);
    } catch (const std::exception&) {
        return false;
    }
}

std::optional<Offer> readManifest(const std::string& body) {
    // The false argument makes parse return a discarded value instead of throwing on malformed
    // JSON.
    const nlohmann::json document = nlohmann::json::parse(body, nullptr, false);
    if (document.is_discarded()) return std::nullopt;
    Offer none;
    if (!document.is_object()) return none;
    const auto release = document.find("latest_free");
    if (release == document.end()) return none;
    if (!release->is_object()) return none;
    Offer offer;
    for (auto [key, field] : {std::pair{"ver", &offer.version}, std::pair{"notes", &offer.notes},
                              std::pair{"url", &offer.url}, std::pair{"sha256", &offer.sha256}}) {
        const auto member = release->find(key);
        if (member == release->end()) continue;
        // A present field of the wrong type rejects the whole offer; an absent one stays empty.
        if (!member->is_string()) return none;
        *field = member->get<std::string>();
    }
    if (const auto size = release->find("size"); size != release->end()) {
        if (!size->is_number_unsigned()) return none;
        offer.size = size->get<std::uint64_t>();
    }
    // Upper-case hex is accepted by folding A-F to lower case before the 64-digit check.
    for (char& c : offer.sha256)
        if (c >= 'A' && c <= 'F') c = char(c - 'A' + 'a');
    const bool sha256Usable = offer.sha256.empty() || isLowerHex64(offer.sha256);
    if (offer.version.empty() || !versionNewer(offer.version, kProgramVersion) || offer.url.empty() ||
        !versionSafe(offer.version) || !downloadUrlAllowed(offer.url) || !sha256Usable)
        return none;
    return offer;
}

}  // namespace upd
