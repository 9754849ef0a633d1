#include "core/money_format.h"

#include <algorithm>
#include <limits>

#include "core/money.h"
#include "core/string_util.h"

namespace widgets {

namespace {

constexpr const char* kMinusSign = "\u2212";
constexpr const char* kRoubleSuffix = " \u20BD";
constexpr int kKopecksPerRouble = 100;
constexpr int kKopeckDigits = 2;

// "1234567" → "1 234 567".
std::string groupThousands(const std::string& digits) {
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        grouped += digits[i];
        const size_t left = digits.size() - 1 - i;
        if (left > 0 && left % 3 == 0) grouped += ' ';
    }
    return grouped;
}

// A plain decimal number: digits with at most one point, then an optional exponent.
struct Decimal {
    std::string digits;      // every mantissa digit, the point left out
    long long exponent = 0;  // value = digits × 10^exponent
};

// Clamped far beyond any exponent that can still give an int64 amount, so a long run of
// exponent digits cannot overflow.
constexpr long long kExponentClamp = 1'000'000;

bool readDecimal(const std::string& text, Decimal& number) {
    size_t i = 0;
    long long fractionDigits = 0;
    bool seenPoint = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (su::isDigit(c)) {
            number.digits += c;
            if (seenPoint) ++fractionDigits;
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (number.digits.empty()) return false;
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
        const size_t firstDigit = i;
        for (; i < text.size() && su::isDigit(text[i]); ++i)
            exponent = std::min(exponent * 10 + (text[i] - '0'), kExponentClamp);
        if (i == firstDigit) return false;
        if (negative) exponent = -exponent;
    }
    if (i != text.size()) return false;
    number.exponent = exponent - fractionDigits;
    return true;
}

// The decimal scaled by 10^shift and rounded half away from zero, when its magnitude is
// at most limit.
bool toScaledInteger(const Decimal& number, long long shift, uint64_t limit, uint64_t& magnitude) {
    const std::string digits = number.digits.substr(std::min(number.digits.find_first_not_of('0'), number.digits.size()));
    if (digits.empty()) {
        magnitude = 0;
        return true;
    }
    const long long scale = number.exponent + shift;
    // Only digits before the decimal point of the scaled number count; the first one after
    // it decides the rounding.
    const long long kept = static_cast<long long>(digits.size()) + std::min(scale, 0LL);
    if (scale > 0 && static_cast<long long>(digits.size()) + scale > 20) return false;
    uint64_t value = 0;
    auto push = [&](int digit) {
        if (value > (limit - digit) / 10) return false;
        value = value * 10 + digit;
        return true;
    };
    for (long long k = 0; k < kept; ++k)
        if (!push(digits[k] - '0')) return false;
    for (long long k = 0; k < scale; ++k)
        if (!push(0)) return false;
    const bool roundUp = kept >= 0 && kept < static_cast<long long>(digits.size()) && digits[kept] >= '5';
    if (roundUp) {
        if (value == limit) return false;
        ++value;
    }
    magnitude = value;
    return true;
}

}  // namespace

std::string formatMoney(int64_t kopecks, bool plusSign) {
    const bool negative = kopecks < 0;
    // Unsigned, so the most negative amount has a magnitude too.
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(kopecks) : static_cast<uint64_t>(kopecks);
    std::string text = negative ? kMinusSign : (plusSign ? "+" : "");
    text += groupThousands(std::to_string(magnitude / kKopecksPerRouble));
    if (const uint64_t cents = magnitude % kKopecksPerRouble; cents != 0) {
        text += ',';
        text += static_cast<char>('0' + cents / 10);
        text += static_cast<char>('0' + cents % 10);
    }
    return text + kRoubleSuffix;
}

bool parseMoney(const std::string& text, int64_t& out) {
    std::string rest = su::trim(text);
    if (rest.empty()) return false;
    const bool negative = rest[0] == '-';
    if (rest[0] == '-' || rest[0] == '+') rest.erase(0, 1);
    std::string number;
    for (char c : rest)
        if (c != ' ') number += c == ',' ? '.' : c;
    Decimal decimal;
    if (!readDecimal(number, decimal)) return false;
    const uint64_t limit = static_cast<uint64_t>(money::kMaxAbsMinor);
    uint64_t magnitude = 0;
    if (!toScaledInteger(decimal, kKopeckDigits, limit, magnitude)) return false;
    out = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

}  // namespace widgets
