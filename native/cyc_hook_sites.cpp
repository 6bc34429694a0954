// Hook sites: the declared subroutine entries of the translated program, the plug-ins attached to them, and
// their firing at instruction boundaries.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hardware/cpu6502.h"
#include "hardware/cyc_machine.h"
#include "hardware/hw_machine.h"
#include "mods/cyc_hooks.h"
#include "mods/mod_function_hooks.h"
#include "native/game_cyc.h"
#include "util/crc32.h"

bool cyc_hooks_armed;
bool cyc_hook_hit;
uint32_t cyc_hook_passed = kNoHookPassed;

namespace {

struct CycHookSiteState {
    int32_t plugins[kHookSitePlugins]; // indices into the function-entry registry, in registry order
    int32_t plugin_count;
    uint32_t frame_calls;
    uint32_t frame_replacements;
    uint64_t calls;
    uint64_t replacements;
    uint64_t mismatches;
};

constexpr size_t kSiteBitmapBytes = 0x10000 / 8;

CycHookSiteState* s_sites; // parallel to cyc_native_hook_sites, null until validation
uint8_t s_bits[kSiteBitmapBytes];
CycHookStats s_total;
bool s_validated;
bool s_suspended;
CycHookSiteFilter s_filter;
void* s_filter_user;

bool site_bit(uint16_t address) {
    return s_bits[address >> 3] >> (address & 7) & 1;
}

void update_armed() {
    cyc_hooks_armed =
        s_validated && !s_suspended && cyc_native_hook_site_count != 0 && nes_mod_function_hooks_active() > 0;
    if (!cyc_hooks_armed) cyc_hook_passed = kNoHookPassed;
}

const char* printable(const char* name) {
    return name ? name : "?";
}

void no_such_site(const char* name, uint16_t address) {
    std::fprintf(stderr,
                 "[cyc hooks] plugin %s registered at $%04X: this program declares no such "
                 "[[mod_function_hook]] site (game.toml)\n",
                 printable(name), address);
}

// Attaches plug-in `plugin` to every site that names it, or that is unnamed at its address.
bool attach(int plugin, const char* name, uint16_t address) {
    bool ok = true, attached = false;
    for (uint32_t index = 0; index < cyc_native_hook_site_count; ++index) {
        const CycHookSite& site = cyc_native_hook_sites[index];
        if (site.name) {
            if (!name || std::strcmp(site.name, name) != 0) continue;
            if (site.address != address) {
                std::fprintf(stderr,
                             "[cyc hooks] plugin %s registered at $%04X, but game.toml declares that site at "
                             "$%04X\n",
                             name, address, site.address);
                ok = false;
                continue;
            }
        } else if (site.address != address) {
            continue;
        }
        CycHookSiteState& state = s_sites[index];
        if (state.plugin_count == kHookSitePlugins) {
            std::fprintf(stderr, "[cyc hooks] more than %d plugins at site %s $%04X\n", kHookSitePlugins,
                         site.name ? site.name : "", site.address);
            ok = false;
            continue;
        }
        state.plugins[state.plugin_count++] = plugin;
        attached = true;
    }
    if (!attached) {
        no_such_site(name, address);
        ok = false;
    }
    return ok;
}

bool signature_matches(const CycHookSite& site) {
    if (site.signature_length > kHookSignatureMax) return false;
    if (site.signature_length == 0) return true;
    uint8_t bytes[kHookSignatureMax];
    for (unsigned k = 0; k < site.signature_length; ++k) {
        if (!cyc_debug_peek(uint16_t(site.address + k), &bytes[k])) return false;
    }
    return crc32_compute(bytes, site.signature_length) == site.signature;
}

// What RTS does, without its bus cycles: the return address is read from above the present S.
void return_from_subroutine() {
    const uint8_t low = hw.ram[kStackPage + uint8_t(cpu.s + 1)];
    const uint8_t high = hw.ram[kStackPage + uint8_t(cpu.s + 2)];
    cpu.s = uint8_t(cpu.s + 2);
    cpu.pc = uint16_t((high << 8 | low) + 1);
    if (cyc_cpu_rts_observer) cyc_cpu_rts_observer();
}

// Returns whether firing is over: a plug-in replaced the subroutine or moved the PC.
bool fire_site(uint32_t index, uint16_t address) {
    CycHookSiteState& state = s_sites[index];
    for (int k = 0; k < state.plugin_count; ++k) {
        int enabled = 0;
        NesModFunctionHook callback = nullptr;
        if (!nes_mod_function_hook_at(state.plugins[k], nullptr, nullptr, &enabled, &callback)) continue;
        if (!enabled || !callback) continue;
        ++state.calls;
        ++state.frame_calls;
        ++s_total.calls;
        if (callback(address) != 0) {
            ++state.replacements;
            ++state.frame_replacements;
            ++s_total.replacements;
            return_from_subroutine();
            return true;
        }
        if (cpu.pc != address) return true;
    }
    return false;
}

} // namespace

