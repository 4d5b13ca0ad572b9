#pragma once

#include "signature/SignatureRecord.h"

#include <cstdint>
#include <string>
#include <string_view>

// A synthetic but physically plausible press stroke: the die closes, the load
// rises on all four corners, peaks near bottom dead centre (180 degrees) and
// falls away as the ram lifts. Channels differ slightly, as four load cells on
// an unevenly loaded bolster do. Same index, same bytes, on every machine.
SignatureRecord makeSampleSignature(std::uint32_t index);

// Stroke index of a production run of total strokes, for trends: two jobs in
// runs of a thousand strokes, one stroke every two seconds from 2 March 2026,
// peaks drifting up by 6% over the run as the die wears, about 1.5% noise, and
// one stroke in a hundred out of its limits on one channel.
// A fault a press shop meets every week, planted in a stroke whose peaks
// stay within their limits (but for the broken punch):
enum class StrokeFault {
    None,
    Slug,        // a slug on the die: 20% of the peak just before the hit
    EarlyHit,    // the whole hit ten degrees early
    ReverseLoad, // snap-through after breakthrough down to -25% of the peak
    SecondHit,   // a second hit of 30% of the peak after the ram lifts off
    BrokenPunch, // channel 2's load halved
};
// With dieChange above 0 the die is changed before stroke dieChange: the new
// one sits 2% lower and starts wearing afresh.
SignatureRecord makeTrendSignature(std::uint32_t index, std::uint32_t total, StrokeFault fault = StrokeFault::None,
                                   std::uint32_t dieChange = 0);
// The fault --faults plants in stroke index: one stroke in 200, the five
// kinds in turn.
StrokeFault plantedFault(std::uint32_t index);
std::string_view strokeFaultName(StrokeFault fault);

// The bytes of a real audio file: RIFF/WAVE, PCM, mono, 16-bit, 8 kHz, a tone
// of the given number of frames (44 bytes of header, two per frame). The
// open dialog's "*.wav" draws such files in beside signatures; 13,920 frames
// or more make one at least as long as a signature record.
std::string makeWaveAudio(std::uint32_t frames);
