// Translates the 6502 program of a mapper-0 cartridge into C++ routines and the tables that enter them.
//
//   translator --image GAME.nes --miss-log LOG --out DIR [--name "Display name"]
//
// The code is what a coverage run on the interpreter executed (the ROM lines of its --miss-log), extended
// along fall-through and the targets of branches, JMP and JSR. Output: game_cyc_b00.cpp .. game_cyc_b07.cpp
// with the routines of each 4 KB bank, and game_cyc_tables.cpp with the view tables and descriptors.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "hardware/cyc_cartridge.h"
#include "host/run/cyc_host/image_check.h"
#include "util/crc32.h"
#include "util/file.h"
#include "util/fnv1a.h"
#include "util/sha256.h"
#include "util/text.h"

namespace {

constexpr int kExitRefused = 2;
constexpr uint32_t kPage = 0x1000;
constexpr uint32_t kWindow = 0x400;
constexpr uint32_t kFullImage = 0x8000;
constexpr uint32_t kHalfImage = 0x4000;
constexpr size_t kMaxImageSize = 1 << 20;

enum Mode {
    kImplied,
    kAccumulator,
    kImmediate,
    kZp,
    kZpX,
    kZpY,
    kAbs,
    kAbsX,
    kAbsY,
    kIndX,
    kIndY,
    kRelative,
    kIndirect
};
enum Kind { kRead, kStore, kModify, kOther };

struct Opcode {
    const char* name = nullptr; // null: not translated (the interpreter runs it)
    Mode mode = kImplied;
    Kind kind = kOther;
    const char* operation = ""; // the ALU function, or the register a store takes
};

std::array<Opcode, 256> make_opcodes() {
    std::array<Opcode, 256> table{};
    const auto set = [&](int opcode, const char* name, Mode mode, Kind kind, const char* operation) {
        table[opcode] = {name, mode, kind, operation};
    };
    struct Group {
        const char* name;
        const char* operation;
        int imm, zp, zpx, abs, absx, absy, indx, indy;
    };
    const Group reads[] = {
        {"ORA", "ora", 0x09, 0x05, 0x15, 0x0D, 0x1D, 0x19, 0x01, 0x11},
        {"AND", "and_", 0x29, 0x25, 0x35, 0x2D, 0x3D, 0x39, 0x21, 0x31},
        {"EOR", "eor", 0x49, 0x45, 0x55, 0x4D, 0x5D, 0x59, 0x41, 0x51},
        {"ADC", "cpu_adc", 0x69, 0x65, 0x75, 0x6D, 0x7D, 0x79, 0x61, 0x71},
        {"CMP", "cmp", 0xC9, 0xC5, 0xD5, 0xCD, 0xDD, 0xD9, 0xC1, 0xD1},
        {"SBC", "cpu_sbc", 0xE9, 0xE5, 0xF5, 0xED, 0xFD, 0xF9, 0xE1, 0xF1},
        {"LDA", "lda", 0xA9, 0xA5, 0xB5, 0xAD, 0xBD, 0xB9, 0xA1, 0xB1},
    };
    for (const Group& g : reads) {
        set(g.imm, g.name, kImmediate, kRead, g.operation);
        set(g.zp, g.name, kZp, kRead, g.operation);
        set(g.zpx, g.name, kZpX, kRead, g.operation);
        set(g.abs, g.name, kAbs, kRead, g.operation);
        set(g.absx, g.name, kAbsX, kRead, g.operation);
        set(g.absy, g.name, kAbsY, kRead, g.operation);
        set(g.indx, g.name, kIndX, kRead, g.operation);
        set(g.indy, g.name, kIndY, kRead, g.operation);
    }
    set(0xA2, "LDX", kImmediate, kRead, "ldx"), set(0xA6, "LDX", kZp, kRead, "ldx");
    set(0xB6, "LDX", kZpY, kRead, "ldx"), set(0xAE, "LDX", kAbs, kRead, "ldx");
    set(0xBE, "LDX", kAbsY, kRead, "ldx");
    set(0xA0, "LDY", kImmediate, kRead, "ldy"), set(0xA4, "LDY", kZp, kRead, "ldy");
    set(0xB4, "LDY", kZpX, kRead, "ldy"), set(0xAC, "LDY", kAbs, kRead, "ldy");
    set(0xBC, "LDY", kAbsX, kRead, "ldy");
    set(0xE0, "CPX", kImmediate, kRead, "cpx"), set(0xE4, "CPX", kZp, kRead, "cpx");
    set(0xEC, "CPX", kAbs, kRead, "cpx");
    set(0xC0, "CPY", kImmediate, kRead, "cpy"), set(0xC4, "CPY", kZp, kRead, "cpy");
    set(0xCC, "CPY", kAbs, kRead, "cpy");
    set(0x24, "BIT", kZp, kRead, "bit"), set(0x2C, "BIT", kAbs, kRead, "bit");

    set(0x85, "STA", kZp, kStore, "cpu.a"), set(0x95, "STA", kZpX, kStore, "cpu.a");
    set(0x8D, "STA", kAbs, kStore, "cpu.a"), set(0x9D, "STA", kAbsX, kStore, "cpu.a");
    set(0x99, "STA", kAbsY, kStore, "cpu.a"), set(0x81, "STA", kIndX, kStore, "cpu.a");
    set(0x91, "STA", kIndY, kStore, "cpu.a");
    set(0x86, "STX", kZp, kStore, "cpu.x"), set(0x96, "STX", kZpY, kStore, "cpu.x");
    set(0x8E, "STX", kAbs, kStore, "cpu.x");
    set(0x84, "STY", kZp, kStore, "cpu.y"), set(0x94, "STY", kZpX, kStore, "cpu.y");
    set(0x8C, "STY", kAbs, kStore, "cpu.y");

    struct Shift {
        const char* name;
        const char* operation;
        int acc, zp, zpx, abs, absx;
    };
    const Shift modifies[] = {
        {"ASL", "asl", 0x0A, 0x06, 0x16, 0x0E, 0x1E}, {"ROL", "rol", 0x2A, 0x26, 0x36, 0x2E, 0x3E},
        {"LSR", "lsr", 0x4A, 0x46, 0x56, 0x4E, 0x5E}, {"ROR", "ror", 0x6A, 0x66, 0x76, 0x6E, 0x7E},
        {"INC", "inc", -1, 0xE6, 0xF6, 0xEE, 0xFE},   {"DEC", "dec", -1, 0xC6, 0xD6, 0xCE, 0xDE},
    };
    for (const Shift& m : modifies) {
        if (m.acc >= 0) set(m.acc, m.name, kAccumulator, kModify, m.operation);
        set(m.zp, m.name, kZp, kModify, m.operation);
        set(m.zpx, m.name, kZpX, kModify, m.operation);
        set(m.abs, m.name, kAbs, kModify, m.operation);
        set(m.absx, m.name, kAbsX, kModify, m.operation);
    }

    const std::pair<int, const char*> implied[] = {
        {0x18, "clc"}, {0x38, "sec"}, {0x58, "cli"}, {0x78, "sei"}, {0xB8, "clv"}, {0xD8, "cld"},
        {0xF8, "sed"}, {0xAA, "tax"}, {0xA8, "tay"}, {0x8A, "txa"}, {0x98, "tya"}, {0xBA, "tsx"},
        {0x9A, "txs"}, {0xE8, "inx"}, {0xC8, "iny"}, {0xCA, "dex"}, {0x88, "dey"}, {0xEA, "nop"},
    };
    for (const auto& [opcode, operation] : implied)
        set(opcode, operation, kImplied, kOther, operation);

    const std::pair<int, const char*> branches[] = {
        {0x10, "!cpu.n"}, {0x30, "cpu.n"}, {0x50, "!cpu.v"}, {0x70, "cpu.v"},
        {0x90, "!cpu.c"}, {0xB0, "cpu.c"}, {0xD0, "!cpu.z"}, {0xF0, "cpu.z"},
    };
    for (const auto& [opcode, condition] : branches)
        set(opcode, "branch", kRelative, kOther, condition);

    set(0x48, "PHA", kImplied, kOther, ""), set(0x08, "PHP", kImplied, kOther, "");
    set(0x68, "PLA", kImplied, kOther, ""), set(0x28, "PLP", kImplied, kOther, "");
    set(0x4C, "JMP", kAbs, kOther, ""), set(0x6C, "JMPI", kIndirect, kOther, "");
    set(0x20, "JSR", kAbs, kOther, ""), set(0x60, "RTS", kImplied, kOther, "");
    set(0x40, "RTI", kImplied, kOther, ""), set(0x00, "BRK", kImplied, kOther, "");
    for (const int jam : {0x02, 0x12, 0x22, 0x32, 0x42, 0x52, 0x62, 0x72, 0x92, 0xB2, 0xD2, 0xF2})
        set(jam, "JAM", kImplied, kOther, "");
    return table;
}

const std::array<Opcode, 256> kOpcodes = make_opcodes();

int length_of(Mode mode) {
    switch (mode) {
    case kImplied:
    case kAccumulator: return 1;
    case kAbs:
    case kAbsX:
    case kAbsY:
    case kIndirect: return 3;
    default: return 2;
    }
}

int length_at(uint8_t opcode) {
    return std::strcmp(kOpcodes[opcode].name, "BRK") == 0 ? 2 : length_of(kOpcodes[opcode].mode);
}

bool named(uint8_t opcode, const char* name) {
    return kOpcodes[opcode].name && std::strcmp(kOpcodes[opcode].name, name) == 0;
}

std::string hex4(uint32_t value) {
    return text_format("0x%04X", value & 0xFFFF);
}

std::string hex2(uint32_t value) {
    return text_format("0x%02X", value & 0xFF);
}

// --- The image as the CPU sees it ---

struct Program {
    std::vector<uint8_t> prg;
    std::vector<uint8_t> file;
    HwCartHeader header{};

