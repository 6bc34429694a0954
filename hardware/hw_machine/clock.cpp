// The master clock: cuts every CPU cycle into ticks and runs the PPU, the APU, the board, the interrupt
// inputs and DMA at theirs.
#include <array>
#include <utility>

#include "hardware/cpu6502/cycles.h"
#include "hardware/cyc_machine.h"
#include "hardware/hr_profiler.h"
#include "hardware/hw_apu.h"
#include "hardware/hw_apu/irq_sample.h"
#include "hardware/hw_machine.h"
#include "hardware/hw_machine/early_inputs.h"
#include "hardware/hw_machine/plain_read.h"
#include "hardware/hw_mapper.h"
#include "hardware/hw_native.h"
#include "hardware/hw_ppu.h"
#include "native/cyc_trace_probe.h"

namespace {

constexpr uint32_t kAccessTypeMask = 3;
constexpr uint32_t kAccessTypeFetch = 3;
constexpr uint32_t kAccessReads = 1; // set in both the read and the fetch type

// The picture-native renderer runs behind the CPU until something could observe it.
void service_native_ppu(uint64_t time) {
    if (ppu_native_on && time >= ppu_native_deadline) ppu_native_service(time);
}

// Asked anew at every tick: a dot may hand over to the picture-native renderer in mid-cycle.
[[gnu::always_inline]] inline void step_ppu(int dot_tick) {
    if (dot_tick == 0 && !ppu_native_on) ppu_dot();
    if (dot_tick == kHalfDotTicks && !ppu_native_on) ppu_half_dot();
}

void step_apu() {
    if (hw_extra_timing.active) return;
    if (apu_operation_active)
        ++apu_operation_pending;
    else
        apu_cycle();
}

void clock_board_late() {
    if (hw_cart.clock_late) hw_cart_cpu_clock_late();
}

// The schedule: what tick `tick` of CPU cycle `cycle` does. `phase` is the dot grid's offset.
// Inlined so that callers with constant arguments keep only the work of their ticks.
template <const HwRegionClock& clock>
[[gnu::always_inline]] inline void run_tick(int tick, int phase, uint64_t cycle) {
    const int dot_tick = unsigned(tick + phase) % clock.ticks_per_dot;
    const uint64_t time = cycle * clock.ticks_per_cycle + tick;

    if (tick == 0) {
        if (hw_cart.cpu_clocked) {
            // The board counts on what the PPU told it in the cycle before.
            service_native_ppu(time);
            hw_cart_cpu_clock();
        }
        service_native_ppu(time + 1); // + 1 takes in this tick's dot
        const bool apu_first = &clock == &kPal && dot_tick == kHalfDotTicks;
        if (apu_first) step_apu();
        step_ppu(dot_tick);
        if (!apu_first) step_apu();
        return;
    }

    if (tick == clock.nmi_tick) {
        service_native_ppu(time);
        hw_sample_early_inputs();
    } else if (tick == clock.irq_tick) {
        service_native_ppu(time);
        apu_sample_irq();
    }
    step_ppu(dot_tick);
    if (tick == clock.last_tick()) clock_board_late();
}

// Twelve NTSC ticks are three whole dots; sixteen PAL ticks are three and one tick over.
void wrap_to_tick_0() {
    hw.tick = 0;
    if (hw_region_timing.pal) hw_region_timing.phase = (hw_region_timing.phase + 1) % kPal.ticks_per_dot;
}

// Runs the tick at `hw.tick`, whichever it is, and moves on to the next.
[[gnu::noinline]] void step_tick(uint64_t cycle) {
    if (hw_region_timing.pal)
        run_tick<kPal>(hw.tick, hw_region_timing.phase, cycle);
    else
        run_tick<kNtsc>(hw.tick, hw.align, cycle);
    if (++hw.tick == hw_region_clock().ticks_per_cycle) wrap_to_tick_0();
}

// Ticks 1 to the last of one cycle, unrolled for one position of the dot grid. The clocked PPU runs a PAL
// cycle's ticks in one call where it can, as ticks 1-11 of an NTSC cycle (run_clocked_tail).
template <const HwRegionClock& clock, int phase>
void run_tail() {
    if constexpr (&clock == &kPal) {
        if (!ppu_native_on && ppu_clock_pal_tail(phase)) {
            clock_board_late();
            return;
        }
    }
#pragma GCC unroll 16
    for (int tick = 1; tick < clock.ticks_per_cycle; ++tick)
        run_tick<clock>(tick, phase, hw.cycles);
}

constexpr void (*kNtscTails[])() = {run_tail<kNtsc, 0>, run_tail<kNtsc, 1>, run_tail<kNtsc, 2>,
                                    run_tail<kNtsc, 3>};
constexpr void (*kPalTails[])() = {run_tail<kPal, 0>, run_tail<kPal, 1>, run_tail<kPal, 2>, run_tail<kPal, 3>,
                                   run_tail<kPal, 4>};

// Ticks `first` to `last` of NTSC cycle `cycle` on one position of the dot grid, unrolled, each at
// `hw.tick` as step_tick runs it. The tick after them is the caller's. Like the PPU's, these short paths
// are left to step_tick where the PPU takes none (ppu_takes_shortcuts).
template <int phase, int first, int last>
void run_ntsc_ticks(uint64_t cycle) {
#pragma GCC unroll 12
    for (int tick = first; tick <= last; ++tick) {
        hw.tick = uint8_t(tick);
        run_tick<kNtsc>(tick, phase, cycle);
    }
}

// The ticks from `first` to the cycle's last, by position of the dot grid and first tick.
template <int phase, int... firsts>
constexpr std::array<void (*)(uint64_t), sizeof...(firsts)>
rest_of_cycle(std::integer_sequence<int, firsts...>) {
    return {run_ntsc_ticks<phase, firsts, kNtsc.last_tick()>...};
}
template <int... phases>
constexpr auto rests_of_cycle(std::integer_sequence<int, phases...>) {
    return std::array{rest_of_cycle<phases>(std::make_integer_sequence<int, kNtsc.ticks_per_cycle>())...};
}
constexpr auto kNtscRests = rests_of_cycle(std::make_integer_sequence<int, kNtsc.ticks_per_dot>());

// What an access runs ahead from tick 0: to its end (ticks 0-6), or to its driven value (ticks 0-1).
constexpr int kAccessEndTicks = 7, kValueDrivenTicks = 2;
constexpr void (*kNtscAccessEnds[])(uint64_t) = {
    run_ntsc_ticks<0, 0, kAccessEndTicks - 1>, run_ntsc_ticks<1, 0, kAccessEndTicks - 1>,
    run_ntsc_ticks<2, 0, kAccessEndTicks - 1>, run_ntsc_ticks<3, 0, kAccessEndTicks - 1>};
constexpr void (*kNtscValuesDriven[])(uint64_t) = {
    run_ntsc_ticks<0, 0, kValueDrivenTicks - 1>, run_ntsc_ticks<1, 0, kValueDrivenTicks - 1>,
    run_ntsc_ticks<2, 0, kValueDrivenTicks - 1>, run_ntsc_ticks<3, 0, kValueDrivenTicks - 1>};

// The picture-native renderer is not due by tick `tick` of this cycle, so the services of the ticks up to it
// have nothing to do. Tick 0's service takes in its dot, so `tick` 1 stands for it.
template <const HwRegionClock& clock = kNtsc>
[[gnu::always_inline]] inline bool native_ppu_not_due_by(int tick) {
    return ppu_native_deadline > hw.cycles * clock.ticks_per_cycle + tick;
}

// Not due by the IRQ tick, the last to service it, the renderer leaves the PPU nothing to do after tick 0.
[[gnu::always_inline]] inline bool native_ppu_quiet_in_tail() {
    return native_ppu_not_due_by(kNtsc.irq_tick);
}

// The ticks after tick 0 of a cycle where the PPU has nothing to do in them: the interrupt inputs and the
// board.
[[gnu::always_inline]] inline void run_quiet_tail() {
    hw_sample_early_inputs();
    apu_sample_irq();
    clock_board_late();
}

// Ticks 1-11 of an NTSC cycle on the clocked PPU.
void run_clocked_tail() {
    if (ppu_clock_cpu_tail(hw.align))
        clock_board_late();
    else if (ppu_clock_blank_tail(hw.align))
        clock_board_late();
    else
        kNtscTails[hw.align]();
}

// Ticks 1-11 of an NTSC cycle.
void run_ntsc_tail() {
    if (!ppu_native_on)
        run_clocked_tail();
    else if (native_ppu_quiet_in_tail())
        run_quiet_tail();
    else
        kNtscTails[hw.align]();
}

// Ticks 1-15 of a PAL cycle: with the picture-native renderer on and not due by the IRQ tick, only the
// interrupt inputs and the board, as on NTSC.
void run_pal_tail() {
    const int last_service = hw_clock_planted_fault == HwClockFault::kPalTail ? 1 : kPal.irq_tick;
    if (ppu_native_on && native_ppu_not_due_by<kPal>(last_service))
        run_quiet_tail();
    else
        kPalTails[hw_region_timing.phase]();
}

// Runs the ticks that lie before this cycle's access.
void run_leading_ticks() {
    if (hw.tick != 1) [[unlikely]] { // the previous access ran ahead
        if (!hw_region_timing.pal && hw.tick != 0 && ppu_takes_shortcuts()) {
            kNtscRests[hw.align][hw.tick](hw.cycles);
            wrap_to_tick_0();
            return;
        }
        do
            step_tick(hw.cycles);
        while (hw.tick != 0);
        return;
    }

    if (hw_region_timing.pal)
        run_pal_tail();
    else
        run_ntsc_tail();
    wrap_to_tick_0();
}

// Closes the cycle after its access.
void close_cycle(bool last) {
    dma_end_of_cycle();
    if (cyc_trace_enabled) [[unlikely]]
        cyc_trace_cycle_end(last, hw.data_bus);
    ++hw.cycles;
}

// Tick 0 of this cycle has nothing to run but the APU: no board is clocked by the CPU, and the picture-native
// renderer is on and not due in it.
bool quiet_tick_0() {
    if (hw.tick != 0 || hw_cart.cpu_clocked || !ppu_native_on) return false;
    return hw_region_timing.pal ? native_ppu_not_due_by<kPal>(1) : native_ppu_not_due_by(1);
}

// That tick; `fault` is the planted fault that leaves its APU step out.
void run_quiet_tick_0(HwClockFault fault) {
    if (hw_clock_planted_fault != fault) [[likely]]
        step_apu();
    hw.tick = 1;
}

// Runs the tick after a cycle's access, which is tick 0 unless the access ran ahead.
void run_next_tick() {
    if (hw.tick != 0 || hw_region_timing.pal) [[unlikely]] {
        step_tick(hw.cycles);
        return;
    }
    run_tick<kNtsc>(0, hw.align, hw.cycles);
    hw.tick = 1;
}

// The CPU stays halted on its address while DMA uses the access slot of cycle after cycle. Between two of
// them the clock takes the short paths of finish_cycle and start_cycle where they apply, in both regions:
// with the picture-native renderer on and not due, tick 0 only runs the APU, and the ticks after it only
// sample the interrupt inputs and clock the board late.
[[gnu::noinline]] void run_dma() {
    do {
        hr_count_dma_cycle(hw_oam_dma_active());
        dma_cycle();
        close_cycle(false);
        if (quiet_tick_0())
            run_quiet_tick_0(HwClockFault::kDmaTick);
        else
            run_next_tick();
        ++hw_dma_stalls;
        run_leading_ticks();
    } while (dma_wants_cycle());
}

// The rest of a cycle's start, after its access is recorded and counted.
[[gnu::noinline]] void start_cycle_in_full() {
    run_leading_ticks();
    // The PAL CPU can be halted only on an opcode fetch, which spares it the NTSC chip's repeated reads.
    if ((!hw_region_timing.pal || cpu_opcode_fetch) && dma_wants_cycle()) [[unlikely]]
        run_dma();
}

// Records the cycle's access; false while isolated, where the cycle runs no tick.
bool record_access(uint16_t address, HwAccessKind kind) {
    hw.cpu_addr = address;
    hw.cpu_reading = kind & kAccessReads;
    cpu_opcode_fetch = (kind & kAccessTypeMask) == kAccessTypeFetch;
    hw_dma_stalls = 0;
    if (hw_isolated) [[unlikely]] {
        if (++hw_isolated_cycles > hw_isolated_budget) hw_frame_done = true;
        return false;
    }
    return true;
}

[[gnu::noinline]] void start_cycle_after_interval(uint16_t address, HwAccessKind kind) {
    hw_native_close_for_cycle(kind);
    if (!record_access(address, kind)) return;
    hr_count_full_cycle(address, kind);
    start_cycle_in_full();
}

[[gnu::noinline]] void finish_cycle_in_full() {
    // NTSC's quiet tick 0 takes finish_cycle's own short path; a PAL cycle's comes here.
    if (quiet_tick_0()) return run_quiet_tick_0(HwClockFault::kPalTick0);
    run_next_tick();
    service_native_ppu(hw.cycles * hw_region_clock().ticks_per_cycle + hw.tick);
}

// Ticks 1-11 and DMA of an NTSC cycle on the clocked PPU.
[[gnu::noinline]] void start_on_clocked_ppu() {
    run_clocked_tail();
    hw.tick = 0;
    if (dma_wants_cycle()) [[unlikely]]
        run_dma();
}

// Tick 0 of an NTSC cycle on the clocked PPU, without a CPU-clocked board: a dot on alignment 0, a half dot
// on alignment 2, then the APU.
[[gnu::noinline]] void finish_on_clocked_ppu() {
    if (hw.align == 0)
        ppu_dot();
    else if (hw.align == kHalfDotTicks)
        ppu_half_dot();
    step_apu();
    hw.tick = 1;
    // The dot may have handed the PPU over to the picture-native renderer.
    service_native_ppu(hw.cycles * kNtsc.ticks_per_cycle + hw.tick);
}

// The common NTSC cycle, at tick 1 before its access and at tick 0 after it, runs on short paths: with the
// picture-native renderer on and not due, ticks 1-11 only sample the interrupt inputs (and clock the board
// late) and tick 0 only runs the APU, without a call; with the clocked PPU, the PPU runs ticks 1-11 in one
// call and tick 0's dot or half dot. Everything else takes the full schedule.
[[gnu::always_inline]] inline void start_cycle(uint16_t address, HwAccessKind kind) {
    if (hw_native_interval.consumed | hw_native_interval.budget) [[unlikely]]
        return start_cycle_after_interval(address, kind);
    if (!record_access(address, kind)) [[unlikely]]
        return;
    hr_count_full_cycle(address, kind);

    if (hw.tick != 1 || hw_region_timing.pal) [[unlikely]]
        return start_cycle_in_full();
    if (!ppu_native_on) return start_on_clocked_ppu();
    if (!native_ppu_quiet_in_tail()) [[unlikely]]
        return start_cycle_in_full();
    run_quiet_tail();
    hw.tick = 0;
    if (dma_wants_cycle()) [[unlikely]]
        run_dma();
}

[[gnu::always_inline]] inline void finish_cycle(bool last) {
    if (hw_isolated) [[unlikely]]
        return;
    close_cycle(last);
    if (hw.tick != 0 || hw_region_timing.pal || hw_cart.cpu_clocked) [[unlikely]]
        return finish_cycle_in_full();
    if (!ppu_native_on) return finish_on_clocked_ppu();
    if (!native_ppu_not_due_by(1)) [[unlikely]]
        return finish_cycle_in_full();
    step_apu();
    hw.tick = 1;
}

// At the end of a full read: the cycles from here on are quiet while the renderer is short of its deadline
// (tick 7 of the cycle and tick 1 of the next, as native_ppu_quiet_in_tail and finish_cycle ask), the batched
// APU short of its own, and nothing else can move: no DMA, no board that the CPU clock drives or whose IRQ is
// computed, no trace, no snoop or override of PRG reads, and the interrupt inputs already at the levels the
// cycle's ticks would sample.
[[gnu::noinline]] void open_quiet_cycles_on_renderer() {
    const bool at_rest = hw.tick == 1 && !hw_isolated && hw_plain_reads_unwatched() && !hw_board.irq &&
                         !hw_cart.cpu_clocked && !hw_cart.clock_late && !hw_extra_timing.active &&
                         apu_operation_active && apu_irq_settled && !dma_pending() &&
                         !(hw_native_interval.consumed | hw_native_interval.budget);
    if (!at_rest) return;
    if (cpu.nmi_line != ppu_nmi_output() || hw_cart_irq_sampled != hw_cart_irq() ||
        hw.irq_line != (apu_irq_settled_level | hw_cart_irq_sampled))
        return;
    if (apu_operation_pending >= apu_operation_deadline) return;
    constexpr uint64_t kLastQuietTick = kNtsc.ticks_per_cycle + 1; // tick 1 of the next cycle
    const uint64_t deadline = ppu_native_deadline;
    if (deadline <= kLastQuietTick) return;
    // Cycle c is quiet while c x 12 + 13 < deadline.
    const uint64_t ppu_end = (deadline - kLastQuietTick + kNtsc.ticks_per_cycle - 1) / kNtsc.ticks_per_cycle;
    const uint64_t apu_end = hw.cycles + (apu_operation_deadline - apu_operation_pending);
    hw_quiet_cycles_end = ppu_end < apu_end ? ppu_end : apu_end;
}

// The clocked PPU runs its dots in every cycle, and the PAL clock's ticks are not those counted above: none
// is quiet.
[[gnu::always_inline]] inline void open_quiet_cycles() {
    hw_quiet_cycles_end = 0;
    if (ppu_native_on && !hw_region_timing.pal) open_quiet_cycles_on_renderer();
}

} // namespace

