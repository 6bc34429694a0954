// What each instruction does to the registers, apart from its bus cycles. Arithmetic is binary only: the
// console's CPU keeps the D flag but has no decimal mode.
#pragma once

#include "hardware/cpu6502.h"

namespace alu {

inline uint8_t set_nz(uint8_t value) {
    cpu.z = value == 0;
    cpu.n = value >> 7;
    return value;
}

inline void set_status(uint8_t p) {
    cpu.c = p & 1;
    cpu.z = p >> 1 & 1;
    cpu.i = p >> 2 & 1;
    cpu.d = p >> 3 & 1;
    cpu.v = p >> 6 & 1;
    cpu.n = p >> 7;
}

// Returns the difference.
inline uint8_t compare(uint8_t left, uint8_t right) {
    cpu.c = left >= right;
    return set_nz(left - right);
}

inline uint8_t shift_left(uint8_t value, uint8_t bit_in) {
    cpu.c = value >> 7;
    return set_nz(value << 1 | bit_in);
}

inline uint8_t shift_right(uint8_t value, uint8_t bit_in) {
    cpu.c = value & 1;
    return set_nz(value >> 1 | bit_in << 7);
}

// Instructions that consume an operand.

inline void adc(uint8_t m) {
    const unsigned sum = cpu.a + m + cpu.c;
    cpu.c = sum >> 8;
    cpu.v = ((cpu.a ^ sum) & (m ^ sum)) >> 7 & 1;
    cpu.a = set_nz(sum);
}

inline void bit(uint8_t m) {
    cpu.z = (cpu.a & m) == 0;
    cpu.v = m >> 6 & 1;
    cpu.n = m >> 7;
}

// clang-format off
inline void sbc(uint8_t m)  { adc(m ^ 0xFF); }
inline void ora(uint8_t m)  { cpu.a = set_nz(cpu.a | m); }
inline void and_(uint8_t m) { cpu.a = set_nz(cpu.a & m); }
inline void eor(uint8_t m)  { cpu.a = set_nz(cpu.a ^ m); }
inline void lda(uint8_t m)  { cpu.a = set_nz(m); }
inline void ldx(uint8_t m)  { cpu.x = set_nz(m); }
inline void ldy(uint8_t m)  { cpu.y = set_nz(m); }
inline void cmp(uint8_t m)  { compare(cpu.a, m); }
inline void cpx(uint8_t m)  { compare(cpu.x, m); }
inline void cpy(uint8_t m)  { compare(cpu.y, m); }

// Read-modify-write instructions: the old byte in, the new one out.
inline uint8_t asl(uint8_t m) { return shift_left(m, 0); }
inline uint8_t rol(uint8_t m) { return shift_left(m, cpu.c); }
inline uint8_t lsr(uint8_t m) { return shift_right(m, 0); }
inline uint8_t ror(uint8_t m) { return shift_right(m, cpu.c); }
inline uint8_t inc(uint8_t m) { return set_nz(m + 1); }
inline uint8_t dec(uint8_t m) { return set_nz(m - 1); }

// Stores: the byte to write.
inline uint8_t sta() { return cpu.a; }
inline uint8_t stx() { return cpu.x; }
inline uint8_t sty() { return cpu.y; }

// Instructions without an operand.
inline void nop() {}
inline void clc() { cpu.c = 0; }
inline void sec() { cpu.c = 1; }
inline void cli() { cpu.i = 0; }
inline void sei() { cpu.i = 1; }
inline void cld() { cpu.d = 0; }
inline void sed() { cpu.d = 1; }
inline void clv() { cpu.v = 0; }
inline void tax() { ldx(cpu.a); }
inline void tay() { ldy(cpu.a); }
inline void tsx() { ldx(cpu.s); }
inline void txa() { lda(cpu.x); }
inline void tya() { lda(cpu.y); }
inline void txs() { cpu.s = cpu.x; }
inline void inx() { cpu.x = inc(cpu.x); }
inline void iny() { cpu.y = inc(cpu.y); }
inline void dex() { cpu.x = dec(cpu.x); }
inline void dey() { cpu.y = dec(cpu.y); }

// Unofficial opcodes. ANE and LXA also OR a chip-dependent constant into A; with the $FF taken here A
// drops out, which makes LXA an immediate LAX.
inline void ign(uint8_t)   {} // the NOPs that read an operand
inline void lax(uint8_t m) { cpu.a = cpu.x = set_nz(m); }
inline void las(uint8_t m) { lax(cpu.s &= m); }
inline void ane(uint8_t m) { lda(cpu.x & m); }
inline void anc(uint8_t m) { and_(m); cpu.c = cpu.n; }
inline void alr(uint8_t m) { cpu.a = lsr(cpu.a & m); }
inline void sbx(uint8_t m) { cpu.x = compare(cpu.a & cpu.x, m); }
inline uint8_t sax()       { return cpu.a & cpu.x; }
// clang-format on

inline void arr(uint8_t m) {
    cpu.a = ror(cpu.a & m);
    cpu.c = cpu.a >> 6 & 1;
    cpu.v = cpu.c ^ (cpu.a >> 5 & 1);
}

// The unofficial read-modify-write opcodes run two official instructions at once.
template <uint8_t (*modify)(uint8_t), void (*consume)(uint8_t)>
uint8_t combined(uint8_t m) {
    m = modify(m);
    consume(m);
    return m;
}

constexpr auto slo = combined<asl, ora>;
constexpr auto rla = combined<rol, and_>;
constexpr auto sre = combined<lsr, eor>;
constexpr auto rra = combined<ror, adc>;
constexpr auto dcp = combined<dec, cmp>;
constexpr auto isc = combined<inc, sbc>;

// The unstable stores put `value` on the data bus ANDed with the base address's high byte plus one; across a
// page, `page_mask` gets ANDed into the high byte of the address as well.
struct UnstableStore {
    uint8_t value;
    uint8_t page_mask;
};

constexpr uint8_t kShaWeakBits = 0xF5; // bits in which X loses against A on the internal bus

inline UnstableStore sha() {
    return {uint8_t(cpu.a & (cpu.x | kShaWeakBits)), cpu.x};
}

inline UnstableStore tas() {
    cpu.s = cpu.a & cpu.x;
    return sha();
}

inline UnstableStore shx() {
    return {cpu.x, cpu.x};
}

inline UnstableStore shy() {
    return {cpu.y, cpu.y};
}

} // namespace alu
