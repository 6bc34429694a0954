// Machine snapshots. Take and restore only copy memory.
#include "state/cyc_snapshot.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "hardware/hr_profiler.h"
#include "hardware/hw_apu.h"
#include "hardware/hw_disk.h"
#include "hardware/hw_mapper.h"
#include "hardware/hw_native.h"
#include "hardware/hw_ppu.h"

namespace {

// The isolated copy splits the cartridge record in three: the registers and bank state, the work-RAM array,
// and the rest of the board from the work-RAM flags on.
constexpr size_t kCartHead = offsetof(HwCart, wram);
constexpr size_t kCartTailAt = offsetof(HwCart, wram_present);
constexpr size_t kCartTail = sizeof(HwCart) - kCartTailAt;
// The copy keeps every field at its own `HwCart` offset, so a layout change must be matched here
// before the short copy can be used again.
static_assert(kCartHead == 1990 && kCartTailAt == kCartHead + kMaxWorkRamSize && kCartTail == 658,
              "the isolated snapshot's split of the cartridge record moved");

// Serves as both a byte count and a marker for a full copy. A cartridge with exactly this much
// work RAM therefore takes the full copy, which keeps the two meanings apart.
constexpr uint64_t kWholeCart = kMaxWorkRamSize;
constexpr size_t kDiskRamAdapterRam = 32 * 1024;

// Only these four mappers may use the short copy; any other gets the whole record. The size test
// keeps the partial copy inside the `wram` array.
bool short_copy_allowed() {
    const uint16_t mapper = hw_cart.mapper;
    const bool known_layout =
        mapper == kMapperNrom || mapper == kMapperMmc1 || mapper == kMapperMmc3 || mapper == kMapperGxrom;
    return known_layout && hw_cart.wram_size <= kMaxWorkRamSize;
}

void* disk_loader_record() {
    size_t size = 0;
    return fds_hle_state_ptr(&size);
}

// Asks for at least one byte, since `malloc(0)` may return null and `cyc_snapshot_new` reads null
// as out of memory.
uint8_t* new_buffer(uint64_t size) {
    return static_cast<uint8_t*>(std::malloc(std::max<uint64_t>(size, 1)));
}

const uint8_t* live_cart() {
    return reinterpret_cast<const uint8_t*>(&hw_cart);
}

uint8_t* live_cart_mut() {
    return reinterpret_cast<uint8_t*>(&hw_cart);
}

// CHR RAM of the cartridge in the slot that the snapshot has room for.
size_t chr_ram_span(const CycSnapshot* snapshot) {
    // The snapshot's room was fixed when it was created, while the cartridge may have changed
    // since. With room for 8192 bytes and 32768 in the slot, 8192 are copied.
    return std::min<uint64_t>(snapshot->chr_ram_size, hw_cart.chr_ram_size);
}

void snapshot_take(CycSnapshot* snapshot, bool isolated) {
    // These two calls come before the first copy, so anything they change in the live state is
    // part of the snapshot.
    hw_native_flush();
    ppu_native_observe();
    std::memcpy(&snapshot->cpu, &cpu, sizeof cpu);
    snapshot->hw = hw;
    snapshot->extra_timing = hw_extra_timing;
    snapshot->zapper = hw_zapper;
    snapshot->region = hw_region_timing;

    const uint32_t wram_size = hw_cart.wram_size;
    // For an isolated take with a listed mapper: no work RAM holds 0 bytes, and 8192 bytes below
    // the maximum hold 8192. A size of 0 despite the present flag, or the maximum, falls through
    // to the full copy, as does every plain take.
    if (isolated && short_copy_allowed() && !hw_cart.wram_present) {
        snapshot->cart_ram_held = 0;
    } else if (isolated && short_copy_allowed() && wram_size != 0 && wram_size != kMaxWorkRamSize) {
        snapshot->cart_ram_held = wram_size;
    } else {
        snapshot->cart_ram_held = kWholeCart;
    }
    if (snapshot->cart_ram_held == kWholeCart) {
        std::memcpy(snapshot->cart, live_cart(), sizeof(HwCart));
    } else {
        // The tail goes to its usual offset, not right behind the RAM. The gap between them keeps
        // whatever the buffer had before, so readers must stop at `cart_ram_held`.
        std::memcpy(snapshot->cart, live_cart(), kCartHead);
        std::memcpy(snapshot->cart + kCartHead, hw_cart.wram, snapshot->cart_ram_held);
        std::memcpy(snapshot->cart + kCartTailAt, live_cart() + kCartTailAt, kCartTail);
    }
    if (snapshot->chr_ram_size)
        std::memcpy(snapshot->chr_ram, hw_cart_chr_data + hw_cart.chr_ram_offset, chr_ram_span(snapshot));

    snapshot->ppu = ppu;
    snapshot->raster = hw_ppu_raster;
    std::memcpy(snapshot->apu, apu_state_ptr(nullptr), snapshot->apu_size);
    apu_output_save(snapshot->audio_output, snapshot->audio_output_size);
    fds_media_snapshot(snapshot->disk_media);
    if (snapshot->disk_loader_size)
        std::memcpy(snapshot->disk_loader, disk_loader_record(), snapshot->disk_loader_size);
    if (snapshot->cart_sound_size) hw_cart_sound_snapshot(snapshot->cart_sound);
    if (snapshot->ramview_validity_size) cyc_ramview_validity_get(snapshot->ramview_validity);

    snapshot->ramview_stats = cyc_ramview_stats;
    snapshot->code_dirty = cyc_ram_code_dirty;
    snapshot->frame_done = hw_frame_done;
    snapshot->observe_hit = hw_observe_hit;
    snapshot->frame_end_hit = hw_frame_end_hit;
    snapshot->dma_stalls = hw_dma_stalls;
}

} // namespace

