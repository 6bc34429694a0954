// The media pick requests. Every callback re-reads the model when it runs: the built-in browser answers on
// a later frame, the desktop dialog in the same one.
#include "launcher/pages/launcher_media_picks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "launcher/model/launcher_model.h"
#include "launcher/model/launcher_model/media.h"
#include "launcher/pages/launcher_pages.h"

namespace {

// Accepts null and empty paths and answers false for them. A failed query also gives false,
// because the error_code overload does not throw.
bool regular_file(const char* path) {
    std::error_code ec;
    return path && path[0] && std::filesystem::is_regular_file(path, ec);
}

// Copies the patterns into strings of its own. A null array gives an empty list whatever `count`
// says, and null entries are skipped.
std::vector<std::string> listed(const char* const* patterns, int count) {
    std::vector<std::string> list;
    for (int i = 0; patterns && i < count; ++i)
        if (patterns[i]) list.emplace_back(patterns[i]);
    return list;
}

// Sends the request to the built-in browser or through ui_pick. The request is moved, so the
// caller's copy is used up afterwards.
void run(LauncherModel* model, PickRequest request, bool builtin) {
    if (builtin)
        open_builtin_picker(model, std::move(request));
    else
        ui_pick(model, std::move(request));
}

} // namespace

// Builds the part shared by the image pickers and leaves `on_pick` unset, so each caller must add
// its own before sending the request. A count of 0 or less leaves the patterns untouched.
PickRequest rom_pick_request(LauncherModel* model, const char* title, const char* const* patterns, int count,
                             const char* label, bool inline_view) {
    PickRequest request;
    request.kind = PickOpenFile;
    request.title = title && title[0] ? title : "Select game file";
    if (count > 0) request.patterns = listed(patterns, count);
    if (label) request.filter_label = label;
    // The current image wins as the starting point, then the file named by the environment
    // variable. Each counts only if it is an existing regular file; otherwise no start path is
    // set.
    const char* hint = getenv("ZORVAT_DISC_HINT");
    if (model && regular_file(model->rom_path))
        request.start_path = model->rom_path;
    else if (regular_file(hint))
        request.start_path = hint;
    request.inline_view = inline_view;
    return request;
}

void request_rom_picker(LauncherModel* model, const char* title, const char* const* patterns, int count,
                        const char* label, bool inline_view) {
    PickRequest request = rom_pick_request(model, title, patterns, count, label, inline_view);
    // The callback holds the bare model pointer, so the model must outlive the request. A null
    // path means that nothing was picked and leaves the model as it was; the other callbacks here
    // treat it the same way.
    request.on_pick = [model](const char* path) {
        if (path) launcher_model_set_rom(model, path);
    };
    ui_pick(model, std::move(request));
}

void request_disc_slot_picker(LauncherModel* model, int slot, const char* title, const char* const* patterns,
                              int count, const char* label, bool inline_view) {
    PickRequest request = rom_pick_request(model, title, patterns, count, label, inline_view);
    // `slot` is captured by value, so the answer goes to the slot the request was made for, even
    // if another one is selected meanwhile.
    request.on_pick = [model, slot](const char* path) {
        if (path) launcher_model_set_disc_path(model, slot, path);
    };
    ui_pick(model, std::move(request));
}

void request_bios_picker(LauncherModel* model, const char* title, bool inline_view) {
    PickRequest request;
    request.kind = PickOpenFile;
    request.title = title && title[0] ? title : "Select BIOS file";
    // Patterns and filter label are chosen together, so that the label describes the files listed.
    // The model's own list needs at least one pattern to be used.
    if (model && model->bios_patterns && model->bios_pattern_count >= 1) {
        request.patterns = listed(model->bios_patterns, model->bios_pattern_count);
        request.filter_label = model->bios_file_type ? model->bios_file_type : "BIOS image";
    } else {
        request.patterns = {"*.bin", "*.rom"};
        request.filter_label = "BIOS image (.bin .rom)";
    }
    // Any non-empty path is taken here, without the check for an existing file that
    // rom_pick_request makes.
    if (model && model->settings.bios_path[0]) request.start_path = model->settings.bios_path;
    request.inline_view = inline_view;
    request.on_pick = [model](const char* path) {
        if (path) launcher_model_request_bios_path(model, path);
    };
    ui_pick(model, std::move(request));
}

// `choice` is the configuration to apply once an image is picked. It arrives by value and the
// callback keeps its own copy, so the caller's can go away before the answer comes.
void request_peripheral_image(LauncherModel* model, int slot, ZorvatLauncherCPeripheralConfig choice) {
    PickRequest request;
    request.kind = PickOpenFile;
    request.title = "Mount storage image";
    request.patterns = {"*.img", "*.raw", "*.bin", "*.sd"};
    request.filter_label = "Raw storage image (.img, .raw, .bin, .sd)";
    // strnlen stops at the end of the array, so an image field filled to its last byte without a
    // terminator is still read within bounds.
    request.start_path = std::string(choice.image, strnlen(choice.image, sizeof choice.image));
    // `mutable` lets the callback write the picked path into its captured copy; the other fields
    // reach the model as they were when the request was made.
    request.on_pick = [model, slot, choice](const char* path) mutable {
        if (!path) return;
        // The terminator needs a byte too, so a path as long as the array is already refused.
        // Without this test snprintf would cut the path and another file name would be applied.
        if (strlen(path) >= sizeof choice.image) {
            launcher_model_set_peripheral_status(model, slot, "The image path is too long.");
            return;
        }
        snprintf(choice.image, sizeof choice.image, "%s", path);
        launcher_model_set_peripheral(model, slot, &choice);
    };
    ui_pick(model, std::move(request));
}

