// The start-from scan's replay reader and replay-name grammar: the bytes after the first line break are a
// replay file, the line before it is a file name, each checked against the rules written once more here
// and against what the scan promises of what it read.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <string_view>

#include "launcher/model/start_from/psx_start_scan.h"
#include "tests/fuzz/targets.h"
#include "util/byte_order.h"

namespace {

namespace fs = std::filesystem;

// Unlike assert, this still checks in builds that define NDEBUG. The abort makes a broken promise
// fatal, so a fuzzer reports it as a crash.
void require(bool promise_kept, const char* promise) {
    if (promise_kept) return;
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
}

// The one file each process writes its replays to, removed when it ends.
struct Scratch {
    // The process id keeps fuzzing processes that run side by side from overwriting each other's
    // file.
    fs::path path = fs::temp_directory_path() / ("fuzz_replay_" + std::to_string(getpid()) + ".psxrpl");
    ~Scratch() {
        // The overload that takes an error code doesn't throw on a file system error. An exception
        // leaving a destructor would end the process.
        std::error_code ignored;
        fs::remove(path, ignored);
    }
};

// The grammar written out once more, as a regular expression.
bool name_reference(std::string_view name) {
    // The digits of the date and time are only counted, so month 99 passes. The optional suffix
    // runs from -1 to -99 without a leading zero, and regex_match must cover the whole name.
    static const std::regex grammar(R"([A-Za-z0-9_]+-boot-[0-9]{8}-[0-9]{6}Z(-[1-9][0-9]?)?\.psxrpl)");
    return std::regex_match(name.begin(), name.end(), grammar);
}

// The file's rules written out once more, in 64 bits throughout: whether a replay is valid, and whether it
// starts from power-on.
bool replay_reference(ByteSpan file, bool* from_power_on) {
    // The eight bytes compared are the seven characters and the literal's closing zero. The size
    // is tested first because the loads below read up to byte 27.
    if (file.size() < 28 || memcmp(file.data(), "PSXRTI3", 8) != 0) return false;
    const uint64_t version = load_le<uint32_t>(file.data() + 8), record = load_le<uint32_t>(file.data() + 12),
                   frames = load_le<uint32_t>(file.data() + 16),
                   reserved = load_le<uint32_t>(file.data() + 20), area = load_le<uint32_t>(file.data() + 24);
    if (version != 3 || record != 12 || frames < 1 || frames > 1000000 || reserved != 0) return false;
    // An area of 8 bytes with 2 frames needs a file of exactly 28 + 8 + 24 = 60 bytes.
    if (area == 0 || area % 4 != 0 || area > (16u << 20) || file.size() != 28 + area + 12 * frames)
        return false;
    int starts = 0;
    *from_power_on = false;
    uint64_t at = 28;
    while (at < 28 + area) {
        // The loop condition keeps this subtraction from going below zero. A chunk needs 8 bytes
        // for its type and length, so 4 bytes left over refuse the file.
        if (28 + area - at < 8) return false;
        const uint64_t type = load_le<uint32_t>(file.data() + at),
                       length = load_le<uint32_t>(file.data() + at + 4);
        // The length is rounded up to a multiple of four: 5 becomes 8, so the next chunk starts 16
        // bytes on. In 32 bits a length of 0xFFFFFFFF would wrap round to 0 here and pass for an
        // empty chunk.
        const uint64_t next = at + 8 + (length + 3) / 4 * 4;
        if (next > 28 + area) return false;
        if (type == 769 || type == 774) {
            ++starts;
            *from_power_on = *from_power_on || type == 774;
        } else if (type < 0x80000000u) {
            if (type != 770 && type != 771 && type != 775) return false;
        } else if (type >= 0x80000100u && type <= 0x800001FFu) {
            // Within 0x80000100 to 0x800001FF an unlisted type refuses the file, as 0x80000106
            // does. High types outside that range, such as 0x80000200, are skipped.
            if (!(type >= 0x80000101u && type <= 0x80000105u) && type != 0x80000110u && type != 0x80000111u)
                return false;
        }
        at = next;
    }
    // Exactly one start chunk is allowed, of either type. The power-on flag has a meaning only
    // when this returns true.
    return starts == 1;
}

// Runs only on files that both the reader and the reference accepted. It takes its numbers from
// the raw bytes again, so that the record is compared with the file and not with itself.
void check_replay(ByteSpan file, const psx_start::ReplayInfo& info) {
    require(file.size() >= 28, "a valid replay holds its header");
    const uint64_t frames = load_le<uint32_t>(file.data() + 16), area = load_le<uint32_t>(file.data() + 24);
    require(info.frames == frames && frames >= 1 && frames <= 1000000, "the frame count is the header's");
    require(file.size() == 28 + area + 12 * frames, "the file is exactly header, chunks and frames");
    require(info.from_power_on <= 1, "from power-on is a flag");
    require(info.label.size() <= 96, "a title holds at most 96 bytes");
    // The cast matters where char is signed: bytes from 128 up would be negative and fail the test
    // against 32.
    for (char c : info.label)
        require(static_cast<uint8_t>(c) >= 32 && static_cast<uint8_t>(c) != 127,
                "a title has no control bytes");
    require((info.thumb_offset == 0) == (info.thumb_width == 0 && info.thumb_height == 0),
            "a thumbnail has an offset and a size together");
    if (info.thumb_offset == 0) return;
    require(info.thumb_width >= 1 && info.thumb_width <= 256 && info.thumb_height >= 1 &&
                info.thumb_height <= 256,
            "a thumbnail is 1 to 256 pixels each way");
    const uint64_t offset = static_cast<uint64_t>(info.thumb_offset);
    // The least offset is the 28-byte header, a chunk's 8 bytes of type and length, and 4 bytes of
    // width and height. Pixels take 4 bytes each, so 256 by 256 needs 262144. This bound also
    // keeps the two loads below past the header.
    require(offset >= 28 + 12 && offset + 4ull * info.thumb_width * info.thumb_height <= 28 + area,
            "the pixels lie inside the chunk area");
    require(load_le<uint16_t>(file.data() + offset - 4) == info.thumb_width &&
                load_le<uint16_t>(file.data() + offset - 2) == info.thumb_height,
            "the size comes from the bytes before the pixels");
}

} // namespace