uint64_t hw_quiet_cycles_end;

void hw_cycle_start(uint16_t address, HwAccessKind kind) {
    hw_quiet_cycles_stop();
    start_cycle(address, kind);
}

void hw_cycle_finish(bool last) {
    finish_cycle(last);
}

uint8_t cpu_clocked_read(uint16_t address, HwAccessKind kind, CpuCycleMode mode) {
    start_cycle(address, kind);
    cpu_poll(mode);
    // The cycle's address is the CPU's own, which is on the APU's register window only where it is neither
    // RAM nor PRG: hw_plain_read without that question.
    uint8_t value;
    if (!hw_plain_reads_unwatched() || !hw_plain_memory_read(address, &value)) [[unlikely]]
        value = hw_bus_read_in_full(address);
    finish_cycle(mode & kCycleLast);
    open_quiet_cycles();
    return value;
}

void hw_clock_run_ticks(int count) {
    hw_quiet_cycles_stop();
    if (hw_isolated) return;
    const bool unrolled = !hw_region_timing.pal && hw.tick == 0 && ppu_takes_shortcuts();
    if (unrolled && (count == kAccessEndTicks || count == kValueDrivenTicks)) {
        const bool misplaced = hw_clock_planted_fault == HwClockFault::kTicksAhead && hw.align == 1;
        const unsigned phase = misplaced ? 0 : hw.align;
        (count == kAccessEndTicks ? kNtscAccessEnds : kNtscValuesDriven)[phase](hw.cycles + 1);
        hw.tick = uint8_t(count);
        return;
    }
    if (count == kNtsc.irq_tick) count = hw_region_clock().irq_tick;
    for (; count > 0; --count)
        step_tick(hw.cycles + 1);
}

uint64_t cyc_cycle_count() {
    return hw.cycles + hw_native_interval.consumed;
}
