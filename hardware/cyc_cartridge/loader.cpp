// Checks an image and puts it into the slot. Nothing changes until every step that can fail has passed.
#include <algorithm>
#include <bit>
#include <memory>
#include <string>

#include "hardware/cyc_cartridge/loading.h"
#include "hardware/cyc_mod_slots.h"
#include "hardware/hw_mapper.h"
#include "hardware/hw_native.h"
#include "util/fnv1a.h"
#include "util/text.h"

namespace {

using Buffer = std::unique_ptr<uint8_t[]>;

// A NES 2.0 nibble can ask for up to 2 MiB, so the size has to be capped before anything is
// allocated.
constexpr uint32_t kMaxChrRamSize = 1024 * kKilobyte;
constexpr uint32_t kSmallestBuffer = 4 * kKilobyte;

// What `hw_cart` points to.
Buffer prg_buffer, chr_buffer;

std::string load_error;

// Holds the hash of the current program while `prg_hash_valid` is set; `start_new_program` clears
// that flag.
uint32_t prg_hash_cached;
bool prg_hash_valid;

// Empty when the console can run this cartridge.
std::string reason_to_refuse(const HwCartHeader& header) {
    if (!hw_cart_supports(header.mapper)) return text_format("mapper %u is not supported", header.mapper);
    if (header.console_type) return "VS System, PlayChoice and other console types are not supported";
    if (header.timing == kTimingDendy) return "Dendy timing is not supported";
    // The two caps are needed besides `header_fits_board`, which checks no RAM size for boards it
    // does not list.
    if (header.work_ram_total() > kMaxWorkRamSize) return "the header asks for more than 128 KB of work RAM";
    if (header.chr_ram_total() > kMaxChrRamSize) return "the header asks for more than 1 MiB of CHR RAM";

    const std::string board =
        text_format("mapper %u (%s)", header.mapper, hw_cart_mapper_name(header.mapper));
    if (!header_fits_board(header)) return board + " does not exist with this submapper, memory or mirroring";
    if (!hw_cart_board_built(header.mapper)) return board + " is not available in this build";
    return {};
}

// A power of two lets every board wrap its bank numbers with a mask.
uint32_t padded_size(uint32_t size) {
    // 40 KB becomes 64 KB, and a size of 0 becomes 4 KB.
    return std::bit_ceil(std::max(size, kSmallestBuffer));
}

// `contents` followed by zeros; null when memory has run out.
Buffer make_buffer(std::span<const uint8_t> contents, size_t size) {
    // The parentheses after the array zero it, which supplies the padding. `size` must be at least
    // that of `contents`.
    Buffer buffer(new (std::nothrow) uint8_t[size]());
    if (buffer) std::ranges::copy(contents, buffer.get());
    return buffer;
}

// On a board with both kinds this is the ROM alone; `install_cartridge` adds the room for the RAM.
uint32_t chr_size_of(const HwCartHeader& header) {
    return header.chr_rom_size ? header.chr_rom_size : header.chr_ram_total();
}

void describe_memories(const HwCartHeader& header) {
    // The previous buffers are gone by now, so both data pointers must be set again before
    // anything reads the cartridge.
    hw_cart_prg_data = prg_buffer.get();
    hw_cart.prg_size = header.prg_rom_size;
    // Banks count the padding, while `prg_size` does not: a 40 KB program has 16 banks of 4 KB,
    // the last six filled with zeros.
    hw_cart.prg_banks = padded_size(hw_cart.prg_size) / kPrgSlotSize;
    hw_cart_chr_data = chr_buffer.get();
    hw_cart.chr_size = chr_size_of(header);
    hw_cart.chr_banks = padded_size(hw_cart.chr_size) / kChrSlotSize;
    hw_cart.chr_is_ram = header.chr_rom_size == 0;
    // Must agree with the allocation in `install_cartridge`. With 64 KB of CHR ROM and 8 KB of
    // RAM, the buffer is 72 KB and the RAM starts at 64 KB.
    hw_cart.chr_ram_offset = has_chr_rom_and_ram(header.mapper) ? padded_size(hw_cart.chr_size) : 0;
    hw_cart.chr_ram_size = header.chr_ram_total();
    hw_cart.wram_size = header.work_ram_total();
}

// Battery memory as it leaves the factory, until the host imports a save.
void erase_bandai_memories(const HwCartHeader& header) {
    constexpr uint8_t kErased = 0xFF;
    // The contents are filled on every board, but only the cases below give an EEPROM a size.
    // Elsewhere it stays 0 and the save code sees an empty memory.
    for (HwEeprom& eeprom : hw_cart.eeprom)
        std::ranges::fill(eeprom.data, kErased);
    switch (header.mapper) {
    case kMapperBandaiFcg:
    case kMapperBandai24c01: hw_cart.eeprom[0].size = header.prg_nvram_size; break;
    case kMapperDatach:
        // The reader's EEPROM is there whatever the header says, so it takes its full size. The
        // cartridge's own may be absent, with size 0.
        hw_cart.eeprom[0].size = sizeof hw_cart.eeprom[0].data;
        hw_cart.eeprom[1].size = header.prg_nvram_size;
        break;
    case kMapperBandaiJump2: std::fill_n(hw_cart.wram, kWorkRamPageSize, kErased); break;
    }
}

// Forgets what mods did to the previous program and whatever was derived from it.
void start_new_program(std::span<const uint8_t> prg) {
    hw_prg_modified = hw_prg_data_modified = prg_guard_untracked = prg_hash_valid = false;
    hw_rom_reads_live = cyc_mod_rom_read_overrides != nullptr;
    // At its highest value the counter stops and a flag is raised, so it does not wrap round to
    // numbers already used.
    if (hw_prg_guard_epoch == UINT64_MAX)
        prg_guard_exhausted = true;
    else
        ++hw_prg_guard_epoch;
    // Keeps a copy of the PRG ROM without padding, separate from the buffer the console uses.
    // Running out of memory here does not fail the load; the length is then 0.
    prg_guard_reference = make_buffer(prg, prg.size());
    prg_guard_reference_len = prg_guard_reference ? prg.size() : 0;
}

std::string load(std::span<const uint8_t> image) {
    NesCartDescription description;
    // `description` has a value only when no fault is returned, so this must come first.
    if (const char* fault = describe_image(image, &description)) return fault;
    if (std::string reason = reason_to_refuse(description.header); !reason.empty()) return reason;
    // Done before the installation because it can fail, and the old cartridge must then still be
    // in the slot.
    if (!hw_cart_sound_prepare(description.header.mapper)) return "unable to allocate the VRC7 sound core";
    if (!install_cartridge(description, image)) return "there is not enough memory for the image";
    return {};
}

} // namespace

