// Running `launcher_probe port` in a test's folder with UI steps, and reading what it printed and what its
// screenshots show: the rectangle of a "ui: STEP x y w h" line, a "key=value" line, and the pixels of one
// colour in a part of a picture.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/png_image.h"
#include "tests/support/process.h"

namespace test {

struct PortProbe {
    std::string port;              // the port description, written to port.txt
    int width = 0, height = 0;     // the launcher window's logical size (launcher-window.ini); 0: none
    std::string script;            // LNG_SCRIPT; empty: unset
    std::vector<std::string> args; // after "--config config.ini", before "--ui"
    std::string steps;             // --ui
};

// Runs the probe in `dir` (port.txt, config.ini and launcher-window.ini there) at scale 1 with the display's
// whole size usable, as a player's launcher window of that size.
ProcessResult run_port_probe(const std::filesystem::path& dir, const PortProbe& probe);

struct ProbeRect {
    float x = 0, y = 0, w = 0, h = 0;
};

// The rectangle of a step's "ui: STEP x y w h" line; `nth` 1 for the second such step. Zero when there is
// none.
inline ProbeRect step_rect(const std::string& out, const std::string& step, int nth = 0) {
    ProbeRect r;
    size_t at = out.find("ui: " + step + " ");
    for (int i = 0; i < nth && at != std::string::npos; ++i)
        at = out.find("ui: " + step + " ", at + 1);
    if (at == std::string::npos) return r;
    sscanf(out.c_str() + at + 5 + step.size(), "%f %f %f %f", &r.x, &r.y, &r.w, &r.h);
    return r;
}

// The value of the first "key=value" line, empty when there is none.
inline std::string probe_value(const std::string& out, const std::string& key) {
    const size_t at = out.find("\n" + key + "=");
    if (at == std::string::npos) return "";
    const size_t start = at + key.size() + 2;
    return out.substr(start, out.find('\n', start) - start);
}

// A colour of the theme (red, green and blue from 0 to 1) as 0xRRGGBB.
template <class Colour>
uint32_t rgb_of(const Colour& c) {
    auto byte = [](float v) { return uint32_t(std::lround(v * 255)); };
    return byte(c.x) << 16 | byte(c.y) << 8 | byte(c.z);
}

// The pixels of a rectangle within `tolerance` of `rgb` on every channel, and their bounding box.
struct ColourMatch {
    int count = 0;
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};
inline ColourMatch find_colour(const Picture& shot, const ProbeRect& in, uint32_t rgb, int tolerance = 24) {
    ColourMatch f;
    for (int y = std::max(0, int(in.y)); y < int(in.y + in.h) && y < shot.height; ++y)
        for (int x = std::max(0, int(in.x)); x < int(in.x + in.w) && x < shot.width; ++x) {
            const uint32_t p = shot.at(x, y);
            bool near = true;
            for (int shift : {16, 8, 0})
                near = near && std::abs(int(p >> shift & 0xFF) - int(rgb >> shift & 0xFF)) <= tolerance;
            if (!near) continue;
            ++f.count;
            f.x0 = std::min(f.x0, x), f.y0 = std::min(f.y0, y), f.x1 = std::max(f.x1, x),
            f.y1 = std::max(f.y1, y);
        }
    return f;
}

} // namespace test
