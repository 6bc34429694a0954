// The lines of --hash-out.
#include "host/output/hash_line.h"

#include <cinttypes>

#include "hardware/cyc_machine.h"
#include "native/cyc_run.h"
#include "native/cyc_trace.h"

// Builds one line from three prints, with the newline in the last. Hashes and registers are
// hexadecimal at fixed width, while the frame and the cycle count are plain decimals.
void write_hash_line(FILE* file, int32_t frame) {
    CycCpuState registers;
    // The registers are copied once, before anything is printed.
    cyc_cpu_state(&registers);
    std::fprintf(file, "%d trace=%016" PRIX64 " mem=%016" PRIX64, frame, cyc_trace_hash,
                 cyc_mem_state_hash());
    std::fprintf(file, " PC=%04X A=%02X X=%02X Y=%02X S=%02X P=%02X int=%u%u", registers.pc, registers.a,
                 registers.x, registers.y, registers.s, registers.p, registers.nmi_pending,
                 registers.irq_pending);
    std::fprintf(file, " cycles=%" PRIu64 " hw=%016" PRIX64 "\n", cyc_cycle_count(), cyc_hw_state_hash());
}
