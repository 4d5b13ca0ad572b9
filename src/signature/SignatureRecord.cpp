/*
 * Reads and writes the fields of a record kept as raw bytes: 16- and 32-bit integers and floats
 * stored low byte first whatever the host, and texts in fixed rooms ended by a NUL when shorter.
 * Derived values such as the mode name, EFactor and angle step are computed from the stored
 * fields.
 */
#include "signature/SignatureRecord.h"

#include <algorithm>
#include <bit>
#include <cstring>

std::string_view SignatureRecord::modeName() const
{
    switch (mode()) {
    case static_cast<std::int16_t>(Mode::Cal):
        return "CAL";
    case static_cast<std::int16_t>(Mode::Setup):
        return "SETUP";
    case static_cast<std::int16_t>(Mode::Monitor):
        return "MONITOR";
    default:
        return {};
    }
}

// Channel 0 counts tenths, the others divide by 10.1: a stored 505 gives 50.5 on channel 0 and
// 50.0 elsewhere.
double SignatureRecord::eFactorValue(int channel) const
{
    return channel == 0 ? eFactor(channel) * 0.1 : eFactor(channel) / 10.1;
}

void SignatureRecord::clearNoSamples()
{
    // Every report clears its record: one pass of loads() a channel, written
    // back whole, rather than a test and a store for each point.
    std::array<float, PointCount> values;
    for (int c = 0; c < ChannelCount; ++c) {
        loads(c, values);
        // On a little-endian host the stored floats match memory, so a channel's points,
        // contiguous from curveOffset(c, 0), are copied at once.
        if constexpr (std::endian::native == std::endian::little)
            std::memcpy(bytes.data() + curveOffset(c, 0), values.data(), sizeof values);
        else
            for (int i = 0; i < PointCount; ++i)
                setCurve(c, i, values[static_cast<std::size_t>(i)]);
    }
}

double SignatureRecord::angleStep() const
{
    return (windowEndAngle() - windowStartAngle()) / double{PointCount};
}

std::string_view SignatureRecord::text(std::size_t offset, std::size_t room) const
{
    const char* begin = reinterpret_cast<const char*>(bytes.data() + offset);
    const void* nul = std::memchr(begin, 0, room);
    // Without a NUL the text fills the whole room.
    return {begin, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - begin) : room};
}

void SignatureRecord::setText(std::size_t offset, std::size_t room, std::string_view text)
{
    // Keeps a NUL inside the room whenever the text leaves space for one.
    const std::size_t n = std::min(text.size(), room);
    std::memcpy(bytes.data() + offset, text.data(), n);
    // The rest of the room is zeroed, so nothing of an earlier, longer text remains.
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(offset + n),
              bytes.begin() + static_cast<std::ptrdiff_t>(offset + room), 0);
}

std::int16_t SignatureRecord::i16(std::size_t offset) const
{
    // Bytes 0xFF 0xFF give -1 after the cast to int16.
    return static_cast<std::int16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

void SignatureRecord::setI16(std::size_t offset, std::int16_t v)
{
    const auto u = static_cast<std::uint16_t>(v);
    bytes[offset] = static_cast<std::uint8_t>(u);
    bytes[offset + 1] = static_cast<std::uint8_t>(u >> 8);
}

void SignatureRecord::setI32(std::size_t offset, std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    for (int k = 0; k < 4; ++k)
        bytes[offset + k] = static_cast<std::uint8_t>(u >> (8 * k));
}

void SignatureRecord::setF32(std::size_t offset, float v)
{
    setI32(offset, static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(v)));
}
