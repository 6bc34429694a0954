// The in-game menu kit: the two picture filters per frame at the console's size and at 1920 x 1080, the
// heap allocations of one software menu frame (none are expected), and what a state browser of 99 slots with
// 1024 x 1024 thumbnails holds.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "ui/zorvat_flash_guard.h"
#include "ui/zorvat_frame_blend.h"
#include "ui/zorvat_runtime_ui.h"
#include "ui/zorvat_state_browser.h"

// Every allocation of the process is counted on its way to the C library's own allocator.
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
extern "C" void __libc_free(void*);

namespace {
// Running totals that never go down, as free leaves them alone, so they are read as differences
// between two moments. Constant zeros need no start-up code, so calls of malloc made before main
// are counted too.
uint64_t g_allocations = 0;
uint64_t g_bytes = 0;
} // namespace

// Defined in the program, this takes the place of the C library's malloc for the whole process,
// operator new included. Nothing in here may allocate, or it would call itself without end.
extern "C" void* malloc(size_t size) {
    ++g_allocations;
    g_bytes += size;
    return __libc_malloc(size);
}
extern "C" void* calloc(size_t count, size_t size) {
    ++g_allocations;
    g_bytes += count * size;
    return __libc_calloc(count, size);
}
// Counts the full new size, not the growth: taking a block from 100 to 150 bytes adds 150 to
// g_bytes.
extern "C" void* realloc(void* block, size_t size) {
    ++g_allocations;
    g_bytes += size;
    return __libc_realloc(block, size);
}
extern "C" void free(void* block) {
    __libc_free(block);
}

