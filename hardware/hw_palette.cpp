// Derives every colour by synthesising one subcarrier cycle of the PPU's composite signal and decoding it as
// a television would.
#include "hardware/hw_palette.h"

#include <cmath>
#include <numbers>

uint32_t hw_palette_argb[kPaletteColours];

namespace {

// Volts of the two halves of the colour wave, by luminance row.
constexpr double level_high[4] = {1.094, 1.506, 1.962, 1.962};
constexpr double level_low[4] = {0.35, 0.518, 0.962, 1.55};
constexpr double kBlackLevel = 0.518;
constexpr double kBlackToWhite = 1.444;
constexpr double kEmphasisAttenuation = 0.746;

constexpr unsigned kPhases = 12; // samples per subcarrier cycle

constexpr unsigned kHueLightGrey = 0;
constexpr unsigned kHueDarkGrey = 13; // the hues above it are black

// The red, green and blue emphasis bits each darken the signal while the wave of one hue is high.
constexpr unsigned kEmphasisHues[3] = {0, 4, 8};

bool wave_is_high(unsigned hue, unsigned phase) {
    return (hue + phase) % kPhases < kPhases / 2;
}

double colour_level(unsigned hue, unsigned row, unsigned phase) {
    if (hue == kHueLightGrey) return level_high[row];
    if (hue == kHueDarkGrey) return level_low[row];
    if (hue > kHueDarkGrey) return kBlackLevel;
    return wave_is_high(hue, phase) ? level_high[row] : level_low[row];
}

bool is_attenuated(unsigned emphasis, unsigned phase) {
    for (unsigned bit = 0; bit < 3; ++bit)
        if ((emphasis >> bit & 1) && wave_is_high(kEmphasisHues[bit], phase)) return true;
    return false;
}

// 0 is black and 1 white.
double signal_sample(unsigned index, unsigned phase) {
    double level = colour_level(index & 0x0F, index >> 4 & 3, phase);
    if (is_attenuated(index >> 6, phase)) level *= kEmphasisAttenuation;
    return (level - kBlackLevel) / kBlackToWhite;
}

uint32_t to_byte(double channel) {
    if (channel <= 0) return 0;
    if (channel >= 1) return 255;
    return static_cast<uint32_t>(channel * 255 + 0.5);
}

uint32_t decode_colour(unsigned index) {
    double sum = 0, in_phase = 0, quadrature = 0;
    for (unsigned phase = 0; phase < kPhases; ++phase) {
        const double sample = signal_sample(index, phase);
        const double angle = (phase - 0.5) * std::numbers::pi / (kPhases / 2);
        sum += sample;
        in_phase += sample * std::cos(angle);
        quadrature += sample * std::sin(angle);
    }
    const double y = sum / kPhases;
    const double u = in_phase / (kPhases / 2);
    const double v = -quadrature / (kPhases / 2);

    const uint32_t red = to_byte(y + 1.14 * v);
    const uint32_t green = to_byte(y - 0.395 * u - 0.581 * v);
    const uint32_t blue = to_byte(y + 2.032 * u);
    return 0xFF000000 | red << 16 | green << 8 | blue;
}

} // namespace

void hw_palette_init() {
    for (unsigned index = 0; index < kPaletteColours; ++index)
        hw_palette_argb[index] = decode_colour(index);
}
