// The start-from scan over a save folder of 48 save states with thumbnails and 48 replays with thumbnails,
// text and long frame records: the time of one scan, and the bytes it reads (fread is counted at link time)
// against the bytes the folder holds.
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <sys/time.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "launcher/model/start_from/psx_start_scan.h"
#include "tests/support/files.h"

// Every fread of the scan goes through here (-Wl,--wrap=fread).
extern "C" size_t __real_fread(void* out, size_t size, size_t count, FILE* file);
// Plain counters without locking, added to by each wrapped fread; the benchmark sets them to zero
// after the fixture is built.
static uint64_t g_bytes_read = 0, g_reads = 0;
// The linker sends calls of fread here and __real_fread to the library's own. The result counts
// items, not bytes, so it is multiplied by size; a short read adds only what arrived.
extern "C" size_t __wrap_fread(void* out, size_t size, size_t count, FILE* file) {
    const size_t n = __real_fread(out, size, count, file);
    g_bytes_read += uint64_t{n} * size;
    ++g_reads;
    return n;
}

namespace {

namespace fs = std::filesystem;

// The same value stands as text in the header file, the state names and the replay text, so all 48
// of each kind agree with it.
constexpr uint32_t kHash = 0x1A2B3C4D;

// Lowest byte first: 0x1A2B3C4D is written as 4D 3C 2B 1A.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

uint64_t write(const fs::path& path, const std::vector<uint8_t>& bytes, int64_t mtime) {
    fs::create_directories(path.parent_path());
    // The stream is a temporary, closed at the end of this statement. It has to be closed before
    // utimes, or a late flush would replace the time set there.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    const struct timeval times[2] = {{mtime, 0}, {mtime, 0}};
    utimes(path.c_str(), times);
    return bytes.size();
}

// A save state of 2 MiB (only its header matters) with a 256 x 192 thumbnail, and a replay of 20,000 frames
// with a 128 x 96 thumbnail, a title and a text chunk.
struct SaveFolder {
    test::TempDir root;
    uint64_t bytes = 0;
    SaveFolder() {
        const fs::path saves = root / "saves";
        std::ofstream(root / "overlay_codegen_hash.h") << "#define PSX_OVERLAY_CODEGEN_HASH 0x1A2B3C4D\n";
        for (int i = 0; i < 48; ++i) {
            std::vector<uint8_t> state;
            put32(state, 0x50535842);
            // The words 1, 2 and 3 put the hash in the fifth word, at byte 16.
            for (int k = 1; k < 4; ++k)
                put32(state, k);
            put32(state, kHash);
            // resize sets the total length, header included, so the file is exactly 2 MiB.
            state.resize(2 << 20, 0x5A);
            char name[64];
            // 48 states spread over four discs of twelve slots: i = 25 gives disc3 and slot01.
            snprintf(name, sizeof name, "state_1A2B3C4D_disc%d_slot%02d", 1 + i / 12, i % 12);
            const fs::path folder = saves / "scph1001";
            // Times rise by one second per i, and state i shares its time with replay i, so
            // neither kind is newer as a whole.
            bytes += write(folder / (std::string(name) + ".pst"), state, 1'700'000'000 + i);
            std::vector<uint8_t> thumb = {'P', 'S', 'T', 'H'};
            put32(thumb, 256);
            put32(thumb, 192);
            thumb.resize(12 + 4 * 256 * 192, 0x33);
            bytes += write(folder / (std::string(name) + ".thumb"), thumb, 1'700'000'000 + i);

            std::vector<uint8_t> area;
            put32(area, 774);
            put32(area, 0);
            put32(area, 0x80000305);
            // The length of the title that follows; 8 is a multiple of 4, so it needs no padding.
            put32(area, 8);
            area.insert(area.end(), {'B', 'o', 's', 's', ' ', 'r', 'u', 'n'});
            const std::string text = "codegen=1A2B3C4D\n" + std::string(4000, 'x');
            put32(area, 0x80000308);
            // The stored length is the bare text, 17 + 4,000 = 4,017 bytes. The area then ends at
            // 4,049 and is padded with three zeros to 4,052, where the next chunk begins.
            put32(area, uint32_t(text.size()));
            area.insert(area.end(), text.begin(), text.end());
            area.resize((area.size() + 3) & ~size_t{3});
            put32(area, 0x80000304);
            // Four bytes for width and height, two each with the low byte first, plus 49,152 bytes
            // of pixels.
            put32(area, 4 + 4 * 128 * 96);
            area.insert(area.end(), {128, 0, 96, 0});
            area.resize(area.size() + 4 * 128 * 96, 0x44);
            const uint32_t frames = 20000;
            std::vector<uint8_t> replay = {'P', 'S', 'X', 'R', 'T', 'I', '3', 0};
            // The last word is the size of the area, which is why the area is built before the
            // replay's header.
            for (uint32_t v : {3u, 12u, frames, 0u, uint32_t(area.size())})
                put32(replay, v);
            replay.insert(replay.end(), area.begin(), area.end());
            // 12 bytes for each of the 20,000 frames add 240,000 bytes after the area.
            replay.resize(replay.size() + 12 * frames, 0xAB);
            snprintf(name, sizeof name, "moss-boot-20261229-1015%02dZ.psxrpl", i);
            bytes += write(saves / "replays" / name, replay, 1'700'000'000 + i);
        }
    }
};

void ScanOf48StatesAnd48Replays(benchmark::State& state) {
    // Static, so the folder is written once although the library may call this function several
    // times.
    static const SaveFolder folder;
    const std::string saves = (folder.root / "saves").string(), root = folder.root.path().string();
    std::vector<LauncherStartEntry> entries(48);
    PsxStartScanInfo info{};
    int count = 0;
    // Cleared right before the loop, so the totals divided by the iterations give the reads of one
    // scan.
    g_bytes_read = g_reads = 0;
    for (auto _ : state) {
        count = psx_start_scan(saves.c_str(), root.c_str(), entries.data(), 48, &info);
        benchmark::DoNotOptimize(entries.data());
    }
    // 96 candidates meet room for 48 entries, so 24 of each kind must be dropped; any other split
    // means the scan did not see the folder as built.
    if (count != 48 || info.states_dropped != 24 || info.replays_dropped != 24 || !info.hash_known)
        state.SkipWithError("the scan did not find the fixture");
    const double scans = double(state.iterations());
    state.counters["bytes_read/scan"] = double(g_bytes_read) / scans;
    state.counters["reads/scan"] = double(g_reads) / scans;
    state.counters["folder_bytes"] = double(folder.bytes);
    state.counters["entries"] = count;
}
BENCHMARK(ScanOf48StatesAnd48Replays)->Unit(benchmark::kMillisecond);

} // namespace
