/*
 * Boots a program, plays it frame by frame under a pad script, and packs its cycles, hashes,
 * registers and sound into one comparable Outcome. The native and trace switches are globals: they
 * are set after the boot and the optional change to the image, and put back to native on and trace
 * off before returning. Two calls that differ only in `native` are meant to give equal outcomes.
 */
#include "tests/native/equivalence.h"

#include "hardware/cyc_machine.h"
#include "native/cyc_run.h"
#include "native/cyc_trace_probe.h"
#include "tests/support/test_data.h"

namespace test {

namespace {

constexpr int kSampleRate = 48000;
constexpr size_t kBlock = 4096;

} // namespace

Outcome run_program(const Equivalence& run, bool native, bool traced) {
    boot(read_bytes(program_path(run.program)));
    if (run.change) run.change();
    cyc_run_native = native;
    cyc_trace_enabled = traced;
    cyc_audio_enable(kSampleRate);
    Outcome outcome{};
    PadScript pads = run.pads;
    std::vector<int16_t> block;
    for (int frame = 0; frame < run.frames; ++frame) {
        if (run.before_frame) run.before_frame(frame);
        run_frames(1, pads);
        // Grown to give the read room, then cut to the count it returned, so no stale samples are
        // appended. A frame at 48000 Hz yields about 800, well below kBlock.
        block.resize(kBlock);
        block.resize(cyc_audio_read(block.data(), block.size()));
        outcome.samples.insert(outcome.samples.end(), block.begin(), block.end());
    }
    cyc_trace_enabled = false;
    cyc_run_native = true;
    outcome.cycles = cyc_cycle_count();
    outcome.hw_hash = cyc_hw_state_hash();
    outcome.mem_hash = cyc_mem_state_hash();
    outcome.trace_hash = cyc_trace_hash;
    CycCpuState cpu;
    cyc_cpu_state(&cpu);
    outcome.cpu = {cpu.pc, cpu.a, cpu.x, cpu.y, cpu.s, cpu.p, cpu.nmi_pending, cpu.irq_pending};
    cyc_audio_enable(0);
    return outcome;
}

} // namespace test
