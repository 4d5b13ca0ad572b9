#include "analysis/SummaryNumber.h"

#include <charconv>
#include <cmath>
#include <cstdint>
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
    // The common case without the general formatter, which took most of a
    // large summary's time; it gives the same digits (tested).
    const std::int64_t n = thousandths(value);
    const std::uint64_t magnitude = n < 0 ? static_cast<std::uint64_t>(-n) : static_cast<std::uint64_t>(n);
    char text[24];
    char* const end = text + sizeof text;
    char* p = end;
    std::uint64_t fraction = magnitude % 1000;
    int digits = 3;
    while (digits > 0 && fraction % 10 == 0) {
        fraction /= 10;
        --digits;
    }
    for (int d = 0; d < digits; ++d, fraction /= 10)
        *--p = static_cast<char>('0' + fraction % 10);
    if (digits > 0)
        *--p = '.';
    std::uint64_t whole = magnitude / 1000;
    do {
        *--p = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    if (n < 0) // a negative that rounds to zero reads "0"
        *--p = '-';
    out.append(p, static_cast<std::size_t>(end - p));
}

std::string summaryNumber(double value)
{
    std::string s;
    appendSummaryNumber(s, value);
    return s;
}
