// Reads the image and compares its header and its program with the translated one.
#include "host/run/cyc_host/image_check.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "host/diagnostics/cyc_diagnostics.h"
#include "host/diagnostics/cyc_path_report.h"
#include "host/window/cyc_sdl.h"
#include "native/cyc_run.h"
#include "util/crc32.h"
#include "util/file.h"
#include "util/ips_patch.h"
#include "util/text.h"

namespace {

// Twice the largest image that a header can describe. It keeps a wrong path, a device say, out of memory.
constexpr size_t kMaxImageFileSize = kPatchedImageLimit;

struct Refusal {
    std::string message;
    const char* advice; // for the player, in a message box
};

Refusal image_error(const char* path, const char* reason) {
    return {
        text_format("cannot load selected ROM (invalid or unsupported cartridge)\n  %s: %s\n", path, reason),
        cyc_image_fit_advice(ImageFit::kUnreadable)};
}

Refusal metadata_error() {
    return {"Cartridge metadata differs from the compiled program; regenerate native code\n",
            cyc_image_fit_advice(ImageFit::kOtherCartridge)};
}

// Nothing the player selects makes this build run another game, so the message says what does.
Refusal prg_error(uint32_t prg_hash, const CompiledImage& compiled) {
    return {text_format("this build plays only its own cartridge (program %08X, this image %08X); "
                        "neszorvat-interp runs other images\n",
                        compiled.prg_hash, prg_hash),
            cyc_image_fit_advice(ImageFit::kOtherProgram)};
}

void fall_back_to_interpreter(uint32_t prg_hash, const CompiledImage& compiled) {
    if (!cyc_run_native) return;
    cyc_run_native = false;
    cyc_diagnostics_note("image %08X accepted; not the compiled image, running the cycle interpreter",
                         prg_hash);
    std::fprintf(stderr,
                 "accepted image %08X is not the image this build compiled; "
                 "running on the cycle-accurate interpreter\n",
                 prg_hash);
    cyc_path_report_fallback("alternate image %08X (compiled %08X): the whole run is interpreted", prg_hash,
                             compiled.prg_hash);
}

std::optional<Refusal> check_against_build(const HwCartHeader& header, CycRegion region,
                                           const CompiledImage& compiled) {
    const uint32_t prg_hash = cyc_prg_hash();
    switch (cyc_image_fit(header, prg_hash, region, compiled)) {
    case ImageFit::kPlays: return std::nullopt;
    case ImageFit::kInterpreted: fall_back_to_interpreter(prg_hash, compiled); return std::nullopt;
    case ImageFit::kOtherProgram: return prg_error(prg_hash, compiled);
    case ImageFit::kUnreadable:
    case ImageFit::kOtherCartridge: break;
    }
    return metadata_error();
}

std::optional<Refusal> load_image(const char* path, CartridgeImage& image) {
    // A pipe or a device would hold the start-up until someone writes to it.
    if (file_kind(path) == FileKind::kSpecial) return image_error(path, "not a regular file");
    auto bytes = file_read_all(path, kMaxImageFileSize);
    if (!bytes) return image_error(path, std::strerror(errno));
    image.bytes = std::move(*bytes);

    // The loader first: it refuses whatever the description would, and can say why.
    if (!cyc_load_ines(image.bytes.data(), image.bytes.size()) ||
        !nes_cart_image(image.bytes.data(), image.bytes.size(), &image.description))
        return image_error(path, cyc_load_error());
    return std::nullopt;
}

} // namespace

uint32_t CartridgeImage::content_crc() const {
    constexpr size_t kHeaderSize = 16;
    const bool headed =
        bytes.size() >= kHeaderSize && std::equal(bytes.begin(), bytes.begin() + 4, "NES\x1A");
    const size_t skip = headed ? kHeaderSize : 0;
    return crc32_compute(bytes.data() + skip, bytes.size() - skip);
}

std::optional<CartridgeImage> load_checked_image(const RunOptions& run, const CompiledImage& compiled) {
    cyc_diagnostics_note("reading selected ROM");
    CartridgeImage image{};
    std::optional<Refusal> refusal = load_image(run.image_path, image);
    if (!refusal) refusal = check_against_build(image.description.header, run.machine.region, compiled);
    if (!refusal) return image;

    cyc_diagnostics_error("%s", refusal->message.c_str());
    if (!run.headless) cyc_sdl_error_box("Cannot start game", refusal->advice);
    return std::nullopt;
}
