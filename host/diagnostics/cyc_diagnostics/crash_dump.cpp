// What a crash leaves behind: one line in the log, and a text dump with the signal, the crashed thread's
// registers and stack, and the memory map. Only async-signal-safe calls belong in this file.
//
// Addresses within the program's code are also given as "executable+0x...", which `addr2line -Cfe neszorvat`
// turns into function names. On the stack those are the callers, mixed with leftovers of earlier calls.
#include <fcntl.h>
#include <unistd.h>

#include "host/diagnostics/cyc_diagnostics/internal.h"
#include "host/diagnostics/cyc_diagnostics/signal_safe_writer.h"

namespace session_log {
namespace {

constexpr uint32_t kAbortException = 0xE0000001;
constexpr int kWordDigits = 16;
constexpr size_t kStackBytesDumped = 32 * 1024;

struct NamedRegister {
    std::string_view name;
    int index;
};
constexpr NamedRegister kRegisters[] = {
    {"rip", REG_RIP}, {"rsp", REG_RSP}, {"rbp", REG_RBP},    {"rax", REG_RAX}, {"rbx", REG_RBX},
    {"rcx", REG_RCX}, {"rdx", REG_RDX}, {"rsi", REG_RSI},    {"rdi", REG_RDI}, {"r8", REG_R8},
    {"r9", REG_R9},   {"r10", REG_R10}, {"r11", REG_R11},    {"r12", REG_R12}, {"r13", REG_R13},
    {"r14", REG_R14}, {"r15", REG_R15}, {"rflags", REG_EFL},
};

uint64_t register_value(const Crash& crash, int index) {
    return crash.machine.gregs[index];
}

// A fault goes by the number of its signal.
uint32_t exception_code(const Crash& crash) {
    return crash.signal.si_signo == SIGABRT ? kAbortException : crash.signal.si_signo;
}

void write_summary(SignalSafeWriter& out, const Crash& crash) {
    out << "CRASH exception=0x" << Hex{exception_code(crash), 8};
    out << " address=0x" << Hex{register_value(crash, REG_RIP)};
    out << " thread=" << Decimal{static_cast<uint64_t>(crash.thread)};
    out << " frame=" << Decimal{crash.heartbeat->frame} << " cycles=" << Decimal{crash.heartbeat->cycles};
    out << " pc=" << Hex{crash.heartbeat->pc, 4} << '\n';
}

void write_signal(SignalSafeWriter& out, const siginfo_t& signal) {
    out << "signal=" << Decimal{static_cast<uint64_t>(signal.si_signo)};
    // Only the kernel's own signals have a positive code, and only those carry an address.
    if (signal.si_code > 0) {
        out << " code=" << Decimal{static_cast<uint64_t>(signal.si_code)};
        out << " fault_address=0x" << Hex{reinterpret_cast<uintptr_t>(signal.si_addr)};
    }
    out << '\n';
}

void write_word(SignalSafeWriter& out, uint64_t word) {
    const auto code_start = reinterpret_cast<uintptr_t>(__executable_start);
    const auto code_end = reinterpret_cast<uintptr_t>(etext);
    out << ' ' << Hex{word, kWordDigits};
    if (word >= code_start && word < code_end) out << " executable+0x" << Hex{word - code_start};
    out << '\n';
}

void write_registers(SignalSafeWriter& out, const Crash& crash) {
    out << "\n[registers]\n";
    for (const NamedRegister& named : kRegisters) {
        out << named.name;
        write_word(out, register_value(crash, named.index));
    }
}

// Read through the kernel, because the stack pointer may be anywhere: after an overflow it is off the stack's
// end.
void write_stack(SignalSafeWriter& out, uint64_t top) {
    out << "\n[stack]\n";
    const FileDescriptor memory(open("/proc/self/mem", O_RDONLY | O_CLOEXEC));
    uint64_t word = 0;
    for (size_t offset = 0; offset < kStackBytesDumped; offset += sizeof word) {
        const uint64_t address = top + offset;
        if (lseek(memory.get(), address, SEEK_SET) < 0) continue;
        if (read(memory.get(), &word, sizeof word) != sizeof word) continue;
        out << Hex{address, kWordDigits};
        write_word(out, word);
    }
}

void write_memory_map(SignalSafeWriter& out) {
    out << "\n[memory map]\n";
    const FileDescriptor map(open("/proc/self/maps", O_RDONLY | O_CLOEXEC));
    char block[1024];
    for (ssize_t count; (count = read(map.get(), block, sizeof block)) > 0;)
        out << std::string_view(block, count);
}

} // namespace

void write_crash_line(int file, const Crash& crash) {
    SignalSafeWriter out(file);
    out << "[diagnostics] ";
    write_summary(out, crash);
    out.flush();
}

int write_crash_dump(const char* path, const Crash& crash) {
    const FileDescriptor file(open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kFileOwnerOnly));
    if (!file) return errno;

    SignalSafeWriter out(file.get());
    out << "NESZORVAT DUMP 1\n";
    write_summary(out, crash);
    write_signal(out, crash.signal);
    write_registers(out, crash);
    write_stack(out, register_value(crash, REG_RSP));
    write_memory_map(out);

    const int error = out.flush();
    if (error != 0) unlink(path);
    return error;
}

} // namespace session_log