    uint8_t byte(uint32_t address) const { return prg[(address - 0x8000) % prg.size()]; }
    uint32_t bank_of_slot(unsigned slot) const { return prg.size() == kFullImage ? slot : slot % 4; }
    uint32_t prg_offset(uint32_t address) const { return (address - 0x8000) % prg.size(); }
};

unsigned slot_of(uint32_t address) {
    return (address >> 12) & 7;
}

// An instruction that runs on into the next 4 KB page is translated only where that page shows the next bank.
bool straddle_allowed(const Program& program, uint32_t address, int length) {
    if (((address + length - 1) >> 12) == (address >> 12)) return true;
    const unsigned slot = slot_of(address);
    return slot < 7 && program.bank_of_slot(slot + 1) == program.bank_of_slot(slot) + 1;
}

bool straddles(uint32_t address, int length) {
    return ((address + length - 1) >> 12) != (address >> 12);
}

std::set<uint32_t> discover(const Program& program, const std::set<uint32_t>& executed) {
    std::set<uint32_t> starts;
    std::vector<uint32_t> work(executed.begin(), executed.end());
    while (!work.empty()) {
        const uint32_t address = work.back();
        work.pop_back();
        if (address < 0x8000 || address > 0xFFFF || starts.count(address)) continue;
        const uint8_t opcode = program.byte(address);
        if (!kOpcodes[opcode].name) continue;
        const int length = length_at(opcode);
        if (address + length - 1 > 0xFFFF || !straddle_allowed(program, address, length)) continue;
        starts.insert(address);

        const uint32_t next = address + length;
        const uint32_t word = program.byte(address + 1) | program.byte(address + 2) << 8;
        if (named(opcode, "RTS") || named(opcode, "RTI") || named(opcode, "JMPI") || named(opcode, "BRK") ||
            named(opcode, "JAM"))
            continue;
        if (named(opcode, "JMP")) {
            work.push_back(word);
        } else if (named(opcode, "JSR")) {
            work.push_back(word);
            if (executed.count(next)) work.push_back(next);
        } else if (kOpcodes[opcode].mode == kRelative) {
            work.push_back(next);
            work.push_back(uint16_t(next + int8_t(program.byte(address + 1))));
        } else {
            work.push_back(next);
        }
    }
    return starts;
}

// --- Routines ---

struct Window {
    unsigned slot;
    uint32_t base; // CPU address of the window
    std::vector<uint32_t> starts;
};

std::string routine_name(const char* variant, const Window& window) {
    return text_format("chunk_%ss%u_%04X", variant, window.slot, window.base);
}

class Emitter {
public:
    Emitter(const Program& program, const Window& window, const std::set<uint32_t>& in_window)
        : program_(program), window_(window), in_window_(in_window) {}