bool install_cartridge(const NesCartDescription& description, std::span<const uint8_t> image) {
    const HwCartHeader& header = description.header;
    const auto prg_rom = image.subspan(description.data_offset, header.prg_rom_size);
    const auto chr_rom = image.subspan(description.data_offset + header.prg_rom_size, header.chr_rom_size);
    const uint32_t ram_after_chr_rom = has_chr_rom_and_ram(header.mapper) ? header.chr_ram_total() : 0;
    // Both buffers are complete before the old ones are released. If either allocation fails, the
    // other is freed on return and the slot keeps its cartridge.
    Buffer prg = make_buffer(prg_rom, padded_size(header.prg_rom_size));
    Buffer chr = make_buffer(chr_rom, padded_size(chr_size_of(header)) + ram_after_chr_rom);
    if (!prg || !chr) return false;

    prg_buffer = std::move(prg);
    chr_buffer = std::move(chr);
    // Clears work RAM, EEPROMs and the last barcode along with the rest, so the steps that fill
    // these memories must follow it.
    hw_cart = {};
    hw_cart.header = header;
    hw_cart.data_offset = description.data_offset;
    hw_cart.mapper = header.mapper;
    describe_memories(header);
    erase_bandai_memories(header);
    start_new_program(prg_rom);
    // Comes last, when the header, the memories and the state of the new program are all in place.
    hw_cart_power_on();
    return true;
}

// An empty message stands for success, so a successful load also clears the error of an earlier
// one.
bool cyc_load_ines(const uint8_t* data, size_t size) {
    load_error = load({data, size});
    return load_error.empty();
}

// Leaves the cartridge in the slot as it is and changes nothing but the message.
bool cyc_load_fds(const uint8_t*, size_t) {
    load_error = "this build has no disk system";
    return false;
}

// The pointer refers to the stored message, so it should not be kept across another load.
const char* cyc_load_error() {
    return load_error.c_str();
}

uint32_t cyc_prg_hash() {
    // Covers the program without its padding, so the zeros added to reach a power of two do not
    // affect the hash.
    const std::span prg(hw_cart_prg_data, hw_cart.prg_size);
    // A mod may patch the image again at any time without telling us.
    if (hw_prg_modified || hw_prg_data_modified) return fnv1a32(prg);
    // Computed on the first request after a load and reused until the next program starts.
    if (!prg_hash_valid) prg_hash_cached = fnv1a32(prg);
    prg_hash_valid = true;
    return prg_hash_cached;
}
