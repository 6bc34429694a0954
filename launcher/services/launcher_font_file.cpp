/*
 * Decides whether a font file can be used, and answers with a phrase saying why not or with an
 * empty string. For the atlas, Walk first follows the tables, the character map and the glyph
 * outlines by the rules the atlas reads them by, and collects the glyphs that the requested ranges
 * reach. FreeType then opens the same bytes and loads those glyphs. Other uses need only a sound
 * table directory and a face FreeType accepts. Walk's two checks have to run in order, because the
 * second relies on the table positions and counts the first one has verified.
 */
#include "launcher/services/launcher_font_file.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "util/file.h"
#include "util/text.h"

namespace {

// Components nest at most this deep; the atlas follows them without a limit, so a loop would never end.
constexpr int kMaxNesting = 8;
// A glyph's box may be at most this many lines wide or tall; a larger one is damage that would make the
// atlas enormous.
constexpr int kMaxLines = 4;
// How far a vertex may stand left, right or below its glyph's box, in font units.
constexpr int kRounding = 2;
// A glyph's outline, its components' included, has at most this many points.
constexpr size_t kMaxPoints = 65536;

// A damaged directory can hold any bytes as a name, so unprintable ones become '?' before the name
// reaches a message.
std::string tag_text(uint32_t tag) {
    std::string out = "'";
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = char(tag >> shift & 0xFF);
        out += c >= 0x20 && c < 0x7F ? c : '?';
    }
    return out + "'";
}

// Packs a name the way u32 reads it from the file, first letter highest: "cmap" is 0x636D6170.
constexpr uint32_t tag(const char (&name)[5]) {
    return uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 |
           uint32_t(uint8_t(name[2])) << 8 | uint32_t(uint8_t(name[3]));
}

// A stretch of the file; every read is checked against it.
struct Table {
    uint64_t offset = 0, length = 0;
    bool present = false;

    // Written with a subtraction so that no sum can wrap: `at` is known not to exceed the length
    // before it is taken off.
    bool holds(uint64_t at, uint64_t size) const { return at <= length && size <= length - at; }
};

