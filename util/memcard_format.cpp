// The layout of an empty card: block 0 holds the management frames, blocks 1 to 15 are erased flash.
#include "util/memcard_format.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>

#include "util/atomic_file.h"
#include "util/file.h"

namespace {

constexpr size_t kFrameSize = 128;
constexpr size_t kFramesPerBlock = 64;
constexpr size_t kCardSize = 16 * kFramesPerBlock * kFrameSize;
constexpr uint8_t kErased = 0xFF;

constexpr size_t kHeaderFrame = 0;
constexpr size_t kLastDirectoryFrame = 15;
constexpr size_t kLastBrokenSectorFrame = 35;
constexpr size_t kHeaderCopyFrame = 63;

using Frame = std::array<uint8_t, kFrameSize>;
using Card = std::array<uint8_t, kCardSize>;

constexpr Frame with_check_byte(Frame frame) {
    for (size_t i = 0; i + 1 < kFrameSize; ++i)
        frame.back() ^= frame[i];
    return frame;
}

// Bytes 0-3 hold a block's state (0xA0: free) or a sector's number, bytes 8-9 the next block; all ones: none.
constexpr Frame kHeader = with_check_byte({'M', 'C'});
constexpr Frame kFreeBlock = with_check_byte({0xA0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF});
constexpr Frame kNoBrokenSector = with_check_byte({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF});

Frame management_frame(size_t number) {
    if (number == kHeaderFrame || number == kHeaderCopyFrame) return kHeader;
    if (number <= kLastDirectoryFrame) return kFreeBlock;
    if (number <= kLastBrokenSectorFrame) return kNoBrokenSector;
    return {};
}

void format_card(Card& card) {
    card.fill(kErased);
    for (size_t number = 0; number < kFramesPerBlock; ++number)
        std::ranges::copy(management_frame(number), &card[number * kFrameSize]);
}

} // namespace

int zorvatui_memcard_format_file(const char* path) {
    if (!path || !*path) return -1;
    struct stat taken;
    if (lstat(path, &taken) == 0) { // a link, a pipe or a folder too
        errno = EEXIST;
        return -1;
    }
    const std::unique_ptr<Card> card(new (std::nothrow) Card);
    if (!card) return -1;
    format_card(*card);

    // Written beside the name and moved there only when whole and on the disk, never over a file: a cut-off
    // card would pass for a damaged one, and its name would block the next attempt.
    ZorvatAtomicFile* file = zorvat_atomic_file_begin_create(path, card->size());
    FILE* stream = zorvat_atomic_file_stream(file);
    if (!stream || fchmod(fileno(stream), kFileOwnerOnly) != 0) {
        zorvat_atomic_file_abort(file);
        return -1;
    }
    zorvat_atomic_file_write(file, card->data(), card->size()); // a failure is remembered for the commit
    return zorvat_atomic_file_commit(file) ? 0 : -1;
}