    std::string routine() {
        out_ << text_format("template <bool kChecked, bool kProfile>\nvoid window_s%u_%04X() {\n",
                            window_.slot, window_.base);
        out_ << "    switch (cpu.pc) {\n";
        for (const uint32_t start : window_.starts)
            out_ << text_format("    case 0x%04X: goto L%04X;\n", start, start);
        out_ << "    default: return;\n    }\n";
        for (size_t i = 0; i < window_.starts.size(); ++i)
            instruction(window_.starts[i], i + 1 < window_.starts.size() ? window_.starts[i + 1] : 0);
        out_ << "}\n\n";
        return out_.str();
    }

private:
    const Program& program_;
    const Window& window_;
    const std::set<uint32_t>& in_window_;
    std::ostringstream out_;

    uint8_t at(uint32_t address) const { return program_.byte(address); }

    bool enterable(uint32_t target) const {
        const uint32_t address = target & 0xFFFF;
        return in_window_.count(address) && !straddles(address, length_at(at(address)));
    }

    void line(const std::string& text) { out_ << "    " << text << "\n"; }

    // Continues at `target`: within the routine when it may, else through the run loop.
    std::string go(uint32_t target) const {
        target &= 0xFFFF;
        if (enterable(target)) return text_format("goto L%04X;", target);
        return text_format("{ cpu.pc = 0x%04X; return; }", target);
    }

