// The tile path of the picture-native renderer: dots 9-256 of a visible line, eight at a time.
#pragma once

#include <cstdint>

namespace dot_exact {

// The first and the last dot after which tiles may begin.
constexpr int kFirstTileStartDot = 8;
constexpr int kLastTileStartDot = 248;

// Up to `most` dots of a render span, in whole tiles from a tile boundary; returns how many (a multiple of
// 8), 0 where the tile path cannot start. Leaves every record and output exactly as the span's own dots do.
unsigned render_tiles(unsigned most);

// No board hook answers for nametable RAM or CHR or follows the read strobe, and no CHR slot shows nametable
// RAM.
bool plain_video_memory();

// Up to `most` dots of dots 257-340 of a render span at once, in whole sprite slots and prefetched tiles
// from a bound between them (dot 256 the first), and dots 337-340 together: returns how many, 0 where it
// cannot. Leaves every record and output exactly as the span's own dots do.
unsigned render_line_end(unsigned most);

// How many sprites of OAM from sprite `first` on have their Y on the present visible line, as the search
// compares it.
unsigned sprites_on_line_from(unsigned first);

// How many dots of a render span to run one by one before `render_tiles` or `render_line_end` can take
// over, at most `most`.
unsigned dots_before_tiles(unsigned most);

} // namespace dot_exact

// Someone looks at the picture, or a light gun sees it.
bool pn_picture_wanted();
// At the end of the line before the pre-render line: whether the renderer draws the next frame.
void pn_choose_drawing();
// The renderer took the PPU over or handed it to the clock.
void pn_picture_owner_changed();

// Off in tests that compare the renderer with and without its tiles.
extern bool pn_tiles_enabled;
// How the tiles look the colours of their pixels up: sixteen at a time by a byte shuffle, where the processor
// has one (chosen at start), or one by one from a table. Tests compare the two.
enum class PnColourLookup : uint8_t { kShuffle, kTable };
extern PnColourLookup pn_colour_lookup;
// Tests: every run of tiles is checked against the same dots run one by one, and the failures counted.
extern bool pn_tiles_checked;
extern uint64_t pn_tile_check_failures;
// Tests: a fault planted in the tile path, which the comparisons with the dots must catch.
enum class PnTilesFault : uint8_t {
    kNone,
    kPixel,       // the last pixel of every run of tiles takes another colour
    kLateA12,     // the board hears of each rise of A12 in a tile three tiles late
    kSearch,      // the sprite search takes a sprite whose last row is on the line for one that is not
    kDecode,      // the background of a tile shows its right half on the left and its left half on the right
    kLineEnd,     // the end of a line leaves out the copy of the horizontal scroll into `v`
    kFetch,       // the fetches straight from memory read the pattern row below the one `v` names
    kSpriteFetch, // the end of a line puts sprites one pixel right of their X
    kUnseen,      // in a frame that is not drawn, the last pixel of every run of tiles takes another colour
    kWholeDot,    // the catch-up runs the second phase of a whole dot before its first
    kClear,       // the tiles clear secondary OAM to $FE
    kCopy,        // the search copies a sprite on the line without its X
    kIdle,        // the search, past sprite 63, moves the OAM address one sprite too few
    kStale,       // the fetches straight from memory miss the board's moves of a CHR bank
    kFetchRun,    // fetched in one go, the tiles show the shifters as their own fetches leave them
    kRowA12,      // the sprite fetches in a row tell the board of the background's pattern table for A12
    kBlankRun,    // a run of blank dots leaves the colour pipeline one colour off
    kPreRender,   // the pre-render line's span leaves out the copies of the vertical scroll into `v`
    kLateWatch,   // the deadline begins to follow the dots three dots after the vertical-blank flag is set
    kOamPath,     // after a store to OAM the next dot takes the blank path, whatever the PPU is doing
    kShuffle,     // the shuffle looks the colours of sprites up in the background's half of the palette
    kPrepared,    // a sprite-output span leaves the first output slot's counter one too high
    kRasterHalfDot, // a raster span leaves out the second phase of the dot under way where it begins with one
    kIrqWindow,     // the deadline waits for the sprite fetches, or the next rise of A12, a tile too long
    kLineStart,     // the start of a line leaves out the background's shift of dot 1
    kLinePiece,     // a piece of a line's end that begins after dot 256 puts its sprites one pixel right of X
    kReadKeep,      // a read of a register but $2007 moves the deadline a tile later
    kReadPath,      // after a read of a register but $2007 the next dot takes the blank path, whatever it is
    kPairPlane,     // the decode of two tiles at a time gives the second the first one's high plane
    kSpriteHalf,    // the compose of sixteen pixels at a time gives sprites the background's palettes
    kSpanPiece,     // a piece of a tile run in one go misses the background's shift of its first dot
    kPictureTail,   // the colours written to the picture at the end of a run of tiles land a pixel left
    kRowGroup,      // the decode of a whole row of tiles gives the last of four the third one's pattern
    kSlotShift,     // the output slots moved eight at a time shift their patterns one dot too few
    kStatusBehind,  // a read of $2002 leaves the PPU behind the clock where sprite 0 may hit behind it
    kSearchAhead,  // ... or where the search may find a ninth sprite, counting none of those still to compare
    kOamBehind,    // a store to OAM behind the clock loads the I/O latch as if the PPU were caught up
    kPieceStages,  // pixels composed at once leave the colour pipeline a pixel behind
    kEightShuffle, // the shuffle of eight background colours at once looks them up in the sprites' half
    kFirstA12,     // a line start's fetches at once leave out the fall of A12 for the nametable
    kFirstFetch, // a line start's third tile fetched at once takes its high plane from the low one's address
    kRefresh,    // a run of blank dots in PAL's refresh of OAM leaves the OAM buffer a read behind
};
extern PnTilesFault pn_tiles_planted_fault;
// Dots that went through the tile path, and through the end of a line in one go, for the profiler.
extern uint64_t pn_hr_tile_dots, pn_hr_line_end_dots;
extern uint64_t pn_hr_frames_drawn, pn_hr_frames_undrawn;
