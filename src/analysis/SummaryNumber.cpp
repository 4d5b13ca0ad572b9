#include "analysis/SummaryNumber.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>

namespace {

// value rounded to thousandths as an exact count of them, the way the
// decimal expansion rounds (half to even on an exact tie): value x 1000 is
// split into the double nearest it and the exact remainder (fma), which
// settles the one case that rounding the double alone gets wrong, a double
// product on .5 whose exact value is not. Only for |value| < 1e12, where
// every count is an exact double.
std::int64_t thousandths(double value)
{
    const double product = value * 1000.0;
    // A load or angle is a float: 24 bits times 1000 fit a double's 53, so
    // the product is exact and nothing is left over.
    const double remainder = static_cast<double>(static_cast<float>(value)) == value
                                 ? 0.0
                                 : std::fma(value, 1000.0, -product); // exact: product + remainder = value x 1000
    auto n = static_cast<std::int64_t>(product);                      // towards zero
    double fraction = product - static_cast<double>(n);               // exact, in (-1, 1)
    // To the nearest, half to even, as the double alone says ...
    if (fraction > 0.5 || (fraction == 0.5 && (n & 1) != 0)) {
        ++n;
        fraction -= 1.0;
    } else if (fraction < -0.5 || (fraction == -0.5 && (n & 1) != 0)) {
        --n;
        fraction += 1.0;
    }
    // ... unless the double sits on a half that the exact value is beside.
    if (fraction == 0.5 && remainder > 0)
        ++n;
    else if (fraction == -0.5 && remainder < 0)
        --n;
    return n;
}

// The thousandths as the summary writes them: ".5" for 500, ".125" for 125,
// nothing for 0. Made by the compiler; a summary writes tens of millions.
struct Fraction
{
    std::array<char, 4> text{};
    std::uint8_t size = 0;
};

constinit const std::array<Fraction, 1000> Fractions = [] {
    std::array<Fraction, 1000> all{};
    for (unsigned n = 1; n < all.size(); ++n) {
        Fraction& f = all[n];
        f.text = {'.', static_cast<char>('0' + n / 100), static_cast<char>('0' + n / 10 % 10),
                  static_cast<char>('0' + n % 10)};
        f.size = 4;
        while (f.text[f.size - 1] == '0')
            --f.size;
    }
    return all;
}();

// Beyond the quick way's range: the general formatter.
void appendLargeNumber(std::string& out, double value)
{
    char text[400];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
    if (ec != std::errc{})
        return;
    std::string_view s(text, static_cast<std::size_t>(end - text));
    while (s.back() == '0')
        s.remove_suffix(1);
    if (s.back() == '.')
        s.remove_suffix(1);
    out += s;
}

} // namespace

void appendSummaryNumber(std::string& out, double value)
{
    if (!std::isfinite(value))
        return;
    if (std::fabs(value) >= 1e12) {
        appendLargeNumber(out, value);
        return;
    }
    // The common cases without the general formatter, which took most of a
    // large summary's time; they give the same digits (tested).
    char text[32];
    if (const auto whole = static_cast<std::int64_t>(value); static_cast<double>(whole) == value) {
        // Targets, tolerances, capacities and counts: whole numbers, "-0" as "0".
        out.append(text, std::to_chars(text, std::end(text), whole).ptr);
        return;
    }
    const std::int64_t n = thousandths(value);
    const std::uint64_t magnitude = n < 0 ? static_cast<std::uint64_t>(-n) : static_cast<std::uint64_t>(n);
    char* p = text;
    if (n < 0) // a negative that rounds to zero reads "0"
        *p++ = '-';
    p = std::to_chars(p, std::end(text), magnitude / 1000).ptr;
    const Fraction& fraction = Fractions[magnitude % 1000];
    std::memcpy(p, fraction.text.data(), fraction.text.size());
    out.append(text, static_cast<std::size_t>(p - text) + fraction.size);
}

std::string summaryNumber(double value)
{
    std::string s;
    appendSummaryNumber(s, value);
    return s;
}
