/*
 * Fills a mod context directly, without a scan, so that a test starts from a known catalog. The
 * constructor sets the target and marks the context initialized, add() parses and stores packages,
 * and validate() or commit_plan() computes the plan from them. Adding a package leaves an earlier
 * plan as it was, so validation has to follow the last add().
 */
#include "tests/mods/generic/catalog.h"

#include <stdexcept>

namespace test::generic {

std::string manifest(std::string_view id, std::string_view version, std::string_view body,
                     std::string_view game, std::string_view rom) {
    std::string text = "format_version = 1\nid = \"";
    text.append(id).append("\"\nversion = \"").append(version).append("\"\nname = \"Package ").append(id);
    text.append("\"\n\n[[target]]\ngame_id = \"").append(game).append("\"\nrom_sha256 = \"").append(rom);
    return text.append("\"\n").append(body);
}

std::string feature(std::string_view id, std::string_view keys) {
    std::string text = "\n[[feature]]\nid = \"";
    return text.append(id).append("\"\nname = \"Feature ").append(id).append("\"\n").append(keys);
}

Catalog::Catalog() : context_(zmod_create()) {
    context_->root = folder_.path();
    context_->game_id = kGame;
    context_->rom_sha256 = kRom;
    context_->initialized = true;
}

// The body runs before the members are destroyed, so the context goes while folder_ still exists.
Catalog::~Catalog() {
    zmod_destroy(context_);
}

const ZorvatMod::ZmodPackage& Catalog::add(const std::string& manifest_text) {
    ZorvatMod::ZmodPackage package;
    std::string error;
    // Parsing comes before any write, so a refused manifest leaves no folder behind.
    if (!ZorvatMod::read_manifest_text(manifest_text, package, &error))
        throw std::runtime_error("fixture manifest refused: " + error);
    package.directory = folder_ / "packages" / package.id / package.version;
    std::filesystem::create_directories(package.directory);
    write_text(package.directory / "manifest.toml", manifest_text);
    const std::string id = package.id, version = package.version;
    // A second package with the same id and version replaces the first.
    return context_->catalog[id][version] = std::move(package);
}

void Catalog::validate() {
    context_->current_result = ZorvatMod::validate(*context_);
}

void Catalog::commit_plan() {
    validate();
    if (!context_->current_result.ok) throw std::runtime_error("fixture plan has diagnostics");
    context_->committed_result = context_->current_result;
    context_->committed = true;
}

} // namespace test::generic
