// Idle-loop waits: a loop that polls a RAM byte until the NMI handler changes it is run as whole iterations
// charged to a native interval, for as long as nothing could observe the machine.
#include "native/cyc_native_wait.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "hardware/cpu6502.h"
#include "hardware/cpu6502/cycles.h"
#include "hardware/hr_profiler.h"
#include "hardware/hw_native.h"
#include "mods/cyc_hooks.h"
#include "native/cyc_trace.h"

namespace {

enum WaitKind : int { kWaitJump = 0, kWaitPoll = 1, kWaitCopy = 2, kWaitKinds = 3 };

enum Decline : int {
    kSessionPolicy,
    kPcBounds,
    kIntervalsDisabled,
    kIsolated,
    kTrace,
    kRamReadPolicy,
    kPrgModified, // reported, never counted
    kInterruptPending,
    kExiting,
    kMmc1ChrSplit,
    kHookSite,
    kDeclineCount,
};

constexpr const char* kKindNames[kWaitKinds] = {"jump", "poll", "copy"};
constexpr const char* kDeclineNames[kDeclineCount] = {
    "session_policy", "pc_bounds",       "intervals_disabled", "isolated",
    "trace",          "ram_read_policy", "prg_modified",       "interrupt_pending",
    "exiting",        "mmc1_chr_split",  "hook_site"};

constexpr uint8_t kOpLdaZp = 0xA5;
constexpr uint8_t kOpBpl = 0x10;
constexpr uint8_t kOpBeq = 0xF0;
constexpr uint8_t kOpBne = 0xD0;
constexpr uint8_t kOpTay = 0xA8;
constexpr uint8_t kOpJmp = 0x4C;
constexpr uint8_t kBackToPc = 0xFC; // the branch offset of a loop of two instructions
constexpr uint8_t kOverTheJump = 0x03;

constexpr uint16_t kLastLowByte[kWaitKinds] = {253, 251, 247};
constexpr uint32_t kIterationCycles[kWaitKinds] = {3, 6, 10};

uint64_t wait_attempts[kWaitKinds];
uint64_t wait_entries[kWaitKinds];
uint64_t wait_declines[kWaitKinds][kDeclineCount];
uint64_t wait_spans, wait_iterations, wait_cycles;

void wait_report() {
    if (!std::getenv("NESZORVAT_WAIT_REPORT")) return;
    std::fprintf(stderr,
                 "native_wait: cycles=%" PRIu64 " iterations=%" PRIu64 " spans=%" PRIu64
                 " jump_attempts=%" PRIu64 " poll_attempts=%" PRIu64 " copy_attempts=%" PRIu64
                 " jump_entries=%" PRIu64 " poll_entries=%" PRIu64 " copy_entries=%" PRIu64 "\n",
                 wait_cycles, wait_iterations, wait_spans, wait_attempts[kWaitJump], wait_attempts[kWaitPoll],
                 wait_attempts[kWaitCopy], wait_entries[kWaitJump], wait_entries[kWaitPoll],
                 wait_entries[kWaitCopy]);
}

bool hook_at_any(uint16_t pc, std::initializer_list<uint16_t> offsets) {
    if (!cyc_hooks_armed) return false;
    for (const uint16_t offset : offsets)
        if (cyc_hooks_due(pc + offset)) return true;
    return false;
}

// The checks on entry. `exiting` says the loop would leave at once; `hook_offsets` are its instruction
// starts.
bool admitted(WaitKind kind, uint16_t pc, bool exiting, std::initializer_list<uint16_t> hook_offsets) {
    static const bool registered = std::atexit(wait_report) == 0;
    (void)registered;
    ++wait_attempts[kind];
    const bool reads_ram = kind != kWaitJump;
    Decline decline = kDeclineCount;
    if (!native_wait_active)
        decline = kSessionPolicy;
    else if (pc < 0x8000 || (pc & 0xFF) > kLastLowByte[kind])
        decline = kPcBounds;
    else if (!hw_native_interval.enabled)
        decline = kIntervalsDisabled;
    else if (hw_isolated)
        decline = kIsolated;
    else if (cyc_trace_enabled)
        decline = kTrace;
    else if (reads_ram && cyc_cpu_ram_read_policy)
        decline = kRamReadPolicy;
    else if (cpu_interrupt_pending())
        decline = kInterruptPending;
    else if (reads_ram && exiting)
        decline = kExiting;
    else if (reads_ram && hw_native_mmc1_chr_split())
        decline = kMmc1ChrSplit;
    else if (reads_ram && hook_at_any(pc, hook_offsets))
        decline = kHookSite;
    if (decline != kDeclineCount) {
        ++wait_declines[kind][decline];
        return false;
    }
    ++wait_entries[kind];
    return true;
}

// Charges `n` whole iterations to the interval; the next flush runs them as one batch.
void skip(WaitKind kind, uint32_t n, uint16_t last_address, uint8_t last_value) {
    HwNativeInterval& interval = hw_native_interval;
    interval.consumed = uint16_t(n * kIterationCycles[kind]);
    interval.fetches = 0;
    interval.last_addr = last_address;
    interval.last_value = last_value;
    interval.last_type = kNativeRead;
    interval.last_driven = 1;
    ++wait_spans;
    wait_iterations += n;
    wait_cycles += n * kIterationCycles[kind];
}

void set_nz(uint8_t value) {
    cpu.z = value == 0;
    cpu.n = value >> 7;
}

// An opcode fetch of the loop; true when the interrupt it found has been entered.
bool fetch(uint16_t address, uint8_t opcode) {
    if (hr_pc_active) hr_fetch_pc(address);
    if (!cpu_fetch_rom(address, opcode)) return false;
    cpu.pc = address;
    cpu_interrupt(false);
    return true;
}

uint8_t read_zero_page(uint8_t zp) {
    const uint8_t value = cpu_read(zp, kCycleFinal);
    cpu.a = value;
    set_nz(value);
    return value;
}

// The poll shapes: LDA zp, then a branch back to pc while `stays` holds.
uint8_t poll_wait(uint16_t pc, uint8_t zp, uint8_t next, uint8_t branch, bool (*stays)(uint8_t)) {
    for (;;) {
        hw_native_flush();
        cpu.pc = pc;
        if (hw_frame_done) return 1;
        if (cpu_interrupt_pending()) return 1;

        if (const uint32_t n = hw_native_interval_limit() / kIterationCycles[kWaitPoll]; n > 0) {
            set_nz(cpu.a = hw.ram[zp]);
            skip(kWaitPoll, n, pc + 4, next);
            continue;
        }

        if (fetch(pc, kOpLdaZp)) return 1;
        cpu_read_rom(pc + 1, zp, kCyclePlain);
        const uint8_t value = read_zero_page(zp);
        cpu.pc = pc + 2;
        if (hw_frame_done || cpu_interrupt_pending()) return 1;
        if (fetch(pc + 2, branch)) return 1;
        if (!stays(value)) {
            cpu_read_rom(pc + 3, kBackToPc, kCycleFinal);
            cpu.pc = pc + 4;
            return 1;
        }
        cpu_read_rom(pc + 3, kBackToPc, kCyclePoll);
        cpu_read_rom(pc + 4, next, kCycleLast);
    }
}

} // namespace

