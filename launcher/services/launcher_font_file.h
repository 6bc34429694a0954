// The one way the launcher and the in-game overlays take a font file: read without waiting on a pipe or a
// device, and checked before ImGui's atlas or FreeType gets its bytes, so that a damaged font costs its
// glyphs and one line on standard error instead of the run.
//
// ImGui's atlas bakes with stb_truetype, which trusts every offset in the file: the check walks what the
// atlas reads of each glyph in the ranges it bakes (the table directory, the cmap lookup of every code point,
// loca, the glyph's outline or components, hmtx, hhea), each read inside its table, and has FreeType load the
// face and the same glyphs.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Code points first to last, both included, as ImGui's glyph ranges pair them.
struct LauncherFontRange {
    uint32_t first, last;
};

enum class LauncherFontUse {
    kAtlas,    // baked into ImGui's atlas over the given ranges
    kFreeType, // opened with FreeType alone, which checks each glyph as it loads it
};

// Fonts larger than this are refused.
inline constexpr size_t kLauncherFontLimit = size_t(64) << 20;

// Why the font's bytes may not be used as `use` says; empty when they may.
std::string launcher_font_check(std::span<const uint8_t> bytes, LauncherFontUse use,
                                std::span<const LauncherFontRange> ranges);

// The bytes of the font at `path` when they pass the check. Nothing is printed for a missing file (fonts the
// build leaves out are skipped quietly); any other refusal prints one line on standard error,
// "[Fonts] Could not use PATH: WHY; INSTEAD".
std::optional<std::vector<uint8_t>> launcher_font_load(const char* path, LauncherFontUse use,
                                                       std::span<const LauncherFontRange> ranges,
                                                       const char* instead);
