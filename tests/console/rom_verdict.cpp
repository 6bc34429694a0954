// Reads the result of a self-checking test ROM.
#include <algorithm>

#include "tests/console/console.h"
#include "util/text.h"

namespace test {
namespace {

constexpr size_t kHeaderWorkRamByte = 8;

constexpr uint8_t kSignature[] = {0xDE, 0xB0, 0x61};
constexpr size_t kSignatureOffset = 1, kTextOffset = 4;
constexpr uint8_t kStatusRunning = 0x80; // anything below is the result code, 0 for success

// The work RAM once the ROM has signed it, else nothing.
std::span<const uint8_t> status_block() {
    size_t size = 0;
    const uint8_t* ram = cyc_cart_ram(&size);
    if (size <= kTextOffset || !std::ranges::equal(std::span(ram + kSignatureOffset, 3), kSignature))
        return {};
    return {ram, size};
}

RomVerdict verdict_in(std::span<const uint8_t> block) {
    const auto text = block.subspan(kTextOffset);
    return {
        .finished = block[0] < kStatusRunning,
        .passed = block[0] == 0,
        .text = {text.begin(), std::ranges::find(text, 0)},
    };
}

RomVerdict verdict_on_screen() {
    const std::string text = screen_text();
    const auto says = [words = text_lower(text)](const char* word) { return words.find(word) != words.npos; };
    const bool failed = says("fail") || says("error") || says("wrong");
    return {.finished = failed || says("passed"), .passed = !failed && says("passed"), .text = text};
}

} // namespace

Bytes with_work_ram(Bytes image) {
    image.at(kHeaderWorkRamByte) = 1;
    return image;
}

RomVerdict run_to_verdict(int max_frames, const PadScript& pads) {
    RomVerdict verdict;
    for (int frame = 0; frame < max_frames && !verdict.finished; ++frame) {
        run_frames(1, pads);
        const auto block = status_block();
        verdict = block.empty() ? verdict_on_screen() : verdict_in(block);
    }
    return verdict;
}

} // namespace test