    // A dummy read of a known program address: the plain routine carries the byte within its own page.
    std::string code_read(uint32_t pc, uint32_t address, const char* mode) const {
        address &= 0xFFFF;
        if (address >= 0x8000 && (address >> 12) == (pc >> 12))
            return text_format("cpu_read_code<kChecked, %u>(%s, %s, %s);", window_.slot,
                               hex4(address).c_str(), hex2(at(address)).c_str(), mode);
        return text_format("cpu_read(%s, %s);", hex4(address).c_str(), mode);
    }

    std::string operand(uint32_t address, const char* mode) const {
        return text_format("cpu_read_rom(%s, %s, %s)", hex4(address).c_str(), hex2(at(address)).c_str(),
                           mode);
    }

    // The cycles from the operand reads up to the data access; leaves `a` holding the address.
    void address_cycles(uint32_t pc, Mode mode, bool write) {
        const uint8_t low = at(pc + 1);
        const uint32_t word = low | at(pc + 2) << 8;
        switch (mode) {
        case kZp:
            line(operand(pc + 1, "kPlain") + ";");
            line(text_format("const uint16_t a = %s;", hex4(low).c_str()));
            break;
        case kZpX:
        case kZpY:
            line(operand(pc + 1, "kPlain") + ";");
            line(text_format("cpu_read(%s);", hex4(low).c_str()));
            line(text_format("const uint16_t a = uint8_t(%s + %s);", hex2(low).c_str(),
                             mode == kZpX ? "cpu.x" : "cpu.y"));
            break;
        case kAbs:
            line(operand(pc + 1, "kPlain") + ";");
            line(operand(pc + 2, "kPlain") + ";");
            line(text_format("const uint16_t a = %s;", hex4(word).c_str()));
            break;
        case kAbsX:
        case kAbsY:
            line(operand(pc + 1, "kPlain") + ";");
            line(operand(pc + 2, "kPlain") + ";");
            line(text_format("const uint16_t a = indexed_%s_address(%s, %s);", write ? "write" : "read",
                             hex4(word).c_str(), mode == kAbsX ? "cpu.x" : "cpu.y"));
            break;
        case kIndX:
            line(operand(pc + 1, "kPlain") + ";");
            line(text_format("cpu_read(%s);", hex4(low).c_str()));
            line(
                text_format("const uint16_t a = zero_page_pointer(uint8_t(%s + cpu.x));", hex2(low).c_str()));
            break;
        case kIndY:
            line(operand(pc + 1, "kPlain") + ";");
            line(text_format("const uint16_t a = indexed_%s_address(zero_page_pointer(%s), cpu.y);",
                             write ? "write" : "read", hex2(low).c_str()));
            break;
        default: break;
        }
    }

    void read(uint32_t pc, const Opcode& op) {
        if (op.mode == kImmediate) {
            line(text_format("%s(%s);", op.operation, operand(pc + 1, "kFinal").c_str()));
            return;
        }
        address_cycles(pc, op.mode, false);
        line(text_format("%s(cpu_read_data(%s, a));", op.operation, hex4(pc).c_str()));
    }

