// Where battery saves live, and how they get into and out of the cartridge.
#include "host/run/cyc_host/battery_saves.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "host/run/cyc_host.h"
#include "util/atomic_file.h"
#include "util/file.h"
#include "util/text.h"

namespace fs = std::filesystem;

namespace {

// Chooses the files that stand for the cartridge's memory, checks that they do not collide, and
// copies them into that memory; after the run it copies the memory back out. The list that
// load_battery_saves returns is the one to hand to write_battery_saves, since each entry ties a
// path to its region. With `no_save` the list is empty, so nothing is read or written.
bool save_paths_distinct(const fs::path& a, const fs::path& b) {
    return !file_same(a, b);
}

std::optional<BatterySave> default_save(const fs::path& image_path, uint32_t image_crc) {
    const fs::path folder = program_folder(UserFolder::kData) / "saves";
    std::error_code error;
    // A folder that already exists is not an error here.
    fs::create_directory(folder, error);
    if (error) {
        std::fputs("cannot create cartridge save path\n", stderr);
        return std::nullopt;
    }
    const fs::path older = folder / image_path.filename().replace_extension("sav");
    fs::path path = older;
    // For game.nes with the checksum 0x1A2B, `older` ends in game.sav and `path` in
    // game-00001A2B.sav.
    path.replace_filename(text_format("%s-%08X.sav", older.stem().c_str(), image_crc));
    return BatterySave{path, kNvramCartridge, older};
}

// The cartridge's save comes first.
std::optional<BatterySaves> choose_saves(const RunOptions& run, uint32_t image_crc) {
    BatterySaves saves;
    if (run.saves.cartridge) {
        // `older` stays empty for a file named by the user, so save_load looks for no other name.
        saves.push_back({run.saves.cartridge, kNvramCartridge});
    } else if (!run.headless && cyc_nvram_size(kNvramCartridge) != 0) {
        // Only a window run gets a save without asking; a headless run has to name its file.
        const std::optional<BatterySave> save = default_save(run.image_path, image_crc);
        if (!save) return std::nullopt;
        saves.push_back(*save);
    }
    if (run.saves.datach) saves.push_back({run.saves.datach, kNvramDatachUnit});
    return saves;
}

// Has to pass before anything is loaded, because the same paths are written at the end and a
// shared one would replace the ROM image or the other save.
bool check_distinct(const BatterySaves& saves, const char* image_path) {
    for (const BatterySave& save : saves) {
        if (save_paths_distinct(save.path, image_path)) continue;
        std::fputs("save files must be different from the ROM image\n", stderr);
        return false;
    }
    // choose_saves adds two entries at most, so this one comparison covers every pair.
    if (saves.size() > 1 && !save_paths_distinct(saves[0].path, saves[1].path)) {
        std::fputs("cartridge and Datach saves must use different files\n", stderr);
        return false;
    }
    return true;
}

bool save_load(const BatterySave& save) {
    const size_t size = cyc_nvram_size(save.region);
    if (size == 0) {
        std::fprintf(stderr, "save region %u has no nonvolatile storage\n", save.region);
        return false;
    }

    // A pipe or a device would hold the run up, and would not take the save at the end.
    if (file_kind(save.path) == FileKind::kSpecial) {
        std::fprintf(stderr, "cannot read save %s: not a regular file\n", save.path.c_str());
        return false;
    }
    const auto bytes = file_read_all(save.path, size);
    // `errno` belongs to the read just above; a call put between them could change it.
    if (!bytes && errno == ENOENT) {
        // The first run under this name: the memory stays fresh, unless the save had the older name. One of
        // another size was another game's.
        if (save.older.empty() || file_kind(save.older) != FileKind::kRegular) return true;
        // The older file is optional: if it cannot be read or has another size, the run starts
        // with fresh memory and still succeeds.
        const auto older = file_read_all(save.older, size);
        if (older && older->size() == size) cyc_nvram_import(save.region, older->data(), older->size());
        return true;
    }
    // A file that is too big is not reported as a read error; it goes on to the message about the
    // expected size, as does one that the import refuses.
    if (!bytes && errno != EFBIG) {
        std::fprintf(stderr, "cannot read save %s: %s\n", save.path.c_str(), std::strerror(errno));
        return false;
    }
    if (bytes && cyc_nvram_import(save.region, bytes->data(), bytes->size())) return true;
    std::fprintf(stderr, "invalid save %s: expected exactly %zu bytes\n", save.path.c_str(), size);
    return false;
}

bool save_write(const BatterySave& save) {
    std::vector<uint8_t> bytes(cyc_nvram_size(save.region));
    // The file is touched only after the export has succeeded.
    if (cyc_nvram_export(save.region, bytes.data(), bytes.size()) &&
        zorvat_atomic_file_store(save.path.c_str(), bytes.data(), bytes.size()))
        return true;
    std::fprintf(stderr, "cannot write save %s; previous file retained\n", save.path.c_str());
    return false;
}

} // namespace

std::optional<BatterySaves> load_battery_saves(const RunOptions& run, uint32_t image_crc) {
    if (run.saves.no_save) return BatterySaves();

    std::optional<BatterySaves> saves = choose_saves(run, image_crc);
    // The order matters: paths are compared before the first load. Loading stops at the first
    // failure, and the empty optional means failure, whereas an empty list is a success.
    if (!saves || !check_distinct(*saves, run.image_path) || !std::ranges::all_of(*saves, save_load))
        return std::nullopt;
    return saves;
}

// An empty list counts as success.
bool write_battery_saves(const BatterySaves& saves) {
    return std::ranges::all_of(saves, save_write);
}
