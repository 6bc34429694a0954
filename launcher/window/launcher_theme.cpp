/*
 * Supplies the launcher's colour themes: a constant palette table expanded once into full themes,
 * a mapping from a game's system id to a palette name, and colour overrides parsed from an
 * INI-style text. launcher_theme_for_game joins them: id to name, name to built theme, a copy of
 * that theme, then the overrides on top. The overrides sit in one global record, so
 * launcher_theme_load_game_overrides has to run before a theme is made for its colours to show.
 * Key names, palette rows, override slots and mask bits all share one colour index.
 */
#include "launcher/window/launcher_theme.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "util/file.h"

// The position in this list is the colour index used throughout, and it has to match the order of
// the colour fields in LauncherTheme. "accent" is index 7, for example, so moving it here alone
// would send its overrides to a different field and leave the palette rows out of step.
const char* const kLauncherThemeKeys[kLauncherThemeKeyCount] = {
    "background", "background2", "panel",      "panel_hovered", "control", "control_hovered",
    "border",     "accent",      "accent_dim", "accent_text",   "accent2", "text",
    "text_muted", "good",        "warn",       "focus_ring"};

// Entry i names row i of kPalettes, so a new palette goes in at the same position in both. Both
// arrays take their size from kLauncherPaletteCount: raising it without adding a row still
// compiles and gives an all-zero palette, and without adding a name it leaves a null pointer that
// the strcmp in launcher_theme_palette would read.
const char* const kLauncherPaletteNames[kLauncherPaletteCount] = {
    "default", "nes", "n64",    "nds",       "genesis", "gb",      "gbc",      "gba", "psx",
    "ps2",     "psp", "saturn", "dreamcast", "xbox",    "xbox360", "gamecube", "cdi", "vb"};

LauncherThemeOverrides g_game_overrides;
// Becomes 1 after a load attempt, even one that found no file or no usable colour, so it means
// "tried", not "has overrides".
int32_t g_game_overrides_loaded = 0;
const LauncherTheme* g_th = nullptr;

