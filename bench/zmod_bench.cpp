// The generic mod runtime's heavy steps: a commit hashes every file of the active packages, and an install
// holds the whole archive in memory while it unpacks it.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include "mods/generic/runtime.h"
#include "tests/support/files.h"
#include "util/crc32.h"
#include "util/file.h"
#include "util/text.h"
#include "util/zip_writer.h"

namespace {

namespace fs = std::filesystem;
using namespace ZorvatMod;

const std::string kGame = "lantern-of-moss";
constexpr uint64_t kMiB = 1 << 20;

// Names kGame and the given ROM digest as the target; the benchmarks pass the same pair to
// zmod_initialize, so that package and context agree.
std::string manifest(std::string_view rom) {
    return "format_version = 1\nid = \"big\"\nversion = \"1\"\nname = \"Big\"\n[[target]]\ngame_id = \"" +
           kGame + "\"\nrom_sha256 = \"" + std::string(rom) +
           "\"\n[[feature]]\nid = \"f\"\nname = \"F\"\ndefault_enabled = true\n";
}

std::string image_digest(const fs::path& image) {
    std::string hex;
    sha256_file(image, hex, nullptr);
    return hex;
}

// Writes in blocks of 1 MiB, the last one cut to what is left: 2.5 MiB goes out as 1, 1 and 0.5.
// The size shifts the bytes, but only its low 8 bits count, so sizes that are multiples of 256
// give the same pattern.
void write_pattern(const fs::path& path, uint64_t size) {
    std::vector<uint8_t> block(kMiB);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = uint8_t(i * 7 + size);
    FileDescriptor file(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
    for (uint64_t written = 0; written < size; written += block.size())
        file_write_all(file.get(), block.data(), std::min<uint64_t>(block.size(), size - written));
}

// A package folder of 256 MiB in all, the manifest included: the most a commit takes.
void BM_CommitPackageFolder(benchmark::State& state) {
    const test::TempDir folder;
    const fs::path image = folder / "stock.nes";
    test::write_text(image, "stock image");
    const std::string rom = image_digest(image);
    const fs::path version = folder / "mods/packages/big/1";
    fs::create_directories(version);
    test::write_text(version / "manifest.toml", manifest(rom));
    // The manifest's own size comes off, so the folder adds up to exactly 256 MiB. 63 parts of 4
    // MiB make 252 MiB, and the last gets 4 MiB less the manifest.
    const uint64_t data = 256 * kMiB - fs::file_size(version / "manifest.toml");
    for (int i = 0; i < 64; ++i)
        write_pattern(version / ("part" + std::to_string(i)), i < 63 ? 4 * kMiB : data - 63 * 4 * kMiB);

    ZmodContext* context = zmod_create();
    zmod_initialize(context, (folder / "mods").c_str(), kGame.c_str(), rom.c_str());
    for (auto _ : state)
        if (!zmod_commit(context, image.c_str())) state.SkipWithError(zmod_error(context));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(256 * kMiB));
    zmod_destroy(context);
}
BENCHMARK(BM_CommitPackageFolder)->Unit(benchmark::kMillisecond)->Iterations(3);

// An archive of one stored member of `size` bytes, written piece by piece so that making it holds little.
void write_archive(const fs::path& path, uint64_t size) {
    std::vector<uint8_t> block(kMiB);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = uint8_t(i * 13);
    uint32_t crc;
    crc32_begin(&crc);
    // The local header stands before the data and carries its CRC, so the CRC is worked out in a
    // first pass. The writing loop below must cut the same blocks in the same order.
    for (uint64_t done = 0; done < size; done += block.size())
        crc32_update(&crc, block.data(), std::min<uint64_t>(block.size(), size - done));
    const std::string text = manifest(std::string(64, 'a'));
    // Both sizes are equal because the members are stored uncompressed. The 32-bit casts need
    // sizes below 4 GiB; 200 MiB is 209715200.
    ZipMemberRecord members[2] = {
        {.name = "manifest.toml",
         .crc32 = crc32_compute(text.data(), text.size()),
         .compressed_size = uint32_t(text.size()),
         .uncompressed_size = uint32_t(text.size())},
        {.name = "data.bin",
         .crc32 = crc32_end(&crc),
         .compressed_size = uint32_t(size),
         .uncompressed_size = uint32_t(size)},
    };
    FileDescriptor file(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
    std::vector<uint8_t> head;
    zip_append_local_header(head, members[0]);
    head.insert(head.end(), text.begin(), text.end());
    // Taken before the header is appended, so it points at the start of the second member's
    // header, right behind the manifest text.
    members[1].local_header_offset = uint32_t(head.size());
    zip_append_local_header(head, members[1]);
    file_write_all(file.get(), head.data(), head.size());
    for (uint64_t done = 0; done < size; done += block.size())
        file_write_all(file.get(), block.data(), std::min<uint64_t>(block.size(), size - done));
    std::vector<uint8_t> tail;
    for (const ZipMemberRecord& member : members)
        zip_append_central_record(tail, member);
    // The central directory begins after the head and the data, at head.size() + size. tail.size()
    // is evaluated before the call adds the end record, so it covers the two central records
    // alone.
    zip_append_end_record(tail, 2, uint32_t(tail.size()), uint32_t(head.size() + size));
    file_write_all(file.get(), tail.data(), tail.size());
}

// The process's peak resident size after installing 200 MiB; it includes everything the process did before.
void BM_InstallPeakRss(benchmark::State& state) {
    const test::TempDir folder;
    const fs::path archive = folder / "big.zmod";
    write_archive(archive, 200 * kMiB);
    int round = 0;
    for (auto _ : state) {
        ZmodContext* context = zmod_create();
        // A new root each round, so no install meets the files of an earlier one.
        const fs::path root = folder / ("mods" + std::to_string(round++));
        zmod_initialize(context, root.c_str(), kGame.c_str(), std::string(64, 'a').c_str());
        if (!zmod_install(context, archive.c_str())) state.SkipWithError(zmod_error(context));
        zmod_destroy(context);
        // Deleting the unpacked files is not part of an install, so the clock stands still for it.
        state.PauseTiming();
        fs::remove_all(root);
        state.ResumeTiming();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB, so 307200 becomes 300 MiB. It is a high-water mark that
    // freeing memory does not lower.
    state.counters["peak_rss_MiB"] = double(usage.ru_maxrss) / 1024;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(200 * kMiB));
}
BENCHMARK(BM_InstallPeakRss)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