    void instruction(uint32_t pc, uint32_t following) {
        const uint8_t opcode = at(pc);
        const Opcode& op = kOpcodes[opcode];
        const int length = length_at(opcode);
        const uint32_t next = (pc + length) & 0xFFFF;
        const uint32_t word = at(pc + 1) | at(pc + 2) << 8;
        out_ << text_format("L%04X: { // %s\n", pc, op.name);

        idle_wait(pc);
        line(text_format("if (hw_frame_done) { cpu.pc = 0x%04X; return; }", pc));
        line(text_format(
            "if (cpu_fetch_rom_path<kProfile>(0x%04X, %s)) { cpu.pc = 0x%04X; cpu_interrupt(false); "
            "return; }",
            pc, hex2(opcode).c_str(), pc));

        bool falls_through = true;
        const std::string pc_text = hex4(pc);
        if (op.kind == kRead) {
            read(pc, op);
        } else if (op.kind == kStore) {
            address_cycles(pc, op.mode, true);
            line(text_format("cpu_ram_write(%s, a, %s, true);", pc_text.c_str(), op.operation));
        } else if (op.kind == kModify && op.mode == kAccumulator) {
            line(code_read(pc, pc + 1, "kFinal"));
            line(text_format("cpu.a = %s(cpu.a);", op.operation));
        } else if (op.kind == kModify) {
            address_cycles(pc, op.mode, true);
            line(text_format("cpu_modify<%s>(%s, a);", op.operation, pc_text.c_str()));
        } else if (op.mode == kRelative) {
            const uint32_t target = uint16_t(next + int8_t(at(pc + 1)));
            line(text_format("if (!(%s)) {", op.operation));
            line("    " + operand(pc + 1, "kFinal") + ";");
            line("} else {");
            line("    " + operand(pc + 1, "kPoll") + ";");
            if ((next & 0xFF00) == (target & 0xFF00)) {
                line("    " + code_read(pc, next, "kLast"));
            } else {
                line("    " + code_read(pc, next, "kPlain"));
                line("    " + code_read(pc, (next & 0xFF00) | (target & 0xFF), "kFinalKeep"));
            }
            line("    " + go(target));
            line("}");
        } else if (std::strcmp(op.name, "JMP") == 0) {
            line(operand(pc + 1, "kPlain") + ";");
            line(operand(pc + 2, "kFinal") + ";");
            line(go(word));
            falls_through = false;
        } else if (std::strcmp(op.name, "JMPI") == 0) {
            line(operand(pc + 1, "kPlain") + ";");
            line(operand(pc + 2, "kPlain") + ";");
            line(text_format("const uint8_t low = cpu_read(%s);", hex4(word).c_str()));
            line(text_format("cpu.pc = cpu_read(%s, kFinal) << 8 | low;",
                             hex4((word & 0xFF00) | ((word + 1) & 0xFF)).c_str()));
            line("return;");
            falls_through = false;
        } else if (std::strcmp(op.name, "JSR") == 0) {
            const uint32_t last_byte = (pc + 2) & 0xFFFF;
            line(operand(pc + 1, "kPlain") + ";");
            line("cpu_read(kStackPage | cpu.s);");
            line(text_format("cpu_push(%s);", hex2(last_byte >> 8).c_str()));
            line(text_format("cpu_push(%s);", hex2(last_byte).c_str()));
            line(operand(pc + 2, "kFinal") + ";");
            line(go(word));
            falls_through = false;
        } else if (std::strcmp(op.name, "RTS") == 0) {
            line(code_read(pc, pc + 1, "kPlain"));
            line("cpu_read(kStackPage | cpu.s);");
            line("const uint8_t low = cpu_pull();");
            line("const uint16_t last_byte = cpu_pull() << 8 | low;");
            line("cpu_read(last_byte, kFinal);");
            line("cpu.pc = last_byte + 1;");
            line("if (cyc_cpu_rts_observer) cyc_cpu_rts_observer();");
            line("return;");
            falls_through = false;
        } else if (std::strcmp(op.name, "RTI") == 0) {
            line(code_read(pc, pc + 1, "kPlain"));
            line("cpu_read(kStackPage | cpu.s);");
            line("set_status(cpu_pull());");
            line("const uint8_t low = cpu_pull();");
            line("cpu.pc = cpu_pull(kFinal) << 8 | low;");
            line("hr_int_leave();");
            line("return;");
            falls_through = false;
        } else if (std::strcmp(op.name, "PHA") == 0 || std::strcmp(op.name, "PHP") == 0) {
            line(code_read(pc, pc + 1, "kPlain"));
            line(std::strcmp(op.name, "PHA") == 0
                     ? "cpu_push(cpu.a, kFinal);"
                     : "cpu_push(cpu_status() | kStatusBreak | kStatusAlwaysSet, kFinal);");
        } else if (std::strcmp(op.name, "PLA") == 0 || std::strcmp(op.name, "PLP") == 0) {
            line(code_read(pc, pc + 1, "kPlain"));
            line("cpu_read(kStackPage | cpu.s);");
            line(std::strcmp(op.name, "PLA") == 0 ? "lda(cpu_pull(kFinal));" : "cpu_pull_status();");
        } else if (std::strcmp(op.name, "BRK") == 0) {
            line(text_format("cpu.pc = %s;", pc_text.c_str()));
            line("cpu_interrupt(true);");
            line("return;");
            falls_through = false;
        } else if (std::strcmp(op.name, "JAM") == 0) {
            line(text_format("cpu.pc = %s;", pc_text.c_str()));
            line("cpu_jam();");
            line("return;");
            falls_through = false;
        } else { // implied
            line(code_read(pc, pc + 1, "kFinal"));
            line(text_format("%s();", op.operation));
        }

        if (falls_through) {
            if (following == next && enterable(next))
                line("// falls through");
            else
                line(go(next));
        }
        out_ << "}\n";
    }