namespace {

// Opaque pixels with scattered colours that are the same on every run. Pixel 0 is just the salt,
// so salt 7 gives 0xFF000007.
std::vector<uint32_t> pattern(int width, int height, uint32_t salt) {
    std::vector<uint32_t> frame(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = 0xFF000000 | (static_cast<uint32_t>(i * 2654435761u ^ salt) & 0xFFFFFF);
    return frame;
}

void frame_blend(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    ZorvatFrameBlend* blend = zorvat_frame_blend_create();
    std::vector<uint32_t> frame = pattern(width, height, 1), source = frame;
    // An untimed first call, so whatever the filter sets up for this size is done before the loop.
    zorvat_frame_blend_apply(blend, frame.data(), width, height, width * 4);
    for (auto _ : state) {
        // The filter works in place, so each pass needs the source again; this copy is part of the
        // measured time.
        frame = source;
        benchmark::DoNotOptimize(zorvat_frame_blend_apply(blend, frame.data(), width, height, width * 4));
    }
    // A rate turned upside down gives seconds per iteration: 1000 iterations in 0.5 s come out as
    // 0.0005 s.
    state.counters["time_per_frame"] = benchmark::Counter(
        static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    zorvat_frame_blend_destroy(blend);
}
BENCHMARK(frame_blend)->Args({256, 240})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

// Steady frames pass (measure and copy); flashing ones alternate and are eased every frame.
void flash_guard(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const bool flashing = state.range(2);
    ZorvatFlashGuard* guard = zorvat_flash_guard_create();
    const std::vector<uint32_t> dark(static_cast<size_t>(width) * height, 0xFF101010);
    const std::vector<uint32_t> bright(static_cast<size_t>(width) * height, 0xFFE0E0E0);
    std::vector<uint32_t> frame = dark;
    // Dark goes in first, untimed, so the first flashing frame is already a change of brightness.
    zorvat_flash_guard_apply(guard, frame.data(), width, height, width * 4);
    uint64_t n = 0, limited = 0;
    for (auto _ : state) {
        // When flashing, n runs 1, 2, 3, giving bright, dark, bright. When steady, the short
        // circuit leaves n at 0 and every frame is dark.
        frame = flashing && (++n & 1) ? bright : dark;
        limited += zorvat_flash_guard_apply(guard, frame.data(), width, height, width * 4);
    }
    // The mean return value per frame: 50 ones in 200 frames give 0.25.
    state.counters["limited"] = static_cast<double>(limited) / static_cast<double>(state.iterations());
    state.counters["time_per_frame"] = benchmark::Counter(
        static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel(flashing ? "flashing" : "steady");
    zorvat_flash_guard_destroy(guard);
}
BENCHMARK(flash_guard)
    ->Args({256, 240, 0})
    ->Args({256, 240, 1})
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Unit(benchmark::kMicrosecond);

int get_value(void*, const ZorvatRuntimeUiItem*, int32_t* value) {
    *value = 1;
    return 1;
}

// A menu on a page with every kind of row, a status and a toast, drawn at 512 x 448.
void menu_frame(benchmark::State& state) {
    const ZorvatRuntimeUiItem extras[] = {
        {.key = "game.text", .section = "Display/Game", .label = "Name", .kind = ZORVAT_RUNTIME_UI_TEXT},
        {.key = "game.option",
         .section = "Display/Game",
         .label = "Option",
         .kind = ZORVAT_RUNTIME_UI_TOGGLE,
         .max = 1,
         .step = 1},
    };
    ZorvatRuntimeUiStandardConfig config{};
    config.base.title = "Lantern of Moss";
    config.base.get_value = get_value;
    config.base.theme_id = "nes";
    config.base.layout_flags = static_cast<uint32_t>(state.range(0));
    config.feature_mask = 0x3FFFFF;
    config.extra_items = extras;
    config.extra_item_count = 2;
    ZorvatRuntimeUi* ui = zorvat_runtime_ui_create_standard(&config);
    zorvat_runtime_ui_open(ui);
    zorvat_runtime_ui_enter_section(ui, 0);
    zorvat_runtime_ui_set_toast(ui, "Disk", "Side A\nMotor on");
    std::vector<uint32_t> frame = pattern(512, 448, 7);
    // Read after the menu, the toast and the frame exist, so their allocations stay out of the
    // figure.
    const uint64_t before = g_allocations;
    for (auto _ : state) {
        zorvat_runtime_ui_set_status(ui, "Saved");
        zorvat_runtime_ui_render_argb8888(ui, frame.data(), 512, 448, 512 * 4);
        // A press and its release at the same point, so no press carries over into the next frame.
        zorvat_runtime_ui_handle_pointer(ui, 512, 448, 100, 100, 1);
        zorvat_runtime_ui_handle_pointer(ui, 512, 448, 100, 100, 0);
    }
    // An allocation in a single frame still shows: 1 in 1000 frames gives 0.001.
    state.counters["allocations_per_frame"] =
        static_cast<double>(g_allocations - before) / static_cast<double>(state.iterations());
    state.SetLabel(state.range(0) ? "touch" : "keys");
    zorvat_runtime_ui_destroy(ui);
}
BENCHMARK(menu_frame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

int describe(void*, uint32_t, ZorvatStateBrowserSlot* slot) {
    slot->exists = 1;
    return 1;
}
int no_thumbnail(void*, uint32_t, uint32_t*, int, int) {
    return 0;
}
int act(void*, uint32_t, uint32_t, ZorvatStateBrowser*) {
    return 0;
}

// Creating the largest browser: what it asks of the heap. Its thumbnails stay untouched, so the pages come
// only when a port fills them.
void browser_99_slots(benchmark::State& state) {
    ZorvatStateBrowserDesc desc{};
    desc.version = 1;
    desc.slot_count = 99;
    desc.thumb_width = 1024;
    desc.thumb_height = 1024;
    desc.describe_slot = describe;
    desc.load_thumbnail = no_thumbnail;
    desc.slot_action = act;
    uint64_t bytes = 0;
    for (auto _ : state) {
        // Read right before and after the creation, so bytes holds what one create call requested,
        // not a sum over the iterations. For scale, 99 thumbnails of 1024 x 1024 pixels at 4 bytes
        // each are 396 MiB.
        const uint64_t before = g_bytes;
        ZorvatStateBrowser* browser = zorvat_state_browser_create(&desc);
        bytes = g_bytes - before;
        zorvat_state_browser_destroy(browser);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(browser_99_slots)->Iterations(3);

} // namespace
