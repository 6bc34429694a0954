// The save-state reader, fed damaged copies of a real block: flipped bytes, cuts and overwritten lengths.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "hardware/cyc_machine.h"
#include "native/cyc_run.h"
#include "state/cyc_state.h"
#include "tests/console/console.h"
#include "tests/fuzz/targets.h"
#include "tests/support/ines_image.h"
#include "util/byte_order.h"

namespace {

struct Reference {
    std::vector<uint8_t> block;
    uint64_t hw = 0, mem = 0, cycles = 0;
};

// MMC1 with CHR RAM and work RAM: the board check, "CHRR" and the RAM bank all take part.
const Reference& reference() {
    static const Reference made = [] {
        const test::InesImage image = {
            .mapper = 1, .prg_kb = 64, .chr_kb = 0, .nes2 = true, .prg_ram = 0x2000, .chr_ram = 0x2000};
        // Counts in RAM and writes the count to CHR RAM through the PPU, for ever.
        test::boot(image.with_code({0xE6, 0x10, 0xA9, 0x00, 0x8D, 0x06, 0x20, 0x8D, 0x06, 0x20, 0xA5, 0x10,
                                    0x8D, 0x07, 0x20, 0x4C, 0x00, 0xF0}));
        test::run_frames(3);
        uint8_t* block = nullptr;
        size_t length = 0;
        if (!cyc_state_save(&block, &length, nullptr, 0)) std::abort();
        Reference taken{.block = {block, block + length}};
        std::free(block);
        taken.hw = cyc_hw_state_hash();
        taken.mem = cyc_mem_state_hash();
        taken.cycles = cyc_cycle_count();
        return taken;
    }();
    return made;
}

bool unchanged(const Reference& saved) {
    return cyc_hw_state_hash() == saved.hw && cyc_mem_state_hash() == saved.mem &&
           cyc_cycle_count() == saved.cycles;
}

} // namespace

bool fuzz_save_state(ByteSpan input) {
    const Reference& saved = reference();
    if (input.size() < 5) return false;
    std::vector<uint8_t> block = saved.block;
    const uint32_t offset = load_le<uint32_t>(input.data());
    const uint8_t mode = input[4];
    const ByteSpan bytes = input.subspan(5);
    switch (mode % 3) {
    case 0: // flip bits
        for (size_t i = 0; i < bytes.size(); ++i)
            block[(offset + i) % block.size()] ^= bytes[i];
        break;
    case 1: // cut, and go on with other bytes
        block.resize(offset % (block.size() + 1));
        block.insert(block.end(), bytes.begin(), bytes.end());
        break;
    default: // overwrite, as a changed length would
        for (size_t i = 0; i < bytes.size(); ++i)
            block[(offset + i) % block.size()] = bytes[i];
        break;
    }

    char error[256] = "";
    if (!cyc_state_load(block.data(), block.size(), error, sizeof error)) {
        if (!unchanged(saved) || !error[0]) std::abort();
        return false;
    }
    // Whatever passed the checks must run.
    test::run_frames(1);
    if (!cyc_state_load(saved.block.data(), saved.block.size(), nullptr, 0) || !unchanged(saved))
        std::abort();
    return true;
}
