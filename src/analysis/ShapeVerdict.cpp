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
    switch (verdict.kind) {
    case WindowVerdict::Kind::Ok:
        return "OK";
    case WindowVerdict::Kind::Low:
        return "W" + std::to_string(verdict.window) + " LOW";
    case WindowVerdict::Kind::High:
        return "W" + std::to_string(verdict.window) + " HIGH";
    case WindowVerdict::Kind::None:
        break;
    }
    return {};
}

EnvelopeStatus ShapeVerdict::overall() const
{
    EnvelopeStatus result = EnvelopeStatus::None;
    for (const ChannelShape& c : channels) {
        if (c.envelope == EnvelopeStatus::Out)
            return EnvelopeStatus::Out;
        if (c.envelope == EnvelopeStatus::Ok)
            result = EnvelopeStatus::Ok;
    }
    return result;
}
