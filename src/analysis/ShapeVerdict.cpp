/*
 * Gives the report text for envelope statuses and window verdicts, and combines the per-channel
 * envelope results into one status for the stroke.
 */
#include "analysis/ShapeVerdict.h"

std::string_view envelopeStatusText(EnvelopeStatus status)
{
    switch (status) {
    case EnvelopeStatus::Ok:
        return "OK";
    case EnvelopeStatus::Out:
        return "OUT";
    case EnvelopeStatus::None:
        break;
    }
    return {};
}

std::string windowVerdictText(const WindowVerdict& verdict)
{
    if (verdict.kind == WindowVerdict::Kind::None)
        return {};
    if (verdict.kind == WindowVerdict::Kind::Ok)
        return "OK";
    // Example: window 3 with kind Low reads "W3 LOW"; every other kind reads HIGH.
    return "W" + std::to_string(verdict.window) + (verdict.kind == WindowVerdict::Kind::Low ? " LOW" : " HIGH");
}

EnvelopeStatus ShapeVerdict::overall() const
{
    // Any Out returns at once. Otherwise the result is Ok if any channel is Ok, and None when no
    // channel is or there are no channels.
    EnvelopeStatus result = EnvelopeStatus::None;
    for (const ChannelShape& c : channels) {
        if (c.envelope == EnvelopeStatus::Out)
            return EnvelopeStatus::Out;
        if (c.envelope == EnvelopeStatus::Ok)
            result = EnvelopeStatus::Ok;
    }
    return result;
}
