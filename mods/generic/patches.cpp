// Guarded byte patches: one transaction with the engine on behalf of the committed plan. Nothing is written
// unless every patch finds the bytes it expects, and a failure part-way writes back what was there, from the
// last patch to the first, so the guest never keeps half a mod.
#include <algorithm>
#include <cstring>
#include <set>

#include "mods/generic/call_frame.h"
#include "mods/generic/runtime.h"
#include "util/sha256.h"

namespace ZorvatMod {
namespace {

// The count also bounds the overlap test, which compares each patch with all earlier ones: at 4096
// patches that is at most about 8.4 million comparisons.
constexpr uint64_t kMaxPatches = 4096;
constexpr uint64_t kMaxHooks = 4096;
constexpr uint64_t kMaxPatchBytes = 256u << 20; // of all patches of one call together

// Owns copies of everything, so the caller's memory is not needed once copy_patches is done. saved
// gets its full length there, and its size doubles as the patch length from then on.
struct Patch {
    std::string region;
    uint64_t address = 0;
    std::vector<uint8_t> expected;
    std::vector<uint8_t> replacement;
    std::vector<uint8_t> saved; // the guest's bytes, read by the guard
};

bool transaction_fits(const ZmodRuntime& runtime, const ZmodPatchRequest* patches, uint64_t patch_count,
                      const char* const* hook_ids, uint64_t hook_count, const ZmodEngineTransaction* engine) {
    // Pointers are tested before they are used, and the plan must be committed for the very game
    // the engine is running. The patch list may be null if its count is 0, and without hooks
    // neither their list nor claim_hook is needed.
    return runtime.committed && engine && engine->game_id && engine->rom_sha256 &&
           runtime.game_id == engine->game_id && runtime.rom_sha256 == engine->rom_sha256 && engine->begin &&
           engine->read_bytes && engine->write_bytes && engine->end && (patch_count == 0 || patches) &&
           patch_count <= kMaxPatches && (hook_count == 0 || (hook_ids && engine->claim_hook)) &&
           hook_count <= kMaxHooks;
}

// Copies the requests, refusing the first bad one; `*message` says why.
bool copy_patches(const ZmodPatchRequest* requests, uint64_t count, std::vector<Patch>& patches,
                  const char** message) {
    // Never exceeds kMaxPatchBytes, so the subtraction below cannot wrap. With 200 MiB taken, the
    // next patch may have at most 56 MiB.
    uint64_t total = 0;
    for (uint64_t i = 0; i < count; ++i) {
        const ZmodPatchRequest& request = requests[i];
        // Each sum is tested before it is made, so nothing wraps: address + length must stay below 2^64.
        if (!request.region || !valid_id(request.region) || request.length == 0 || !request.expected ||
            !request.replacement || request.length > kMaxPatchBytes - total ||
            request.address > UINT64_MAX - request.length) {
            *message = "Invalid patch extent";
            return false;
        }
        total += request.length;
        const uint64_t end = request.address + request.length;
        // Ranges exclude their end: a patch of 16 bytes at 0x100 ends at 0x110, so another at
        // 0x110 is fine and one at 0x10f overlaps. Equal addresses in different regions do not
        // clash.
        const bool overlaps = std::ranges::any_of(patches, [&](const Patch& earlier) {
            return earlier.region == request.region &&
                   request.address < earlier.address + earlier.saved.size() && earlier.address < end;
        });
        if (overlaps) {
            *message = "Overlapping patch claims";
            return false;
        }
        patches.push_back({.region = request.region,
                           .address = request.address,
                           .expected = {request.expected, request.expected + request.length},
                           .replacement = {request.replacement, request.replacement + request.length},
                           .saved = std::vector<uint8_t>(request.length)});
    }
    return true;
}

bool copy_hooks(const char* const* ids, uint64_t count, std::vector<std::string>& hooks) {
    // The views point to the caller's strings. Views into hooks would break, because a growing
    // vector moves its strings.
    std::set<std::string_view> seen;
    for (uint64_t i = 0; i < count; ++i) {
        if (!ids[i] || !valid_id(ids[i]) || !seen.insert(ids[i]).second) return false;
        hooks.emplace_back(ids[i]);
    }
    return true;
}

// The length goes first, as eight bytes with the lowest first, so 258 becomes 2, 1 and six zeros.
// Without it the fields "ab", "c" and "a", "bc" would feed the same bytes to the hash.
void digest_field(ZmodSha256Context& context, const void* data, uint64_t size) {
    uint8_t length[8];
    for (int i = 0; i < 8; ++i)
        length[i] = uint8_t(size >> (8 * i));
    zmod_sha256_update(&context, length, sizeof length);
    zmod_sha256_update(&context, data, size);
}

void digest_field(ZmodSha256Context& context, std::string_view text) {
    digest_field(context, text.data(), text.size());
}

// Patches and hooks are hashed in the order given, so the same set in another order has another
// digest.
std::array<uint8_t, 32> transaction_digest(const ZmodRuntime& runtime, const std::vector<Patch>& patches,
                                           const std::vector<std::string>& hooks) {
    ZmodSha256Context context;
    zmod_sha256_init(&context);
    zmod_sha256_update(&context, runtime.identity.data(), runtime.identity.size());
    digest_field(context, runtime.game_id);
    digest_field(context, runtime.rom_sha256);
    for (const Patch& patch : patches) {
        digest_field(context, patch.region);
        digest_field(context, std::to_string(patch.address));
        digest_field(context, patch.expected.data(), patch.expected.size());
        digest_field(context, patch.replacement.data(), patch.replacement.size());
    }
    for (const std::string& hook : hooks)
        digest_field(context, hook);
    std::array<uint8_t, 32> digest;
    zmod_sha256_final(&context, digest.data());
    return digest;
}

// Writes back the saved bytes of patches `last` down to 0, every one even after a failure; true when all
// restoring writes succeeded.
bool roll_back(const ZmodEngineTransaction& engine, const std::vector<Patch>& patches, size_t last) {
    bool restored = true;
    // The index is unsigned, so it is tested before it is lowered: for last = 2 the body sees 2, 1
    // and 0, and then the loop ends without wrapping.
    for (size_t i = last + 1; i-- > 0;) {
        const Patch& patch = patches[i];
        // "&=" performs the write whatever restored holds already, where "&&" would skip the rest
        // after one failure.
        restored &= engine.write_bytes(engine.user, patch.region.c_str(), patch.address, patch.saved.data(),
                                       patch.saved.size()) != 0;
    }
    return restored;
}

// Returns 1 when all is applied, 0 when nothing was changed or all of it was put back, and -1 when
// the guest may hold a mixture of old and new bytes.
int32_t apply(ZmodRuntime& runtime, const ZmodPatchRequest* requests, uint64_t patch_count,
              const char* const* hook_ids, uint64_t hook_count, const ZmodEngineTransaction* transaction,
              uint8_t* digest_out) {
    const auto refuse = [&](const char* message) {
        runtime.last_error = message;
        return 0;
    };
    if (!transaction_fits(runtime, requests, patch_count, hook_ids, hook_count, transaction))
        return refuse("Invalid or uncommitted activation plan");
    std::vector<Patch> patches;
    const char* message = nullptr;
    if (!copy_patches(requests, patch_count, patches, &message)) return refuse(message);
    std::vector<std::string> hooks;
    if (!copy_hooks(hook_ids, hook_count, hooks)) return refuse("Invalid or duplicate hook claim");
    // Copying, checking and hashing are finished before begin, so a refusal up to here leaves the
    // engine untouched.
    const std::array<uint8_t, 32> digest = transaction_digest(runtime, patches, hooks);

    const ZmodEngineTransaction& engine = *transaction;
    // When begin fails there is no transaction, so end is not called. From here on, each return
    // calls it exactly once.
    if (!engine.begin(engine.user)) return refuse("Engine transaction unavailable");
    // Every guard is read before the first write, so a mismatch leaves nothing to undo. The same
    // pass fills saved, which roll_back depends on.
    for (Patch& patch : patches) {
        if (!engine.read_bytes(engine.user, patch.region.c_str(), patch.address, patch.saved.data(),
                               patch.saved.size()) ||
            patch.saved != patch.expected) {
            engine.end(engine.user, 0);
            return refuse("Expected-byte guard failed");
        }
    }
    const auto finish_failed = [&](bool restored) {
        engine.end(engine.user, 0);
        if (restored) return refuse("Activation rolled back");
        runtime.last_error = "Byte restoration failed; stop guest execution";
        return -1;
    };
    for (size_t i = 0; i < patches.size(); ++i) {
        const Patch& patch = patches[i];
        // The failed patch is restored too: the engine may have written part of it.
        if (!engine.write_bytes(engine.user, patch.region.c_str(), patch.address, patch.replacement.data(),
                                patch.replacement.size()))
            return finish_failed(roll_back(engine, patches, i));
    }
    // Hooks come last, so a refused claim has to undo every patch. With no patches, size() - 1
    // would wrap, hence the test for empty.
    for (const std::string& hook : hooks)
        if (!engine.claim_hook(engine.user, hook.c_str()))
            return finish_failed(patches.empty() || roll_back(engine, patches, patches.size() - 1));
    engine.end(engine.user, 1);
    // The digest is written only on success, and a caller who does not want it passes null.
    if (digest_out) std::memcpy(digest_out, digest.data(), digest.size());
    runtime.last_error.clear();
    return 1;
}

} // namespace

} // namespace ZorvatMod

using namespace ZorvatMod;

extern "C" {

int32_t zmod_apply(ZmodContext* context, const ZmodPatchRequest* patches, uint64_t patch_count,
                   const char* const* hook_ids, uint64_t hook_count, const ZmodEngineTransaction* transaction,
                   uint8_t digest[32]) {
    return call_frame(context, [&] {
        return apply(*context, patches, patch_count, hook_ids, hook_count, transaction, digest);
    });
}

} // extern "C"
