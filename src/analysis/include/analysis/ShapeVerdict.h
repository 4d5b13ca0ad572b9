#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// What comparing a stroke's curves with a reference signature came to: the
// band around the reference's mean curve and the angle windows with their own
// limits. Kept small, since a hundred thousand strokes carry one each.

// A channel's curve against the band: None when no point of the stroke lay in
// the reference's window, so nothing was compared.
enum class EnvelopeStatus : std::uint8_t { None, Ok, Out };
std::string_view envelopeStatusText(EnvelopeStatus status); // "", "OK", "OUT"

// The angle windows of a channel: the first that fails and how, Ok when every
// window the stroke reaches holds, None when the channel has no window the
// stroke reaches.
struct WindowVerdict
{
    enum class Kind : std::uint8_t { None, Ok, Low, High };
    Kind kind = Kind::None;
    std::uint8_t window = 0; // 1..4, the failing window
    friend bool operator==(const WindowVerdict&, const WindowVerdict&) = default;
};
std::string windowVerdictText(const WindowVerdict& verdict); // "", "OK", "W2 HIGH", "W1 LOW"

struct ChannelShape
{
    EnvelopeStatus envelope = EnvelopeStatus::None;
    std::uint16_t outPoints = 0; // points outside the band
    float maxExcess = 0;         // the largest distance outside the band, load units
    float firstOutAngle = 0;     // angle of the first point outside; meaningful when outPoints > 0
    WindowVerdict windows;
};

struct ShapeVerdict
{
    static constexpr int ChannelCount = 4;
    std::array<ChannelShape, ChannelCount> channels{};
    // Out when any channel is out; Ok when at least one was compared and none is out.
    EnvelopeStatus overall() const;
};
