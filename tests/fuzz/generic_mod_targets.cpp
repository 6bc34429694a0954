// The generic mod runtime's reader of downloaded manifests.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "mods/generic/runtime.h"
#include "tests/fuzz/targets.h"

namespace {

using namespace ZorvatMod;

void require(bool promise_kept, const char* promise) {
    if (promise_kept) return;
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
}

bool lower_hex(const std::string& text) {
    return text.size() == 64 &&
           std::ranges::all_of(text, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// What every accepted manifest guarantees to the rest of the runtime.
void require_sound(const ZmodPackage& package) {
    require(package.format_version == 1 && valid_id(package.id) && valid_id(package.version), "package ids");
    require(!package.targets.empty() && !package.features.empty(), "a target and a feature");
    for (const ZmodTarget& target : package.targets)
        require(!target.game_id.empty() && lower_hex(target.rom_sha256), "targets");
    for (const ZmodFeature& feature : package.features) {
        require(valid_id(feature.id) && !feature.name.empty(), "feature ids");
        require(std::ranges::all_of(feature.plugins, [](const std::string& id) { return valid_id(id); }),
                "plug-in ids");
        for (const std::string& requirement : feature.requirements)
            require(std::ranges::count(requirement, '/') == 1 && requirement.front() != '/' &&
                        requirement.back() != '/',
                    "requirement shape");
    }
    for (const ZmodOption& option : package.options)
        require(find_feature(package, option.feature) && valid_id(option.id) &&
                    validate_option_value(option, option.default_value, nullptr),
                "options");
    for (const Resource& resource : package.resources)
        require(find_feature(package, resource.feature) && valid_id(resource.id) &&
                    (resource.sha256.empty() || lower_hex(resource.sha256)) && resource.size >= 0,
                "resources");
}

} // namespace

bool fuzz_zmod_manifest(ByteSpan input) {
    const std::string_view text(reinterpret_cast<const char*>(input.data()), input.size());
    ZmodPackage package;
    std::string error;
    if (!read_manifest_text(text, package, &error)) {
        require(!error.empty(), "a refusal says why");
        return false;
    }
    require(error.empty(), "an accepted manifest has no message");
    require_sound(package);
    ZmodPackage again;
    require(read_manifest_text(text, again, nullptr), "a manifest reads twice");
    require(again == package, "a manifest reads the same twice");
    return true;
}

bool fuzz_zmod_state(ByteSpan input) {
    // A catalog for the reader's inference of a resource's feature.
    static const ZmodPackage package = [] {
        ZmodPackage read;
        read_manifest_text("format_version = 1\nid = \"moss\"\nversion = \"1\"\nname = \"Moss\"\n[[target]]\n"
                           "game_id = \"g\"\nrom_sha256 = \"" +
                               std::string(64, 'a') +
                               "\"\n[[feature]]\nid = \"f\"\nname = \"F\"\n[[resource]]\nfeature = \"f\"\n"
                               "id = \"disk\"\nlabel = \"Disk\"\n",
                           read, nullptr);
        return read;
    }();
    ZmodRuntime first;
    first.catalog["moss"]["1"] = package;
    read_state_text({reinterpret_cast<const char*>(input.data()), input.size()}, first);
    const std::string written = state_text(first.selection);
    ZmodRuntime second;
    second.catalog = first.catalog;
    read_state_text(written, second);
    require(state_text(second.selection) == written, "writing what was read is a fixed point");
    return true;
}