uint8_t native_wait_active = 1;

uint8_t cpu_native_wait_poll(uint16_t pc, uint8_t zp, uint8_t next) {
    if (!admitted(kWaitPoll, pc, hw.ram[zp] & 0x80, {0, 2})) return 0;
    return poll_wait(pc, zp, next, kOpBpl, [](uint8_t value) { return !(value & 0x80); });
}

uint8_t cpu_native_wait_zero_poll(uint16_t pc, uint8_t zp, uint8_t next) {
    if (!admitted(kWaitPoll, pc, hw.ram[zp] != 0, {0, 2})) return 0;
    return poll_wait(pc, zp, next, kOpBeq, [](uint8_t value) { return value == 0; });
}

uint8_t cpu_native_wait_jump(uint16_t pc, uint8_t high) {
    if (!admitted(kWaitJump, pc, false, {})) return 0;
    for (;;) {
        hw_native_flush();
        if (hw_frame_done || cpu_interrupt_pending()) return 1;
        const uint32_t n = hw_native_interval_limit() / kIterationCycles[kWaitJump];
        if (n == 0) return 0;
        skip(kWaitJump, n, pc + 2, high);
    }
}

uint8_t cpu_native_wait_copy_poll(uint16_t pc, uint8_t zp) {
    if (!admitted(kWaitCopy, pc, hw.ram[zp] != 0, {0, 1, 3, 5})) return 0;
    const uint8_t high = pc >> 8;
    for (;;) {
        hw_native_flush();
        cpu.pc = pc;
        if (hw_frame_done) return 1;
        if (cpu_interrupt_pending()) return 1;

        if (const uint32_t n = hw_native_interval_limit() / kIterationCycles[kWaitCopy]; n > 0) {
            cpu.y = n >= 2 ? 0 : cpu.a;
            set_nz(cpu.a = 0);
            skip(kWaitCopy, n, pc + 7, high);
            continue;
        }

        // TAY
        if (fetch(pc, kOpTay)) return 1;
        cpu_read_rom(pc + 1, kOpLdaZp, kCycleFinal);
        cpu.y = cpu.a;
        set_nz(cpu.y);
        cpu.pc = pc + 1;
        if (hw_frame_done || cpu_interrupt_pending()) return 1;
        // LDA zp
        if (fetch(pc + 1, kOpLdaZp)) return 1;
        cpu_read_rom(pc + 2, zp, kCyclePlain);
        const uint8_t value = read_zero_page(zp);
        cpu.pc = pc + 3;
        if (hw_frame_done || cpu_interrupt_pending()) return 1;
        // BNE over the jump
        if (fetch(pc + 3, kOpBne)) return 1;
        if (value != 0) {
            cpu_read_rom(pc + 4, kOverTheJump, kCyclePoll);
            cpu_read_rom(pc + 5, kOpJmp, kCycleLast);
            cpu.pc = pc + 8;
            return 1;
        }
        cpu_read_rom(pc + 4, kOverTheJump, kCycleFinal);
        cpu.pc = pc + 5;
        if (hw_frame_done || cpu_interrupt_pending()) return 1;
        // JMP pc
        if (fetch(pc + 5, kOpJmp)) return 1;
        cpu_read_rom(pc + 6, pc & 0xFF, kCyclePlain);
        cpu_read_rom(pc + 7, high, kCycleFinal);
    }
}