bool fuzz_replay(ByteSpan input) {
    // Being static, it is removed at a normal exit. An abort runs no destructors, so the replay
    // that broke a promise stays on disk.
    static const Scratch scratch;
    const std::string_view all(reinterpret_cast<const char*>(input.data()), input.size());
    const size_t line = all.find('\n');
    const std::string_view name = all.substr(0, line);
    const bool named = psx_start::parse_replay_name(name);
    require(named == name_reference(name), "the name grammar is the reference's");

    // Without a line break the whole input is the name and the replay is empty. The case needs its
    // own branch because npos + 1 wraps to 0, which would make the whole input the file as well.
    const ByteSpan file = line == std::string_view::npos ? ByteSpan() : input.subspan(line + 1);
    {
        // The inner block closes the stream, and so flushes it, before read_replay opens the same
        // path.
        std::ofstream out(scratch.path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        require(out.good(), "the scratch file is written");
    }
    psx_start::ReplayInfo info;
    // A marker that the check on a refused replay looks for, to show that the reader didn't write
    // a title before giving up.
    info.label = "untouched";
    const bool read = psx_start::read_replay(scratch.path, &info);
    bool power_on = false;
    // Compared in both directions: accepting a bad file and refusing a good one are equally broken
    // promises.
    require(read == replay_reference(file, &power_on), "the reader keeps the file's rules");
    require(!read || info.from_power_on == (power_on ? 1 : 0), "from power-on is a start chunk 774");
    if (read)
        check_replay(file, info);
    else
        require(info.label == "untouched" && info.frames == 0, "a refused replay leaves the record alone");
    // The reader has run even when the name was refused, so a bad name doesn't hide faults in the
    // file part.
    return named && read;
}
