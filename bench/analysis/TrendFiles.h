#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The files of a generated production run for the trend benchmarks:
// dir/H000001 ... (no extension, so a --watch pass takes them), made on
// every core the first time and kept for later runs (dir/.complete holds the
// count). Returns their paths in order. With faults, one stroke in 200 has a
// shape fault planted (plantedFault): keep such a run in a folder of its own.
std::vector<std::string> trendStrokeFiles(const std::filesystem::path& dir, std::uint32_t count, bool faults = false);

// This process's resident memory in bytes, from /proc/self/statm.
std::size_t residentBytes();

// The raw-read floor: what any summariser must do for each file and nothing
// else (open, read the first 9,704 bytes, close) on threads threads; seconds.
double rawReadFloor(const std::vector<std::string>& paths, int threads);
// What the production-run benchmarks are told: [--files N] [--reps R]
// [--workdir DIR] [PROGRAM]; the folder defaults to workName in the system's
// temporary folder.
struct RunArgs
{
    std::uint32_t files = 100000;
    int reps = 5;
    std::filesystem::path work;
    std::string exe;
};
RunArgs readRunArgs(int argc, char** argv, const char* workName);

// The median of a benchmark's rounds.
double medianOf(std::vector<double> values);
