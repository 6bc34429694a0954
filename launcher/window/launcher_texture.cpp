/*
 * Turns picture files and ready-made RGBA pixels into OpenGL textures and releases them again. The
 * path loaders share one internal routine: it asks the GL for its size limit, decodes within that
 * limit, clears the alpha of key-coloured pixels if a key is wanted, uploads, and frees the
 * decoded pixels. The pad loader first peeks at the file's head to choose between plain and keyed
 * loading. A picture that cannot be decoded comes back as an all-zero texture.
 */
#include "launcher/window/launcher_texture.h"

#include <SDL_opengl.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/services/launcher_picture_file.h"
#include "launcher/services/zorvat_emoji.h"
#include "launcher/window/launcher_ui_scale.h"
#include "util/file.h"

namespace {

// A picture named by a game or a mod may be a pipe or a device, which would hold the launcher forever.
FileHandle open_picture(const char* path) {
    return path && *path ? file_open(path, "rb") : nullptr;
}

// 0 without a context, which takes no texture.
int max_texture_side() {
    // glGetIntegerv leaves the variable untouched when it fails, so the starting 0 is what makes
    // load() skip decoding.
    GLint max_size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
    return max_size > 0 ? int(max_size) : 0;
}

LauncherTexture upload(const unsigned char* pixels, int width, int height) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Rows are read without padding, whatever alignment earlier code left set: at 8, a 3-pixel row
    // of 12 bytes would be read as 16.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The GL's default minifying filter expects mipmaps; with level 0 alone the texture would be
    // incomplete without this line.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
    return {name, width, height};
}

// Tolerance -1: no key.
LauncherTexture load(LauncherTexture* out, const char* path, int tolerance) {
    LauncherTexture texture{};
    int w = 0, h = 0;
    const int max_side = max_texture_side();
    if (unsigned char* pixels =
            max_side ? launcher_picture_decode(path, nullptr, max_side, &w, &h) : nullptr) {
        if (tolerance >= 0) {
            // The distance is the largest channel difference, not the sum. With key 10,10,10 and
            // tolerance 24, a pixel 30,12,34 is at 24 and turns transparent, while 35,10,10 is at
            // 25 and stays.
            int kr = pixels[0], kg = pixels[1], kb = pixels[2];
            for (size_t i = 0, n = size_t(w) * size_t(h); i < n; ++i) {
                unsigned char* p = pixels + i * 4;
                int d = abs(p[0] - kr);
                if (abs(p[1] - kg) > d) d = abs(p[1] - kg);
                if (abs(p[2] - kb) > d) d = abs(p[2] - kb);
                if (d <= tolerance) p[3] = 0;
            }
        }
        texture = upload(pixels, w, h);
        launcher_picture_free(pixels);
    }
    if (out) *out = texture;
    return texture;
}

} // namespace

LauncherTexture launcher_texture_load(LauncherTexture* out, const char* path) {
    return load(out, path, -1);
}

LauncherTexture launcher_texture_load_colorkey(LauncherTexture* out, const char* path, int tolerance) {
    // A negative tolerance must not reach load(), where it would switch the key off.
    return load(out, path, tolerance < 0 ? 0 : tolerance);
}

LauncherTexture launcher_texture_from_rgba(LauncherTexture* out, const unsigned char* pixels, int width,
                                           int height) {
    LauncherTexture texture{};
    if (pixels && width > 0 && height > 0) texture = upload(pixels, width, height);
    if (out) *out = texture;
    return texture;
}

void launcher_texture_free(LauncherTexture* texture) {
    if (!texture) return;
    if (texture->name) {
        GLuint name = texture->name;
        glDeleteTextures(1, &name);
    }
    // Clearing the name makes a second call harmless; width and height keep their old values.
    texture->name = 0;
}

bool launcher_image_probe(const char* path, int* width, int* height) {
    const FileHandle file = open_picture(path);
    if (!file) return false;
    int w = 0, h = 0;
    bool ok = launcher_picture_probe(file.get(), &w, &h);
    if (ok && width) *width = w;
    if (ok && height) *height = h;
    return ok;
}

// --- The launcher's pictures

const char* const kCartFiles[kLauncherCartSlots] = {"cart_empty.tga", "cart_red.tga", "cart_blue.tga",
                                                    "cart_yellow.tga", "cart_green.tga"};

LauncherTexture launcher_texture_load_pad(LauncherTexture* out, const char* path) {
    unsigned char head[18];
    size_t got = 0;
    if (const FileHandle file = open_picture(path)) got = fread(head, 1, sizeof head, file.get());
    // The count is tested first, since a short or unopened file leaves head unfilled. Byte 16 of a
    // TGA header is its bits per pixel.
    if (got == sizeof head && (memcmp(head, kLauncherPngSignature, 8) == 0 || head[16] == 32))
        return launcher_texture_load(out, path);
    return launcher_texture_load_colorkey(out, path, 24);
}

int launcher_flag_sheet_load() {
    std::string why;
    if (zorvat_emoji_flags_load(asset("assets/img/flags.png").c_str(), &why)) return 1;
    // An empty reason is reported as an absent sheet, a filled one as a sheet that was rejected.
    if (why.empty())
        fprintf(stderr,
                "[zui] no flag sheet at assets/img/flags.png; flags fall back to the emoji provider\n");
    else
        fprintf(stderr,
                "[zui] the flag sheet assets/img/flags.png cannot be used: %s; flags fall back to the emoji "
                "provider\n",
                why.c_str());
    return 0;
}

void launcher_pictures_free(LauncherPictures* pictures) {
    LauncherPictures& p = *pictures;
    // A new single picture in LauncherPictures has to be added here by hand, or its texture is not
    // freed with the set.
    LauncherTexture* all[] = {
        &p.boxart,   &p.fixed_controller, &p.pad,          &p.pad_analog,  &p.pad_digital,  &p.brand,
        &p.wordmark, &p.verdict_ok,       &p.verdict_warn, &p.verdict_bad, &p.verdict_none, &p.memcard};
    for (LauncherTexture* texture : all)
        launcher_texture_free(texture), *texture = {};
    for (LauncherTexture& texture : p.type_art)
        launcher_texture_free(&texture), texture = {};
    for (LauncherTexture& texture : p.cart)
        launcher_texture_free(&texture), texture = {};
}
