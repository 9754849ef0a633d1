#pragma once
// The Telegram link code: six characters the user sends the bot as "/start CODE", and the
// moment it stops being accepted.
//
// The characters come from the system's random source, so nobody who knows when a code was
// made can work it out; each is drawn without modulo bias (a byte that would favour the first
// characters of the alphabet is thrown away and another taken).

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "core/date.h"

// The capital Latin letters without I, L and O, then the digits 2 to 9: nothing that reads as
// another character.
inline constexpr std::string_view kLinkCodeAlphabet = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";
inline constexpr std::size_t kLinkCodeLength = 6;
// How long a code links after it was made.
inline constexpr int kLinkCodeLifetimeMinutes = 15;

// Fills a buffer with random bytes.
using RandomFill = std::function<void(unsigned char* buffer, std::size_t size)>;

// A code drawn from the bytes that fill gives.
std::string linkCodeFrom(const RandomFill& fill);
// A code drawn from the system's random source; throws std::system_error when it fails.
std::string makeLinkCode();

// The code's expiry, "YYYY-MM-DD HH:MM" local time: 15 minutes after now, into the next day
// (or month, or year) when now is late enough.
std::string linkCodeExpiry(const date::LocalTime& now);
