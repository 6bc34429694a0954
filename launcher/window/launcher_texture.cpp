#include "launcher/window/launcher_texture.h"

#include <SDL_opengl.h>
#include <stb_image.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/services/zorvat_emoji.h"
#include "launcher/window/launcher_ui_scale.h"
#include "util/file.h"

namespace {

uint64_t s_decodes = 0;

constexpr unsigned char kPngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

unsigned read_be32(const unsigned char* p) {
    return unsigned(p[0]) << 24 | unsigned(p[1]) << 16 | unsigned(p[2]) << 8 | p[3];
}

// A TGA has no signature: its 18-byte header must name a known image type, pixel depth and colour map.
bool tga_header(const unsigned char* h, int* width, int* height) {
    int colour_map = h[1], type = h[2], depth = h[16];
    if (colour_map > 1) return false;
    bool mapped = type == 1 || type == 9, truecolour = type == 2 || type == 10,
         grey = type == 3 || type == 11;
    if (!mapped && !truecolour && !grey) return false;
    if (mapped != (colour_map == 1)) return false;
    if (mapped ? depth != 8 && depth != 16
        : grey ? depth != 8 && depth != 16
               : depth != 15 && depth != 16 && depth != 24 && depth != 32)
        return false;
    *width = h[12] | h[13] << 8;
    *height = h[14] | h[15] << 8;
    return true;
}

bool probe_file(FILE* file, int* width, int* height) {
    unsigned char head[24] = {};
    size_t got = fread(head, 1, sizeof head, file);
    rewind(file);
    if (got >= 24 && memcmp(head, kPngSignature, 8) == 0 && memcmp(head + 12, "IHDR", 4) == 0) {
        unsigned w = read_be32(head + 16), h = read_be32(head + 20);
        if (w > 0x7FFFFFFF || h > 0x7FFFFFFF) return false;
        *width = int(w);
        *height = int(h);
        return true;
    }
    if (got >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) {
        int components = 0;
        bool ok = stbi_info_from_file(file, width, height, &components) != 0;
        rewind(file);
        return ok;
    }
    return got >= 18 && tga_header(head, width, height);
}

// A picture named by a game or a mod may be a pipe or a device, which would hold the launcher forever.
FileHandle open_picture(const char* path) {
    return path && *path ? file_open(path, "rb") : nullptr;
}

bool within_limits(int width, int height) {
    if (width < 1 || height < 1) return false;
    if (int64_t(width) * int64_t(height) > kLauncherTextureMaxPixels) return false;
    GLint max_size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
    return (width > height ? width : height) <= max_size;
}

LauncherTexture upload(const unsigned char* pixels, int width, int height) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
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
    const FileHandle file = open_picture(path);
    int width = 0, height = 0;
    if (file && probe_file(file.get(), &width, &height) && within_limits(width, height)) {
        int w = 0, h = 0, components = 0;
        ++s_decodes;
        unsigned char* pixels = stbi_load_from_file(file.get(), &w, &h, &components, 4);
        if (pixels && w == width && h == height) {
            if (tolerance >= 0) {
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
        }
        stbi_image_free(pixels);
    }
    if (out) *out = texture;
    return texture;
}

} // namespace

LauncherTexture launcher_texture_load(LauncherTexture* out, const char* path) {
    return load(out, path, -1);
}

LauncherTexture launcher_texture_load_colorkey(LauncherTexture* out, const char* path, int tolerance) {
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
    texture->name = 0;
}

unsigned char* launcher_image_load_rgba(const char* path, int* width, int* height) {
    if (width) *width = 0;
    if (height) *height = 0;
    const FileHandle file = open_picture(path);
    if (!file) return nullptr;
    int w = 0, h = 0, components = 0;
    ++s_decodes;
    unsigned char* pixels = stbi_load_from_file(file.get(), &w, &h, &components, 4);
    if (pixels && (w <= 0 || h <= 0)) {
        stbi_image_free(pixels);
        pixels = nullptr;
    }
    if (!pixels) return nullptr;
    if (width) *width = w;
    if (height) *height = h;
    return pixels;
}

void launcher_image_free(unsigned char* pixels) {
    if (pixels) stbi_image_free(pixels);
}

bool launcher_image_probe(const char* path, int* width, int* height) {
    const FileHandle file = open_picture(path);
    if (!file) return false;
    int w = 0, h = 0;
    bool ok = probe_file(file.get(), &w, &h);
    if (ok && width) *width = w;
    if (ok && height) *height = h;
    return ok;
}

uint64_t launcher_image_decode_count() {
    return s_decodes;
}

// --- The launcher's pictures

const char* const kCartFiles[kLauncherCartSlots] = {"cart_empty.tga", "cart_red.tga", "cart_blue.tga",
                                                    "cart_yellow.tga", "cart_green.tga"};

LauncherTexture launcher_texture_load_pad(LauncherTexture* out, const char* path) {
    unsigned char head[18];
    size_t got = 0;
    if (const FileHandle file = open_picture(path)) got = fread(head, 1, sizeof head, file.get());
    if (got == sizeof head && (memcmp(head, kPngSignature, 8) == 0 || head[16] == 32))
        return launcher_texture_load(out, path);
    return launcher_texture_load_colorkey(out, path, 24);
}

int launcher_flag_sheet_load() {
    if (zorvat_emoji_flags_load(asset("assets/img/flags.png").c_str())) return 1;
    fprintf(stderr, "[zui] no flag sheet at assets/img/flags.png; flags fall back to the emoji provider\n");
    return 0;
}

void launcher_pictures_free(LauncherPictures* pictures) {
    LauncherPictures& p = *pictures;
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
