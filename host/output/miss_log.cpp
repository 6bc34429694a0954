// Reads the three generations of miss-log lines and writes the newest.
#include "host/output/miss_log.h"

#include <algorithm>
#include <bit>
#include <filesystem>
#include <optional>
#include <span>

#include "host/base/script_text.h"
#include "native/cyc_run.h"
#include "native/game_cyc.h"
#include "util/atomic_file.h"
#include "util/text.h"

namespace {

// Every 4 KB bank has a counter for each address of $8000-$FFFF, since it may be mapped into any slot.
constexpr uint32_t kCountersPerBank = kCpuAddressCount - kMissFirstAddress;

// What one line of a log says. The bank and address are raw input until merge_line has checked
// them.
struct Miss {
    uint32_t bank; // 4 KB
    uint32_t address;
    uint32_t count; // 0: the line gave none
};

bool is_prg_address(uint32_t address) {
    return address >= kMissFirstAddress && address < kCpuAddressCount;
}

std::optional<Miss> parse_miss(const char* line, uint32_t bank_count) {
    Miss miss{};
    // The newest form is tried first. The count may be missing, so two fields are enough and count
    // stays 0. Lines that begin with '#' fit none of the forms and are dropped.
    if (std::sscanf(line, "4k:%x:%x %u", &miss.bank, &miss.address, &miss.count) >= 2) return miss;

    uint32_t bank_8k = 0;
    if (std::sscanf(line, "%x:%x %u", &bank_8k, &miss.address, &miss.count) >= 2) {
        // Rounds up for an odd number of 4 KB banks: 5 banks allow 8 KB banks 0 to 2. With no
        // banks it refuses everything, before the modulo below could divide by zero.
        if (bank_8k >= (bank_count + 1) / 2) return std::nullopt;
        // The address picks the half: 3:B010 lies in an odd 4 KB slot and becomes bank 7. With 5
        // banks, the upper half of bank 2 would be 5 and wraps to 0.
        miss.bank = (bank_8k * 2 + miss.address / kMissBankSize % 2) % bank_count;
        return miss;
    }

    // This form names no bank, so the bank comes from decoding the counter index of the address.
    // The range is checked first because only PRG addresses have counters.
    if (std::sscanf(line, "%x %u", &miss.address, &miss.count) >= 1 && is_prg_address(miss.address)) {
        uint16_t address;
        cyc_run_miss_decode(cyc_run_miss_index(miss.address), &miss.bank, &address);
        return miss;
    }
    return std::nullopt;
}

// Fails for what must not be replaced: a log that cannot be read, or a device such as /dev/null.
std::optional<std::vector<std::string>> earlier_lines(const char* path) {
    std::error_code error;
    const std::filesystem::file_type type = std::filesystem::status(path, error).type();
    // A missing file is no failure; it simply adds no earlier lines.
    if (type == std::filesystem::file_type::not_found) return std::vector<std::string>();
    return type == std::filesystem::file_type::regular ? script_read_lines(path) : std::nullopt;
}

uint32_t count_nonzero(const std::vector<uint32_t>& counters) {
    return counters.size() - std::ranges::count(counters, 0u);
}

unsigned count_bits(std::span<const uint8_t> bytes) {
    unsigned bits = 0;
    for (const uint8_t byte : bytes)
        bits += std::popcount(byte);
    return bits;
}

} // namespace

MissLog::MissLog()
    : rom_counts_(cyc_run_miss_slots()), ram_counts_(kCpuAddressCount),
      ram_opcodes_(kCpuAddressCount * kOpcodeSetBytes) {
    // The running code counts straight into these vectors, so they must not be resized while the
    // log lives. The pointers are global, so only one log can collect at a time.
    cyc_run_miss = rom_counts_.data();
    cyc_run_ram_miss = ram_counts_.data();
    cyc_run_ram_opcodes = ram_opcodes_.data();
}

MissLog::~MissLog() {
    // Withdrawn before the vectors are freed, or the pointers would be left dangling.
    cyc_run_miss = nullptr;
    cyc_run_ram_miss = nullptr;
    cyc_run_ram_opcodes = nullptr;
}

uint32_t MissLog::rom_addresses() const {
    return count_nonzero(rom_counts_);
}

bool MissLog::merge_into(const char* path) {
    // Read before anything is written, since the same path is replaced at the end. If it fails,
    // the file stays as it is.
    const std::optional<std::vector<std::string>> earlier = earlier_lines(path);
    if (!earlier) return false;
    // The file's counts are added to the live counters, so a second call with the same path would
    // add them again.
    for (const std::string& line : *earlier)
        merge_line(line);

    const std::string text = rom_lines() + ram_lines();
    return zorvat_atomic_file_store(path, text.data(), text.size());
}

void MissLog::merge_line(const std::string& line) {
    const uint32_t bank_count = rom_counts_.size() / kCountersPerBank;
    const std::optional<Miss> miss = parse_miss(line.c_str(), bank_count);
    // Lines that cannot be used are passed over without failing the merge; this check also keeps
    // the index below inside the vector.
    if (!miss || !is_prg_address(miss->address) || miss->bank >= bank_count) return;

    // Bank 2 at $8010 gives 2 * 32768 + 16 = 65552. The layout must agree with
    // cyc_run_miss_decode, which rom_lines uses to turn an index back.
    uint32_t& counter = rom_counts_[miss->bank * kCountersPerBank + (miss->address - kMissFirstAddress)];
    // A line without a count adds 1. The sum stops at UINT32_MAX instead of wrapping round to a
    // small number.
    counter += std::min(std::max(miss->count, 1u), UINT32_MAX - counter);
}

std::string MissLog::rom_lines() const {
    std::string text =
        text_format("# ROM instruction starts executed by the interpreter: PRG bank, address, count.\n"
                    "# Written by %s --miss-log (merged across runs).\n",
                    cyc_native_program_name ? cyc_native_program_name : "cyc_interp");
    for (uint32_t index = 0; index < rom_counts_.size(); ++index) {
        if (rom_counts_[index] == 0) continue;
        uint32_t bank;
        uint16_t address;
        cyc_run_miss_decode(index, &bank, &address);
        // Must stay in the form parse_miss tries first, so that the next run can read it back.
        text += text_format("4k:%02X:%04X %u\n", bank, address, rom_counts_[index]);
    }
    return text;
}

// Each line starts with '#', so a later merge ignores it and the RAM figures cover this run alone.
std::string MissLog::ram_lines() const {
    const uint32_t addresses = count_nonzero(ram_counts_);
    if (addresses == 0) return "";

    std::string text = text_format("#\n"
                                   "# %u RAM addresses also started an instruction this run (not seedable).\n"
                                   "# 'opcodes' is how many distinct opcode bytes ever began an instruction\n"
                                   "# there; 1 means only operands change at that address.\n"
                                   "# address count opcodes\n",
                                   addresses);
    uint32_t with_several = 0;
    for (uint32_t address = 0; address < ram_counts_.size(); ++address) {
        if (ram_counts_[address] == 0) continue;
        // Each address has its own set of kOpcodeSetBytes bytes with a bit per opcode seen, so the
        // set bits are the distinct opcodes.
        const unsigned opcodes = count_bits({&ram_opcodes_[address * kOpcodeSetBytes], kOpcodeSetBytes});
        if (opcodes > 1) ++with_several;
        text += text_format("# %04X %u %u\n", address, ram_counts_[address], opcodes);
    }
    return text + text_format("# %u addresses with one opcode, %u with several\n", addresses - with_several,
                              with_several);
}
