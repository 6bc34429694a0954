// The game's pictures beside the box art: a cover downloaded into the user folder, its message line, and the
// gallery of front, back and disc pictures kept per disc serial.
#pragma once

#include <string>
#include <vector>

#include "launcher/services/launcher_cover.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_texture.h"

struct LauncherModel;
struct LauncherTheme;

// The gallery of one key: its pictures in display order and the one shown.
struct ArtworkGallery {
    std::string key;
    bool built = false;
    std::vector<std::string> paths;
    std::vector<LauncherTexture> textures;
    int index = 0;
    bool large_open = false;
    void (*free_texture)(LauncherTexture*) = launcher_texture_free;

    // Frees what it holds and loads the pictures of folder/key, keeping them within the pixel budget.
    void rebuild(const std::string& folder, const std::string& new_key,
                 LauncherTexture (*load)(LauncherTexture*, const char*) = launcher_texture_load);
    void clear();
    void step(int by);           // wraps around
    std::string counter() const; // "2 / 3"
};
extern ArtworkGallery g_artwork;

// The download button at the top-right corner of the picture that started at `position` (screen) and is
// `width` wide; shown only for a game without any picture. Also collects a finished download.
void draw_cover_buttons(LauncherModel* model, const LauncherTheme* theme, ImVec2 position, float width);
// The fetch the download button hands the cover worker (null: the built-in downloader), and a fresh start of
// the button's state (the downloader asked again, no message), for tests.
void cover_set_fetch(LauncherCoverFetch fetch, void* context);
void cover_reset(LauncherModel* model);
const char* cover_line_text(const LauncherModel* model);
void draw_cover_line(const LauncherModel* model, const LauncherTheme* theme, float bottom, float left,
                     float right);
// Shows a message on the model's cover line for 8 seconds from `now`.
void cover_line_set(LauncherModel* model, const char* text, double now);
void draw_artwork_gallery(LauncherModel* model, float height, float width);
