// Between the run loop and the translated routines: finds the view for an address under the present banks,
// refuses instructions that run on into a page whose bytes changed, and checks the windows of a modified PRG
// image against the translation before entering them.
#include "native/game_cyc.h"

#include <algorithm>

#include "hardware/cpu6502.h"
#include "hardware/hr_profiler.h"
#include "hardware/hw_machine.h"
#include "hardware/hw_mapper.h"
#include "hardware/hw_native.h"
#include "mods/cyc_hooks.h"
#include "util/fnv1a.h"

namespace {

// An address passes the same tests in cyc_native_has and cyc_native_run: it lies in stable PRG
// ROM, view_at finds a view for its bank and slot, the view's bitmap marks the offset, and a
// modified image passes guarded_chunk_matches for that window. cyc_native_has only answers, while
// cyc_native_run repeats the tests before each routine because the PC and the mapping may differ
// once a routine returns. Guard verdicts are kept per window and hold while hw_prg_guard_epoch
// stays the same.
constexpr uint32_t kPageSize = 0x1000;
constexpr uint32_t kWindowSize = 0x400;
constexpr uint32_t kPageOffsetMask = kPageSize - 1;
constexpr uint32_t kFirstCrossOffset = 0xFFE;
constexpr uint32_t kGuardSpill = 2; // bytes past a window that its last instruction may use

// The guard's last verdict per window, and the epoch it was taken in.
bool prg_guard_valid[kNativeWindowCount];
uint64_t prg_guard_epoch[kNativeWindowCount];

// Bits count from the lowest of each byte: index 10 is bit 2 of byte 1.
bool bit_set(const uint8_t* bits, uint32_t index) {
    return bits[index >> 3] >> (index & 7) & 1;
}

const CycNativeView* view_table() {
    // Changed data alone also selects the checked views, but only hw_prg_modified makes the
    // callers run the window guard.
    if (hw_prg_modified || hw_prg_data_modified) return hr_pc_active ? CHECKED_PROFILE_VIEWS : CHECKED_VIEWS;
    return hr_pc_active ? PROFILE_VIEWS : VIEWS;
}

// The instruction at the end of the page must find its last bytes where the translation left them.
bool crossing_holds(const CycCrossEntry& cross, uint16_t address, uint32_t bank) {
    // Adding a page lands in the next slot: for an instruction at $8FFF this asks which bank $9FFF
    // shows, and that bank holds its remaining bytes.
    if (cross.next_bank && hw_prg_bank4(uint16_t(address + kPageSize)) != bank + 1) return false;
    if (!hw_prg_modified) return true;
    size_t length = 0;
    const uint8_t* image = hw_prg_guard_image(&length);
    if (!image || length < size_t{cross.offset} + cross.count) return false;
    return image[cross.offset] == cross.first && (cross.count < 2 || image[cross.offset + 1] == cross.second);
}

const CycNativeView* view_at(uint16_t address, uint32_t* offset) {
    const uint32_t bank = hw_prg_bank4(address);
    if (bank >= kNativeBanks) return nullptr;
    // Bank 3 in slot 2 gives entry 26, whose crossing records are CROSS[52] for offset $FFE and
    // CROSS[53] for $FFF.
    const uint32_t entry = bank * 8 + hw_prg_slot(address);
    const CycNativeView* view = &view_table()[entry];
    *offset = address & kPageOffsetMask;
    if (*offset >= kFirstCrossOffset) {
        const CycCrossEntry& cross = CROSS[entry * 2 + (*offset - kFirstCrossOffset)];
        if (cross.count != 0 && !crossing_holds(cross, address, bank)) return nullptr;
    }
    return view->bits ? view : nullptr;
}

bool guarded_chunk_matches(uint32_t bank, uint32_t offset) {
    // Each return below goes through hr_prg_guard_end with this timer; its last argument is true
    // only when the window was compared afresh.
    const uint64_t timer = hr_prg_guard_begin();
    size_t live_length = 0, reference_length = 0;
    const uint8_t* live = hw_prg_guard_image(&live_length);
    const uint8_t* reference = hw_prg_guard_reference(&reference_length);
    if (!live || !reference || live_length != kNativeImageSize || reference_length != kNativeImageSize)
        return hr_prg_guard_end(timer, false, false);
    // Rounds down to the window: bank 2, offset $5A3 gives start $2400, which is window 9.
    const uint32_t start = bank * kPageSize + (offset & ~(kWindowSize - 1));
    if (start >= kNativeImageSize) return hr_prg_guard_end(timer, false, false);

    const uint32_t window = start / kWindowSize;
    if (prg_guard_epoch[window] == hw_prg_guard_epoch)
        return hr_prg_guard_end(timer, prg_guard_valid[window], false);

    // An instruction on the window's last byte can have two more bytes, so window 9 is checked up
    // to $2801. The clamp stops window 11 at the page end, $3000, because crossing_holds answers
    // for bytes in the next page.
    uint32_t end = start + kWindowSize + kGuardSpill;
    end = std::min({end, bank * kPageSize + kPageSize, kNativeImageSize});
    uint64_t hash = kFnv1a64Basis;
    bool verdict = true;
    // Two things are proved together: the hash ties the reference to the image that was
    // translated, and the comparison ties the live bytes to the reference. Bytes outside
    // translated instructions are skipped, so changed data between them does not fail the window.
    // Stopping at the first difference leaves the hash incomplete, which is harmless as the
    // verdict is already false.
    for (uint32_t index = start; index < end && verdict; ++index) {
        if (!bit_set(PRG_CODE_BYTES, index)) continue;
        hash = fnv1a64({&reference[index], 1}, hash);
        verdict = live[index] == reference[index];
    }
    verdict = verdict && hash == PRG_GUARD_HASH[window];
    prg_guard_valid[window] = verdict;
    prg_guard_epoch[window] = hw_prg_guard_epoch;
    return hr_prg_guard_end(timer, verdict, true);
}

} // namespace

int cyc_native_prg_code_byte(uint32_t offset) {
    return offset < kNativeImageSize && bit_set(PRG_CODE_BYTES, offset);
}

bool cyc_native_prg_guard_available() {
    size_t live_length = 0, reference_length = 0;
    const uint8_t* live = hw_prg_guard_image(&live_length);
    const uint8_t* reference = hw_prg_guard_reference(&reference_length);
    return live && reference && live_length == kNativeImageSize && reference_length == kNativeImageSize;
}

bool cyc_native_has(uint16_t address) {
    if (!hw_prg_is_rom(address) || !hw_prg_is_stable()) return false;
    uint32_t offset = 0;
    const CycNativeView* view = view_at(address, &offset);
    if (!view) return false;
    if (hw_prg_modified && !guarded_chunk_matches(hw_prg_bank4(address), offset)) return false;
    return bit_set(view->bits, offset);
}

void cyc_native_run() {
    while (!hw_frame_done && !cyc_hook_hit && !cpu.jammed) {
        const uint16_t pc = cpu.pc;
        // Each return in this loop leaves cpu.pc on the instruction that was refused, so the
        // caller can execute it another way.
        if (!hw_prg_is_rom(pc) || !hw_prg_is_stable()) return;
        uint32_t offset = 0;
        const CycNativeView* view = view_at(pc, &offset);
        if (!view || !bit_set(view->bits, offset)) return;
        if (hw_prg_modified && !guarded_chunk_matches(hw_prg_bank4(pc), offset)) return;
        const CycNativeRoutine routine = view->chunks[offset / kWindowSize];
        if (!routine) return;
        routine();
    }
}
