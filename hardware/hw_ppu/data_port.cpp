// The $2007 sequencer. A CPU access only raises a request; it ripples down a chain of inverters, one stage
// per phase, whose taps make the strobes: first the address latch, then the access, then the step of `v`.
#include "hardware/hw_ppu/dot_exact.h"
#include "hardware/hw_ppu/register_bits.h"
#include "hardware/hw_ppu/scroll.h"
#include "hardware/hw_ppu/video_bus.h"

namespace dot_exact {
namespace {

using Chain = uint8_t[5];

void clock_even_stages(Chain& chain, uint8_t request) {
    chain[0] = request;
    chain[2] = !chain[1];
    chain[4] = !chain[3];
}

// The request is withdrawn once it has reached the middle of the chain.
void clock_odd_stages(Chain& chain, uint8_t& request) {
    chain[1] = !chain[0];
    chain[3] = !chain[2];
    if (chain[2]) request = 0;
}

bool at_rest(const Chain& chain) {
    return !chain[0] && chain[1] && !chain[2] && chain[3] && !chain[4];
}

// The steps of an access are out of line: the phases run on every dot, an access a few times a frame, and
// inlined they would cost every second phase the registers they need.

// During rendering the access pulls the scroll counters' own increment signal.
[[gnu::noinline]] void step_address() {
    if (ppu.blnk_latch)
        ppu.v = (ppu.v + data_port_step()) & kScrollMask;
    else
        increment_y();
}

// At whatever address the bus holds: `v`, unless rendering has taken the bus back.
[[gnu::noinline]] void store_write_data() {
    const uint16_t address = ppu.vbus & kVideoAddressMask;
    if (in_palette(address)) {
        ppu.palette[palette_index(address)] = ppu.write_data & kColourMask;
    } else if (address & kNametableStart) {
        if (!hw_cart_nt_write(address, ppu.write_data)) nametable_cell(address) = ppu.write_data;
    } else if (!ppu.pal_enable) {
        write_pattern(address, ppu.write_data);
    }
}

} // namespace

void data_port_first_phase() {
    clock_even_stages(ppu.rl, ppu.rd_sr);
    ppu.pd_rb = ppu.rl[1] && ppu.rl[4];
    const bool rd_ale = ppu.rl[3] && !ppu.rl[1];
    ppu.rd_ale = rd_ale;
    if (ppu.pd_rb) ppu.rd = 1;

    clock_even_stages(ppu.wl, ppu.wr_sr);
    const bool wr_ale = ppu.wl[2] && !ppu.wl[4];
    ppu.wr_ale = wr_ale;
    ppu.tstep_latch = ppu.db_par;

    // From the values, not the record: a load of both bytes just stored one by one would wait for the stores.
    if (!(rd_ale | wr_ale)) return;
    ppu.ale = 1;
    if (!ppu.rd) {
        ppu.vbus = ppu.v;
        latch_low_address();
    }
}

void data_port_second_phase() {
    if (ppu.pd_rb || ppu.tstep_latch) step_address();
    ppu.ale = ppu.rd_ale || ppu.wr_ale;
    if (ppu.pd_rb) load_read_buffer();

    clock_odd_stages(ppu.rl, ppu.rd_sr);
    clock_odd_stages(ppu.wl, ppu.wr_sr);

    ppu.db_par = ppu.wl[2] && !ppu.wl[0];
    ppu.wr = ppu.db_par && !ppu.pal_enable;
    if (ppu.db_par) store_write_data();
}

// Unlike in a rendering fetch, an open latch takes the byte just read (AccuracyCoin, "ALE + Read").
[[gnu::noinline]] void load_read_buffer() {
    ppu.read_buffer = vram_fetch();
    if (ppu.ale) latch_low_address();
}

bool data_port_at_rest() {
    const bool busy =
        ppu.rd_sr | ppu.wr_sr | ppu.pd_rb | ppu.rd_ale | ppu.wr_ale | ppu.db_par | ppu.tstep_latch;
    return !busy && at_rest(ppu.rl) && at_rest(ppu.wl);
}

} // namespace dot_exact