// What the atlas reads of one font, each read kept inside its table. Each step answers why it refuses the
// font, or nothing.
class Walk {
public:
    // Keeps only a view, so the bytes have to outlive the object. check_file(true) has to succeed
    // before check_ranges is called.
    explicit Walk(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    std::string check_file(bool atlas);
    std::string check_ranges(std::span<const LauncherFontRange> ranges);
    const std::set<uint32_t>& glyphs() const { return glyphs_; }

private:
    // These three read at absolute file positions and check nothing. A caller proves the range
    // first, usually with in(), whose position counts from the table's start, and then adds the
    // table's offset.
    uint16_t u16(uint64_t at) const { return uint16_t(bytes_[at] << 8 | bytes_[at + 1]); }
    int16_t s16(uint64_t at) const { return int16_t(u16(at)); }
    uint32_t u32(uint64_t at) const { return uint32_t(u16(at)) << 16 | u16(at + 2); }
    // Reads of `size` bytes at `at` in `table`; false when they leave it.
    bool in(const Table& table, uint64_t at, uint64_t size) const { return table.holds(at, size); }

    Table find(uint32_t name) const;
    std::string glyph_index(uint32_t code_point, uint32_t* glyph) const;
    // What the atlas makes of a glyph's outline: the points of its vertices, in font units as it stores
    // them, and how deep its components nest.
    struct Shape {
        int height = 0;
        std::vector<std::pair<int16_t, int16_t>> points;
    };
    std::string check_glyph(uint32_t glyph, int depth, const Shape** shape);
    std::string check_simple(uint32_t glyph, uint64_t at, uint64_t end, int contours, Shape* shape);
    std::string check_composite(uint32_t glyph, int depth, uint64_t at, uint64_t end, Shape* shape);

    std::span<const uint8_t> bytes_;
    uint64_t font_start_ = 0;
    uint16_t table_count_ = 0;
    Table cmap_, head_, hhea_, hmtx_, loca_, glyf_;
    uint64_t index_map_ = 0; // inside cmap
    // Stays at 0xFFFF when the font has no 'maxp' table; the 'loca' bounds then limit the glyphs.
    uint32_t glyph_count_ = 0xFFFF;
    uint16_t loca_format_ = 0, long_metrics_ = 0;
    int line_height_ = 0;
    std::set<uint32_t> glyphs_;
    // Outlines already accepted, shared by all glyphs built from them. A std::map keeps its
    // entries in place as it grows, so the Shape pointers that check_glyph hands out stay valid
    // through later calls.
    std::map<uint32_t, Shape> checked_;
    std::map<uint32_t, std::array<int, 4>> boxes_; // of the glyphs with an outline
    std::set<uint32_t> open_;                      // glyphs whose components are being walked
};

// Reads without checks, so it may run only after check_file has found the whole directory inside
// the file. A missing table comes back with `present` false.
Table Walk::find(uint32_t name) const {
    // The atlas takes the first entry of that name.
    for (uint32_t i = 0; i < table_count_; ++i) {
        // The directory has a header of 12 bytes and entries of 16: name, checksum, offset,
        // length. Entry 2 starts 44 bytes after the font's start.
        const uint64_t entry = font_start_ + 12 + 16 * uint64_t(i);
        if (u32(entry) == name) return {u32(entry + 8), u32(entry + 12), true};
    }
    return {};
}

// Sets up everything check_ranges uses. The directory is checked for each use, the table contents
// only for the atlas.
std::string Walk::check_file(bool atlas) {
    const uint64_t size = bytes_.size();
    if (size < 12)
        return text_format("holds %llu bytes, too few for a font", static_cast<unsigned long long>(size));
    const uint32_t version = u32(0);
    if (version == tag("ttcf")) {
        const uint32_t collection = u32(4);
        if ((collection != 0x00010000 && collection != 0x00020000) || size < 16 || int32_t(u32(8)) < 1)
            return "is a font collection without a first font";
        font_start_ = u32(12);
        // At least 16 bytes are known to be there, so the subtraction cannot wrap, and the first
        // font's 12-byte header is sure to fit.
        if (font_start_ > size - 12) return "names a first font past the end of the file";
    } else if (version != 0x00010000 && version != tag("true") && version != tag("OTTO") &&
               version != tag("typ1") && version != 0x31000000) {
        return text_format("is not a TrueType or OpenType font (it starts with %02x %02x %02x %02x)",
                           bytes_[0], bytes_[1], bytes_[2], bytes_[3]);
    }
    if (!(font_start_ + 12 <= size)) return "ends inside its table directory";
    table_count_ = u16(font_start_ + 4);
    if (font_start_ + 12 + 16 * uint64_t(table_count_) > size) return "ends inside its table directory";
    for (uint32_t i = 0; i < table_count_; ++i) {
        const uint64_t entry = font_start_ + 12 + 16 * uint64_t(i);
        const uint64_t offset = u32(entry + 8), length = u32(entry + 12);
        // Table offsets count from the start of the file, even inside a collection, so they are
        // held against the whole size. Later reads can therefore trust that a position inside a
        // table is also inside the file.
        if (offset > size || length > size - offset)
            return text_format("has its table %s past the end of the file", tag_text(u32(entry)).c_str());
    }
    // Without the atlas no glyphs are collected, and the rest is left to FreeType.
    if (!atlas) return {};

    cmap_ = find(tag("cmap"));
    head_ = find(tag("head"));
    hhea_ = find(tag("hhea"));
    hmtx_ = find(tag("hmtx"));
    loca_ = find(tag("loca"));
    glyf_ = find(tag("glyf"));
    for (const auto& [table, name] : {std::pair{&cmap_, "cmap"},
                                      {&head_, "head"},
                                      {&hhea_, "hhea"},
                                      {&hmtx_, "hmtx"},
                                      {&glyf_, "glyf"},
                                      {&loca_, "loca"}})
        if (!table->present)
            return text_format("has no '%s' table%s", name,
                               table == &glyf_ ? " (the atlas here bakes TrueType outlines only)" : "");

    if (const Table maxp = find(tag("maxp")); maxp.present) {
        if (!in(maxp, 4, 2)) return "has a 'maxp' table too short to count its glyphs";
        glyph_count_ = u16(maxp.offset + 4);
    }
    if (glyph_count_ == 0) return "has no glyphs";

    if (!in(head_, 50, 2)) return "has a 'head' table too short for its loca format";
    loca_format_ = u16(head_.offset + 50);
    if (loca_format_ >= 2) return text_format("gives an unknown loca format %u", loca_format_);

    if (!in(hhea_, 4, 32)) return "has an 'hhea' table too short for its metrics";
    // Ascent less descent, in font units: 1900 and -500 give 2400. It is the yardstick for the
    // largest box check_glyph accepts, so it has to be positive.
    line_height_ = int(s16(hhea_.offset + 4)) - int(s16(hhea_.offset + 6));
    if (line_height_ <= 0) return "has an ascent that is not above its descent ('hhea')";
    long_metrics_ = u16(hhea_.offset + 34);
    // Glyphs past the long metrics share the advance of the last long one, so at least one has to
    // exist.
    if (long_metrics_ == 0) return "gives no horizontal metrics ('hhea')";

    // The encoding the atlas takes: the last Windows Unicode or Unicode record.
    if (!in(cmap_, 0, 4)) return "has a 'cmap' table too short for its records";
    const uint16_t encodings = u16(cmap_.offset + 2);
    if (!in(cmap_, 4, 8 * uint64_t(encodings))) return "has a 'cmap' table that ends inside its records";
    bool found = false;
    for (uint32_t i = 0; i < encodings; ++i) {
        const uint64_t record = cmap_.offset + 4 + 8 * uint64_t(i);
        const uint16_t platform = u16(record), encoding = u16(record + 2);
        // The loop goes on after a match, so a later record overrides an earlier one. Only the
        // chosen map is checked from here on.
        if ((platform == 3 && (encoding == 1 || encoding == 10)) || platform == 0) {
            index_map_ = u32(record + 4);
            found = true;
        }
    }
    if (!found) return "has no Unicode character map ('cmap')";
    // Two bytes are enough to read the format; glyph_index checks each further read itself.
    if (!in(cmap_, index_map_, 2)) return "has its Unicode character map outside its 'cmap' table";
    const uint16_t format = u16(cmap_.offset + index_map_);
    if (format != 0 && format != 4 && format != 6 && format != 12 && format != 13)
        return text_format("has a character map of format %u, which the atlas cannot read", format);
    return {};
}

// The glyph the atlas finds for a code point, read as it reads it.
std::string Walk::glyph_index(uint32_t cp, uint32_t* glyph) const {
    *glyph = 0;
    const uint64_t map = index_map_;
    auto past = [cp] {
        return text_format("has a character map that runs past its 'cmap' table (U+%04X)", cp);
    };
    auto at = [&](uint64_t offset, uint64_t size) { return in(cmap_, map + offset, size); };
    auto read16 = [&](uint64_t offset) { return u16(cmap_.offset + map + offset); };
    auto read32 = [&](uint64_t offset) { return u32(cmap_.offset + map + offset); };
    const uint16_t format = read16(0);
    if (format == 0) {
        if (!at(2, 2)) return past();
        const int32_t bytes = read16(2);
        // The table's length includes its 6-byte header, so a length of 262 covers code points 0
        // to 255. The signed 64-bit comparison keeps a length below 6 from wrapping into a large
        // count.
        if (int64_t(cp) < int64_t(bytes) - 6) {
            if (!at(6 + cp, 1)) return past();
            *glyph = bytes_[cmap_.offset + map + 6 + cp];
        }
        return {};
    }
    if (format == 6) {
        if (!at(6, 4)) return past();
        const uint32_t first = read16(6), count = read16(8);
        // Both values come from 16-bit fields, so their sum cannot wrap in 32 bits.
        if (cp >= first && cp < first + count) {
            if (!at(10 + uint64_t(cp - first) * 2, 2)) return past();
            *glyph = read16(10 + uint64_t(cp - first) * 2);
        }
        return {};
    }
    if (format == 4) {
        if (!at(6, 8)) return past();
        // The file stores twice the segment count. With 2 segments, end codes start at map + 14,
        // start codes at map + 20 after a 2-byte pad, deltas at map + 24 and range offsets at map
        // + 28.
        const uint16_t segments = read16(6) >> 1;
        uint16_t range = read16(8) >> 1;
        uint16_t selector = read16(10);
        const uint16_t shift = read16(12) >> 1;
        // This format holds 16-bit codes only, so a higher code point is simply missing.
        if (cp > 0xFFFF) return {};
        // The atlas's binary search, every step of it, in 32-bit arithmetic as it counts.
        const uint32_t end_count = uint32_t(map) + 14;
        uint32_t search = end_count;
        auto read_at = [&](uint32_t absolute, uint16_t* value) {
            if (!in(cmap_, absolute, 2)) return false;
            *value = u16(cmap_.offset + absolute);
            return true;
        };
        uint16_t value = 0;
        // The first probe picks the upper part of the end codes, and the halving steps then close
        // in on the first end code not below the code point. The steps are counted by the font's
        // own selector, so each probe is checked; a damaged font can send them anywhere.
        if (!read_at(search + uint32_t(shift) * 2, &value)) return past();
        if (cp >= value) search += uint32_t(shift) * 2;
        search -= 2;
        while (selector) {
            range >>= 1;
            if (!read_at(search + uint32_t(range) * 2, &value)) return past();
            if (cp > value) search += uint32_t(range) * 2;
            --selector;
        }
        search += 2;
        const uint16_t item = uint16_t((search - end_count) >> 1);
        const uint32_t base = uint32_t(map) + 14 + uint32_t(segments) * 2 + 2 + 2 * uint32_t(item);
        uint16_t start = 0, last = 0, offset = 0, delta = 0;
        if (!read_at(base, &start) || !read_at(end_count + 2 * uint32_t(item), &last)) return past();
        // The search only proves the end code. With segments 0x20 to 0x7E and 0xA0 to 0xFF, U+0090
        // lands on the second one and is missing because it lies before the start.
        if (cp < start || cp > last) return {};
        const uint32_t offsets = uint32_t(map) + 14 + uint32_t(segments) * 6 + 2 + 2 * uint32_t(item);
        if (!read_at(offsets, &offset)) return past();
        // No range offset means the glyph is the code point plus the delta, modulo 65536: 0x41
        // with delta 0xFFE3 wraps to glyph 36.
        if (offset == 0) {
            if (!read_at(uint32_t(map) + 14 + uint32_t(segments) * 4 + 2 + 2 * uint32_t(item), &delta))
                return past();
            *glyph = uint16_t(cp + delta);
            return {};
        }
        // The range offset counts from its own position in the file, so that position is part of
        // the sum. The result may point anywhere and is checked like any other read.
        if (!read_at(offset + (cp - start) * 2 + offsets, &value)) return past();
        *glyph = value;
        return {};
    }
    // Formats 12 and 13: groups of 12 bytes after a header of 16.
    if (!at(12, 4)) return past();
    const uint32_t groups = read32(12);
    // Taken as signed, so a count with its top bit set is negative, the loop never runs and the
    // character counts as missing.
    int64_t low = 0, high = int32_t(groups);
    while (low < high) {
        const int64_t mid = low + ((high - low) >> 1);
        if (!at(16 + uint64_t(mid) * 12, 12)) return past();
        const uint32_t start = read32(16 + uint64_t(mid) * 12), end = read32(16 + uint64_t(mid) * 12 + 4);
        if (cp < start) {
            high = mid;
        } else if (cp > end) {
            low = mid + 1;
        } else {
            const uint64_t first = read32(16 + uint64_t(mid) * 12 + 8);
            // Format 12 numbers glyphs on through a group, format 13 gives the whole group one
            // glyph. For a group from 0x41 with first glyph 36, U+0043 is glyph 38 in format 12
            // and 36 in format 13.
            const uint64_t found = format == 12 ? first + cp - start : first;
            *glyph = found > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(found);
            // The top value is never below the glyph count, so check_ranges refuses it as past the
            // last glyph.
            if (found > 0x7FFFFFFF) *glyph = 0xFFFFFFFFu; // the atlas would take it for a negative index
            return {};
        }
    }
    return {};
}

// Stops at the first fault and names the code point that led to it. The glyphs it passes are
// gathered in glyphs_ for FreeType's turn.
std::string Walk::check_ranges(std::span<const LauncherFontRange> ranges) {
    for (const LauncherFontRange& range : ranges) {
        // Counted in 64 bits, so a range that ends at 0xFFFFFFFF still ends the loop.
        for (uint64_t cp = range.first; cp <= range.last; ++cp) {
            uint32_t glyph = 0;
            if (std::string why = glyph_index(uint32_t(cp), &glyph); !why.empty()) return why;
            // A character the font lacks is no reason to refuse it.
            if (glyph == 0) continue;
            if (glyph >= glyph_count_)
                return text_format("maps U+%04X to glyph %u, past its last glyph %u", unsigned(cp), glyph,
                                   glyph_count_ - 1);
            // Several code points may share a glyph; it is checked the first time only.
            if (!glyphs_.insert(glyph).second) continue;
            const Shape* shape = nullptr;
            if (std::string why = check_glyph(glyph, 0, &shape); !why.empty())
                return why + text_format(" (U+%04X)", unsigned(cp));
            // The atlas sizes the glyph's bitmap by the box its header gives, and its rasterizer fails an
            // assertion on an edge wholly above the bitmap: no vertex may stand above the box. Sideways and
            // below, edges are clipped; a unit or two of rounding there is common in sound fonts, more is
            // damage.
            if (shape->points.empty()) continue;
            // Points exist only where check_glyph went past the header, and that is where the box
            // is stored, so the lookup cannot fail.
            const std::array<int, 4>& box = boxes_.at(glyph);
            for (const auto& [x, y] : shape->points)
                if (x < box[0] - kRounding || y < box[1] - kRounding || x > box[2] + kRounding || y > box[3])
                    return text_format("draws glyph %u outside its box (U+%04X)", glyph, unsigned(cp));
        }
    }
    return {};
}

// Checks one glyph and, through check_composite, all it is built of. On success `shape` points
// into checked_; on failure it is not set, and the whole font is refused.
std::string Walk::check_glyph(uint32_t glyph, int depth, const Shape** shape) {
    const std::string too_deep =
        text_format("has glyph components nested deeper than %d levels", kMaxNesting);
    if (auto seen = checked_.find(glyph); seen != checked_.end()) {
        // A stored glyph may have been met nearer the top, so its height is added to the present
        // depth: height 5 at depth 3 makes 8 and passes, height 6 makes 9 and does not.
        if (depth + seen->second.height > kMaxNesting) return too_deep;
        *shape = &seen->second;
        return {};
    }
    // A glyph still in open_ is being built from itself. Stopping here is what ends such a loop,
    // and it is reported as nesting that is too deep.
    if (depth > kMaxNesting || open_.contains(glyph)) return too_deep;
    // Its advance and side bearing.
    const bool long_metric = glyph < long_metrics_;
    // Long entries hold an advance and a bearing in 4 bytes, later glyphs a 2-byte bearing only.
    // With 3 long metrics, glyph 5 has its bearing at 12 + 2 * 2 = 16 and takes its advance from
    // the last long entry at 8.
    const uint64_t metric =
        long_metric ? 4 * uint64_t(glyph) : 4 * uint64_t(long_metrics_) + 2 * uint64_t(glyph - long_metrics_);
    if (!in(hmtx_, metric, long_metric ? 4 : 2) ||
        (!long_metric && !in(hmtx_, 4 * uint64_t(long_metrics_ - 1), 2)))
        return text_format("has no horizontal metrics for glyph %u in its 'hmtx' table", glyph);

    const uint64_t entry = loca_format_ == 0 ? 2 : 4;
    // A glyph's end is the next glyph's start, so two neighbouring entries are read and the table
    // needs one entry more than there are glyphs.
    if (!in(loca_, entry * glyph, entry * 2))
        return text_format("has no place for glyph %u in its 'loca' table", glyph);
    const uint64_t at = loca_.offset + entry * glyph;
    // The short format stores half the offset, so a stored 50 means byte 100 of 'glyf'.
    const uint64_t start = loca_format_ == 0 ? uint64_t(u16(at)) * 2 : u32(at);
    const uint64_t end = loca_format_ == 0 ? uint64_t(u16(at + 2)) * 2 : u32(at + 4);
    Shape made;
    // Equal offsets mean a glyph without an outline, such as a space. It gets an empty Shape and
    // no box.
    if (start != end) {
        if (start > end) return text_format("gives glyph %u a negative length", glyph);
        if (!in(glyf_, start, end - start))
            return text_format("has glyph %u past the end of its 'glyf' table", glyph);
        if (end - start < 10) return text_format("has glyph %u shorter than its header", glyph);
        const uint64_t g = glyf_.offset + start, g_end = glyf_.offset + end;
        const std::array<int, 4> box = {s16(g + 2), s16(g + 4), s16(g + 6), s16(g + 8)};
        if (box[0] > box[2] || box[1] > box[3]) return text_format("gives glyph %u an inverted box", glyph);
        // With a line height of 2400 units the limit is 9600 in either direction.
        if (box[2] - box[0] > kMaxLines * line_height_ || box[3] - box[1] > kMaxLines * line_height_)
            return text_format("gives glyph %u a box more than %d lines across", glyph, kMaxLines);
        boxes_[glyph] = box;
        const int contours = s16(g);
        if (contours > 0) {
            if (std::string why = check_simple(glyph, g, g_end, contours, &made); !why.empty()) return why;
        } else if (contours < 0) {
            // Marked only while its components are walked, so one part may appear twice in a
            // glyph, or in many glyphs, without being taken for a loop.
            open_.insert(glyph);
            std::string why = check_composite(glyph, depth, g, g_end, &made);
            open_.erase(glyph);
            if (!why.empty()) return why;
        }
    }
    *shape = &(checked_[glyph] = std::move(made));
    return {};
}

std::string Walk::check_composite(uint32_t glyph, int depth, uint64_t g, uint64_t g_end, Shape* made) {
    // Components, each placed by an offset (the atlas cannot match points) and maybe scaled, transformed in
    // single precision as the atlas transforms them.
    const std::string past = text_format("has glyph %u's components past its end", glyph);
    uint64_t p = g + 10;
    for (bool more = true; more;) {
        // Each round consumes at least 6 bytes and is checked against the glyph's end, so a "more"
        // flag that is always set cannot keep the loop going.
        if (p + 4 > g_end) return past;
        const uint16_t flags = u16(p), part = u16(p + 2);
        p += 4;
        // Bit 1 says the two arguments are offsets; without it they would be point numbers.
        if (!(flags & 2)) return text_format("places a component of glyph %u by matching points", glyph);
        float matrix[6] = {1, 0, 0, 1, 0, 0};
        if (flags & 1) {
            if (p + 4 > g_end) return past;
            matrix[4] = s16(p);
            matrix[5] = s16(p + 2);
            p += 4;
        } else {
            if (p + 2 > g_end) return past;
            matrix[4] = int8_t(bytes_[p]);
            matrix[5] = int8_t(bytes_[p + 1]);
            p += 2;
        }
        // The three scale bits are tried in this order and the first one set decides, which gives
        // 1, 2 or 4 values of 2 bytes each.
        const int scales = (flags & (1 << 3)) ? 1 : (flags & (1 << 6)) ? 2 : (flags & (1 << 7)) ? 4 : 0;
        if (p + 2 * uint64_t(scales) > g_end) return past;
        if (scales == 1) {
            // Scales have 14 fraction bits: 16384 stands for 1 and 8192 for 0.5.
            matrix[0] = matrix[3] = s16(p) / 16384.0f;
        } else if (scales == 2) {
            matrix[0] = s16(p) / 16384.0f;
            matrix[3] = s16(p + 2) / 16384.0f;
        } else if (scales == 4) {
            for (int i = 0; i < 4; ++i)
                matrix[i] = s16(p + 2 * uint64_t(i)) / 16384.0f;
        }
        p += 2 * uint64_t(scales);
        // Checked before the recursion, which looks the component up by this number.
        if (part >= glyph_count_)
            return text_format("builds glyph %u of glyph %u, past its last glyph %u", glyph, part,
                               glyph_count_ - 1);
        const Shape* piece = nullptr;
        if (std::string why = check_glyph(part, depth + 1, &piece); !why.empty()) return why;
        // Height is the longest chain of components below a glyph, 0 for a simple one. It is kept
        // with the Shape so that a later use at another depth needs no second walk.
        made->height = std::max(made->height, piece->height + 1);
        // Nesting multiplies: a glyph made of ten copies of one that has ten parts holds a hundred
        // outlines. The test comes before the points are copied, so memory stays bounded.
        if (made->points.size() + piece->points.size() > kMaxPoints)
            return text_format("builds glyph %u of more than %zu points", glyph, kMaxPoints);
        // The length of each matrix row multiplies the whole sum, offset included. With scale 0.5
        // and offset 10, x = 100 becomes 0.5 * (50 + 10) = 30.
        const float m = float(std::sqrt(matrix[0] * matrix[0] + matrix[1] * matrix[1]));
        const float n = float(std::sqrt(matrix[2] * matrix[2] + matrix[3] * matrix[3]));
        for (const auto& [x, y] : piece->points) {
            const float moved_x = m * (matrix[0] * x + matrix[2] * y + matrix[4]);
            const float moved_y = n * (matrix[1] * x + matrix[3] * y + matrix[5]);
            // The cast below cuts toward zero, so -32768.5 still fits in 16 bits while -32769 does
            // not. Being written as a negation, the test refuses a NaN as well.
            if (!(moved_x > -32769.0f && moved_x < 32768.0f && moved_y > -32769.0f && moved_y < 32768.0f))
                return text_format("moves a component of glyph %u out of the coordinate range", glyph);
            made->points.emplace_back(int16_t(moved_x), int16_t(moved_y));
        }
        more = flags & (1 << 5);
    }
    if (depth + made->height > kMaxNesting)
        return text_format("has glyph components nested deeper than %d levels", kMaxNesting);
    return {};
}

// Reads the contour ends, skips the instructions, unpacks the flags and then sums the coordinates.
// Only called with at least one contour, so there is at least one point.
std::string Walk::check_simple(uint32_t glyph, uint64_t g, uint64_t g_end, int contours, Shape* shape) {
    const std::string past = text_format("has glyph %u's outline past its end", glyph);
    const uint64_t ends = g + 10;
    if (ends + 2 * uint64_t(contours) + 2 > g_end) return past;
    int previous = -1;
    std::vector<uint16_t> last_points(static_cast<size_t>(contours));
    for (int i = 0; i < contours; ++i) {
        const int point = u16(ends + 2 * uint64_t(i));
        // Each end has to be higher than the one before, so no contour is empty and the last end
        // gives the count: ends 3 and 7 make 8 points.
        if (point <= previous) return text_format("has glyph %u's contours out of order", glyph);
        previous = point;
        last_points[size_t(i)] = uint16_t(point);
    }
    const uint64_t instructions = u16(ends + 2 * uint64_t(contours));
    // The instruction length may carry this past the glyph's end; the first flag read below
    // catches it.
    uint64_t p = ends + 2 * uint64_t(contours) + 2 + instructions;
    const uint32_t points = uint32_t(previous) + 1;
    std::vector<uint8_t> flags(points);
    for (uint32_t i = 0; i < points;) {
        if (p >= g_end) return past;
        const uint8_t flag = bytes_[p++];
        uint32_t repeat = 1;
        if (flag & 8) {
            if (p >= g_end) return past;
            // Bit 3 says the next byte holds the number of further copies, so flag 9 followed by 3
            // covers four points.
            repeat += bytes_[p++];
        }
        // Copies beyond the last point are dropped, which keeps the writes inside `flags`.
        for (; repeat && i < points; --repeat)
            flags[i++] = flag;
    }
    // The coordinates, summed in 32 bits and kept in 16 as the atlas keeps them.
    shape->points.resize(points);
    // All x coordinates are stored before all y coordinates, with different flag bits for each, so
    // the flags are gone through twice.
    for (int axis = 0; axis < 2; ++axis) {
        const uint8_t short_bit = axis ? 4 : 2, same_bit = axis ? 32 : 16;
        int32_t value = 0;
        for (uint32_t i = 0; i < points; ++i) {
            const uint8_t flag = flags[i];
            // A short step is one byte without a sign, and the second bit gives the direction. For
            // a long step the same bit means "unchanged" and no bytes are stored. Up to 65536
            // steps of 16 bits each stay within the 32-bit sum.
            if (flag & short_bit) {
                if (p + 1 > g_end) return past;
                const int16_t step = bytes_[p++];
                value += (flag & same_bit) ? step : -step;
            } else if (!(flag & same_bit)) {
                if (p + 2 > g_end) return past;
                value += s16(p);
                p += 2;
            }
            (axis ? shape->points[i].second : shape->points[i].first) = int16_t(value);
        }
    }
    // A contour of one point off the curve: the atlas would read the point after the last.
    uint32_t first = 0;
    for (const uint16_t last : last_points) {
        // Bit 0 marks a point on the curve. With ends 3 and 4, the second contour is point 4 alone
        // and passes only if it has that bit.
        if (last == first && !(flags[first] & 1))
            return text_format("has a contour of one off-curve point in glyph %u", glyph);
        first = uint32_t(last) + 1;
    }
    return {};
}

std::string freetype_error(FT_Error error) {
    const char* name = FT_Error_String(error);
    // FreeType returns null here when it was built without its error texts, so the number is shown
    // instead.
    return name ? std::string(name) : text_format("FreeType error 0x%02x", unsigned(error));
}

// FreeType's own reading of the face and of every glyph the atlas would bake.
std::string freetype_check(std::span<const uint8_t> bytes, const std::set<uint32_t>& glyphs) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return "could not be checked: FreeType did not start";
    FT_Face face = nullptr;
    std::string why;
    // FreeType reads from these bytes in place, so they have to stay until the face is closed.
    // Face 0 is the same first font of a collection that Walk checks.
    if (const FT_Error error = FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), 0, &face)) {
        why = "is refused by FreeType (" + freetype_error(error) + ")";
    } else {
        for (const uint32_t glyph : glyphs) {
            // Unscaled loading needs no size to be set first and still parses the whole outline.
            // An empty set, as for uses other than the atlas, skips this loop.
            if (const FT_Error refused = FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE)) {
                why = text_format("has glyph %u, which FreeType cannot load (", glyph) +
                      freetype_error(refused) + ")";
                break;
            }
        }
        // Only a face that was opened is closed, and before its library.
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return why;
}

