// Soak of the auto schedule: 10,000 one-second ticks with a fake clock over a
// folder of 200 signature files (a pass every tenth tick), printing the
// resident memory as it goes so growth shows. Run it under LeakSanitizer or
// valgrind for leaks.
#include "samplegen/SampleSignature.h"
#include "schedule/ScheduleClock.h"
#include "schedule/ScheduleEngine.h"
#include "settings/ConverterSettings.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The engine's clock, moved only by main: each tick adds six seconds as a fraction of a day (6.0 /
// 86400), so the engine sees time pass only when the loop says so.
class FakeClock : public ScheduleClock
{
public:
    double t = 20000.0;
    double now() const override { return t; }
};

// A host with no screen. It keeps the list the engine hands it, keeps the lamp state, and counts
// progress bars shown; every other call does nothing, so the figures come from the engine alone.
class ListHost : public ScheduleHost
{
public:
    std::vector<std::string> list;
    // One per showProgress call; printed as the number of passes.
    long passes = 0;
    bool lit = false;
    void setTimerEnabled(bool) override {}
    bool lampIsLit() override { return lit; }
    void setLampLit(bool l) override { lit = l; }
    void showReadouts(const std::string&, const std::string&) override {}
    void showProblem(const UserText&) override {}
    void showPanel() override {}
    void hidePanel() override {}
    void replaceList(const std::vector<std::string>& p) override { list = p; }
    int itemCount() override { return static_cast<int>(list.size()); }
    // i must lie in 0 .. itemCount() - 1, as the engine gets it from itemCount.
    std::string itemText(int i) override { return list[static_cast<std::size_t>(i)]; }
    void showProgress(int) override { ++passes; }
    void setProgress(int) override {}
    void hideProgress() override {}
    void processPendingEvents() override {}
};

// Resident set size in kB, from the VmRSS line of /proc/self/status. atol starts just after
// "VmRSS:" and skips the spaces before the number. Returns -1 when no such line is found.
long residentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    // An argument atoi cannot read gives 0 ticks: the engine starts, and only the cleanup runs.
    const int ticks = argc > 1 ? std::atoi(argv[1]) : 10000;
    // Named by process id, so two soaks run at once do not share files.
    const auto root = std::filesystem::temp_directory_path() / ("qd-soak-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "in");
    std::filesystem::create_directories(root / "out");
    // 200 sample strokes named H1000 to H1199, written as raw bytes.
    for (int i = 0; i < 200; ++i) {
        const SignatureRecord r = makeSampleSignature(static_cast<std::uint32_t>(i));
        std::ofstream((root / "in" / ("H" + std::to_string(1000 + i))).string(), std::ios::binary)
            .write(reinterpret_cast<const char*>(r.bytes.data()), static_cast<std::streamsize>(r.bytes.size()));
    }
    SettingsRecord settings;
    // The tick comment below puts a pass at every tenth six-second tick for this interval.
    settings.asInterval = 1;
    settings.asReadDir = (root / "in").string();
    settings.asSaveDir = (root / "out").string();
    FakeClock clock;
    ListHost host;
    SignatureRecord record;
    // The engine holds host, clock, settings and record, all declared above it in this scope, so
    // they outlive it.
    ScheduleEngine engine(host, clock, settings, record);
    // Started once before any tick.
    engine.start();
    for (int i = 1; i <= ticks; ++i) {
        clock.t += 6.0 / 86400; // six seconds a tick: a pass every tenth tick
        engine.tick();
        // A reading every 1,000 ticks: ten lines for the default run, so a steady climb in
        // resident memory shows.
        if (i % 1000 == 0)
            std::printf("tick %5d: %ld passes, resident %ld kB\n", i, host.passes, residentKb());
    }
    // Removes the generated strokes and every output they produced.
    std::filesystem::remove_all(root);
    return 0;
}
