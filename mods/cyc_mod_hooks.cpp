// Plug-ins' hooks on the CPU: subroutine returns and RAM accesses, and the sound writes of isolated calls.
#include "hardware/cpu6502.h"
#include "hardware/hw_native.h"
#include "mods/cyc_mod.h"

// Installs plug-in hooks by pointing the CPU's observer and policy pointers at them, and uses the
// shared scope record to decide when a hook may run or be set.
CycModScope cyc_mod_scope;

namespace {

CycModReturnHook s_return_hook;

} // namespace

void cyc_mod_set_return_hook(CycModReturnHook hook) {
    s_return_hook = hook;
    cyc_mod_catching_observer = cyc_mod_return_observer;
    cyc_cpu_rts_observer = hook ? cyc_mod_return_observer : nullptr;
}

void cyc_mod_return_observer() {
    hw_native_flush();
    // An open scope silences the return hook unless that scope asks for hooks.
    if (cyc_mod_scope.open && !cyc_mod_scope.hooks) return;
    if (s_return_hook) s_return_hook();
}

void cyc_mod_set_ram_read_hook(CycRamReadPolicy read) {
    cyc_cpu_ram_read_policy = read;
    // A read hook alone also drops the write half of an earlier view.
    cyc_cpu_ram_write_policy = nullptr;
}

bool cyc_mod_set_ram_view(CycRamReadPolicy read, CycRamWritePolicy write) {
    if (!read != !write) return false;
    cyc_cpu_ram_read_policy = read;
    cyc_cpu_ram_write_policy = write;
    return true;
}

bool cyc_mod_set_apu_write_hook(CycModApuWriteHook hook) {
    // Setting needs an open scope; clearing with null works at any time.
    if (hook && !cyc_mod_scope.open) return false;
    cyc_mod_apu_write_hook = hook;
    return true;
}