// The flags choose the dialog's kind, title and filter. All variants end in the same call, which
// gets just the path and not which variant was asked for.
void request_system_media(LauncherModel* model, bool folder, bool nand_backup) {
    PickRequest request;
    request.kind = folder ? PickFolder : PickOpenFile;
    if (folder) {
        request.title = "Select extracted system folder";
    } else if (nand_backup) {
        request.title = "Select original system NAND backup";
    } else {
        request.title =
            model && model->media_key_required ? "Select original game WAD" : "Select system NAND backup";
        // The model's image patterns serve the plain file request; a folder request and a NAND
        // backup request do not read them.
        if (model) {
            request.patterns = listed(model->image_patterns, model->image_pattern_count);
            request.filter_label = model->image_file_type ? model->image_file_type : "System backup";
        }
    }
    if (nand_backup) {
        request.patterns = {"*.bin"};
        request.filter_label = "Original BootMii NAND backup (nand.bin)";
    }
    request.on_pick = [model](const char* path) {
        if (path) launcher_model_start_prepare_disc(model, path);
    };
    ui_pick(model, std::move(request));
}

// Does nothing while save jobs run or when the model has no entry for `index`. The entry itself is
// used for the start path alone, and the callback hands over the index.
void request_save_import_picker(LauncherModel* model, int index, bool builtin) {
    if (!model || launcher_save_jobs_running()) return;
    SaveImportEntry entry;
    if (!launcher_model_save_import_get(model, index, &entry)) return;
    PickRequest request;
    request.kind = PickOpenFile;
    request.title = "Choose a native save";
    request.start_path = entry.source; // this port's entry names no patterns of its own: any file
    request.on_pick = [model, index](const char* path) {
        // Asked again because a job may have started while the browser was open; the pick is then
        // dropped without a preview.
        if (!path || launcher_save_jobs_running()) return;
        launcher_model_save_import_preview(model, index, path);
    };
    run(model, std::move(request), builtin);
}

// A primary source is stored as the game image through launcher_model_set_rom, any other through
// launcher_model_set_rom_source with its index. Both branches fill in the same request, which is
// sent at the end.
void request_rom_source_picker(LauncherModel* model, int index, bool builtin) {
    LauncherRomSource source;
    memset(&source, 0, sizeof source);
    if (!model || !launcher_model_rom_source_get(model, index, &source)) return;
    // Ends both arrays by force, so that reading them as strings below stops inside them even if
    // they were filled completely.
    source.label[sizeof source.label - 1] = source.path[sizeof source.path - 1] = 0;
    // A list without entries does not count as the source's own, so a primary source then falls
    // back to the model's or the profile's patterns.
    const bool own = source.patterns && source.pattern_count >= 1;
    PickRequest request;
    if (!source.primary) {
        const std::string title =
            source.label[0] ? std::string("Select ") + source.label : "Select game image";
        request = rom_pick_request(model, title.c_str(), source.patterns, source.pattern_count,
                                   source.file_type, false);
        // Replaces the start path that rom_pick_request took from the game image or the
        // environment, so the browser opens at this source's own file.
        if (source.path[0]) request.start_path = source.path;
        request.on_pick = [model, index](const char* path) {
            if (path) launcher_model_set_rom_source(model, index, path);
        };
    } else {
        const LauncherSystemProfile* profile = model->profile;
        // Patterns, count and label are three parallel choices with the same order: the source,
        // the model, then the profile. Change them together, or a count could be applied to
        // another list and read past its end. With none of the three, the list is null and the
        // count 0, which rom_pick_request accepts.
        const char* const* patterns = own                     ? source.patterns
                                      : model->image_patterns ? model->image_patterns
                                      : profile               ? profile->patterns
                                                              : nullptr;
        const int count = own                     ? source.pattern_count
                          : model->image_patterns ? model->image_pattern_count
                          : profile               ? profile->pattern_count
                                                  : 0;
        const char* label = own                     ? source.file_type
                            : model->image_patterns ? model->image_file_type
                            : profile               ? profile->file_type
                                                    : nullptr;
        // An empty or null noun becomes "ROM", so the title reads "Select ROM", or "Select ROM /
        // SBI" with `sbi_apply` set.
        std::string title =
            std::string("Select ") + (model->media_noun && model->media_noun[0] ? model->media_noun : "ROM");
        if (model->sbi_apply) title += " / SBI";
        request = rom_pick_request(model, title.c_str(), patterns, count, label, false);
        request.on_pick = [model](const char* path) {
            if (path) launcher_model_set_rom(model, path);
        };
    }
    run(model, std::move(request), builtin);
}
