// The context record, the thread's active context and the parts of the flat interface that only read or free
// a context.
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>

#include "mods/generic/runtime.h"
#include "util/file.h"
#include "util/sha256.h"
#include "util/text.h"

namespace ZorvatMod {

// Holds the active context of each thread, which the runtime functions reach through state()
// rather than a parameter. Callers swap it with make_active and put the returned pointer back
// afterwards. The exported functions either take a context and answer null with a fallback, or use
// the active one and throw when there is none. Shared helpers for refusals, path conversion and
// file hashing live here too.
thread_local ZmodRuntime* active_runtime = nullptr;

ZmodRuntime* make_active(ZmodRuntime* runtime) {
    return std::exchange(active_runtime, runtime);
}

ZmodRuntime& state() {
    // Inside call_frame this can't happen, since a context is active there; a direct caller gets
    // the exception.
    if (!active_runtime) throw std::logic_error("no active mod context");
    return *active_runtime;
}

bool refuse_while_activating(ZmodRuntime& runtime) {
    if (!runtime.activating) return false;
    runtime.last_error = "Mod context is activating";
    return true;
}

// Always returns false, so a caller can report and fail in one return statement; a null error
// drops the message.
bool refuse_with(std::string message, std::string* error) {
    if (error) *error = std::move(message);
    return false;
}

std::filesystem::path path_from_utf8(std::string_view text) {
    // Throws instead of returning an error, so callers outside call_frame must expect it.
    if (!text_is_utf8(text)) throw std::runtime_error("Mod path is not valid UTF-8");
    return std::filesystem::path(text);
}

bool sha256_file(const std::filesystem::path& path, std::string& hex, std::string* error) {
    const FileHandle file = file_open(path, "rb");
    if (!file) {
        if (error) *error = "Cannot read original image or resource";
        return false;
    }
    ZmodSha256Context context;
    zmod_sha256_init(&context);
    constexpr size_t kReadSize = 65536;
    const auto block = std::make_unique<uint8_t[]>(kReadSize);
    while (const size_t count = std::fread(block.get(), 1, kReadSize, file.get()))
        zmod_sha256_update(&context, block.get(), count);
    // fread returns 0 at the end of the file and on an error alike; without this test a partly
    // read file would get a valid-looking hash.
    if (std::ferror(file.get())) {
        if (error) *error = "Original image or resource read failed";
        return false;
    }
    uint8_t digest[kSha256Size];
    zmod_sha256_final(&context, digest);
    hex = text_hex(digest);
    return true;
}

} // namespace ZorvatMod

using namespace ZorvatMod;

extern "C" {

ZmodContext* zmod_create(void) {
    // Returns null when the context itself can't be allocated.
    return new (std::nothrow) ZmodContext();
}

void zmod_destroy(ZmodContext* context) {
    delete context;
}

const char* zmod_error(ZmodContext* context) {
    // The text belongs to the context, so the pointer lasts only until last_error changes or the
    // context is destroyed.
    return context ? context->last_error.c_str() : "Null mod context";
}

uint64_t zmod_diagnostic_count(ZmodContext* context) {
    return context ? context->current_result.diagnostics.size() : 0;
}

int32_t zmod_diagnostic_at(ZmodContext* context, uint64_t index, ZmodDiagnosticInfo* out) {
    if (!context || !out || index >= context->current_result.diagnostics.size()) return 0;
    // The strings handed out are borrowed from current_result, which the next initialize or commit
    // may replace; copy them to keep them.
    const ZmodDiagnostic& diagnostic = context->current_result.diagnostics[index];
    *out = {.package_id = diagnostic.package_id.c_str(),
            .feature_id = diagnostic.feature_id.c_str(),
            .related_package_id = diagnostic.related_package_id.c_str(),
            .related_feature_id = diagnostic.related_feature_id.c_str(),
            .code = diagnostic.code.c_str(),
            .message = diagnostic.message.c_str()};
    return 1;
}

void zmod_identity(ZmodContext* context, uint8_t out[32]) {
    // With a null context the output stays untouched, so the caller can't take its contents for an
    // identity.
    if (context && out) std::memcpy(out, context->identity.data(), context->identity.size());
}

void internal_mod_runtime_identity_c(uint8_t out[32]) {
    ZmodRuntime& runtime = state();
    if (out) std::memcpy(out, runtime.identity.data(), runtime.identity.size());
}

int32_t zmod_sha256_bytes(const void* data, uint64_t size, uint8_t out[32]) {
    // Null data is accepted with size 0 and gives the hash of empty input.
    if (!out || (!data && size > 0)) return 0;
    zmod_sha256_compute(data, size, out);
    return 1;
}

const char* internal_mod_runtime_last_error_c(void) {
    return state().last_error.c_str();
}

} // extern "C"
