#include "tests/console/console.h"

#include <stdexcept>

#include "hardware/cyc_cartridge.h"
#include "native/cyc_run.h"

namespace test {

void boot(const Bytes& image, PowerOn power_on) {
    if (!cyc_load_ines(image.data(), image.size()))
        throw std::runtime_error(std::string("image refused: ") + cyc_load_error());
    cyc_set_region(power_on.region);
    cyc_power_on(power_on.alignment);
    cyc_run_power_on();
}

void run_frames(int count, const PadScript& pads) {
    for (; count > 0; --count) {
        if (const auto change = pads.find(cyc_ring_frame); change != pads.end())
            cyc_set_controller(0, change->second);
        cyc_run_frame();
    }
}

std::string screen_text() {
    constexpr int kColumns = 32, kRows = 30;
    size_t size = 0;
    const uint8_t* tiles = cyc_ppu_ciram(&size);

    std::string text;
    for (int row = 0; row < kRows; ++row) {
        std::string line;
        for (const uint8_t tile : std::span(tiles + row * kColumns, kColumns))
            line += tile > ' ' && tile <= '~' ? char(tile) : ' ';
        line.erase(line.find_last_not_of(' ') + 1);
        if (!line.empty()) text += line + '\n';
    }
    return text;
}

} // namespace test
