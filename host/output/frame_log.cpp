// The frame log's header and records. Every number is little-endian and nothing is aligned.
#include "host/output/frame_log.h"

#include <vector>

#include "hardware/cyc_machine.h"
#include "hardware/hw_timing.h"
#include "host/game/cyc_fds.h"
#include "host/output/byte_writer.h"

namespace {

// Writes a header once and then one record per frame. A record holds the frame and cycle count,
// six sizes, the palette and OAM, and then the sized blocks. It is gathered in a ByteWriter and
// written in one go.
constexpr uint32_t kVersion = 2;

// The span only borrows the memory that locate points to; nothing is copied until the record is
// built.
std::span<const uint8_t> memory(uint8_t* (*locate)(size_t* size)) {
    size_t size = 0;
    const uint8_t* bytes = locate(&size);
    return {bytes, size};
}

std::vector<uint8_t> disk_audio_state() {
    // The first call passes no buffer and only yields the size; the second fills the vector.
    std::vector<uint8_t> state(cyc_fds_audio_state(nullptr, 0));
    cyc_fds_audio_state(state.data(), state.size());
    return state;
}

} // namespace

void write_frame_log_header(FILE* file) {
    ByteWriter().text("CYCFRAME").le(kVersion).write_to(file);
}

void write_frame_log(FILE* file, int32_t frame) {
    const std::span<const uint8_t> memories[] = {
        {cyc_cpu_ram(), kCycCpuRamSize},
        memory(cyc_ppu_ciram),
        memory(cyc_cart_ram),
        memory(cyc_chr_ram),
    };
    const std::span picture(cyc_frame_index(), kScreenPixels);
    const std::vector<uint8_t> disk_audio = disk_audio_state();

    ByteWriter record;
    record.le<uint32_t>(frame).le(cyc_cycle_count());
    for (const std::span<const uint8_t> bytes : memories)
        record.le<uint32_t>(bytes.size());
    // The sizes must stay in the order in which the blocks follow below.
    record.le<uint32_t>(picture.size_bytes()).le<uint32_t>(disk_audio.size());

    record.bytes({cyc_ppu_palette(), kCycPaletteSize}).bytes({cyc_ppu_oam(), kCycOamSize});
    for (const std::span<const uint8_t> bytes : memories)
        record.bytes(bytes);
    // Goes value by value to keep the file little-endian on any host.
    for (const uint16_t colour_index : picture)
        record.le(colour_index);
    record.bytes(disk_audio).write_to(file);
}
