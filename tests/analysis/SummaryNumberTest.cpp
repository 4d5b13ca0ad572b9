#include "analysis/SummaryNumber.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>

namespace {

// The summary's number as the general formatter gives it: fixed with three
// decimals, trailing zeros and a lone "-" of zero dropped.
std::string viaToChars(double value)
{
    if (!std::isfinite(value))
        return {};
    char text[400];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
    std::string s(text, end);
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.')
        s.pop_back();
    return s == "-0" ? "0" : s;
}

} // namespace

TEST(SummaryNumber, ReadsAsRecordedDigits)
{
    EXPECT_EQ(summaryNumber(123.45f), "123.45");
    EXPECT_EQ(summaryNumber(180), "180");
    EXPECT_EQ(summaryNumber(-0.1), "-0.1");
    EXPECT_EQ(summaryNumber(-0.0001), "0");
    EXPECT_EQ(summaryNumber(-0.0), "0");
    EXPECT_EQ(summaryNumber(1e15), "1000000000000000");
    EXPECT_EQ(summaryNumber(NAN), "");
    EXPECT_EQ(summaryNumber(-INFINITY), "");
}

// Every digit as the general formatter would give it, also on exact ties
// (x/16 is a tie at three decimals: half to even), just beside them, and
// across the range where the quick way is taken and beyond.
TEST(SummaryNumber, SameDigitsAsTheGeneralFormatter)
{
    for (int k = -40000; k <= 40000; ++k) {
        const double tie = k / 16.0;
        for (const double v : {tie, std::nextafter(tie, 1e300), std::nextafter(tie, -1e300)})
            ASSERT_EQ(summaryNumber(v), viaToChars(v)) << std::hexfloat << v;
    }
    for (int k = -2000; k <= 2000; ++k) // every ending of the thousandths
        ASSERT_EQ(summaryNumber(k / 1000.0), viaToChars(k / 1000.0)) << k;
    std::mt19937_64 random(7);
    for (int i = 0; i < 2'000'000; ++i) {
        const auto bits = static_cast<std::uint32_t>(random());
        const float f = std::bit_cast<float>(bits);
        ASSERT_EQ(summaryNumber(f), viaToChars(f)) << std::hexfloat << f;
        const double scale = std::ldexp(1.0, static_cast<int>(random() % 90) - 45);
        const double d = (static_cast<double>(random() % 2'000'001) - 1e6) / 997.0 * scale;
        ASSERT_EQ(summaryNumber(d), viaToChars(d)) << std::hexfloat << d;
    }
}
