/*
 * Decodes a picture in two passes over one open handle: the probe reads the size from the header
 * and rewinds, and stb_image gets the stream once that size has passed the limits. Every refusal
 * after a successful probe builds on the same size text, and one lambda decides whether the reason
 * goes to the caller's string, to standard error or nowhere. The pixels belong to the caller until
 * launcher_picture_free.
 */
#include "launcher/services/launcher_picture_file.h"

#include <stb_image.h>

#include <cerrno>
#include <cstring>

#include "launcher/services/launcher_ini.h"
#include "util/file.h"
#include "util/text.h"

namespace {

// Raised just before the decoder runs, so a decode that fails counts too.
uint64_t s_decodes = 0;

// Each high byte becomes unsigned before its shift: promoted to int instead, a first byte of 0x80
// or more would reach the sign bit.
unsigned read_be32(const unsigned char* p) {
    return unsigned(p[0]) << 24 | unsigned(p[1]) << 16 | unsigned(p[2]) << 8 | p[3];
}

// A TGA has no signature: its 18-byte header must name a known image type, pixel depth and colour map.
bool tga_header(const unsigned char* h, int* width, int* height) {
    int colour_map = h[1], type = h[2], depth = h[16];
    if (colour_map > 1) return false;
    // Types 9, 10 and 11 are the run-length coded forms of 1, 2 and 3.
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

} // namespace

bool launcher_picture_probe(FILE* file, int* width, int* height) {
    // 24 bytes reach the end of a PNG's size: 8 of signature, 4 of chunk length, 4 of "IHDR", 4
    // each of width and height. A TGA header needs the first 18.
    unsigned char head[24] = {};
    size_t got = fread(head, 1, sizeof head, file);
    rewind(file);
    if (got >= 24 && memcmp(head, kLauncherPngSignature, 8) == 0 && memcmp(head + 12, "IHDR", 4) == 0) {
        unsigned w = read_be32(head + 16), h = read_be32(head + 20);
        // Larger values would not fit the int results.
        if (w > 0x7FFFFFFF || h > 0x7FFFFFFF) return false;
        *width = int(w);
        *height = int(h);
        return true;
    }
    if (got >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) {
        int components = 0;
        // A JPEG has its size at no fixed offset, so stb_image walks the segments to find it; that
        // moves the stream, hence the second rewind.
        bool ok = stbi_info_from_file(file, width, height, &components) != 0;
        rewind(file);
        return ok;
    }
    // Tried last, because without a signature this is the weakest of the three tests.
    return got >= 18 && tga_header(head, width, height);
}

unsigned char* launcher_picture_decode(const char* path, const char* tag, int max_side, int* width,
                                       int* height, std::string* why) {
    *width = *height = 0;
    if (why) why->clear();
    // A caller that takes the reason words the line itself; the others get the line for a picture too large.
    const auto refuse = [&](const std::string& reason, bool told) -> unsigned char* {
        if (why)
            *why = reason;
        else if (told)
            fprintf(stderr, "[launcher] Could not use %s: %s\n", path, reason.c_str());
        return nullptr;
    };
    const FileHandle file = launcher_input_open(path, why ? nullptr : tag);
    if (!file) {
        // Saved at once, before another call can change errno.
        const int error = errno;
        const char* reason = file_read_failure_reason(error);
        if (!reason) return nullptr; // nothing there
        return refuse(file_refused_kind(error) ? std::string("it ") + reason : reason, false);
    }
    int w = 0, h = 0;
    if (!launcher_picture_probe(file.get(), &w, &h))
        return refuse("it is no JPEG, PNG or TGA picture", false);
    const std::string size = text_format("it is %d x %d pixels", w, h);
    if (w < 1 || h < 1) return refuse(size, false);
    // Multiplied in 64 bits: 65536 x 65536 would wrap to 0 in 32. The area counts, not the sides,
    // so 16384 x 1024 is exactly at the limit and passes.
    if (int64_t(w) * int64_t(h) > kLauncherPictureMaxPixels)
        return refuse(size + ", more than 4096 x 4096", true);
    if (max_side > 0 && (w > max_side || h > max_side))
        return refuse(size + text_format(", more than the %d a texture may have on a side", max_side), true);
    int decoded_w = 0, decoded_h = 0, components = 0;
    ++s_decodes;
    // The final 4 asks for RGBA whatever the file holds; `components` receives the file's own
    // channel count and is not used.
    unsigned char* pixels = stbi_load_from_file(file.get(), &decoded_w, &decoded_h, &components, 4);
    // The limits were tested on the header's numbers, so pixels of another size are dropped.
    if (pixels && (decoded_w != w || decoded_h != h)) {
        stbi_image_free(pixels);
        pixels = nullptr;
    }
    if (!pixels) return refuse(size + " by its header, and its pixels do not decode to that", false);
    *width = w;
    *height = h;
    return pixels;
}

void launcher_picture_free(unsigned char* pixels) {
    if (pixels) stbi_image_free(pixels);
}

uint64_t launcher_picture_decode_count() {
    return s_decodes;
}
