// The two DMA units, which halt the CPU on a read cycle and use the bus in its place: they read on get cycles
// and write on put cycles. In a cycle that neither can use, the halted CPU repeats its read.
#include "hardware/hw_apu/units.h"
#include "hardware/hw_machine.h"
#include "hardware/hw_machine/plain_read.h"
#include "native/cyc_trace_probe.h"

namespace {

constexpr uint16_t kOamDataRegister = 0x2004;

// The APU stands still during extra scanlines, so the cycle counter has to supply the rhythm there. A batched
// APU that is behind has each of its pending steps still to turn `put`.
bool is_put_cycle() {
    return hw_extra_timing.active ? hw.cycles % 2 != 0 : (apu.put ^ (apu_operation_pending & 1)) != 0;
}

// The DMC's DMA meets the DMC's own steps: it runs on an APU brought up to date. The OAM's alone touches no
// unit that the APU steps, and the deadline brings in the DMC's next request on the cycle that it is made, so
// a batched APU may stay behind through the whole transfer.
bool dmc_involved() {
    return apu.dmc_dma || apu.dmc_dma_cooldown != 0 || dmc_switching();
}

// Brings a batched APU up to date where the DMC's DMA is under way or its request is due.
void sync_for_dma() {
    apu_operation_sync_if_due();
    if (dmc_involved()) apu_operation_sync();
}

// A read of a PPU register runs the clock into the next APU step, which must come before what the DMA does
// with the result in batched mode too. A plain read of RAM or PRG runs no clock: the APU stands as the
// cycle's own catch-up left it.
[[gnu::always_inline]] inline uint8_t bus_read(uint16_t address) {
    if (uint8_t value; hw_plain_read(address, &value)) [[likely]]
        return value;
    const uint8_t value = hw_bus_read_in_full(address);
    sync_for_dma();
    return value;
}

// Any read on a get cycle has halted the CPU for both units.
void end_halts() {
    apu.dmc_dma_halt = apu.oam_dma_halt = 0;
}

void dummy_read() {
    if (cyc_trace_enabled) cyc_trace_dma(true);
    bus_read(hw.cpu_addr);
}

void halt_read() {
    dummy_read();
    end_halts();
}

void dmc_fetch() {
    dmc_fetched(bus_read(apu.dmc_addr));
    apu.oam_dma_aligned = 0;
    end_halts();
}

uint16_t oam_source() {
    return apu.oam_dma_page << 8 | apu.oam_dma_index;
}

void oam_read() {
    apu.oam_dma_aligned = 1;
    apu.oam_dma_value = bus_read(oam_source());
    end_halts();
}

// Returns whether that was the last byte.
bool oam_advance() {
    if (++apu.oam_dma_index != 0) return false;
    apu.oam_dma = apu.oam_dma_aligned = 0;
    return true;
}

void put_cycle() {
    if (apu.oam_dma && apu.oam_dma_aligned && !apu.oam_dma_halt) {
        hw_bus_write_ppu(kOamDataRegister, apu.oam_dma_value);
        oam_advance();
    } else {
        dummy_read();
    }
}

void get_cycle() {
    if (apu.dmc_dma && !apu.dmc_dma_halt)
        dmc_fetch();
    else if (apu.oam_dma && !apu.oam_dma_halt)
        oam_read();
    else
        halt_read();
}

[[gnu::noinline]] void end_aborted_cycle() {
    // The step that turns an armed abort into a request may be pending: see bus_read.
    apu_operation_sync();
    if (apu.dmc_dma) apu.implicit_abort = 0;
}

} // namespace

void oam_dma_start(uint8_t page) {
    apu.oam_dma_page = page;
    apu.oam_dma_index = 0;
    apu.oam_dma = apu.oam_dma_first = 1;
}

// No catch-up: the deadline has had a batched APU make its request by this cycle's IRQ sample.
bool dma_wants_cycle() {
    if (!(apu.dmc_dma | apu.oam_dma)) [[likely]]
        return false;
    return hw.cpu_reading && (apu.oam_dma || apu.dmc_playing || apu.implicit_abort);
}

void dma_cycle() {
    sync_for_dma();
    if (cyc_trace_enabled) cyc_trace_dma(false);

    const bool put = is_put_cycle();
    if (apu.oam_dma && apu.oam_dma_first) {
        apu.oam_dma_first = 0;
        if (!put) apu.oam_dma_halt = 1;
    }
    if (put)
        put_cycle();
    else
        get_cycle();
}

void dma_end_of_cycle() {
    if (apu.implicit_abort | apu.implicit_abort_armed) [[unlikely]]
        end_aborted_cycle();
}

bool dma_pending() {
    return apu.dmc_dma | apu.oam_dma | apu.implicit_abort | apu.implicit_abort_armed;
}

bool hw_oam_dma_active() {
    return apu.oam_dma;
}

ApuOamTransfer apu_oam_transfer_status(uint8_t* page) {
    apu_operation_sync();
    *page = apu.oam_dma_page;
    if (!apu.oam_dma) return kOamTransferIdle;
    if (apu.dmc_dma) return kOamTransferBusy;
    if (apu.oam_dma_aligned && !apu.oam_dma_first && !apu.oam_dma_halt) return kOamTransferWriteDue;
    return apu.oam_dma_index == 0 ? kOamTransferStarting : kOamTransferBusy;
}

uint32_t apu_oam_transfer_run(uint32_t cycles, const uint8_t* cpu_ram, uint8_t* oam_bytes, uint32_t* written,
                              uint32_t* first_write_cycle, uint8_t* bus_value, bool* last_was_read) {
    apu_operation_sync();
    *written = *first_write_cycle = 0;
    bool put = apu.put;
    for (uint32_t cycle = 1; cycle <= cycles; ++cycle, put = !put) {
        if (!put) apu.oam_dma_value = cpu_ram[oam_source() & kCpuRamMask];
        *bus_value = apu.oam_dma_value;
        *last_was_read = !put;
        if (!put) continue;

        if (*written == 0) *first_write_cycle = cycle;
        oam_bytes[(*written)++] = apu.oam_dma_value;
        if (oam_advance()) return cycle;
    }
    return cycles;
}