CycSnapshot* cyc_snapshot_new() {
    // Zeroed memory makes every buffer pointer null until it is allocated.
    auto* snapshot = static_cast<CycSnapshot*>(std::calloc(1, sizeof(CycSnapshot)));
    if (!snapshot) return nullptr;
    // All sizes are measured from the machine as it is now and reused by each later take and
    // restore. The buffers themselves hold nothing meaningful until the first take.
    snapshot->chr_ram_size = hw_cart.chr_ram_size;
    apu_state_ptr(&snapshot->apu_size);
    snapshot->audio_output_size = apu_output_save(nullptr, 0);
    snapshot->disk_media_size = fds_media_snapshot_size();
    fds_hle_state_ptr(&snapshot->disk_loader_size);
    snapshot->cart_sound_size = hw_cart_sound_snapshot_size();
    snapshot->ramview_validity_size = cyc_ramview_validity_size();

    snapshot->cart = new_buffer(sizeof(HwCart));
    snapshot->chr_ram = new_buffer(snapshot->chr_ram_size);
    snapshot->apu = new_buffer(snapshot->apu_size);
    snapshot->audio_output = new_buffer(snapshot->audio_output_size);
    snapshot->disk_media = new_buffer(snapshot->disk_media_size);
    snapshot->disk_loader = new_buffer(snapshot->disk_loader_size);
    snapshot->cart_sound = new_buffer(snapshot->cart_sound_size);
    snapshot->ramview_validity = new_buffer(snapshot->ramview_validity_size);
    const uint8_t* const buffers[] = {
        snapshot->cart,       snapshot->chr_ram,     snapshot->apu,        snapshot->audio_output,
        snapshot->disk_media, snapshot->disk_loader, snapshot->cart_sound, snapshot->ramview_validity};
    // One check covers all eight allocations; `cyc_snapshot_free` copes with a partly filled set
    // because `free` accepts null.
    if (std::ranges::find(buffers, nullptr) != std::end(buffers)) {
        cyc_snapshot_free(snapshot);
        return nullptr;
    }
    return snapshot;
}

void cyc_snapshot_free(CycSnapshot* snapshot) {
    if (!snapshot) return;
    for (uint8_t* buffer :
         {snapshot->cart, snapshot->chr_ram, snapshot->apu, snapshot->audio_output, snapshot->disk_media,
          snapshot->disk_loader, snapshot->cart_sound, snapshot->ramview_validity})
        std::free(buffer);
    std::free(snapshot);
}

void cyc_snapshot_take(CycSnapshot* snapshot) {
    snapshot_take(snapshot, false);
}