uint8_t cyc_native_wait_available() {
    return 1;
}

uint8_t cyc_native_wait_select(uint8_t on) {
    hw_native_flush();
    native_wait_active = on;
    return 1;
}

void cyc_native_wait_stats(CycNativeWaitStats* stats) {
    *stats = {.built = true,
              .active = native_wait_active != 0,
              .cycles = wait_cycles,
              .iterations = wait_iterations,
              .spans = wait_spans};
    for (int kind = 0; kind < kWaitKinds; ++kind) {
        stats->attempts += wait_attempts[kind];
        stats->entries += wait_entries[kind];
    }
}

void hr_wait_print(void (*print)(const char* format, ...)) {
    CycNativeWaitStats stats;
    cyc_native_wait_stats(&stats);
    print("HR_wait built=1 active=%u cycles=%" PRIu64 " iterations=%" PRIu64 " spans=%" PRIu64 "\n",
          unsigned(stats.active), stats.cycles, stats.iterations, stats.spans);
    for (int kind = 0; kind < kWaitKinds; ++kind) {
        print("HR_wait_%s attempts=%" PRIu64 " entries=%" PRIu64, kKindNames[kind], wait_attempts[kind],
              wait_entries[kind]);
        for (int decline = 0; decline < kDeclineCount; ++decline)
            if (wait_declines[kind][decline] != 0)
                print(" decline_%s=%" PRIu64, kDeclineNames[decline], wait_declines[kind][decline]);
        print("\n");
    }
}

uint64_t cyc_native_wait_declines(int kind, int decline) {
    return wait_declines[kind][decline];
}
