// The board's state as a hash and as text. Recordings compare both, so order and formats are fixed.
#include <cinttypes>
#include <span>

#include "hardware/hw_disk.h"
#include "hardware/hw_mapper.h"
#include "hardware/hw_mapper/boards.h"
#include "native/cyc_trace_probe.h"

namespace {

const HwCart& cart = hw_cart;

class Polynomial {
public:
    // Numbers, and arrays of them element by element.
    template <typename... Fields>
    void add(const Fields&... fields) {
        (add_field(fields), ...);
    }

    // The stored bytes of a record.
    template <typename Record>
    void add_bytes(const Record& record) {
        value = cyc_hash_fold_all(value, std::span(reinterpret_cast<const uint8_t*>(&record), sizeof record));
    }

    // The bytes of the cartridge record from one offset up to another.
    void add_cart_bytes(size_t start, size_t end) {
        value =
            cyc_hash_fold_all(value, std::span(reinterpret_cast<const uint8_t*>(&cart) + start, end - start));
    }

    uint64_t value = 0;

private:
    template <typename Field>
    void add_field(const Field& field) {
        if constexpr (std::is_array_v<Field>)
            value = cyc_hash_fold_all(value, field);
        else
            value = cyc_hash_fold(value, field);
    }
};

bool is_bandai_fcg() {
    return cart.mapper == kMapperBandaiFcg || cart.mapper == kMapperBandaiJump2 ||
           cart.mapper == kMapperDatach || cart.mapper == kMapperBandai24c01;
}

bool is_taito_x1() {
    return cart.mapper == kMapperTaitoX1005 || cart.mapper == kMapperTaitoX1005ChrMirroring ||
           cart.mapper == kMapperTaitoX1017 || cart.mapper == kMapperTaitoX1017Nes2;
}

// The boards that use the 16-bit registers for banks or a timer.
bool has_wide_registers() {
    switch (cart.mapper) {
    case kMapperVrc4ac:
    case kMapperVrc2a:
    case kMapperVrc2bVrc4ef:
    case kMapperVrc6a:
    case kMapperVrc2cVrc4bd:
    case kMapperVrc6b:
    case kMapperNtdec2722:
    case kMapperIremH3001:
    case kMapperSunsoft3:
    case kMapperVrc3:
    case kMapperVrc7: return true;
    default: return is_bandai_fcg();
    }
}

void hash_common(Polynomial& hash) {
    hash.add(cart.prg_off, cart.chr_off, cart.mirroring, cart.wram_readable, cart.wram_writable);
    hash.add(cart.shift, cart.shift_count, cart.ctrl, cart.chr0, cart.chr1, cart.prg);
    hash.add(cart.bank_select, cart.reg, cart.mirror_reg, cart.ram_protect);
    hash.add(cart.irq_latch, cart.irq_counter, cart.irq_reload, cart.irq_enable, cart.irq_out);
    hash.add(cart.a12, cart.latch);
}

void hash_wide_registers(Polynomial& hash) {
    hash.add(cart.vrc_chr, cart.irq_latch16, cart.irq_counter16, cart.irq_prescaler, cart.irq_mode,
             cart.cycle_stamp);
}

void hash_vrc6_sound(Polynomial& hash) {
    for (size_t channel = 0; channel < std::size(cart.vrc6.reg); ++channel)
        hash.add(cart.vrc6.reg[channel], cart.vrc6.timer[channel], cart.vrc6.step[channel]);
    hash.add(cart.vrc6.control, cart.vrc6.accumulator);
}

void hash_own_chip(Polynomial& hash) {
    switch (cart.mapper) {
    case kMapperMmc2:
    case kMapperMmc4:
    case kMapperOekaKids: hash.add(cart.pattern_pending, cart.pattern_addr); break;
    case kMapperMmc5: hash.add_bytes(cart.mmc5); break;
    case kMapperDiskSystem: hash.value = fds_state_hash(hash.value); break;
    case kMapperNamco163:
    case kMapperNamco175And340:
        hash.add_cart_bytes(offsetof(HwCart, namco_reg), offsetof(HwCart, jaleco_reg));
        hash.add(cart.ciram_chr_mask);
        break;
    case kMapperVrc6a:
    case kMapperVrc6b: hash_vrc6_sound(hash); break;
    case kMapperVrc7:
        hash.add(cart.vrc7.address, cart.vrc7.phase, uint16_t(cart.vrc7.output), cart.vrc7.reg);
        if (vrc7_opll) hash.add_bytes(*vrc7_opll);
        break;
    case kMapperRambo1:
    case kMapperTengen800037:
        hash.add_cart_bytes(offsetof(HwCart, rambo_reg), offsetof(HwCart, reserved_209c9));
        break;
    case kMapperJalecoSs88006:
        hash.add_cart_bytes(offsetof(HwCart, jaleco_reg), offsetof(HwCart, rambo_reg));
        break;
    case kMapperFme7:
        hash.add_bytes(cart.fme7);
        hash.add_bytes(cart.s5b);
        break;
    }
    if (is_bandai_fcg()) hash.add_bytes(cart.eeprom);
    if (cart.mapper == kMapperDatach) hash.add_bytes(cart.barcode);
}

void dump_fme7(FILE* file) {
    const HwFme7& fme7 = cart.fme7;
    fprintf(file, "cart.fme7.command %X\n", fme7.command);
    fprintf(file, "cart.fme7.prg %02X %02X %02X %02X\n", fme7.prg[0], fme7.prg[1], fme7.prg[2], fme7.prg[3]);
    fprintf(file, "cart.fme7.mirror %u\ncart.fme7.irq_ctrl %02X\ncart.fme7.counter %04X\n", fme7.mirror,
            fme7.irq_ctrl, fme7.counter);
    for (unsigned slot = 0; slot < kSlotCount; ++slot)
        fprintf(file, "cart.fme7.chr[%u] %02X\n", slot, fme7.chr[slot]);

    const HwSunsoft5b& sound = cart.s5b;
    fprintf(file, "cart.5b.address %02X\n", sound.address);
    fprintf(file, "cart.5b.env %u up=%u hold=%u count=%u\n", sound.envelope_level, sound.envelope_rising,
            sound.envelope_holding, sound.envelope_counter);
    fprintf(file, "cart.5b.lfsr %05X\n", sound.lfsr);
    for (unsigned i = 0; i < std::size(sound.reg); ++i)
        fprintf(file, "cart.5b.reg%X %02X\n", i, sound.reg[i]);
}

void dump_vrc7_sound(FILE* file) {
    const HwVrc7Sound& sound = cart.vrc7;
    fprintf(file, "cart.vrc7.address %02X\ncart.vrc7.phase %" PRIu64 "\ncart.vrc7.output %d\n", sound.address,
            sound.phase, sound.output);
    for (unsigned i = 0; i < std::size(sound.reg); ++i)
        fprintf(file, "cart.vrc7.reg%02X %02X\n", i, sound.reg[i]);
}

void dump_vrc6_sound(FILE* file) {
    const HwVrc6Sound& sound = cart.vrc6;
    fprintf(file, "cart.vrc6.control %u\ncart.vrc6.accumulator %u\n", sound.control, sound.accumulator);
    for (unsigned channel = 0; channel < std::size(sound.reg); ++channel) {
        const uint8_t* reg = sound.reg[channel];
        fprintf(file, "cart.vrc6.ch%u %02X %02X %02X timer=%u step=%u\n", channel, reg[0], reg[1], reg[2],
                sound.timer[channel], sound.step[channel]);
    }
}

void dump_own_chip(FILE* file) {
    switch (cart.mapper) {
    case kMapperDiskSystem:
        fds_state_dump(file);
        fds_audio_state_dump(file);
        break;
    case kMapperFme7: dump_fme7(file); break;
    case kMapperVrc7: dump_vrc7_sound(file); break;
    case kMapperVrc6a:
    case kMapperVrc6b: dump_vrc6_sound(file); break;
    case kMapperMmc2:
    case kMapperMmc4:
        fprintf(file, "cart.pattern_pending %u\ncart.pattern_addr %04X\n", cart.pattern_pending,
                cart.pattern_addr);
        break;
    }
}

void dump_wide_registers(FILE* file) {
    for (unsigned slot = 0; slot < kSlotCount; ++slot)
        fprintf(file, "cart.vrc_chr[%u] %03X\n", slot, cart.vrc_chr[slot]);
    fprintf(file, "cart.irq_latch16 %04X\ncart.irq_counter16 %04X\n", cart.irq_latch16, cart.irq_counter16);
    fprintf(file, "cart.irq_prescaler %d\ncart.irq_mode %u\n", cart.irq_prescaler, cart.irq_mode);
}

int dump_common(FILE* file) {
    const auto dump_byte = [file](const char* name, uint8_t value) {
        return fprintf(file, "cart.%s %02X\n", name, value);
    };
    for (unsigned slot = 0; slot < kSlotCount; ++slot)
        fprintf(file, "cart.prg_off[%u] %06X\n", slot, cart.prg_off[slot]);
    for (unsigned slot = 0; slot < kSlotCount; ++slot)
        fprintf(file, "cart.chr_off[%u] %06X\n", slot, cart.chr_off[slot]);
    dump_byte("mirroring", cart.mirroring);
    dump_byte("wram_readable", cart.wram_readable);
    dump_byte("wram_writable", cart.wram_writable);
    dump_byte("shift", cart.shift);
    dump_byte("shift_count", cart.shift_count);
    dump_byte("ctrl", cart.ctrl);
    dump_byte("chr0", cart.chr0);
    dump_byte("chr1", cart.chr1);
    dump_byte("prg", cart.prg);
    dump_byte("bank_select", cart.bank_select);
    for (unsigned i = 0; i < std::size(cart.reg); ++i)
        fprintf(file, "cart.reg[%u] %02X\n", i, cart.reg[i]);
    dump_byte("mirror_reg", cart.mirror_reg);
    dump_byte("ram_protect", cart.ram_protect);
    dump_byte("irq_latch", cart.irq_latch);
    dump_byte("irq_counter", cart.irq_counter);
    dump_byte("irq_reload", cart.irq_reload);
    dump_byte("irq_enable", cart.irq_enable);
    dump_byte("irq_out", cart.irq_out);
    dump_byte("a12", cart.a12);
    return dump_byte("latch", cart.latch);
}

} // namespace

uint64_t hw_cart_state_hash(uint64_t seed) {
    Polynomial hash;
    hash_common(hash);
    if (has_wide_registers() || is_taito_x1()) hash_wide_registers(hash);
    hash_own_chip(hash);
    return cyc_trace_mix(seed, hash.value);
}

int hw_cart_state_dump(FILE* file) {
    dump_own_chip(file);
    if (has_wide_registers()) dump_wide_registers(file);
    return dump_common(file);
}
