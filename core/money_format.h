#pragma once
// Money as users read and type it: a signed count of kopecks shown as "−1 234,56 ₽".

#include <cstdint>
#include <string>

namespace widgets {

// Roubles grouped in threes with ASCII spaces, ",KK" only when there are kopecks, then
// " ₽". A negative amount starts with the minus sign U+2212; plusSign puts "+" before an
// amount of 0 or more. Every int64 value prints, the most negative included.
std::string formatMoney(int64_t kopecks, bool plusSign);

// Reads a typed amount in roubles: one optional sign, then a plain decimal number with
// one '.' or ',' and an optional exponent ("1 000,50", "-0.5", "1e3"). ASCII spaces are
// ignored anywhere and white space at the ends is trimmed; any other white space, a second
// sign, hexadecimal, infinity, NaN and amounts outside the money range (money.h) fail.
// Rounds to the nearest kopeck, halves away from zero, exactly in decimal and whatever the
// process locale. out is written only on success.
bool parseMoney(const std::string& text, int64_t& out);

}  // namespace widgets
