// Inputs are copied into blocks of their exact size, so that AddressSanitizer guards both ends of each.
#include "tests/fuzz/targets.h"

#include <algorithm>

#include "tests/support/zlib_reference.h"
#include "util/byte_order.h"
#include "util/crc32.h"
#include "util/ips_patch.h"
#include "util/malloc_ptr.h"
#include "util/zip.h"
#include "util/zip/inflate.h"

// A few bytes of patch may rightly ask for gigabytes. Let that fail as it would on a small machine.
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1:max_allocation_size_mb=32";
}

namespace {

namespace fs = std::filesystem;
using test::Bytes;
using zorvat::mods::ZipEntry;

constexpr size_t kLargestMemberToExtract = 1 << 20;

void require(bool promise_kept, const char* promise) {
    if (promise_kept) return;
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
}

size_t take_size(ByteReader& reader) {
    const auto bytes = reader.take(sizeof(uint16_t));
    return bytes ? load_le<uint16_t>(bytes->data()) : 0;
}

struct PatchInput {
    explicit PatchInput(ByteSpan input) {
        ByteReader reader(input);
        const ByteSpan source_bytes = reader.take(take_size(reader)).value_or(ByteSpan());
        source.assign(source_bytes.begin(), source_bytes.end());
        patch.assign(reader.rest().begin(), reader.rest().end());
    }

    // The size of the result, when there is one.
    std::optional<size_t> apply(decltype(&rom_patch_apply) decoder) const {
        uint8_t* out = nullptr;
        size_t size = 0;
        const bool applied = decoder(source.data(), source.size(), patch.data(), patch.size(), &out, &size);
        const MallocPtr<uint8_t> owner(out);
        require(applied == (out != nullptr), "there is a result exactly on success");
        return applied ? std::optional(size) : std::nullopt;
    }

    Bytes source, patch;
};

// No mutation would get past the checksums of the source and the patch by chance.
void mend_bps_footer(PatchInput& input) {
    if (input.patch.size() < 12) return;
    uint8_t* const end = input.patch.data() + input.patch.size();
    store_le(end - 12, crc32_compute(input.source.data(), input.source.size()));
    store_le(end - 4, crc32_compute(input.patch.data(), input.patch.size() - 4));
}

bool stays_inside(const ZipEntry& entry) {
    const fs::path path = entry.name;
    return path.is_relative() && std::find(path.begin(), path.end(), "..") == path.end();
}

} // namespace

bool fuzz_zip(ByteSpan input) {
    std::vector<ZipEntry> entries;
    const bool parsed = parse_zip(input, entries, nullptr);
    require(std::ranges::all_of(entries, stays_inside), "no listed name leaves the destination");
    if (!parsed) return false;
    std::erase_if(entries,
                  [](const ZipEntry& entry) { return entry.uncompressed_size > kLargestMemberToExtract; });

    const test::TempDir folder;
    std::string error;
    const bool extracted = extract_zip(input, entries, folder.path(), &error);
    require(extracted == error.empty(), "there is an error text exactly on failure");
    return extracted;
}

// zlib is stricter about incomplete codes, so only what it accepts can be compared.
bool fuzz_inflate(ByteSpan input) {
    ByteReader reader(input);
    Bytes output(take_size(reader));
    const bool inflated = ZorvatMod::inflate_deflate(reader.rest(), output);
    if (const auto reference = test::zlib_inflate(reader.rest(), UINT16_MAX)) {
        require(inflated == (reference->size() == output.size()), "a sound stream inflates to its size only");
        output.resize(reference->size());
        require(ZorvatMod::inflate_deflate(reader.rest(), output) && output == reference, "zlib agrees");
    }
    return inflated;
}

bool fuzz_ips(ByteSpan input) {
    const PatchInput patch(input);
    const auto size = patch.apply(ips_apply);
    require(!size || size >= patch.source.size(), "IPS never shrinks the image");
    return size.has_value();
}

bool fuzz_bps(ByteSpan input) {
    PatchInput patch(input);
    mend_bps_footer(patch);
    return patch.apply(bps_apply).has_value();
}
