// The port's card, pak, built-in controller and peripheral callbacks are called synchronously from the
// drawing code, so a slow answer is a slow frame. Each fake here sleeps 5 ms before it answers: the figures
// are milliseconds per frame (wall clock; the page and ImGui's draw lists, no GPU), the port's calls per
// frame and the vertices a frame draws (that the page drew at all), for the built-in controller's box (its
// microphone test is asked every frame), the peripheral slots, a Transfer Pak card with a catalog (its known
// cartridges are read every frame) and without, and the host memory cards.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "bench/headless_imgui.h"
#include "launcher/model/launcher_cards.h"
#include "launcher/model/launcher_model.h"
#include "launcher/model/launcher_seats.h"
#include "launcher/pages/controllers/controllers.h"
#include "launcher/pages/settings/panel_registry.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_theme.h"
#include "tests/support/fake_port.h"

namespace {

constexpr auto kAnswerDelay = std::chrono::milliseconds(5);

void slow() {
    std::this_thread::sleep_for(kAnswerDelay);
}

// The fakes' own answers, behind a 5 ms wait.
void (*g_mic_test)(void*, int, int, ZorvatLauncherCFixedControllerStatus*);
int (*g_attach)(void*, int, const ZorvatLauncherCPeripheralConfig*, char*, int);
int (*g_tpak_inspect)(const char*, const char*, TpakInfo*);
int (*g_tpak_entry)(void*, int, char*, int, char*, int, int*);
int (*g_host_card_inspect)(void*, int, const char*, HostCardInfo*);

void slow_mic_test(void* user, int operation, int choice, ZorvatLauncherCFixedControllerStatus* status) {
    slow();
    g_mic_test(user, operation, choice, status);
}
int slow_attach(void* user, int row, const ZorvatLauncherCPeripheralConfig* choice, char* error, int size) {
    slow();
    return g_attach(user, row, choice, error, size);
}
int slow_tpak_inspect(const char* rom, const char* save, TpakInfo* info) {
    slow();
    return g_tpak_inspect(rom, save, info);
}
int slow_tpak_entry(void* user, int index, char* name, int name_size, char* path, int path_size, int* found) {
    slow();
    return g_tpak_entry(user, index, name, name_size, path, path_size, found);
}
int slow_host_card_inspect(void* user, int slot, const char* path, HostCardInfo* info) {
    slow();
    return g_host_card_inspect(user, slot, path, info);
}

// Makes every callback the port gave answer slowly.
void slow_down(test::FakePort& port) {
    if (port.fixed.mic_test) g_mic_test = std::exchange(port.fixed.mic_test, slow_mic_test);
    if (port.game.peripheral_attach) g_attach = std::exchange(port.game.peripheral_attach, slow_attach);
    if (port.tpak.inspect) g_tpak_inspect = std::exchange(port.tpak.inspect, slow_tpak_inspect);
    if (port.tpak_catalog.entry) g_tpak_entry = std::exchange(port.tpak_catalog.entry, slow_tpak_entry);
    if (port.host_cards.inspect)
        g_host_card_inspect = std::exchange(port.host_cards.inspect, slow_host_card_inspect);
}

// Frames of `body` in a window filling the display, with the port's calls counted per frame.
void run_frames(benchmark::State& state, test::FakePort& port, LauncherModel* m, const char* system,
                const std::function<void(LauncherModel*, const LauncherTheme*)>& body) {
    ImGuiIO& io = start_headless_imgui();
    LauncherTheme theme{};
    launcher_theme_for_game(&theme, system);
    g_th = &theme;
    auto frame = [&] {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(io.DisplaySize);
        ImGui::Begin("Body", nullptr, ImGuiWindowFlags_NoDecoration);
        body(m, &theme);
        ImGui::End();
        ImGui::Render();
        return ImGui::GetDrawData()->TotalVtxCount;
    };
    frame(); // the automatic heights settle
    port.log.clear();
    size_t frames = 0;
    int vertices = 0;
    for (auto _ : state) {
        vertices = frame();
        benchmark::DoNotOptimize(vertices);
        ++frames;
    }
    state.counters["vertices"] = vertices;
    state.counters["port_calls_per_frame"] = double(port.log.calls().size()) / double(frames ? frames : 1);
    g_th = nullptr;
    ImGui::DestroyContext();
}

void FixedControllerFrame(benchmark::State& state) {
    test::FakePort port("system = nds\nplayers = 1\n"
                        "fixed_controller = 0 | Mic unit | Built into port 1 | Speak to play. |\n"
                        "fixed_choices = Desk mic, Headset\nfixed_boost = 6\n"
                        "fixed_mic = 1 | 0.5 | Speak now. | Level 50%\n"
                        "peripheral = Slot-2 | Empty, Rumble, Memory* | 0 | 1 | 1\n");
    slow_down(port);
    test::PortModel m(port);
    run_frames(state, port, m.get(), "nds", [](LauncherModel* model, const LauncherTheme* th) {
        draw_fixed_controller(model, launcher_model_fixed_controller(model, 0), th, 600);
    });
}
BENCHMARK(FixedControllerFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The controller panel with a slot in the built-in controller's box and two in the Peripherals box.
void PeripheralSlotsFrame(benchmark::State& state) {
    test::FakePort port("system = nds\nplayers = 1\n"
                        "fixed_controller = 0 | Mic unit | | |\n"
                        "peripheral = Slot-2 | Empty, Rumble, Memory* | 0 | 1 | 1\n"
                        "peripheral = Storage | Empty, SD card* | 0 | 1 | 0 | The card connects at launch.\n"
                        "peripheral = | None, e-Reader | 1 | 0 | 0\n");
    port.peripherals[1].current.device = 1;
    snprintf(port.peripherals[1].current.image, sizeof port.peripherals[1].current.image, "/cards/sd.img");
    port.peripherals[2].current.device = 1;
    snprintf(port.peripherals[2].current.image, sizeof port.peripherals[2].current.image,
             "/roms/a long name for the reader's cartridge image.gba");
    slow_down(port);
    test::PortModel m(port);
    run_frames(state, port, m.get(), "nds", panel_controller_draw);
}
BENCHMARK(PeripheralSlotsFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// A Transfer Pak card whose cartridge is the catalog's last of N known ones.
void TpakCatalogFrame(benchmark::State& state) {
    const int known = static_cast<int>(state.range(0));
    std::string description =
        "system = n64\nplayers = 4\npak_count = 4\ntpak_offered = 1\ntpak_enabled = 1\n";
    char name[32];
    for (int i = 0; i < known; ++i) {
        snprintf(name, sizeof name, "Cart %02d", i);
        description += std::string("tpak_catalog = ") + name + " | /carts/" + name + ".gb\n";
    }
    description += std::string("tpak_inspect = ") + name + " | TITLE | | 1 | 0 | 0 |\n";
    test::FakePort port(description);
    slow_down(port);
    test::PortModel m(port);
    launcher_model_set_tpak_rom(m.get(), 0, ("/carts/" + std::string(name) + ".gb").c_str());
    run_frames(state, port, m.get(), "n64",
               [](LauncherModel* model, const LauncherTheme* th) { draw_pak_card(model, th, 0, 400); });
}
BENCHMARK(TpakCatalogFrame)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

// The home page's "tpak" panel of three Transfer Pak ports chosen as files: inspected when chosen only.
void TpakPanelFrame(benchmark::State& state) {
    test::FakePort port("system = n64\nplayers = 4\npak_count = 4\ntpak_offered = 1\ntpak_enabled = 1,1,1,0\n"
                        "tpak_inspect = Red | POKEMON RED | AAAE | 1 | 0 | 0 |\n");
    slow_down(port);
    test::PortModel m(port);
    for (int p = 0; p < 3; ++p)
        launcher_model_set_tpak_rom(m.get(), p, "/carts/red.gb");
    run_frames(state, port, m.get(), "n64", panel_tpak_draw);
}
BENCHMARK(TpakPanelFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The save panel of a console with two host memory-card slots, both holding an inspected card.
void HostCardsFrame(benchmark::State& state) {
    test::FakePort port("system = gamecube\nhost_cards = 2 | 0 | create,inspect\n"
                        "host_card_inspect = 1 | 15 | 3 | Card OK\n");
    slow_down(port);
    test::PortModel m(port);
    launcher_model_select_card_path(m.get(), 0, "/cards/one.raw", 0);
    launcher_model_select_card_path(m.get(), 1, "/cards/two.raw", 0);
    run_frames(state, port, m.get(), "gamecube", panel_save_draw);
}
BENCHMARK(HostCardsFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