// Copies less for small cartridges, at a price: after a restore, work RAM beyond the held bytes is
// whatever the machine had at that moment.
void cyc_snapshot_take_isolated(CycSnapshot* snapshot) {
    snapshot_take(snapshot, true);
}

void cyc_snapshot_restore(const CycSnapshot* snapshot) {
    // Paired with `hr_clock_resume` at the end; a return added in between would skip it.
    hr_clock_cut();
    hw_native_drop();
    std::memcpy(&cpu, &snapshot->cpu, sizeof cpu);
    hw = snapshot->hw;
    hw_extra_timing = snapshot->extra_timing;
    hw_zapper = snapshot->zapper;
    hw_region_timing = snapshot->region;

    // The form is chosen by what the take recorded, not by the cartridge now in the slot, because
    // the buffer has valid bytes only for that form.
    if (snapshot->cart_ram_held == kWholeCart) {
        std::memcpy(live_cart_mut(), snapshot->cart, sizeof(HwCart));
    } else {
        // Work RAM beyond the copy keeps what it holds now.
        std::memcpy(live_cart_mut(), snapshot->cart, kCartHead);
        std::memcpy(hw_cart.wram, snapshot->cart + kCartHead, snapshot->cart_ram_held);
        std::memcpy(live_cart_mut() + kCartTailAt, snapshot->cart + kCartTailAt, kCartTail);
    }
    // Must follow the cartridge record: the offset and size used here are read from the `hw_cart`
    // just restored.
    if (snapshot->chr_ram_size)
        std::memcpy(hw_cart_chr_data + hw_cart.chr_ram_offset, snapshot->chr_ram, chr_ram_span(snapshot));
    // Called once the record and the CHR RAM are both back, so it sees the complete cartridge
    // state.
    hw_cart_state_reloaded();

    ppu = snapshot->ppu;
    hw_ppu_raster = snapshot->raster;
    std::memcpy(apu_state_ptr(nullptr), snapshot->apu, snapshot->apu_size);
    apu_output_load(snapshot->audio_output, snapshot->audio_output_size, true);
    fds_media_restore(snapshot->disk_media);
    if (snapshot->disk_loader_size)
        std::memcpy(disk_loader_record(), snapshot->disk_loader, snapshot->disk_loader_size);
    if (snapshot->cart_sound_size) hw_cart_sound_restore(snapshot->cart_sound);
    if (snapshot->ramview_validity_size) cyc_ramview_validity_set(snapshot->ramview_validity);

    cyc_ramview_stats = snapshot->ramview_stats;
    cyc_ram_code_dirty = snapshot->code_dirty;
    hw_frame_done = snapshot->frame_done;
    hw_observe_hit = snapshot->observe_hit;
    hw_frame_end_hit = snapshot->frame_end_hit;
    hw_dma_stalls = snapshot->dma_stalls;

    // Comes after all the copies, so it works from restored values throughout.
    ppu_state_reloaded();
    hr_clock_resume();
}

// Points into the snapshot itself: the next take changes the bytes and freeing the snapshot ends
// them.
const uint8_t* cyc_snapshot_cpu_ram(const CycSnapshot* snapshot) {
    return snapshot->hw.ram;
}

const uint8_t* cyc_snapshot_cart_ram(const CycSnapshot* snapshot, size_t* length) {
    uint16_t mapper;
    uint32_t wram_size;
    // Reads the fields from the saved bytes, not from the live cartridge. Both copy forms keep
    // them at their `HwCart` offsets, and `memcpy` avoids an unaligned or wrongly typed access.
    std::memcpy(&mapper, snapshot->cart + offsetof(HwCart, mapper), sizeof mapper);
    std::memcpy(&wram_size, snapshot->cart + offsetof(HwCart, wram_size), sizeof wram_size);
    const bool wram_present = snapshot->cart[offsetof(HwCart, wram_present)] != 0;
    // The disk system's RAM is reported without asking the present flag. In both branches the held
    // count caps the length, so the gap left by a short copy is not exposed.
    if (mapper == kMapperDiskSystem)
        *length = std::min<uint64_t>(kDiskRamAdapterRam, snapshot->cart_ram_held);
    else
        *length = wram_present ? std::min<uint64_t>(wram_size, snapshot->cart_ram_held) : 0;
    // Not null even when the length is 0, so callers must go by `length`.
    return snapshot->cart + kCartHead;
}