    // The idle-loop sites: LDA zp / BEQ or BPL back, and TAY / LDA zp / BNE +3 / JMP back.
    void idle_wait(uint32_t pc) {
        if (at(pc) == 0xA5 && at(pc + 3) == 0xFC && (at(pc + 2) == 0xF0 || at(pc + 2) == 0x10) &&
            (pc >> 8) == ((pc + 4) >> 8)) {
            line(text_format("if (cpu_native_wait_%s(0x%04X, %s, %s)) return;",
                             at(pc + 2) == 0xF0 ? "zero_poll" : "poll", pc, hex2(at(pc + 1)).c_str(),
                             hex2(at(pc + 4)).c_str()));
        } else if (at(pc) == 0xA8 && at(pc + 1) == 0xA5 && at(pc + 3) == 0xD0 && at(pc + 4) == 0x03 &&
                   at(pc + 5) == 0x4C && uint32_t(at(pc + 6) | at(pc + 7) << 8) == pc &&
                   (pc >> 8) == ((pc + 8) >> 8)) {
            line(text_format("if (cpu_native_wait_copy_poll(0x%04X, %s)) return;", pc,
                             hex2(at(pc + 2)).c_str()));
        }
    }
};

// --- Output ---

std::string bits_name(uint32_t bank, unsigned slot) {
    return text_format("cyc_bits_b%02u_s%u", bank, slot);
}

std::string chunks_name(const char* variant, uint32_t bank, unsigned slot) {
    return text_format("cyc_chunks_%sb%02u_s%u", variant, bank, slot);
}

constexpr const char* kVariants[] = {"", "checked_", "profile_", "checked_profile_"};
constexpr const char* kVariantArguments[] = {"false, false", "true, false", "false, true", "true, true"};

struct View {
    uint32_t bank;
    unsigned slot;
    std::array<std::vector<uint32_t>, 4> windows;
    bool has_code() const {
        return std::ranges::any_of(windows, [](const auto& starts) { return !starts.empty(); });
    }
};

bool write_file(const std::filesystem::path& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
    return bool(file);
}

std::string header(const char* source) {
    return text_format("// Generated by tools/translator from %s. Do not edit.\n", source);
}

std::string bank_file(const Program& program, const std::vector<View>& views, uint32_t bank,
                      const std::set<uint32_t>& starts, const char* source) {
    std::string text = header(source);
    text += "#include \"native/game_cyc_routine.h\"\n\n";
    for (const View& view : views) {
        if (view.bank != bank || !view.has_code()) continue;
        std::string routines, wrappers;
        for (unsigned w = 0; w < 4; ++w) {
            if (view.windows[w].empty()) continue;
            const Window window{view.slot, 0x8000 + view.slot * kPage + w * kWindow, view.windows[w]};
            const std::set<uint32_t> in_window(window.starts.begin(), window.starts.end());
            routines += Emitter(program, window, in_window).routine();
            for (int v = 0; v < 4; ++v)
                wrappers += text_format("void %s() {\n    window_s%u_%04X<%s>();\n}\n\n",
                                        routine_name(kVariants[v], window).c_str(), window.slot, window.base,
                                        kVariantArguments[v]);
        }
        text += "namespace {\n\n" + routines + wrappers + "} // namespace\n\n";

        std::array<uint8_t, kPage / 8> bits{};
        for (const uint32_t start : starts)
            if (slot_of(start) == view.slot && start >= 0x8000)
                bits[(start & 0xFFF) >> 3] |= 1 << (start & 7);
        text += text_format("extern const uint8_t %s[%u] = {", bits_name(bank, view.slot).c_str(), kPage / 8);
        for (size_t i = 0; i < bits.size(); ++i)
            text += text_format("%s0x%02X,", i % 16 == 0 ? "\n    " : " ", bits[i]);
        text += "\n};\n";
        for (int v = 0; v < 4; ++v) {
            text += text_format("extern const CycNativeRoutine %s[4] = {",
                                chunks_name(kVariants[v], bank, view.slot).c_str());
            for (unsigned w = 0; w < 4; ++w) {
                const Window window{view.slot, 0x8000 + view.slot * kPage + w * kWindow, {}};
                text += view.windows[w].empty() ? "nullptr" : routine_name(kVariants[v], window);
                text += w < 3 ? ", " : "};\n";
            }
        }
    }
    return text;
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20) {
            out += text_format("\\%03o", static_cast<unsigned char>(c));
            continue;
        }
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// What the tables say of the image besides its code: its title, and where the build keeps it.
struct ImageNames {
    std::string display_name;
    std::string from_program; // a path from the program's folder; empty when the build did not say
};

std::string tables_file(const Program& program, const std::vector<View>& views,
                        const std::set<uint32_t>& starts, const ImageNames& names, const char* source) {
    std::string text = header(source);
    text += "#include \"native/game_cyc.h\"\n\n";
    for (const View& view : views) {
        if (!view.has_code()) continue;
        text +=
            text_format("extern const uint8_t %s[%u];\n", bits_name(view.bank, view.slot).c_str(), kPage / 8);
        for (const char* variant : kVariants)
            text += text_format("extern const CycNativeRoutine %s[4];\n",
                                chunks_name(variant, view.bank, view.slot).c_str());
    }
    const char* tables[] = {"VIEWS", "CHECKED_VIEWS", "PROFILE_VIEWS", "CHECKED_PROFILE_VIEWS"};
    for (int v = 0; v < 4; ++v) {
        text += text_format("\nextern const CycNativeView %s[kNativeViewCount] = {\n", tables[v]);
        std::map<uint32_t, std::string> entries;
        for (const View& view : views)
            if (view.has_code())
                entries[view.bank * 8 + view.slot] =
                    text_format("{%s, %s}", bits_name(view.bank, view.slot).c_str(),
                                chunks_name(kVariants[v], view.bank, view.slot).c_str());
        for (uint32_t index = 0; index < 64; ++index)
            text +=
                "    " + (entries.count(index) ? entries[index] : std::string("{nullptr, nullptr}")) + ",\n";
        text += "};\n";
    }

    // Instructions that run on into the next page, and the code bytes with their window hashes.
    const bool full = program.prg.size() == kFullImage;
    std::vector<uint8_t> code(kFullImage / 8);
    std::map<uint32_t, std::string> crossings;
    for (const uint32_t start : starts) {
        const int length = length_at(program.byte(start));
        if (full)
            for (int i = 0; i < length; ++i) {
                const uint32_t offset = program.prg_offset(start + i);
                code[offset >> 3] |= 1 << (offset & 7);
            }
        if (!straddles(start, length)) continue;
        const unsigned slot = slot_of(start);
        const uint32_t first = (start | 0xFFF) + 1;
        const int count = int(start + length - first);
        crossings[(program.bank_of_slot(slot) * 8 + slot) * 2 + (start & 0xFFF) - 0xFFE] =
            text_format("{%u, %d, 1, 0x%02X, 0x%02X}", program.prg_offset(first), count, program.byte(first),
                        count == 2 ? program.byte(first + 1) : 0);
    }
    text += "\nextern const CycCrossEntry CROSS[kNativeViewCount * 2] = {\n";
    for (uint32_t index = 0; index < 128; ++index)
        text += "    " + (crossings.count(index) ? crossings[index] : std::string("{}")) + ",\n";
    text += "};\n\nextern const uint8_t PRG_CODE_BYTES[kNativeImageSize / 8] = {";
    for (size_t i = 0; i < code.size(); ++i)
        text += text_format("%s0x%02X,", i % 16 == 0 ? "\n    " : " ", code[i]);
    text += "\n};\n\nextern const uint64_t PRG_GUARD_HASH[kNativeWindowCount] = {\n";
    for (uint32_t w = 0; w < kFullImage / kWindow; ++w) {
        const uint32_t start = w * kWindow;
        const uint32_t end = std::min({start + kWindow + 2, (start / kPage + 1) * kPage, kFullImage});
        uint64_t hash = kFnv1a64Basis;
        for (uint32_t i = start; full && i < end; ++i)
            if (code[i >> 3] >> (i & 7) & 1) hash = fnv1a64({&program.prg[i], 1}, hash);
        text += text_format("    0x%016llXull,\n", static_cast<unsigned long long>(hash));
    }
    text += "};\n\n";

    text += "extern const char* const cyc_native_program_name = \"game\";\n";
    text += "extern const char* const cyc_native_display_name = " + quoted(names.display_name) + ";\n";
    text += "extern const char* const cyc_native_image_file = " +
            (names.from_program.empty() ? std::string("nullptr") : quoted(names.from_program)) + ";\n";
    text += text_format("extern const uint32_t cyc_native_prg_hash = 0x%08X;\n", fnv1a32(program.prg));
    text += text_format("extern const uint32_t cyc_native_cart_hash = 0x%08X;\n",
                        cyc_cart_description_hash(program.header));
    // The target that mod catalogs name: the image after its 16-byte header, as the mod commit checks it.
    const size_t header = std::min<size_t>(16, program.file.size());
    text += text_format("extern const uint32_t cyc_native_rom_crc32 = 0x%08X;\n",
                        crc32_compute(program.file.data() + header, program.file.size() - header));
    uint8_t sha256[kSha256Size];
    zmod_sha256_compute(program.file.data() + header, program.file.size() - header, sha256);
    text += "extern const char* const cyc_native_image_sha256 = \"";
    for (size_t i = 0; i < kSha256Size; ++i)
        text += text_format("%02x", sha256[i]);
    text += "\";\n";
    text += "extern const uint8_t cyc_native_console = 0;\n";
    text += "extern const uint32_t cyc_native_fds_bios_crc32 = 0;\n";
    text += "extern const char* const cyc_native_fds_image_path = nullptr;\n";
    text += "extern const uint32_t cyc_native_hook_site_count = 0;\n";
    text += "extern const CycHookSite* const cyc_native_hook_sites = nullptr;\n";
    text += "extern const uint32_t cyc_native_ram_view_count = 0;\n";
    text += "extern const CycRamView* const* const cyc_native_ram_views = nullptr;\n";
    text += "extern const uint32_t cyc_native_observed_read_count = 0;\n";
    text += "extern const void* const cyc_native_observed_reads = nullptr;\n";
    return text;
}

int refuse(const std::string& message) {
    std::fprintf(stderr, "translator: %s\n", message.c_str());
    return kExitRefused;
}

std::optional<std::set<uint32_t>> read_miss_log(const char* path, const Program& program) {
    std::ifstream file(path);
    if (!file) return std::nullopt;
    std::set<uint32_t> executed;
    std::string text;
    while (std::getline(file, text)) {
        unsigned bank = 0, address = 0;
        if (std::sscanf(text.c_str(), "4k:%x:%x", &bank, &address) != 2) continue;
        if (address >= 0x8000 && address <= 0xFFFF && program.bank_of_slot(slot_of(address)) == bank)
            executed.insert(address);
    }
    return executed;
}

} // namespace

