/*
 * Checks the byte layout of a signature record. The helpers putLe and putFloat write raw
 * little-endian bytes into the record's bytes array at fixed offsets, so each accessor is tested
 * against an image built without its own code, and the setters are checked the other way round.
 * Further tests cover texts that end at a NUL or at the end of their room, mode names, the
 * no-sample floor and its clearing pass, point angles across the window, and the scale of the e
 * factor.
 */
#include "signature/SignatureRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

// Writes the low size bytes of value from offset, lowest first: 0x1234 with size 2 becomes 0x34
// then 0x12. There is no bounds check, so offset + size must lie within the record.
void putLe(SignatureRecord& r, std::size_t offset, std::uint32_t value, int size)
{
    for (int k = 0; k < size; ++k)
        r.bytes[offset + k] = static_cast<std::uint8_t>(value >> (8 * k));
}

// Copies the float's bit pattern with memcpy rather than reading a float as an integer, then
// stores it as a 4-byte little-endian word.
void putFloat(SignatureRecord& r, std::size_t offset, float v)
{
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    putLe(r, offset, u, 4);
}

} // namespace

// The accessors must read each field from its documented offset, little-endian
// and signed; a wrong offset or byte order would shift every report column.
TEST(SignatureRecord, FieldsAreReadFromTheirOffsetsLittleEndian)
{
    SignatureRecord r;
    putLe(r, 22, 4, 2);
    for (int c = 0; c < 4; ++c) {
        putFloat(r, 32 + 4 * c, 10.5f + c);
        // Targets are 16-bit two's complement: -100 cast to uint16_t is 0xFF9C, and target must
        // read it back as -100, which shows the accessor is signed.
        putLe(r, 190 + 2 * c, static_cast<std::uint16_t>(-100 - c), 2);
        putLe(r, 200 + 2 * c, 300 + c, 2);
        putLe(r, 230 + 2 * c, 101 + c, 2);
        putLe(r, 266 + 2 * c, 0x1234 + c, 2);
        putLe(r, 286 + 2 * c, 5 + c, 2);
        putLe(r, 296 + 2 * c, 9 + c, 2);
    }
    r.bytes[310] = 7;
    putLe(r, 318, static_cast<std::uint16_t>(-30), 2);
    putLe(r, 320, 314, 2);
    putLe(r, 322, 5, 2);
    // Read as a signed 32-bit count, 0x80000001 is -2147483647, so the sign bit in the top byte at
    // 339 is checked.
    putLe(r, 336, 0x80000001u, 4);
    putLe(r, 392, 55, 2);
    putFloat(r, 2536, 1.25f);                      // channel 1, point 0
    // Each channel holds 448 floats in 1792 bytes: 2536 + 3 * 1792 + 4 * 447 = 9700, so this float
    // takes bytes 9700 to 9703.
    putFloat(r, 2536 + 1792 * 3 + 4 * 447, -2.5f); // channel 4, point 447, ends at 9703

    EXPECT_EQ(r.mode(), 4);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(r.peak(c), 10.5f + c);
        EXPECT_EQ(r.target(c), -100 - c);
        EXPECT_EQ(r.sample(c), 300 + c);
        EXPECT_EQ(r.eFactor(c), 101 + c);
        EXPECT_EQ(r.capacity(c), 0x1234 + c);
        EXPECT_EQ(r.plusTolerance(c), 5 + c);
        EXPECT_EQ(r.minusTolerance(c), 9 + c);
    }
    EXPECT_TRUE(r.toleranceInTons());
    EXPECT_EQ(r.windowStartAngle(), -30);
    EXPECT_EQ(r.windowEndAngle(), 314);
    EXPECT_EQ(r.stepDegreeTenths(), 5);
    EXPECT_EQ(r.strokeCount(), -2147483647);
    EXPECT_EQ(r.strokesPerMinute(), 55);
    EXPECT_EQ(r.curve(0, 0), 1.25f);
    EXPECT_EQ(r.curve(3, 447), -2.5f);
}

