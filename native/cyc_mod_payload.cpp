// Plug-ins' copies and replacements of the cartridge's whole PRG and CHR images. The data-only variant asks
// the translation which PRG bytes are code, so it lives beside it.
#include <cstring>

#include "hardware/hw_mapper.h"
#include "hardware/hw_native.h"
#include "hardware/hw_ppu.h"
#include "mods/cyc_mod.h"
#include "native/game_cyc.h"

namespace {

size_t prg_part() {
    return hw_cart.prg_size;
}

// The CHR image as loaded; a board with CHR RAM only has none.
size_t chr_part() {
    return hw_cart.chr_is_ram ? 0 : hw_cart.chr_size;
}

bool refused(const void* payload, size_t size) {
    return cyc_mod_scope.open || hw_cart.mapper == kMapperDiskSystem || !payload || !hw_cart_prg_data ||
           prg_part() == 0 || size != prg_part() + chr_part() || (chr_part() != 0 && !hw_cart_chr_data);
}

void apply_chr(const uint8_t* payload) {
    if (chr_part() == 0) return;
    std::memcpy(hw_cart_chr_data, payload + prg_part(), chr_part());
    ppu_state_reloaded();
}

} // namespace

size_t cyc_mod_copy_cart_payload(void* buffer, size_t capacity) {
    if (hw_cart.mapper == kMapperDiskSystem || !hw_cart_prg_data || prg_part() == 0) return 0;
    const size_t total = prg_part() + chr_part();
    if (buffer && capacity >= total) {
        auto* bytes = static_cast<uint8_t*>(buffer);
        std::memcpy(bytes, hw_cart_prg_data, prg_part());
        if (chr_part() != 0) std::memcpy(bytes + prg_part(), hw_cart_chr_data, chr_part());
    }
    return total;
}

bool cyc_mod_apply_cart_payload(const void* payload, size_t size) {
    if (refused(payload, size)) return false;
    const auto* bytes = static_cast<const uint8_t*>(payload);
    if (std::memcmp(hw_cart_prg_data, bytes, prg_part()) != 0) {
        std::memcpy(hw_cart_prg_data, bytes, prg_part());
        hw_prg_modified = true;
        hw_prg_guard_write(false);
    }
    apply_chr(bytes);
    return true;
}

bool cyc_mod_apply_cart_data_payload(const void* payload, size_t size) {
    if (refused(payload, size)) return false;
    const auto* bytes = static_cast<const uint8_t*>(payload);
    bool differs = false;
    for (size_t offset = 0; offset < prg_part(); ++offset) {
        if (hw_cart_prg_data[offset] == bytes[offset]) continue;
        if (cyc_native_prg_code_byte(uint32_t(offset))) return false;
        differs = true;
    }
    if (differs) {
        std::memcpy(hw_cart_prg_data, bytes, prg_part());
        hw_prg_data_modified = true;
        hw_rom_reads_refresh();
        hw_prg_guard_write(false);
    }
    apply_chr(bytes);
    return true;
}

bool cyc_mod_apply_cart_payload_guarded(const void* expected, const void* payload, size_t size) {
    if (!expected || refused(payload, size)) return false;
    const auto* old = static_cast<const uint8_t*>(expected);
    if (std::memcmp(hw_cart_prg_data, old, prg_part()) != 0) return false;
    if (chr_part() != 0 && std::memcmp(hw_cart_chr_data, old + prg_part(), chr_part()) != 0) return false;
    return cyc_mod_apply_cart_data_payload(payload, size) || cyc_mod_apply_cart_payload(payload, size);
}
