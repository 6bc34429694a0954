// The save-state panel: opening the slot view over twelve slots of a NES state's size and over twelve of
// 8 MiB (each with its thumbnail), one rewind capture, and what the history holds at its largest depth.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "tests/support/files.h"
#include "tests/ui/overlay_fixture.h"
#include "util/sha1.h"

namespace {

constexpr size_t kNesStateBytes = 24 * 1024; // about what a CYCSTATE block of this game holds

void write_slots(const test::TempDir& folder, const std::string& base, size_t size) {
    std::filesystem::create_directories(folder / "saves");
    std::vector<uint8_t> state(size, 0x33);
    std::vector<uint8_t> thumb(kCycThumbFileSize, 0x44);
    znet_sha1(state.data(), state.size(), thumb.data());
    for (int n = 1; n <= kCycStateSlots; ++n) {
        char path[1200];
        cyc_state_slot_path(base.c_str(), n, path, sizeof path);
        test::write_bytes(path, state);
        test::write_bytes(std::string(path) + ".thumb", thumb);
    }
}

void open_slot_view(benchmark::State& state) {
    const size_t size = static_cast<size_t>(state.range(0));
    test::TempDir folder;
    test::FakeHost host;
    const std::string base = (folder / "saves/game.cycstate").string();
    host.record.slot_path = base.c_str();
    write_slots(folder, base, size);
    cyc_state_ui_init(nullptr, &host.record);
    for (auto _ : state) {
        cyc_state_ui_open(0); // reads and checks all twelve slots
        cyc_state_ui_close();
    }
    cyc_state_ui_shutdown();
    state.counters["slot_bytes"] = static_cast<double>(size);
    state.SetLabel(size > kNesStateBytes ? "12 x 8 MiB" : "12 NES states");
}
BENCHMARK(open_slot_view)->Arg(kNesStateBytes)->Arg(8 << 20)->Unit(benchmark::kMillisecond);

// One capture every frame at depth 240: the state copy and the picture, and the history's bytes once full.
void rewind_capture(benchmark::State& state) {
    test::FakeHost host;
    host.state_size = kNesStateBytes;
    cyc_state_ui_configure(1, 240, 1);
    cyc_state_ui_init(nullptr, &host.record);
    std::vector<uint32_t> frame(256 * 240, 0xFF204060);
    int32_t f = 0;
    for (auto _ : state) {
        cyc_state_ui_picture(frame.data(), 256, 240);
        cyc_state_ui_frame(f++);
    }
    int32_t frames[300];
    const size_t entries = cyc_state_ui_history(frames, 300);
    state.counters["entries"] = static_cast<double>(entries);
    state.counters["history_MiB"] =
        static_cast<double>(entries * (kNesStateBytes + kCycThumbWidth * kCycThumbHeight * 4)) / (1 << 20);
    cyc_state_ui_shutdown();
    cyc_state_ui_configure(1, 100, 4);
}
BENCHMARK(rewind_capture)->Unit(benchmark::kMicrosecond);

} // namespace