namespace {

// Plain floats, so the table is constant data (ImGui 1.86's ImVec4 has no constexpr constructor).
struct Palette {
    // Red, green, blue and alpha, each from 0 to 1. The eighth entry of the default palette,
    // 0.604, 0.361, 1.0, 1.0, is therefore its accent.
    float colors[kLauncherThemeKeyCount][4];
    float radius_panel;
    int32_t background_kind;
    int32_t scanlines;
};

// In the order of kLauncherPaletteNames; each row's colours in key order.
constexpr Palette kPalettes[kLauncherPaletteCount] = {
    // default
    {{{0.039f, 0.051f, 0.086f, 1.0f},
      {0.071f, 0.09f, 0.145f, 1.0f},
      {0.078f, 0.102f, 0.157f, 1.0f},
      {0.125f, 0.165f, 0.243f, 1.0f},
      {0.106f, 0.137f, 0.208f, 1.0f},
      {0.145f, 0.188f, 0.278f, 1.0f},
      {0.169f, 0.208f, 0.314f, 1.0f},
      {0.604f, 0.361f, 1.0f, 1.0f},
      {0.431f, 0.247f, 0.812f, 1.0f},
      {1.0f, 1.0f, 1.0f, 1.0f},
      {0.604f, 0.361f, 1.0f, 1.0f},
      {0.925f, 0.933f, 0.965f, 1.0f},
      {0.529f, 0.565f, 0.659f, 1.0f},
      {0.275f, 0.89f, 0.608f, 1.0f},
      {0.961f, 0.698f, 0.235f, 1.0f},
      {0.22f, 0.882f, 0.902f, 1.0f}},
     14,
     0,
     1},
    // nes
    {{{0.051f, 0.055f, 0.063f, 1.0f},
      {0.086f, 0.094f, 0.106f, 1.0f},
      {0.098f, 0.106f, 0.118f, 1.0f},
      {0.149f, 0.161f, 0.18f, 1.0f},
      {0.125f, 0.137f, 0.153f, 1.0f},
      {0.173f, 0.188f, 0.212f, 1.0f},
      {0.2f, 0.216f, 0.239f, 1.0f},
      {0.898f, 0.196f, 0.153f, 1.0f},
      {0.659f, 0.118f, 0.09f, 1.0f},
      {1.0f, 1.0f, 1.0f, 1.0f},
      {0.898f, 0.196f, 0.153f, 1.0f},
      {0.925f, 0.925f, 0.933f, 1.0f},
      {0.541f, 0.557f, 0.588f, 1.0f},
      {0.275f, 0.89f, 0.608f, 1.0f},
      {0.961f, 0.698f, 0.235f, 1.0f},
      {0.22f, 0.882f, 0.902f, 1.0f}},
     14,
     0,
     1},
    // n64
    {{{0.075f, 0.078f, 0.086f, 1.0f},
      {0.106f, 0.11f, 0.122f, 1.0f},
      {0.098f, 0.102f, 0.114f, 1.0f},
      {0.145f, 0.153f, 0.169f, 1.0f},
      {0.125f, 0.129f, 0.145f, 1.0f},
      {0.176f, 0.184f, 0.204f, 1.0f},
      {0.204f, 0.212f, 0.235f, 1.0f},
      {0.878f, 0.227f, 0.184f, 1.0f},
      {0.686f, 0.145f, 0.114f, 1.0f},
      {1.0f, 1.0f, 1.0f, 1.0f},
      {0.204f, 0.451f, 0.878f, 1.0f},
      {0.929f, 0.933f, 0.945f, 1.0f},
      {0.541f, 0.557f, 0.596f, 1.0f},
      {0.275f, 0.89f, 0.608f, 1.0f},
      {0.961f, 0.698f, 0.235f, 1.0f},
      {0.22f, 0.882f, 0.902f, 1.0f}},
     14,
     0,
     0},
    // nds
    {{{0.035f, 0.043f, 0.055f, 1.0f},
      {0.059f, 0.071f, 0.086f, 1.0f},
      {0.075f, 0.086f, 0.102f, 1.0f},
      {0.114f, 0.133f, 0.157f, 1.0f},
      {0.094f, 0.11f, 0.129f, 1.0f},
      {0.133f, 0.165f, 0.192f, 1.0f},
      {0.204f, 0.235f, 0.267f, 1.0f},
      {0.078f, 0.788f, 0.886f, 1.0f},
      {0.047f, 0.553f, 0.667f, 1.0f},
      {0.02f, 0.043f, 0.055f, 1.0f},
      {0.329f, 0.573f, 0.929f, 1.0f},
      {0.925f, 0.941f, 0.957f, 1.0f},
      {0.557f, 0.596f, 0.639f, 1.0f},
      {0.275f, 0.89f, 0.608f, 1.0f},
      {0.961f, 0.698f, 0.235f, 1.0f},
      {0.22f, 0.882f, 0.902f, 1.0f}},
     14,
     0,
     0},
    // genesis
    {{{0.035f, 0.047f, 0.075f, 1.0f},
      {0.059f, 0.082f, 0.129f, 1.0f},
      {0.067f, 0.094f, 0.149f, 1.0f},
      {0.106f, 0.153f, 0.235f, 1.0f},
      {0.082f, 0.114f, 0.176f, 1.0f},
      {0.122f, 0.173f, 0.263f, 1.0f},
      {0.149f, 0.204f, 0.298f, 1.0f},
      {0.09f, 0.635f, 0.902f, 1.0f},
      {0.055f, 0.451f, 0.702f, 1.0f},
      {1.0f, 1.0f, 1.0f, 1.0f},
      {0.09f, 0.635f, 0.902f, 1.0f},
      {0.914f, 0.929f, 0.961f, 1.0f},
      {0.498f, 0.545f, 0.643f, 1.0f},
      {0.275f, 0.89f, 0.608f, 1.0f},
      {0.961f, 0.698f, 0.235f, 1.0f},
      {0.22f, 0.882f, 0.902f, 1.0f}},
     14,
     0,
     1},
    // gb
    {{{0.043f, 0.055f, 0.031f, 1.0f},
      {0.071f, 0.09f, 0.051f, 1.0f},
      {0.082f, 0.102f, 0.059f, 1.0f},
      {0.122f, 0.153f, 0.086f, 1.0f},
      {0.098f, 0.125f, 0.071f, 1.0f},
      {0.141f, 0.176f, 0.098f, 1.0f},
      {0.18f, 0.22f, 0.125f, 1.0f},
      {0.545f, 0.675f, 0.059f, 1.0f},
      {0.376f, 0.51f, 0.098f, 1.0f},
      {0.043f, 0.055f, 0.031f, 1.0f},
      {0.604f, 0.361f, 1.0f, 1.0f},
      {0.914f, 0.929f, 0.878f, 1.0f},
      {0.545f, 0.573f, 0.475f, 1.0f},
      {0.275f, 0.89f, 0.608f, 1.0f},
      {0.961f, 0.698f, 0.235f, 1.0f},
      {0.22f, 0.882f, 0.902f, 1.0f}},
     14,
     0,
     0},
    // gbc
    {{{0.055f, 0.039f, 0.063f, 1.0f},
      {0.09f, 0.063f, 0.102f, 1.0f},
      {0.102f, 0.071f, 0.114f, 1.0f},
      {0.157f, 0.106f, 0.176f, 1.0f},
      {0.129f, 0.09f, 0.145f, 1.0f},
      {0.18f, 0.125f, 0.204f, 1.0f},
      {0.235f, 0.161f, 0.263f, 1.0f},
      {0.859f, 0.239f, 0.616f, 1.0f},
      {0.643f, 0.157f, 0.451f, 1.0f},
      {1.0f, 1.0f, 1.0f, 1.0f},
      {0.604f, 0.361f, 1.0f, 1.0f},
      {0.937f, 0.918f, 0.945f, 1.0f},
      {0.596f, 0.541f, 0.62f, 1.0f},
      {0.275f, 0.89f, 0.608f, 1.0f},
      {0.961f, 0.698f, 0.235f, 1.0f},
      {0.22f, 0.882f, 0.902f, 1.0f}},
     14,
     0,
     0},
    // gba
    {{{0.047f, 0.043f, 0.09f, 1.0f},
      {0.082f, 0.075f, 0.145f, 1.0f},
      {0.094f, 0.086f, 0.165f, 1.0f},
      {0.145f, 0.133f, 0.247f, 1.0f},
      {0.118f, 0.11f, 0.2f, 1.0f},
      {0.161f, 0.149f, 0.271f, 1.0f},
      {0.204f, 0.188f, 0.325f, 1.0f},
      {0.463f, 0.427f, 0.945f, 1.0f},
      {0.325f, 0.29f, 0.741f, 1.0f},
      {1.0f, 1.0f, 1.0f, 1.0f},
      {0.463f, 0.427f, 0.945f, 1.0f},
      {0.922f, 0.918f, 0.957f, 1.0f},
      {0.525f, 0.51f, 0.647f, 1.0f},
      {0.275f, 0.89f, 0.608f, 1.0f},
      {0.961f, 0.698f, 0.235f, 1.0f},
      {0.22f, 0.882f, 0.902f, 1.0f}},
     14,
     0,
     0},
    // psx
    {{{0.039f, 0.047f, 0.078f, 1.0f},
      {0.063f, 0.078f, 0.122f, 1.0f},
      {0.071f, 0.094f, 0.149f, 1.0f},
      {0.11f, 0.153f, 0.251f, 1.0f},
      {0.086f, 0.114f, 0.18f, 1.0f},
      {0.129f, 0.176f, 0.271f, 1.0f},
      {0.157f, 0.196f, 0.282f, 1.0f},
      {0.18f, 0.49f, 1.0f, 1.0f},
      {0.102f, 0.353f, 0.839f, 1.0f},
      {1.0f, 1.0f, 1.0f, 1.0f},
      {0.18f, 0.49f, 1.0f, 1.0f},
      {0.91f, 0.925f, 0.961f, 1.0f},
      {0.494f, 0.541f, 0.639f, 1.0f},
      {0.275f, 0.89f, 0.608f, 1.0f},
      {0.961f, 0.698f, 0.235f, 1.0f},
      {0.22f, 0.882f, 0.902f, 1.0f}},
     14,
     0,
     0},
    // ps2
    {{{0.012f, 0.028f, 0.075f, 1.0f},
      {0.025f, 0.09f, 0.21f, 1.0f},
      {0.025f, 0.055f, 0.115f, 0.94f},
      {0.04f, 0.09f, 0.18f, 0.97f},
      {0.055f, 0.105f, 0.19f, 1.0f},
      {0.08f, 0.16f, 0.29f, 1.0f},
      {0.16f, 0.3f, 0.49f, 0.72f},
      {0.26f, 0.58f, 1.0f, 1.0f},
      {0.12f, 0.32f, 0.7f, 1.0f},
      {1.0f, 1.0f, 1.0f, 1.0f},
      {0.18f, 0.49f, 1.0f, 1.0f},
      {0.94f, 0.96f, 1.0f, 1.0f},
      {0.66f, 0.76f, 0.9f, 1.0f},
      {0.275f, 0.89f, 0.608f, 1.0f},
      {0.961f, 0.698f, 0.235f, 1.0f},
      {0.22f, 0.882f, 0.902f, 1.0f}},
     14,
     1,
     0},
    // psp
    {{{0.025f, 0.045f, 0.085f, 1.0f},
      {0.11f, 0.2f, 0.3f, 1.0f},
      {0.12f, 0.19f, 0.27f, 0.72f},
      {0.19f, 0.28f, 0.37f, 0.85f},
      {0.2f, 0.28f, 0.36f, 0.82f},
      {0.27f, 0.37f, 0.46f, 0.95f},
      {0.65f, 0.82f, 0.95f, 0.28f},
      {0.72f, 0.9f, 1.0f, 1.0f},
      {0.32f, 0.6f, 0.77f, 1.0f},
      {0.035f, 0.08f, 0.12f, 1.0f},
      {0.72f, 0.9f, 1.0f, 1.0f},
      {0.925f, 0.933f, 0.965f, 1.0f},
      {0.529f, 0.565f, 0.659f, 1.0f},
      {0.275f, 0.89f, 0.608f, 1.0f},
      {0.961f, 0.698f, 0.235f, 1.0f},
      {0.65f, 0.92f, 1.0f, 1.0f}},
     16,
     2,
     0},
    // saturn
    {{{0.031f, 0.051f, 0.106f, 1.0f},
      {0.077f, 0.111f, 0.218f, 1.0f},
      {0.068f, 0.092f, 0.166f, 1.0f},
      {0.116f, 0.151f, 0.254f, 1.0f},
      {0.095f, 0.126f, 0.208f, 1.0f},
      {0.145f, 0.191f, 0.306f, 1.0f},
      {0.202f, 0.262f, 0.407f, 1.0f},
      {0.396f, 0.702f, 1.0f, 1.0f},
      {0.22f, 0.482f, 0.871f, 1.0f},
      {0.02f, 0.07f, 0.145f, 1.0f},
      {0.745f, 0.663f, 1.0f, 1.0f},
      {0.925f, 0.949f, 0.984f, 1.0f},
      {0.612f, 0.67f, 0.788f, 1.0f},
      {0.275f, 0.89f, 0.608f, 1.0f},
      {0.961f, 0.698f, 0.235f, 1.0f},
      {0.745f, 0.663f, 1.0f, 1.0f}},
     14,
     0,
     0},
    // dreamcast
    {{{0.055f, 0.064f, 0.08f, 1.0f},
      {0.145f, 0.155f, 0.18f, 1.0f},
      {0.115f, 0.13f, 0.155f, 0.91f},
      {0.19f, 0.21f, 0.245f, 0.96f},
      {0.195f, 0.215f, 0.25f, 0.95f},
      {0.265f, 0.285f, 0.325f, 1.0f},
      {0.52f, 0.555f, 0.61f, 0.43f},
      {1.0f, 0.365f, 0.145f, 1.0f},
      {0.9f, 0.29f, 0.08f, 1.0f},
      {0.075f, 0.025f, 0.015f, 1.0f},
      {1.0f, 0.69f, 0.48f, 1.0f},
      {0.96f, 0.965f, 0.98f, 1.0f},
      {0.68f, 0.72f, 0.785f, 1.0f},
      {0.275f, 0.89f, 0.608f, 1.0f},
      {0.961f, 0.698f, 0.235f, 1.0f},
      {0.5f, 0.8f, 1.0f, 1.0f}},
     16,
     3,
     0},
    // xbox
    {{{0.027f, 0.035f, 0.027f, 1.0f},
      {0.051f, 0.067f, 0.047f, 1.0f},
      {0.067f, 0.082f, 0.063f, 1.0f},
      {0.11f, 0.145f, 0.094f, 1.0f},
      {0.094f, 0.114f, 0.086f, 1.0f},
      {0.145f, 0.188f, 0.114f, 1.0f},
      {0.227f, 0.282f, 0.196f, 1.0f},
      {0.608f, 0.941f, 0.043f, 1.0f},
      {0.365f, 0.647f, 0.027f, 1.0f},
      {0.027f, 0.035f, 0.027f, 1.0f},
      {0.608f, 0.941f, 0.043f, 1.0f},
      {0.933f, 0.949f, 0.918f, 1.0f},
      {0.62f, 0.667f, 0.588f, 1.0f},
      {0.275f, 0.89f, 0.608f, 1.0f},
      {0.961f, 0.698f, 0.235f, 1.0f},
      {0.737f, 1.0f, 0.329f, 1.0f}},
     14,
     0,
     0},
    // xbox360
    {{{0.043f, 0.047f, 0.051f, 1.0f},
      {0.075f, 0.082f, 0.086f, 1.0f},
      {0.094f, 0.102f, 0.11f, 1.0f},
      {0.137f, 0.153f, 0.161f, 1.0f},
      {0.118f, 0.129f, 0.137f, 1.0f},
      {0.169f, 0.188f, 0.196f, 1.0f},
      {0.255f, 0.282f, 0.294f, 1.0f},
      {0.063f, 0.486f, 0.063f, 1.0f},
      {0.043f, 0.353f, 0.043f, 1.0f},
      {0.965f, 0.973f, 0.965f, 1.0f},
      {0.063f, 0.486f, 0.063f, 1.0f},
      {0.933f, 0.941f, 0.945f, 1.0f},
      {0.604f, 0.635f, 0.651f, 1.0f},
      {0.275f, 0.89f, 0.608f, 1.0f},
      {0.961f, 0.698f, 0.235f, 1.0f},
      {0.388f, 0.78f, 0.263f, 1.0f}},
     14,
     0,
     0},
    // gamecube
    {{{0.039f, 0.028f, 0.083f, 1.0f},
      {0.111f, 0.071f, 0.205f, 1.0f},
      {0.074f, 0.057f, 0.13f, 0.74f},
      {0.137f, 0.103f, 0.23f, 0.94f},
      {0.145f, 0.105f, 0.244f, 0.92f},
      {0.222f, 0.163f, 0.342f, 0.95f},
      {0.56f, 0.46f, 0.78f, 0.31f},
      {0.71f, 0.63f, 1.0f, 1.0f},
      {0.42f, 0.33f, 0.75f, 1.0f},
      {0.07f, 0.04f, 0.14f, 1.0f},
      {0.47f, 0.77f, 0.85f, 1.0f},
      {0.925f, 0.933f, 0.965f, 1.0f},
      {0.529f, 0.565f, 0.659f, 1.0f},
      {0.275f, 0.89f, 0.608f, 1.0f},
      {0.961f, 0.698f, 0.235f, 1.0f},
      {0.71f, 0.63f, 1.0f, 1.0f}},
     14,
     2,
     0},
    // cdi
    {{{0.025f, 0.043f, 0.059f, 1.0f},
      {0.043f, 0.086f, 0.106f, 1.0f},
      {0.055f, 0.098f, 0.122f, 1.0f},
      {0.075f, 0.149f, 0.176f, 1.0f},
      {0.075f, 0.133f, 0.157f, 1.0f},
      {0.102f, 0.192f, 0.22f, 1.0f},
      {0.153f, 0.267f, 0.298f, 1.0f},
      {0.29f, 0.855f, 0.784f, 1.0f},
      {0.161f, 0.647f, 0.592f, 1.0f},
      {0.02f, 0.082f, 0.086f, 1.0f},
      {0.941f, 0.757f, 0.388f, 1.0f},
      {0.937f, 0.957f, 0.949f, 1.0f},
      {0.58f, 0.694f, 0.706f, 1.0f},
      {0.275f, 0.89f, 0.608f, 1.0f},
      {0.961f, 0.698f, 0.235f, 1.0f},
      {0.941f, 0.757f, 0.388f, 1.0f}},
     14,
     0,
     0},
    // vb
    {{{0.025f, 0.02f, 0.024f, 1.0f},
      {0.075f, 0.027f, 0.035f, 1.0f},
      {0.08f, 0.067f, 0.075f, 1.0f},
      {0.145f, 0.098f, 0.11f, 1.0f},
      {0.137f, 0.11f, 0.122f, 1.0f},
      {0.204f, 0.137f, 0.153f, 1.0f},
      {0.29f, 0.153f, 0.173f, 1.0f},
      {0.918f, 0.114f, 0.153f, 1.0f},
      {0.584f, 0.059f, 0.086f, 1.0f},
      {1.0f, 0.965f, 0.969f, 1.0f},
      {1.0f, 0.267f, 0.294f, 1.0f},
      {0.957f, 0.929f, 0.937f, 1.0f},
      {0.663f, 0.588f, 0.608f, 1.0f},
      {0.275f, 0.89f, 0.608f, 1.0f},
      {0.961f, 0.698f, 0.235f, 1.0f},
      {1.0f, 0.443f, 0.471f, 1.0f}},
     14,
     0,
     0},
};

// Expands a palette row into a full theme. Only the keyed colours, the panel radius, the
// background kind and the scanlines come from the row; the spacing, sizes and shadow set below are
// the same for every palette.
LauncherTheme make_theme(const Palette& palette) {
    LauncherTheme theme{};
    for (int i = 0; i < kLauncherThemeKeyCount; ++i) {
        const float* c = palette.colors[i];
        *launcher_theme_color(&theme, i) = ImVec4(c[0], c[1], c[2], c[3]);
    }
    // The shadow has no entry among the theme keys, so an override file cannot change it.
    theme.shadow = ImVec4(0, 0, 0, 0.18f);
    theme.space_xs = 4;
    theme.space_s = 8;
    theme.space_m = 16;
    theme.space_l = 24;
    theme.radius_control = 6;
    theme.radius_panel = palette.radius_panel;
    theme.row_height = 44;
    theme.font_size = 18;
    theme.size_unused_1 = 34;
    theme.size_unused_2 = 13;
    theme.focus_ring_width = 2.5f;
    theme.background_kind = palette.background_kind;
    theme.scanlines = palette.scanlines;
    return theme;
}

struct Themes {
    LauncherTheme all[kLauncherPaletteCount];
    Themes() {
        for (int i = 0; i < kLauncherPaletteCount; ++i)
            all[i] = make_theme(kPalettes[i]);
    }
};

// The table is built on the first call and lives until the program ends, which is why
// launcher_theme_palette can hand out pointers into it. C++ runs the initialisation of a local
// static once, even if several threads arrive together.
const Themes& themes() {
    static const Themes built;
    return built;
}

// Compares plain chars instead of calling isspace, so the result does not depend on the locale and
// a byte above 127, negative where char is signed, needs no cast.
bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Returns 0 to 15, or -1 for anything that is not a hex digit, including a terminator.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#RRGGBB" or "#RRGGBBAA".
bool parse_color(const char* value, size_t length, ImVec4* color) {
    // The length is tested first, so an empty value is refused before its first character is read.
    if ((length != 7 && length != 9) || value[0] != '#') return false;
    // Alpha starts at 1, so the six-digit form is opaque; the eight-digit form overwrites it in a
    // fourth pass.
    float channels[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < (length - 1) / 2; ++i) {
        // Pair i starts at offset 1 + 2i, past the '#'. In "#FF8000" the green pair is at offsets
        // 3 and 4, "80", giving 8 * 16 + 0 = 128 and a channel of about 0.502.
        int high = hex_digit(value[1 + 2 * i]), low = hex_digit(value[2 + 2 * i]);
        // Leaves before the caller's colour is written, so a bad digit late in the value cannot
        // produce a half-changed colour.
        if (high < 0 || low < 0) return false;
        channels[i] = float(high * 16 + low) / 255.0f;
    }
    *color = ImVec4(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

// The key is a slice of a line with no terminator, hence the explicit length. Comparing lengths
// first keeps "accent" from matching "accent_dim" and keeps memcmp inside both strings. Case
// counts, and an empty key finds nothing.
int key_index(const char* key, size_t length) {
    for (int i = 0; i < kLauncherThemeKeyCount; ++i)
        if (strlen(kLauncherThemeKeys[i]) == length && memcmp(kLauncherThemeKeys[i], key, length) == 0)
            return i;
    return -1;
}

// Compares the first n characters without regard to case. Whatever follows them is ignored, so
// this is a prefix test unless the caller also checks the length. A string that ends early gives
// false before anything past its terminator is read.
bool equal_fold(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (!a[i] || !b[i]) return false;
        // The casts matter: tolower is undefined for negative values other than EOF, which a
        // signed char can hold.
        if (tolower((unsigned char)a[i]) != tolower((unsigned char)b[i])) return false;
    }
    return true;
}

bool one_of(const char* id, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (strcmp(id, name) == 0) return true;
    return false;
}

} // namespace

// Treats the colour fields as a run of ImVec4 beginning at background. Those fields must stay
// adjacent and in key order, with nothing between them, and the index must lie in 0 to
// kLauncherThemeKeyCount - 1, as it is not checked here.
ImVec4* launcher_theme_color(LauncherTheme* theme, int index) {
    return &theme->background + index;
}

const ImVec4* launcher_theme_color(const LauncherTheme* theme, int index) {
    return &theme->background + index;
}

// Goes through the text line by line and records the valid colours of the [colors] section. The
// result is cleared before the text is looked at, so a null or empty text also drops earlier
// overrides. The return value counts accepted lines, not distinct keys: a key given twice counts
// twice and its last colour wins.
int launcher_theme_overrides_parse(const char* text, LauncherThemeOverrides* overrides) {
    if (!overrides) return 0;
    *overrides = {};
    if (!text || !*text) return 0;
    int accepted = 0;
    bool in_colors = false;
    for (const char* line = text; line;) {
        const char* newline = strchr(line, '\n');
        const char* end = newline ? newline : line + strlen(line);
        // Null after the last line, which ends the loop. A text ending in a newline gets one more
        // pass over an empty line, which is skipped.
        const char* next = newline ? newline + 1 : nullptr;
        const char* start = line;
        while (start < end && is_space(*start))
            ++start;
        // Also strips the '\r' of files with Windows line ends.
        while (end > start && is_space(end[-1]))
            --end;
        // Moves on before any of the continue statements below; advancing at the bottom of the
        // loop would make a skipped line repeat forever.
        line = next;
        if (start == end) continue;
        size_t length = size_t(end - start);
        if (*start == '[') {
            // Any other bracketed line, "[Colors]" included, ends the section until an exact
            // "[colors]" comes again. The length test keeps memcmp within the line.
            in_colors = length == 8 && memcmp(start, "[colors]", 8) == 0;
            continue;
        }
        if (*start == ';' || !in_colors) continue;
        const char* equals = static_cast<const char*>(memchr(start, '=', length));
        // A line without '=' is passed over silently, whereas an unknown key or a bad colour is
        // reported below.
        if (!equals) continue;
        const char* key_end = equals;
        while (key_end > start && is_space(key_end[-1]))
            --key_end;
        const char* value = equals + 1;
        while (value < end && is_space(*value))
            ++value;
        const char* value_end = end;
        if (value < end) {
            // Looks for a trailing comment from the second character on, because the first is the
            // '#' of the colour itself. A ';' cuts anywhere, a later '#' only after white space.
            // In "accent = #FF8800 # orange" the cut falls at the second '#', and the trim below
            // leaves "#FF8800", seven characters.
            for (const char* c = value + 1; c < end; ++c)
                if (*c == ';' || (*c == '#' && is_space(c[-1]))) {
                    value_end = c;
                    break;
                }
        }
        while (value_end > value && is_space(value_end[-1]))
            --value_end;
        int index = key_index(start, size_t(key_end - start));
        ImVec4 color;
        if (index < 0 || !parse_color(value, size_t(value_end - value), &color)) {
            // The precision bounds the print, as the line is a slice of the text without its own
            // terminator.
            fprintf(stderr, "zorvat-ui: theme_game.ini: skipped \"%.*s\"\n", int(length), start);
            continue;
        }
        overrides->colors[index] = color;
        // Bit i marks colours[i] as set. Applying goes by this mask, not by the colour's value, so
        // "#00000000" is a valid override.
        overrides->mask |= 1u << index;
        ++accepted;
    }
    return accepted;
}

// Replaces the colours whose mask bit is set, leaves the rest alone, and returns the mask, or 0
// when either pointer is null. Alpha is replaced too: the psp panel has alpha 0.72, and an
// override of "#203040" makes it opaque.
uint32_t launcher_theme_overrides_apply(const LauncherThemeOverrides* overrides, LauncherTheme* theme) {
    if (!overrides || !theme) return 0;
    for (int i = 0; i < kLauncherThemeKeyCount; ++i)
        if (overrides->mask & (1u << i)) *launcher_theme_color(theme, i) = overrides->colors[i];
    return overrides->mask;
}

// Replaces the global overrides with those of one file. A null path, a file that does not open or
// a failed allocation all leave the text null, and the parser then clears the record and returns
// 0.
int launcher_theme_load_game_overrides(const char* path) {
    char* text = nullptr;
    FILE* file = path ? file_open(path, "rb").release() : nullptr;
    // errno is read directly after the open attempt, since another library call in between could
    // change it. Failures that file_refused_kind does not select pass without a message.
    if (!file && path && file_refused_kind(errno))
        fprintf(stderr, "[Theme] Could not read %s: %s\n", path, file_failure_reason(errno));
    if (file) {
        // Room for 65536 bytes and the terminator that the parser's strchr and strlen rely on.
        // Anything further in the file is ignored, so a line crossing that limit is cut short.
        text = static_cast<char*>(malloc(65537));
        if (text) text[fread(text, 1, 65536, file)] = 0;
        fclose(file);
    }
    // Runs even without a text, so that the colours of a previously loaded game do not carry over
    // to this one.
    int result = launcher_theme_overrides_parse(text, &g_game_overrides);
    free(text);
    g_game_overrides_loaded = 1;
    return result;
}

// Points at the live global record, so its contents change with the next load.
const LauncherThemeOverrides* launcher_theme_game_overrides() {
    return &g_game_overrides;
}

int launcher_theme_game_overrides_loaded() {
    return g_game_overrides_loaded;
}

uint32_t launcher_theme_apply_game_overrides(LauncherTheme* theme) {
    return launcher_theme_overrides_apply(&g_game_overrides, theme);
}

// Picks a palette name for a system id, mixing exact, whole-id and prefix tests, so the order
// matters: "psp" and "ps2" must be tried before the "ps" prefix, and "gba" and "gbc" before "gb".
// If the "gb" test came first, "gbc" would get the gb palette. An unknown or null id gives
// "default".
const char* launcher_theme_palette_name_for(const char* id) {
    if (!id) return "default";
    size_t n = strlen(id);
    if (one_of(id, {"xbox360", "XBOX 360", "x360"})) return "xbox360";
    if (one_of(id, {"xbox", "XBOX", "ogxbox"})) return "xbox";
    if (strcmp(id, "gamecube") == 0) return "gamecube";
    if (strcmp(id, "saturn") == 0) return "saturn";
    // With the length test, the prefix comparison covers the whole id: "VB" matches, while "vba"
    // does not and ends up at "default".
    if (n == 2 && equal_fold(id, "vb", 2)) return "vb";
    if (n == 3 && equal_fold(id, "psp", 3)) return "psp";
    if (strcmp(id, "ps2") == 0) return "ps2";
    if (n == 3 && equal_fold(id, "cdi", 3)) return "cdi";
    if (one_of(id, {"dreamcast", "DREAMCAST", "dc"})) return "dreamcast";
    // From here on the tests accept longer ids as well, so "psx" and "ps1" both land here.
    if (equal_fold(id, "ps", 2)) return "psx";
    if (equal_fold(id, "gba", 3)) return "gba";
    if (equal_fold(id, "gbc", 3)) return "gbc";
    if (equal_fold(id, "gb", 2)) return "gb";
    if (equal_fold(id, "ge", 2)) return "genesis";
    // The tests stop at the first mismatch, so a shorter id such as "n6" fails at its terminator
    // and nothing beyond it is read.
    if ((id[0] == 'n' || id[0] == 'N') && id[1] == '6' && id[2] == '4') return "n64";
    if (equal_fold(id, "nds", 3)) return "nds";
    if (equal_fold(id, "nes", 3)) return "nes";
    return "default";
}

// Finds a built theme by its exact name, case included; a null or unknown name gives null. The
// result points into the shared table, so a caller that wants to change colours has to copy it
// first.
const LauncherTheme* launcher_theme_palette(const char* name) {
    for (int i = 0; i < kLauncherPaletteCount; ++i)
        if (name && strcmp(name, kLauncherPaletteNames[i]) == 0) return &themes().all[i];
    return nullptr;
}

LauncherTheme launcher_theme_for_game(LauncherTheme* out, const char* system_id) {
    // The lookup is dereferenced without a null test, so every name that
    // launcher_theme_palette_name_for returns must be in kLauncherPaletteNames. The copy keeps the
    // overrides applied next out of the shared table, where they would otherwise stay for later
    // games.
    LauncherTheme theme = *launcher_theme_palette(launcher_theme_palette_name_for(system_id));
    launcher_theme_apply_game_overrides(&theme);
    if (out) *out = theme;
    return theme;
}
