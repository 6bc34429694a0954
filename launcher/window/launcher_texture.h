// Pictures as OpenGL textures for ImGui: decoded through launcher_picture_decode (the header probe and the
// size limit before any decode) and no larger than the GL's largest texture, with an optional colour key;
// and the fixed set of launcher pictures that the frame loop loads at its start and frees at its end. Every
// GL call needs the launcher's context current.
#pragma once

#include <cstdint>

struct LauncherTexture {
    uint32_t name; // GL texture, 0 for none (every failure)
    int32_t width;
    int32_t height;
};
static_assert(sizeof(LauncherTexture) == 12);

LauncherTexture launcher_texture_load(LauncherTexture* out, const char* path);
// Pixels within `tolerance` of the top-left colour on every channel become transparent; below 0 counts as 0.
LauncherTexture launcher_texture_load_colorkey(LauncherTexture* out, const char* path, int tolerance);
LauncherTexture launcher_texture_from_rgba(LauncherTexture* out, const unsigned char* pixels, int width,
                                           int height);
void launcher_texture_free(LauncherTexture* texture);

// Width and height from the file's JPEG, PNG or TGA header, without decoding. False for anything else.
bool launcher_image_probe(const char* path, int* width, int* height);

// --- The launcher's pictures (paths through `asset`)

inline constexpr int kLauncherTypeArtSlots = 12;
inline constexpr int kLauncherCartSlots = 5;
extern const char* const kCartFiles[kLauncherCartSlots];

// The fixed set, one record per launcher window, kept in the model (`LauncherModel::pictures`).
struct LauncherPictures {
    LauncherTexture boxart;
    LauncherTexture fixed_controller;
    LauncherTexture type_art[kLauncherTypeArtSlots];
    LauncherTexture pad, pad_analog, pad_digital;
    LauncherTexture brand, wordmark;
    LauncherTexture cart[kLauncherCartSlots];
    LauncherTexture verdict_ok, verdict_warn, verdict_bad, verdict_none;
    LauncherTexture memcard;
};

// The pad picture: a PNG or a 32-bit TGA keeps its alpha, anything else is keyed with tolerance 24.
LauncherTexture launcher_texture_load_pad(LauncherTexture* out, const char* path);
// Frees every picture of the set (launcher_pictures_load in launcher/pages/launcher_pages.h loads it).
void launcher_pictures_free(LauncherPictures* pictures);
// Hands "assets/img/flags.png" to the colour-emoji flags; 0, with a line on standard error, without a sheet.
int launcher_flag_sheet_load();
