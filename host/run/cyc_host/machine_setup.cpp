// Region, alignment and accessories, and the power-on that they go into.
#include "host/run/cyc_host/machine_setup.h"

#include "hardware/cyc_cartridge.h"
#include "hardware/hw_timing.h"
#include "host/diagnostics/cyc_diagnostics.h"
#include "host/run/cyc_host/host_state.h"
#include "native/cyc_run.h"
#include "native/game_cyc.h"

namespace {

// A dot can begin on any of its ticks.
bool check_alignment(const MachineOptions& machine) {
    // Tick numbers start at 0, so the last valid start is one less than the ticks in a dot: 5
    // ticks per dot give 0..4. The -1 that stands for an unreadable --align falls outside every
    // range and is refused here too.
    const int last = (machine.region == kRegionPal ? kPal : kNtsc).ticks_per_dot - 1;
    if (machine.alignment >= 0 && machine.alignment <= last) return true;
    std::fprintf(stderr, "--align: 0..%d for this region\n", last);
    return false;
}

} // namespace

bool check_barcode(const BarcodeOptions& barcode) {
    // No digits means that no barcode was asked for, which is no error.
    if (!barcode.digits) return true;
    // The frame is tested first, so a negative one is refused without a scan.
    if (barcode.frame >= 0 && cyc_scan_barcode(barcode.digits, barcode.module_cycles)) return true;
    std::fputs(
        "barcode requires Datach, 8/12/13 digits with valid checksum, and a positive module duration\n",
        stderr);
    return false;
}

bool power_on_machine(const MachineOptions& machine) {
    cyc_ram_init = machine.ram_init;
    cyc_set_console(machine.console);
    if (!cyc_set_region(machine.region)) {
        std::fputs("PAL timing is not supported for FDS\n", stderr);
        return false;
    }
    // Comes before the power-on, which takes the alignment, so a bad value ends here with the
    // machine still off.
    if (!check_alignment(machine)) return false;

    std::printf("ppu: implementation=%s (build-fixed)\n", cyc_ppu_implementation());
    cyc_power_on(machine.alignment);
    // Port 0 means that no zapper is attached.
    if (machine.zapper_port != 0) cyc_zapper_attach(machine.zapper_port);
    cyc_diagnostics_note("machine powered on mapper=%u native_prg_hash=%08X actual_prg_hash=%08X",
                         cyc_cart_mapper(), cyc_native_prg_hash, cyc_prg_hash());
    cyc_run_power_on();
    cyc_state_set_host(&HOST_STATE);
    return true;
}

bool apply_extra_scanlines(const MachineOptions& machine) {
    // An absent option leaves the machine alone, while an explicit 0 still goes to the setter and
    // can be refused.
    if (!machine.extra_scanlines || cyc_set_extra_scanlines(*machine.extra_scanlines)) return true;
    std::fputs("--extra-scanlines requires an MMC1, UxROM or MMC3 cartridge\n", stderr);
    return false;
}
