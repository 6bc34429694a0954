// The launcher's per-frame text work (the display form of a chat with emoji, scaling one flag), and the
// choice of an image, which reads and hashes it on the UI thread.
#include <benchmark/benchmark.h>

#include <stb_image_write.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "launcher/model/launcher_model.h"
#include "launcher/model/launcher_model/media.h"
#include "launcher/model/launcher_model/prep_job.h"
#include "launcher/services/zorvat_emoji.h"
#include "launcher/services/zorvat_emoji_text.h"

namespace {

std::string flag(char first, char second) {
    std::string out = "\xF0\x9F\x87";
    out += char(0xA6 + (first - 'A'));
    out += "\xF0\x9F\x87";
    out += char(0xA6 + (second - 'A'));
    return out;
}

// A 26 x 26 sheet of 40 x 30 cells, every cell filled.
void load_sheet() {
    static bool loaded = false;
    if (loaded) return;
    std::vector<uint8_t> pixels(1040 * 780 * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i * 7 + i / 4096);
    std::string path = std::string(P_tmpdir) + "/launcher_bench_flags.png";
    stbi_write_png(path.c_str(), 1040, 780, 4, pixels.data(), 1040 * 4);
    loaded = zorvat_emoji_flags_load(path.c_str());
    std::remove(path.c_str());
}

void EmojiDisplayOfAChat(benchmark::State& state) {
    load_sheet();
    emoji_set_pixel_size(16);
    std::vector<std::string> chat;
    for (int line = 0; line < 100; ++line)
        chat.push_back("player" + std::to_string(line) + ": good game " + flag(char('A' + line % 26), 'E') +
                       " see you \xF0\x9F\x98\x80 tomorrow \xE2\x9D\xA4\xEF\xB8\x8F");
    char out[512];
    for (auto _ : state) {
        for (const std::string& line : chat)
            emoji_display(line.c_str(), out, sizeof out);
        benchmark::DoNotOptimize(out);
    }
    state.counters["ns/line"] = benchmark::Counter(double(state.iterations()) * 100,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(EmojiDisplayOfAChat)->Unit(benchmark::kMicrosecond);

void FlagRender(benchmark::State& state) {
    load_sheet();
    for (auto _ : state) {
        ZorvatEmojiBitmap bitmap{};
        zorvat_emoji_flags_render('D', 'E', 30, &bitmap);
        benchmark::DoNotOptimize(bitmap.pixels);
        zorvat_emoji_free(&bitmap);
    }
}
BENCHMARK(FlagRender)->Unit(benchmark::kNanosecond);

// One choice of a cartridge of the given size: the whole read, three digests and the verdict.
void SetRom(benchmark::State& state) {
    const size_t size = static_cast<size_t>(state.range(0));
    std::vector<uint8_t> image(size + 16);
    memcpy(image.data(), "NES\x1a", 4);
    for (size_t i = 16; i < image.size(); ++i)
        image[i] = uint8_t(i * 13 + i / 977);
    std::string path = std::string(P_tmpdir) + "/launcher_bench_image.nes";
    FILE* file = fopen(path.c_str(), "wb");
    fwrite(image.data(), 1, image.size(), file);
    fclose(file);
    static const uint8_t expected[1][32] = {};
    ZorvatLauncherCGameInfo game{};
    game.system_name = "NINTENDO ENTERTAINMENT SYSTEM";
    game.sha256_digests = expected;
    game.sha256_count = 1;
    auto model = std::make_unique<LauncherModel>();
    launcher_model_init(model.get(), nullptr, &game, nullptr);
    for (auto _ : state) {
        launcher_model_set_rom(model.get(), path.c_str());
        benchmark::DoNotOptimize(model->rom_verdict);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.size()));
    launcher_model_release(model.get());
    std::remove(path.c_str());
}
BENCHMARK(SetRom)->Arg(256 << 10)->Arg(1 << 20)->Arg(8 << 20)->Unit(benchmark::kMillisecond);

// One poll of the UI thread while the job's thread reports progress as fast as it can, so that every poll
// contends for the job's lock and finds a new label to copy.
std::atomic<bool> g_reporting{false};
int report_until_stopped(const char* input, char* output, int output_size, char*, int,
                         ZorvatLauncherCPrepProgress progress, void* job) {
    for (unsigned step = 0; g_reporting; ++step)
        progress(job, float(step % 1000) / 1000.0f, step % 2 ? "Reading" : "Checking");
    snprintf(output, size_t(output_size), "%s", input);
    return 1;
}

void PollWhileTheJobReports(benchmark::State& state) {
    ZorvatLauncherCGameInfo game{};
    game.system_name = "NINTENDO ENTERTAINMENT SYSTEM";
    game.preparation_2 = report_until_stopped;
    auto model = std::make_unique<LauncherModel>();
    launcher_model_init(model.get(), nullptr, &game, nullptr);
    model->host_owns_setup_files = 1;
    g_reporting = true;
    launcher_model_start_prepare_disc(model.get(), "/bench/image.bin");
    for (auto _ : state) {
        launcher_model_poll_prepare_disc(model.get());
        benchmark::DoNotOptimize(model->prep_progress);
    }
    g_reporting = false;
    while (model->prep_running)
        launcher_model_poll_prepare_disc(model.get());
    launcher_model_release(model.get());
}
BENCHMARK(PollWhileTheJobReports)->Unit(benchmark::kNanosecond);

} // namespace
