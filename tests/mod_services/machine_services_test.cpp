// Plug-ins' access to memory, the cartridge's images, ROM reads, the CPU's hooks and the background layer.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "hardware/cpu6502.h"
#include "hardware/cyc_machine.h"
#include "hardware/hw_machine.h"
#include "hardware/hw_mapper.h"
#include "hardware/hw_native.h"
#include "mods/cyc_mod.h"
#include "mods/mod_savestates.h"
#include "tests/mod_services/mod_machine.h"
#include "tests/support/captured.h"

namespace {

// Boots an idling cartridge and drives the calls that plug-ins use to reach memory, ROM,
// registers, hooks and the background picture. Most tests change something through one interface
// and then look at it through the hardware's own globals or bus reads, so the two views check each
// other. The fixture boots before each of its tests and afterwards puts back the process-wide
// hooks, overrides and watches. The work RAM test boots a different board by itself and gets no
// such teardown.
class MachineServices : public testing::Test {
protected:
    void SetUp() override { test::boot_idle(); }
    void TearDown() override {
        // These settings are globals that outlive a test, and gtest runs TearDown even when an
        // ASSERT ended the body early, so nothing set there reaches the next test.
        cyc_mod_clear_rom_read_overrides();
        cyc_mod_set_return_hook(nullptr);
        cyc_mod_set_ram_view(nullptr, nullptr);
        hw_code_write = no_code_write;
        std::memset(hw_code_watch, 0, sizeof hw_code_watch);
    }
};

// The write hook below is a lambda without captures, so it can only record into something with
// static storage.
std::vector<std::pair<uint16_t, uint8_t>> watch_calls;

TEST_F(MachineServices, PokesReachOnlyRam) {
    // CPU RAM is 2 KB repeated up to $1FFF, so 0x0800 & 0x7FF and 0x1800 & 0x7FF both give index
    // 0.
    EXPECT_TRUE(cyc_mod_poke(0x0800, 0x5A)); // a mirror
    EXPECT_EQ(cyc_mod_peek(0x0000), 0x5A);
    uint8_t value = 0;
    EXPECT_TRUE(cyc_mod_peek_ok(0x1800, &value));
    EXPECT_EQ(value, 0x5A);
    // One address from each region a poke must refuse: a PPU register, an APU register, the work
    // RAM window, and the first and last bytes of ROM space.
    for (const uint16_t address : {0x2002, 0x4015, 0x6000, 0x8000, 0xFFFF})
        EXPECT_FALSE(cyc_mod_poke(address, 1)) << std::hex << address;
    EXPECT_FALSE(cyc_mod_peek_ok(0x2002, &value));
    EXPECT_EQ(cyc_mod_peek(0x6000), 0); // no work RAM on this board

    // The code watch hears of a change before it happens, and only of a change.
    hw_code_watch[0x10] = 1;
    watch_calls.clear();
    hw_code_write = [](uint16_t index, uint8_t byte) { watch_calls.emplace_back(index, byte); };
    // Only this poke is reported. The next lands on the same index, 0x810 & 0x7FF = 0x10, but the
    // byte is already 0x33; the third goes to index 0x11, which is not watched.
    cyc_mod_poke(0x0010, 0x33);
    cyc_mod_poke(0x0810, 0x33);
    cyc_mod_poke(0x0011, 0x33);
    EXPECT_EQ(watch_calls, (std::vector<std::pair<uint16_t, uint8_t>>{{0x10, 0x33}}));
}

TEST(MachineServicesWorkRam, PokesGoThroughTheWorkRamBank) {
    test::boot_idle({.mapper = 1, .prg_kb = 512, .chr_kb = 0});
    // The size is the divisor in the index below, so a zero must end the test here.
    ASSERT_TRUE(hw_cart.wram_present && hw_cart.wram_size != 0);
    ASSERT_TRUE(cyc_mod_poke(0x6123, 0x77));
    // The offset in the $6000 window is added to the bank's byte offset and wrapped at the RAM's
    // size: with bank offset 0x2000 and 32 KB of RAM, $6123 is index 0x2123.
    EXPECT_EQ(hw_cart.wram[(0x123 + hw_cart.wram_bank) % hw_cart.wram_size], 0x77);
    EXPECT_EQ(cyc_mod_peek(0x6123), 0x77);
    EXPECT_FALSE(cyc_mod_poke(0x8000, 1));
}

TEST_F(MachineServices, RomReadOverridesReplaceReadsUntilCleared) {
    // $7FFF lies just below ROM space, so there is no ROM read to replace.
    EXPECT_FALSE(cyc_mod_set_rom_read_override(0x7FFF, 1));
    ASSERT_TRUE(cyc_mod_set_rom_read_override(0xF000, 0xEA));
    EXPECT_EQ(cyc_mod_rom_read_override_count(), 1u);
    EXPECT_NE(cyc_mod_rom_read_overrides, nullptr);
    EXPECT_TRUE(hw_rom_reads_live);
    EXPECT_EQ(hw_bus_read(0xF000), 0xEA);
    // The idle loop is the bytes 4C 00 F0 at $F000, which is where the 0x4C here and the 0x00 at
    // $F001 come from.
    EXPECT_EQ(cyc_mod_peek(0xF000), 0x4C); // the side-effect-free read sees the image

    // By offset, only over the byte expected there.
    const int64_t offset = cyc_mod_prg_offset(0xF001);
    ASSERT_GE(offset, 0);
    // The second argument is the byte the caller expects in the image. The image holds 0x00, so
    // 0x01 is refused and the next call succeeds.
    EXPECT_FALSE(cyc_mod_set_prg_read_override(uint32_t(offset), 0x01, 0x10));
    ASSERT_TRUE(cyc_mod_set_prg_read_override(uint32_t(offset), 0x00, 0x10));
    EXPECT_EQ(hw_bus_read(0xF001), 0x10);
    EXPECT_FALSE(cyc_mod_set_prg_read_override(hw_cart.prg_size, 0, 0));

    // 64 at most; an existing one may still change.
    for (uint16_t address = 0x8000; cyc_mod_rom_read_override_count() < kRomReadOverrideLimit; ++address)
        ASSERT_TRUE(cyc_mod_set_rom_read_override(address, 0x42));
    // Two overrides exist before the loop, so it adds 62, from $8000 to $803D. $E000 would be a
    // new entry in a full table, while $F000 already has one.
    EXPECT_FALSE(cyc_mod_set_rom_read_override(0xE000, 1));
    EXPECT_TRUE(cyc_mod_set_rom_read_override(0xF000, 0xEB));
    EXPECT_EQ(hw_bus_read(0xF000), 0xEB);

    // Removal reports whether there was an entry to remove, so the same call fails the second
    // time.
    EXPECT_TRUE(cyc_mod_remove_prg_read_override(uint32_t(offset)));
    EXPECT_FALSE(cyc_mod_remove_prg_read_override(uint32_t(offset)));
    EXPECT_EQ(cyc_mod_rom_read_override_count(), kRomReadOverrideLimit - 1);
    EXPECT_EQ(hw_bus_read(0xF001), 0x00);
    cyc_mod_clear_rom_read_overrides();
    EXPECT_EQ(cyc_mod_rom_read_overrides, nullptr);
    EXPECT_FALSE(hw_rom_reads_live);
    EXPECT_EQ(hw_bus_read(0xF000), 0x4C);
}

TEST_F(MachineServices, ProgramOffsetsAndTheWritableImage) {
    // The 32 KB image is mapped from $8000, so the offset is the address less 0x8000. Addresses
    // below ROM give -1, so an offset must be checked before it is cast to unsigned.
    EXPECT_EQ(cyc_mod_prg_offset(0x7FFF), -1);
    EXPECT_EQ(cyc_mod_prg_offset(0x8000), 0);
    EXPECT_EQ(cyc_mod_prg_offset(0xFFFF), 0x7FFF);
    size_t length = 99;
    uint8_t* image = cyc_mod_prg_data_rw(&length);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(length, 0x8000u);
    // Asking for the writable pointer is enough to set both flags, though nothing is written here:
    // a later store through a raw pointer passes no call that could note it.
    EXPECT_TRUE(hw_prg_modified);
    EXPECT_TRUE(prg_guard_untracked);
}

TEST_F(MachineServices, PayloadsCopyAndReplaceBothImages) {
    // A null buffer only asks for the size: 32 KB of program followed by 8 KB of pattern data,
    // 0xA000 bytes.
    const size_t size = cyc_mod_copy_cart_payload(nullptr, 0);
    ASSERT_EQ(size, 0x8000u + 0x2000u);
    std::vector<uint8_t> payload(size), small(size - 1, 0xCC);
    EXPECT_EQ(cyc_mod_copy_cart_payload(small.data(), small.size()), size);
    EXPECT_EQ(small[0], 0xCC); // too small: nothing copied
    EXPECT_EQ(cyc_mod_copy_cart_payload(payload.data(), payload.size()), size);
    const std::vector<uint8_t> original = payload;

    EXPECT_FALSE(cyc_mod_apply_cart_payload(payload.data(), size - 1));
    EXPECT_FALSE(cyc_mod_apply_cart_payload(nullptr, size));
    payload[0x100] ^= 0xFF;                                             // PRG data
    // The pattern data follows the program image, so payload index 0x8000 is its byte 0.
    payload[0x8000] ^= 0xFF;                                            // CHR
    EXPECT_TRUE(cyc_mod_apply_cart_data_payload(payload.data(), size)); // no translation: nothing is code
    EXPECT_TRUE(hw_prg_data_modified);
    EXPECT_EQ(hw_cart_prg_data[0x100], payload[0x100]);
    EXPECT_EQ(hw_cart_chr_data[0], payload[0x8000]);

    // Guarded: only over the images expected.
    EXPECT_FALSE(cyc_mod_apply_cart_payload_guarded(original.data(), original.data(), size));
    // The first image is the one expected in the cartridge, the second the one to write. The
    // cartridge now holds the changed payload, so expecting the original failed above, and this
    // call puts the original back.
    EXPECT_TRUE(cyc_mod_apply_cart_payload_guarded(payload.data(), original.data(), size));
    EXPECT_EQ(hw_cart_prg_data[0x100], original[0x100]);
    EXPECT_EQ(hw_cart_chr_data[0], original[0x8000]);
}

TEST_F(MachineServices, PatternAndNametableWrites) {
    EXPECT_FALSE(cyc_mod_chr_poke(0x0010, 1)); // CHR ROM is not writable
    EXPECT_FALSE(cyc_mod_chr_poke(0x2000, 1));
    size_t size = 0;
    uint8_t* ciram = cyc_ppu_ciram(&size);
    ASSERT_EQ(size, 2048u);
    const uint8_t bytes[] = {1, 2, 3};
    // 2045 + 3 = 2048 just fits and 2046 + 3 does not. An empty upload may start at the very end,
    // 2048, but not beyond it.
    EXPECT_TRUE(cyc_mod_ciram_upload(2045, bytes, 3));
    EXPECT_EQ(ciram[2047], 3);
    EXPECT_FALSE(cyc_mod_ciram_upload(2046, bytes, 3));
    EXPECT_FALSE(cyc_mod_ciram_upload(2049, bytes, 0));
    EXPECT_TRUE(cyc_mod_ciram_upload(2048, bytes, 0));
    EXPECT_FALSE(cyc_mod_ciram_upload(0, nullptr, 1));

    // Without CHR ROM the board has pattern RAM, so the same kind of poke that failed above now
    // succeeds.
    test::boot_idle({.chr_kb = 0});
    ASSERT_TRUE(cyc_mod_chr_poke(0x1FFF, 0x99));
    EXPECT_EQ(hw_cart_chr_peek(0x1FFF), 0x99);
}

TEST_F(MachineServices, RegistersKeepTheirConventions) {
    CycModRegs regs{};
    cyc_mod_regs(&regs);
    EXPECT_EQ(regs.p & 0x30, 0x20); // bit 5 set, bit 4 clear
    EXPECT_EQ(regs.pc, cpu.pc);
    const uint16_t pc = cpu.pc;
    // The pc given here differs from the idling one, so the check below shows that setting the
    // registers leaves the program counter alone.
    const CycModRegs set{.a = 1, .x = 2, .y = 3, .s = 0x80, .p = 0xFF, .zero = 0, .pc = 0x1234};
    cyc_mod_set_regs(&set);
    EXPECT_EQ(cpu.pc, pc);
    EXPECT_EQ(cpu.s, 0x80);
    EXPECT_EQ(cpu_status(), 0xCF); // bits 4 and 5 ignored
}

TEST_F(MachineServices, HookSettersKeepTheirRules) {
    const CycRamReadPolicy read = [](uint16_t, uint16_t, uint8_t value) -> uint8_t { return value; };
    const CycRamWritePolicy write = [](uint16_t, uint16_t, uint8_t) { return false; };
    // The two policies come as a pair: one without the other is refused and installs nothing.
    EXPECT_FALSE(cyc_mod_set_ram_view(read, nullptr));
    EXPECT_FALSE(cyc_mod_set_ram_view(nullptr, write));
    EXPECT_EQ(cyc_cpu_ram_read_policy, nullptr);
    EXPECT_TRUE(cyc_mod_set_ram_view(read, write));
    // The single read hook takes the view's place, and the view's write policy goes with it.
    cyc_mod_set_ram_read_hook(read);
    EXPECT_EQ(cyc_cpu_ram_read_policy, read);
    EXPECT_EQ(cyc_cpu_ram_write_policy, nullptr);

    const CycModApuWriteHook apu = [](uint16_t, uint8_t, uint64_t) {};
    EXPECT_FALSE(cyc_mod_set_apu_write_hook(apu));
    EXPECT_TRUE(cyc_mod_set_apu_write_hook(nullptr));

    // The CPU is given a fixed observer, not the plug-in's own callback, and the native interval
    // check is expected to recognise that observer.
    cyc_mod_set_return_hook([] {});
    EXPECT_EQ(cyc_cpu_rts_observer, cyc_mod_return_observer);
    // The reason may be null when nothing blocks an interval. Another reason would still pass
    // here; only this one is ruled out.
    const char* reason = hw_native_interval_block_reason();
    EXPECT_STRNE(reason ? reason : "", "unwrapped RTS observer")
        << "the mods' observer keeps native intervals";
    cyc_mod_set_return_hook(nullptr);
    EXPECT_EQ(cyc_cpu_rts_observer, nullptr);
}

// The capture sees each output pixel's background colour with the frame's emphasis, and has a save-state
// section of its own.
TEST_F(MachineServices, TheBackgroundLayerIsCapturedAndStored) {
    std::vector<uint32_t> argb(kBackgroundPixels);
    EXPECT_FALSE(cyc_render_background(argb.data()));
    std::vector<uint8_t> section(kBackgroundStateSize);
    EXPECT_EQ(save_background(section.data(), uint32_t(section.size())), 0u); // capture off: empty
    // A null section is accepted whatever length comes with it, since that is how a state without
    // the section reaches a hook.
    EXPECT_EQ(load_background(nullptr, 5), 1);
    EXPECT_EQ(validate_background(nullptr, 5), 1);

    cyc_render_capture_background(true);
    EXPECT_NE(nes_mod_savestate_hook_find_set(kBackgroundStateId), nullptr);
    // Switching the capture on gives no picture yet; frames have to run first.
    EXPECT_FALSE(cyc_render_background(argb.data()));
    test::run_frames(2);
    ASSERT_TRUE(cyc_render_background(argb.data()));

    // 0 already means an empty section, so a buffer that is too small is answered with UINT32_MAX.
    EXPECT_EQ(save_background(section.data(), kBackgroundStateSize - 1), UINT32_MAX);
    ASSERT_EQ(save_background(section.data(), uint32_t(section.size())), kBackgroundStateSize);
    EXPECT_EQ(std::memcmp(section.data(), "BG01", 4), 0);
    EXPECT_EQ(validate_background(section.data(), kBackgroundStateSize - 1), 0);
    EXPECT_EQ(validate_background(nullptr, 0), 1);
    std::vector<uint8_t> bad = section;
    bad[4] = 64;
    EXPECT_EQ(validate_background(bad.data(), kBackgroundStateSize), 0);
    bad = section;
    // Pixels are 16-bit little-endian values from byte 8, so the high byte of pixel 100 is at 8 +
    // 200 + 1 = 209, and a 2 there makes the value at least 512.
    bad[8 + 2 * 100 + 1] = 2; // pixel 100 = 512
    EXPECT_EQ(load_background(bad.data(), kBackgroundStateSize), 0);
    EXPECT_EQ(load_background(section.data(), kBackgroundStateSize), 1);
    EXPECT_TRUE(cyc_render_background(argb.data()));
    // Loading nothing also drops the captured picture, so rendering fails again.
    EXPECT_EQ(load_background(nullptr, 0), 1);
    EXPECT_FALSE(cyc_render_background(argb.data()));
    // The fixture's teardown does not switch the capture off, so the test does.
    cyc_render_capture_background(false);
}

TEST_F(MachineServices, AFullRegistryLeavesTheCaptureOff) {
    // A section stays registered for the life of the process, so after an earlier capture this
    // test could not see the registration fail.
    if (nes_mod_savestate_hook_find_set(kBackgroundStateId)) GTEST_SKIP() << "registered by an earlier test";
    static std::vector<std::string> ids;
    // Fills the registry up to its limit, so the capture finds no room for its own section.
    while (nes_mod_savestate_hook_count() < kModSavestateHookLimit) {
        ids.push_back("fill." + std::to_string(ids.size()));
        nes_mod_register_savestate_hook(
            ids.back().c_str(), [](uint8_t*, uint32_t) -> uint32_t { return 0; },
            [](const uint8_t*, uint32_t) { return 1; });
    }
    const test::Captured output = test::captured([] { cyc_render_capture_background(true); });
    EXPECT_EQ(output.err, "[cyc presentation] cannot register background state\n");
    EXPECT_FALSE(cyc_background_enabled);
}

} // namespace
