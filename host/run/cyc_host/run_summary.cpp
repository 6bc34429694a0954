// The summary lines. Scripts read them, so their wording is fixed.
#include "host/run/cyc_host/run_summary.h"

#include <cinttypes>
#include <cstdio>

#include "hardware/cyc_machine.h"
#include "host/picture/cyc_render.h"
#include "host/picture/cyc_video.h"
#include "mods/cyc_hooks.h"
#include "mods/cyc_mod.h"
#include "native/cyc_ramview.h"
#include "native/cyc_run.h"
#include "native/game_cyc.h"
#include "util/percent.h"

namespace {

// "  ROM 1200 (4.0%, remark)": cycles, and their share of the run.
void print_share(const char* label, uint64_t cycles, const char* remark = "") {
    // The remark goes inside the parentheses and brings its own comma. With 1200 cycles of 30000
    // and no remark, the text ends in "1200 (4.0%)". No newline is printed, so that shares can
    // follow each other on one line.
    std::printf("%s%" PRIu64 " (%.1f%%%s)", label, cycles, percent_of(cycles, cyc_cycle_count()), remark);
}

// These lines are printed even when their counts are zero.
void print_batched_work() {
    CycFastPathCounts counts;
    cyc_fast_path_counts(&counts);
    std::printf("native_intervals: cycles=%" PRIu64 " spans=%" PRIu64 "\n", counts.native_interval_cycles,
                counts.native_interval_spans);
    std::printf("sprite_output_spans: spans=%" PRIu64 " dots=%" PRIu64 "\n", counts.sprite_spans,
                counts.sprite_dots);
    std::printf("raster_output_tiles: tiles=%" PRIu64 "\n", counts.raster_tiles);
    std::printf("apu_event_spans: spans=%" PRIu64 " cycles=%" PRIu64 "\n", counts.apu_event_spans,
                counts.apu_event_cycles);
}

void print_native_cycles() {
    // Cycles in RAM views are part of the native total, so the ROM share is what remains: 900
    // native cycles with 200 in views leave 700 for ROM.
    const uint64_t in_views = cyc_ramview_stats.cycles;
    // The split says nothing for a run of no cycles, or for a program without RAM views that spent
    // no cycles in any.
    if (cyc_cycle_count() == 0 || (cyc_native_ram_view_count == 0 && in_views == 0)) return;
    print_share("  native: ROM ", cyc_run_native_cycles - in_views);
    print_share("  RAM views ", in_views);
    std::putchar('\n');
}

void print_interpreted_cycles() {
    // An interp-only run needs no split, and equal totals mean that nothing was left to the
    // interpreter. A native run of 0 cycles also stops here.
    if (!cyc_run_native || cyc_run_native_cycles == cyc_cycle_count()) return;
    print_share("  interpreted: ROM ", cyc_run_interp_rom_cycles, ", add to cycle_seed_file");
    print_share("  RAM ", cyc_run_interp_ram_cycles, ", CPU RAM code no view covers: --capture-log");
    // The ROM and RAM shares appear even at zero, while this one and the next are left out, so a
    // reader of the line can't rely on them.
    if (cyc_run_interp_prg_ram_cycles != 0)
        print_share("  $6000+ ", cyc_run_interp_prg_ram_cycles, ", cartridge RAM, or ROM below $8000");
    if (cyc_run_interp_other_cycles != 0) print_share("  $2000-$5FFF ", cyc_run_interp_other_cycles);
    std::putchar('\n');
}

void print_overlay_fallback() {
    if (cyc_run_overlay_interp_instructions == 0) return;
    std::printf("  overlay fallback: %" PRIu64 " instructions (%" PRIu64 " cycles) of the modified cartridge "
                "image ran on the interpreter (no validated native view)\n",
                cyc_run_overlay_interp_instructions, cyc_run_overlay_interp_cycles);
}

void print_ram_views() {
    if (cyc_native_ram_view_count == 0) return;
    const CycRamViewStats& views = cyc_ramview_stats;
    // The first number is what the program contains, the second what can be used in this run. The
    // rest are event counts, not cycles.
    std::printf("  ram views: %u compiled (%u usable here), %" PRIu64 " entries, %" PRIu64
                " validated, %" PRIu64 " rejected, %" PRIu64 " invalidated by stores, %" PRIu64
                " block exits after code stores, %" PRIu64 " RAM instructions interpreted\n",
                cyc_native_ram_view_count, cyc_ramview_count(), views.entries, views.validated,
                views.rejected, views.invalidated, views.dirty_exits, views.interpreted);
}

void print_mod_hooks() {
    if (cyc_native_hook_site_count == 0) return;
    CycHookStats hooks;
    // kAllHookSites asks for the totals over the sites instead of the figures of one.
    cyc_hooks_stats(kAllHookSites, &hooks);
    CycModStats isolated;
    cyc_mod_stats(&isolated);
    std::printf("mod hooks: %u sites, %" PRIu64 " callbacks run, %" PRIu64 " handled, %" PRIu64
                " content mismatches; isolated calls: %" PRIu64 " in %" PRIu64 " scopes, %" PRIu64
                " cycles, %" PRIu64 " failed\n",
                cyc_native_hook_site_count, hooks.calls, hooks.replacements, hooks.mismatches, isolated.calls,
                isolated.scopes, isolated.cycles, isolated.failed);
}

const char* video_mode_name(CycVideoMode mode) {
    switch (mode) {
    case kVideoStock: return "stock";
    case kVideo16By9: return "16:9";
    case kVideo21By9: return "21:9";
    case kVideo32By9: return "32:9";
    case kVideoFit: return "fit";
    }
    // Reached only by a value outside the cases above. The switch has no default, so that a
    // compiler can warn when a new mode lacks a name.
    return "?";
}

} // namespace

// The first line is built from three calls, and only the last ends it, as in "mode=native
// frames=600 cycles=30000 native_cycles=27000 (90.0%) TIMEOUT". Without a timeout, puts still
// supplies the newline. Of the parts that follow, only the batched work is printed
// unconditionally; the others return early when they have nothing to tell.
void print_run_summary(int32_t frames, bool timed_out) {
    std::printf("mode=%s frames=%d cycles=%" PRIu64, cyc_run_native ? "native" : "interp-only", frames,
                cyc_cycle_count());
    print_share(" native_cycles=", cyc_run_native_cycles);
    std::puts(timed_out ? " TIMEOUT" : "");

    print_batched_work();
    print_native_cycles();
    print_interpreted_cycles();
    print_overlay_fallback();
    print_ram_views();
    print_mod_hooks();
}

// Kept apart from print_run_summary, so a caller that wants both must call both. The width and
// mode are those in force at the time of the call, while the counts come from the renderer's
// statistics.
void print_presentation_summary() {
    CycRenderStats stats;
    cyc_render_stats(&stats);
    std::printf("present: width %d (%s), %" PRIu64 " composed, %" PRIu64 " pillarboxed, %" PRIu64 " native\n",
                cyc_video_width(), video_mode_name(cyc_video_mode()), stats.composed, stats.pillarboxed,
                stats.native);
}