std::string unreadable() {
    return std::string("cannot be read (") + std::strerror(errno) + ")";
}

std::string too_large() {
    return text_format("holds more than %zu MiB", kLauncherFontLimit >> 20);
}

// The file's bytes; a pipe, a device or a folder is refused before anything waits on it. `why` stays empty
// for a missing file.
std::optional<std::vector<uint8_t>> read_font(const char* path, std::string* why) {
    // The branches below depend on the errno this call leaves, so nothing that could change it may
    // come in between.
    std::optional<std::vector<uint8_t>> bytes = file_read_all(path, kLauncherFontLimit);
    if (!bytes && errno == EFBIG)
        *why = too_large();
    else if (!bytes && errno != ENOENT)
        *why = file_refused_kind(errno) ? file_failure_reason(errno) : unreadable();
    return bytes;
}

} // namespace

// Each answer is a phrase to follow "it", as in "it is empty"; new ones have to read the same way.
// The limits come first, then Walk, so FreeType sees only data that passed.
std::string launcher_font_check(std::span<const uint8_t> bytes, LauncherFontUse use,
                                std::span<const LauncherFontRange> ranges) {
    if (bytes.empty()) return "is empty";
    if (bytes.size() > kLauncherFontLimit) return too_large();
    Walk walk(bytes);
    const bool atlas = use == LauncherFontUse::kAtlas;
    if (std::string why = walk.check_file(atlas); !why.empty()) return why;
    if (atlas)
        if (std::string why = walk.check_ranges(ranges); !why.empty()) return why;
    return freetype_check(bytes, walk.glyphs());
}

std::optional<std::vector<uint8_t>> launcher_font_load(const char* path, LauncherFontUse use,
                                                       std::span<const LauncherFontRange> ranges,
                                                       const char* instead) {
    // No path set is not a failure and prints nothing.
    if (!path || !*path) return std::nullopt;
    std::string why;
    std::optional<std::vector<uint8_t>> bytes = read_font(path, &why);
    // For a file that is missing, both `bytes` and `why` are empty, so it ends in nullopt without
    // a message; every other refusal is printed once.
    if (bytes) {
        why = launcher_font_check(*bytes, use, ranges);
        if (why.empty()) return bytes;
    }
    if (!why.empty())
        std::fprintf(stderr, "[Fonts] Could not use %s: it %s; %s\n", path, why.c_str(),
                     instead ? instead : "it is left out");
    return std::nullopt;
}