void* (*cyc_hooks_allocate)(size_t count, size_t size) = std::calloc;

bool cyc_hooks_due(uint16_t pc) {
    return site_bit(pc) && pc != cyc_hook_passed && !cpu_interrupt_pending();
}

void cyc_hooks_fire(uint16_t pc) {
    if (!s_sites) return;
    for (uint32_t index = 0; index < cyc_native_hook_site_count; ++index) {
        const CycHookSite& site = cyc_native_hook_sites[index];
        if (site.address != pc || s_sites[index].plugin_count == 0) continue;
        if (!signature_matches(site)) {
            ++s_sites[index].mismatches;
            ++s_total.mismatches;
            continue;
        }
        if (fire_site(index, pc)) return;
    }
}

void cyc_hooks_frame_end() {
    if (!s_sites) return;
    for (uint32_t index = 0; index < cyc_native_hook_site_count; ++index)
        s_sites[index].frame_calls = s_sites[index].frame_replacements = 0;
}

void cyc_hooks_suspend(bool suspended) {
    s_suspended = suspended;
    update_armed();
}

void cyc_hooks_set_filter(CycHookSiteFilter filter, void* user) {
    s_filter = filter;
    s_filter_user = user;
}

bool cyc_hooks_validate() {
    std::free(s_sites);
    s_sites = nullptr;
    std::memset(s_bits, 0, sizeof s_bits);
    s_total = {};
    bool ok = true;
    if (cyc_native_hook_site_count != 0) {
        s_sites = static_cast<CycHookSiteState*>(
            cyc_hooks_allocate(cyc_native_hook_site_count, sizeof(CycHookSiteState)));
        if (!s_sites) {
            std::fputs("[cyc hooks] out of memory for hook sites\n", stderr);
            s_validated = false;
            nes_mod_function_hooks_set_listener(update_armed);
            update_armed();
            return false;
        }
        for (uint32_t index = 0; index < cyc_native_hook_site_count; ++index) {
            const uint16_t address = cyc_native_hook_sites[index].address;
            s_bits[address >> 3] |= uint8_t(1 << (address & 7));
        }
    }

    for (int plugin = 0; plugin < nes_mod_function_hook_count(); ++plugin) {
        const char* name = nullptr;
        uint16_t address = 0;
        int enabled = 0;
        nes_mod_function_hook_at(plugin, &name, &address, &enabled, nullptr);
        if (s_filter && !s_filter(s_filter_user, name)) {
            if (enabled) {
                std::fprintf(stderr, "[cyc hooks] enabled plugin %s is not qualified for this image\n",
                             printable(name));
                ok = false;
            }
            continue;
        }
        if (cyc_native_hook_site_count == 0) {
            no_such_site(name, address);
            ok = false;
            continue;
        }
        if (!attach(plugin, name, address)) ok = false;
    }
    s_validated = ok;
    nes_mod_function_hooks_set_listener(update_armed);
    update_armed();
    return ok;
}

void cyc_hooks_stats(int site, CycHookStats* stats) {
    if (site < 0)
        *stats = s_total;
    else if (s_sites && uint32_t(site) < cyc_native_hook_site_count)
        *stats = {s_sites[site].calls, s_sites[site].replacements, s_sites[site].mismatches};
    else
        *stats = {};
}