int main(int argc, char** argv) {
    const char* image_path = nullptr;
    const char* miss_log = nullptr;
    const char* out_dir = nullptr;
    ImageNames names;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--image")
            image_path = argv[i + 1];
        else if (option == "--miss-log")
            miss_log = argv[i + 1];
        else if (option == "--out")
            out_dir = argv[i + 1];
        else if (option == "--name")
            names.display_name = argv[i + 1];
        else if (option == "--image-from-program")
            names.from_program = argv[i + 1];
        else
            return refuse("unknown option " + option);
    }
    if (!image_path || !miss_log || !out_dir)
        return refuse("usage: translator --image GAME.nes --miss-log LOG --out DIR [--name TITLE] "
                      "[--image-from-program PATH]");
    if (names.display_name.empty())
        names.display_name = std::filesystem::path(image_path).filename().string();

    Program program;
    std::optional<std::vector<uint8_t>> file = file_read_all_any_kind(image_path, kMaxImageSize);
    if (!file) return refuse(text_format("cannot read %s", image_path));
    program.file = std::move(*file);
    NesCartDescription description{};
    if (!nes_cart_image(program.file.data(), program.file.size(), &description))
        return refuse(text_format("%s is not an iNES image", image_path));
    program.header = description.header;
    const uint32_t prg_size = description.header.prg_rom_size;
    if (description.header.mapper != 0) return refuse("only mapper-0 images can be translated");
    if (prg_size != kFullImage && prg_size != kHalfImage)
        return refuse("only 16 KB or 32 KB of PRG can be translated");
    if (description.data_offset + prg_size > program.file.size())
        return refuse("the image is shorter than its PRG");
    program.prg.assign(program.file.begin() + description.data_offset,
                       program.file.begin() + description.data_offset + prg_size);

    std::optional<std::set<uint32_t>> executed = read_miss_log(miss_log, program);
    if (!executed) return refuse(text_format("cannot read the miss log %s", miss_log));
    for (const uint32_t vector : {0xFFFAu, 0xFFFCu, 0xFFFEu})
        executed->insert(program.byte(vector) | program.byte(vector + 1) << 8);
    const std::set<uint32_t> starts = discover(program, *executed);

    std::vector<View> views;
    for (unsigned slot = 0; slot < 8; ++slot) {
        View view{program.bank_of_slot(slot), slot, {}};
        for (const uint32_t start : starts)
            if (slot_of(start) == slot) view.windows[(start & 0xFFF) / kWindow].push_back(start);
        views.push_back(view);
    }

    const std::filesystem::path out(out_dir);
    std::filesystem::create_directories(out);
    const std::string source = std::filesystem::path(image_path).filename().string();
    for (uint32_t bank = 0; bank < 8; ++bank)
        if (!write_file(out / text_format("game_cyc_b%02u.cpp", bank),
                        bank_file(program, views, bank, starts, source.c_str())))
            return refuse("cannot write the output");
    if (!write_file(out / "game_cyc_tables.cpp", tables_file(program, views, starts, names, source.c_str())))
        return refuse("cannot write the output");
    std::printf("translator: %zu instruction starts from %zu executed\n", starts.size(), executed->size());
    return 0;
}