// Setters are checked against the accessors and also against raw bytes, so a setter and an
// accessor that share one wrong offset still fail.
TEST(SignatureRecord, SettersWriteWhereAccessorsRead)
{
    SignatureRecord r;
    r.setCurve(2, 10, 3.5f);
    r.setStrokeCount(-5);
    r.setEFactor(3, -7);
    EXPECT_EQ(r.curve(2, 10), 3.5f);
    EXPECT_EQ(r.strokeCount(), -5);
    EXPECT_EQ(r.eFactor(3), -7);
    // -5 in two's complement has the low byte 0xfb at the start of the count field. -7 gives 0xf9
    // at channel 4's e factor, 230 + 2 * 3.
    EXPECT_EQ(r.bytes[336], 0xfb);
    EXPECT_EQ(r.bytes[230 + 6], 0xf9);
    // Channel 3 starts at 2536 + 2 * 1792 and point 10 lies 40 bytes in; the fourth byte of a
    // little-endian float is its most significant one.
    EXPECT_EQ(r.bytes[2536 + 2 * 1792 + 40 + 3], 0x40); // 3.5f = 0x40600000
}

// Texts end at their first NUL; a text that fills its room ends there and
// never runs into the next field.
TEST(SignatureRecord, TextsEndAtNulOrAtTheEndOfTheirRoom)
{
    SignatureRecord r;
    std::memcpy(r.bytes.data(), "JOB\0junk", 8);
    std::memcpy(r.bytes.data() + 408, "2026-12-09", 11);
    std::memcpy(r.bytes.data() + 419, "10:11:12", 9);
    EXPECT_EQ(r.jobName(), "JOB");
    EXPECT_EQ(r.dateText(), "2026-12-09");
    EXPECT_EQ(r.timeText(), "10:11:12");

    // All 22 bytes are filled with no NUL, and a non-NUL is put just past them, so a name that ran
    // into the next field would come out longer.
    std::memset(r.bytes.data(), 'J', 22);
    r.bytes[22] = 'M';
    EXPECT_EQ(r.jobName(), std::string(22, 'J'));
    std::memset(r.bytes.data() + 408, 'D', 11);
    EXPECT_EQ(r.dateText(), std::string(11, 'D'));
    // The time text's room runs from 419 to the curves at 2536, which is 2117 bytes, so a time
    // without a NUL must stop where the curves begin.
    std::memset(r.bytes.data() + 419, 'T', 2117);
    r.bytes[2536] = 'X';
    EXPECT_EQ(r.timeText(), std::string(2117, 'T'));
}

TEST(SignatureRecord, OnlyModesOneTwoAndFourHaveNames)
{
    SignatureRecord r;
    // 0x104 has a low byte of 4, which catches an accessor that looks at one byte only. -4 catches
    // one that drops the sign.
    const std::pair<int, std::string_view> cases[] = {{1, "CAL"}, {2, "SETUP"}, {4, "MONITOR"}, {0, ""},
                                                      {3, ""},    {5, ""},      {0x104, ""},    {-4, ""}};
    for (const auto& [mode, name] : cases) {
        r.setMode(static_cast<std::int16_t>(mode));
        EXPECT_EQ(r.modeName(), name) << "mode " << mode;
    }
}

