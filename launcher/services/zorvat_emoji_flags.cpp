// Country flags from the sheet "assets/img/flags.png": 26 x 26 cells, the row by the region code's first
// letter, the column by its second. An empty (fully transparent) cell has no flag.
#include "launcher/services/launcher_picture_file.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "launcher/services/zorvat_emoji.h"
#include "util/text.h"

namespace {

// Owned here from a successful load until the next one replaces it. The sizes and the presence
// table below describe this sheet and change together with it.
uint8_t* g_sheet = nullptr;
int g_sheet_w = 0;
int g_cell_w = 0, g_cell_h = 0;
// Indexed by row * 26 + column; nonzero where the cell has at least one pixel that is not fully
// transparent.
uint8_t g_present[26 * 26];

// Either case is accepted; anything else gives -1, which callers must rule out before using it as
// an index.
int letter_index(char letter) {
    if (letter >= 'a' && letter <= 'z') letter = char(letter - 'a' + 'A');
    return letter >= 'A' && letter <= 'Z' ? letter - 'A' : -1;
}

const uint8_t* cell_pixel(int row, int column, int x, int y) {
    size_t px = size_t(column) * size_t(g_cell_w) + size_t(x);
    size_t py = size_t(row) * size_t(g_cell_h) + size_t(y);
    return g_sheet + (py * size_t(g_sheet_w) + px) * 4;
}

} // namespace

int zorvat_emoji_flags_load(const char* path, std::string* why) {
    if (why) why->clear();
    if (!path) return 0;
    int width, height;
    // The 0 sets no limit per side, as the sheet is cut into cells here; the limit on the total
    // area still holds.
    uint8_t* pixels = launcher_picture_decode(path, "[Emoji]", 0, &width, &height, why);
    if (!pixels) return 0;
    if (width < 26 || height < 26 || width % 26 || height % 26) {
        launcher_picture_free(pixels);
        if (why)
            *why = text_format("it is %d x %d pixels, which make no grid of 26 x 26 cells of whole pixels",
                               width, height);
        return 0;
    }
    // The old sheet goes only now that the new one has passed every check, so a failed load leaves
    // the flags as they were.
    launcher_picture_free(g_sheet);
    g_sheet = pixels;
    g_sheet_w = width;
    g_cell_w = width / 26;
    g_cell_h = height / 26;
    for (int row = 0; row < 26; ++row)
        for (int column = 0; column < 26; ++column) {
            uint8_t present = 0;
            // Both loops stop at the first visible pixel, so only empty cells are read in full.
            for (int y = 0; y < g_cell_h && !present; ++y)
                for (int x = 0; x < g_cell_w && !present; ++x)
                    present = cell_pixel(row, column, x, y)[3] != 0;
            g_present[row * 26 + column] = present;
        }
    return 1;
}

int zorvat_emoji_flags_available() {
    return g_sheet != nullptr;
}

int zorvat_emoji_flags_code(const char* sequence, size_t length, char* first, char* second) {
    auto s = reinterpret_cast<const uint8_t*>(sequence);
    if (!s || length != 8) return 0;
    // Regional indicators are F0 9F 87 followed by A6 to BF, so the last byte gives the letter: AB
    // is A6 + 5, which is "F", and B7 is A6 + 17, "R".
    for (int half : {0, 4})
        if (s[half] != 0xF0 || s[half + 1] != 0x9F || s[half + 2] != 0x87 || s[half + 3] < 0xA6 ||
            s[half + 3] > 0xBF)
            return 0;
    if (first) *first = char('A' + (s[3] - 0xA6));
    if (second) *second = char('A' + (s[7] - 0xA6));
    return 1;
}

int zorvat_emoji_flags_has(char first, char second) {
    int row = letter_index(first), column = letter_index(second);
    // The sheet and both indexes are tested before the table is read, so a -1 does not reach it.
    return g_sheet && row >= 0 && column >= 0 && g_present[row * 26 + column];
}

int zorvat_emoji_scale(const uint8_t* source, int W, int C, size_t stride, int pixel_height,
                       ZorvatEmojiBitmap* out) {
    if (!out) return 0;
    *out = {};
    const int H = pixel_height;
    if (!source || W <= 0 || C <= 0 || H <= 0) return 0;
    // Rounded to the nearest pixel: a 72 x 50 source at height 16 is 23.04 and becomes 23 wide. A
    // very narrow source can round to 0, which is refused below.
    const int N = int(std::floor(double(W) * H / C + 0.5));
    if (N <= 0) return 0;
    // Zeroed memory matters: pixels skipped below stay fully transparent.
    auto* pixels = static_cast<uint8_t*>(calloc(size_t(N) * size_t(H), 4));
    if (!pixels) return 0;
    for (int i = 0; i < H; ++i) {
        // Source rows y0 up to but not including y1 fall into output row i: from 10 rows to 4, row
        // 1 takes rows 2 to 4. When enlarging, both can be equal, so y1 is raised to take one row.
        // Columns work the same way.
        int y0 = int(int64_t(i) * C / H);
        int y1 = int(int64_t(i + 1) * C / H);
        if (y1 < y0 + 1) y1 = y0 + 1;
        if (y1 > C) y1 = C;
        for (int j = 0; j < N; ++j) {
            int x0 = int(int64_t(j) * W / N);
            int x1 = int(int64_t(j + 1) * W / N);
            if (x1 < x0 + 1) x1 = x0 + 1;
            if (x1 > W) x1 = W;
            double weight = 0, r = 0, g = 0, b = 0;
            int count = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const uint8_t* p = source + size_t(y) * stride + size_t(x) * 4;
                    // Colours count by their alpha, so the hidden colour of transparent pixels
                    // does not tint the edges. One opaque red pixel and one transparent pixel give
                    // full red at alpha 128.
                    double w = p[3] / 255.0;
                    r += p[0] * w;
                    g += p[1] * w;
                    b += p[2] * w;
                    weight += w;
                    ++count;
                }
            uint8_t* o = pixels + (size_t(i) * size_t(N) + size_t(j)) * 4;
            // With no weight there is no colour to average, and the division below would be by
            // zero.
            if (!count || weight <= 0) continue;
            o[0] = uint8_t(std::floor(r / weight + 0.5));
            o[1] = uint8_t(std::floor(g / weight + 0.5));
            o[2] = uint8_t(std::floor(b / weight + 0.5));
            o[3] = uint8_t(std::floor(weight / count * 255 + 0.5));
        }
    }
    // Filled in last, so a failed call leaves `out` empty. The caller now owns the pixels and
    // releases them with zorvat_emoji_free.
    out->width = N;
    out->height = H;
    out->pixels = pixels;
    return 1;
}

int zorvat_emoji_flags_render(char first, char second, int pixel_height, ZorvatEmojiBitmap* out) {
    if (!out) return 0;
    *out = {};
    int row = letter_index(first), column = letter_index(second);
    if (row < 0 || column < 0 || !zorvat_emoji_flags_has(first, second) || pixel_height <= 0) return 0;
    // The cell is scaled in place: the pointer is its top left pixel, and the stride of a whole
    // sheet row leads to the same cell's next line.
    return zorvat_emoji_scale(cell_pixel(row, column, 0, 0), g_cell_w, g_cell_h, size_t(g_sheet_w) * 4,
                              pixel_height, out);
}
