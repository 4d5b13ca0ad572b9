#pragma once

#include "display/WaveRecords.h"
#include "signature/SignatureRecord.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// One wave of the display: the file View handed over, the record the last
// load pass read from it, and whether that pass could read it.
struct Wave
{
    std::string path; // "" for an empty slot
    SignatureRecord record;
    bool readable = true; // false: the record is zeroed and the wave is shown as not read
};

using Waves = std::array<Wave, MaxWaves>;

// One field of every wave, indexed like a table of its own: the names the
// rest of the program reads (viewFileNames[k], waveRecords[k]) over the one
// array of waves.
template <typename Field, Field Wave::*Member> class WaveField
{
public:
    explicit WaveField(Waves& waves) : m_waves(&waves) {}
    WaveField(const WaveField&) = delete;
    WaveField& operator=(const WaveField&) = delete;

    Field& operator[](std::size_t k) { return (*m_waves)[k].*Member; }
    const Field& operator[](std::size_t k) const { return (*m_waves)[k].*Member; }
    static constexpr std::size_t size() { return MaxWaves; }

private:
    Waves* m_waves;
};

// What the signature display shows. The program keeps one for the whole run
// and hands it to the display; tests and the command line make their own.
struct WaveView
{
    WaveView() = default;
    WaveView(const WaveView& other) : waves(other.waves), viewFileCount(other.viewFileCount) {}
    WaveView& operator=(const WaveView& other)
    {
        waves = other.waves;
        viewFileCount = other.viewFileCount;
        return *this;
    }

    // Slot k is wave k+1. View fills the paths; the load pass the records and
    // flags of slots 0 .. viewFileCount-1, and the slots past them keep theirs.
    Waves waves;
    // How many of the waves to show.
    std::int16_t viewFileCount = 0;

    // The paths handed over by View (an empty slot holds "").
    WaveField<std::string, &Wave::path> viewFileNames{waves};
    // The records of the waves shown: the label, the curves and the printout
    // read them, never the files again.
    WaveField<SignatureRecord, &Wave::record> waveRecords{waves};

    // Whether wave k (0-based) is shown: within the count and read.
    bool drawn(int k) const
    {
        return k >= 0 && k < viewFileCount && k < MaxWaves && waves[static_cast<std::size_t>(k)].readable;
    }
};