TEST(SignatureRecord, NoSampleFloorKeepsMinus9999AndClearsEverythingBelowAndNan)
{
    // The floor is -9999 itself: that value is a sample, while anything below it, minus infinity
    // and NaN are not. Large positive values pass through sampleOrZero unchanged.
    EXPECT_FALSE(isNoSample(-9999.0f));
    EXPECT_TRUE(isNoSample(-9999.5f));
    EXPECT_TRUE(isNoSample(-1.0e9f));
    EXPECT_TRUE(isNoSample(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_TRUE(isNoSample(-std::numeric_limits<float>::infinity()));
    EXPECT_EQ(sampleOrZero(1.0e9f), 1.0e9f);

    SignatureRecord r;
    r.setCurve(0, 0, -10000.0f);
    r.setCurve(1, 447, std::numeric_limits<float>::quiet_NaN());
    r.setCurve(2, 5, -9999.0f);
    r.setCurve(3, 6, 1.0e9f);
    // load reports a no-sample as 0 and leaves the stored float alone; only clearNoSamples
    // rewrites the image.
    EXPECT_EQ(r.load(0, 0), 0.0f);
    EXPECT_EQ(r.curve(0, 0), -10000.0f); // reading does not change the image
    r.clearNoSamples();
    EXPECT_EQ(r.curve(0, 0), 0.0f);
    EXPECT_EQ(r.curve(1, 447), 0.0f);
    EXPECT_EQ(r.curve(2, 5), -9999.0f);
    EXPECT_EQ(r.curve(3, 6), 1.0e9f);

    // Any other byte of the image, -0.0 and denormals among them, stays as it was.
    SignatureRecord noise;
    // A fixed seed makes the random image the same on every run, so a failure can be reproduced.
    std::mt19937 rng(3);
    for (auto& b : noise.bytes)
        b = static_cast<std::uint8_t>(rng());
    // -0.0 is not below the floor, so its sign byte 0x80 must survive the clearing pass.
    noise.setCurve(0, 1, -0.0f);
    const SignatureRecord before = noise;
    noise.clearNoSamples();
    // Walks every byte. Inside the curve area, a byte whose float was a no-sample must now be 0.
    // Every other byte must be unchanged, including valid curve floats and the fields in front of
    // the curves. For bytes outside the curves, point is computed, but curve is false and
    // short-circuits its use.
    for (std::size_t at = 0; at < SignatureRecord::Size; ++at) {
        const bool curve = at >= SignatureRecord::Offset::Curve && at < SignatureRecord::FieldsSize;
        const auto point = static_cast<int>((at - SignatureRecord::Offset::Curve) / 4);
        if (curve && isNoSample(before.curve(point / SignatureRecord::PointCount, point % SignatureRecord::PointCount)))
            ASSERT_EQ(noise.bytes[at], 0) << at;
        else
            ASSERT_EQ(noise.bytes[at], before.bytes[at]) << at;
    }
}

// 448 points divide the window into 448 steps: the last point lies one step
// short of the end angle, and a falling window is not rejected.
TEST(SignatureRecord, PointAnglesDivideTheWindowInto448Steps)
{
    SignatureRecord r;
    // From 0 to 224 each of the 448 steps is 0.5 degree, so point 447 sits at 223.5.
    r.setWindowStartAngle(0);
    r.setWindowEndAngle(224);
    EXPECT_DOUBLE_EQ(r.pointAngle(0), 0.0);
    EXPECT_DOUBLE_EQ(r.pointAngle(1), 0.5);
    EXPECT_DOUBLE_EQ(r.pointAngle(447), 223.5);

    // From 300 to 76 the window falls by 224. Each step is -0.5, so point 1 is at 299.5 and point
    // 447 at 300 - 223.5 = 76.5.
    r.setWindowStartAngle(300);
    r.setWindowEndAngle(76);
    EXPECT_DOUBLE_EQ(r.pointAngle(1), 299.5);
    EXPECT_DOUBLE_EQ(r.pointAngle(447), 76.5);
}

TEST(SignatureRecord, EFactorOfChannelOneIsInTenthsTheOthersIn10Point1)
{
    SignatureRecord r;
    // The same raw 101 must give 10.1 for channel 1 and exactly 10.0 for the other channels, so
    // the two scales cannot be mixed up.
    for (int c = 0; c < 4; ++c)
        r.setEFactor(c, 101);
    EXPECT_DOUBLE_EQ(r.eFactorValue(0), 101 * 0.1);
    for (int c = 1; c < 4; ++c)
        EXPECT_DOUBLE_EQ(r.eFactorValue(c), 10.0);
}
