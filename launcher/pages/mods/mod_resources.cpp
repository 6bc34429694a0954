// The files a feature needs: the "Files" rows of its details, the chooser that hands a file or folder to
// the provider (or imports it through the preparation job), and the walk through every required file that
// is still missing right after the feature is switched on.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "launcher/pages/launcher_pages.h"
#include "launcher/pages/launcher_pick.h"
#include "launcher/pages/mods/mod_text.h"
#include "launcher/pages/mods/mods_page.h"
#include "launcher/services/launcher_i18n.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_theme.h"
#include "launcher/window/launcher_widgets.h"

namespace {

using mod_text::T;
using mod_text::wrapped;

// Calls the provider without checking for null, so files_offered must have passed first. The last
// byte of each string is set to zero because the callers compare and print them as C strings.
bool resource_get(const ZorvatLauncherCModProvider* p, const char* package, const char* feature, int index,
                  ZorvatLauncherCModResource* out) {
    memset(out, 0, sizeof *out);
    if (!p->feature_resource_get(p->user, package, feature, index, out)) return false;
    out->id[sizeof out->id - 1] = out->label[sizeof out->label - 1] = 0;
    out->description[sizeof out->description - 1] = out->path[sizeof out->path - 1] = 0;
    out->status[sizeof out->status - 1] = out->patterns[sizeof out->patterns - 1] = 0;
    out->pattern_label[sizeof out->pattern_label - 1] = out->kind[sizeof out->kind - 1] = 0;
    return true;
}

// A managed resource is not for the player to choose: the rows, the chooser and the walk through
// missing files all skip it.
bool managed(const ZorvatLauncherCModResource* r) {
    return strcmp(r->kind, "managed") == 0;
}

// Needs both functions that read the resources and at least one way to hand over a file, either by
// setting its path or by importing it.
bool files_offered(const ZorvatLauncherCModProvider* p) {
    return p && p->feature_resource_count && p->feature_resource_get &&
           (p->feature_resource_set_path || p->import_resource);
}

// Splits at commas and keeps empty parts: "*.bin,,*.cue" gives three parts and an empty or null
// string gives one empty part. Both callers skip the empty ones.
std::vector<std::string> split_patterns(const char* patterns) {
    std::vector<std::string> parts;
    const std::string text = patterns ? patterns : "";
    size_t from = 0;
    for (;;) {
        const size_t comma = text.find(',', from);
        parts.push_back(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return parts;
}

// The attribute lets the compiler check the arguments against the format: parameter 2 is the
// format and the values start at 3. Text too long for mod_status is cut off.
[[gnu::format(printf, 2, 3)]] void status(LauncherModel* m, const char* format, ...) {
    va_list args;
    va_start(args, format);
    vsnprintf(m->mod_status, sizeof m->mod_status, format, args);
    va_end(args);
}

// Accepts both kinds of slash, so "packs\hd" and "packs/hd" both give "hd". A path that ends in a
// slash gives an empty string.
const char* last_component(const char* path) {
    const char* name = path;
    for (const char* c = path; *c; ++c)
        if (*c == '/' || *c == '\\') name = c + 1;
    return name;
}

void open_folder(LauncherModel* m, const ZorvatLauncherCModResource* r) {
    std::string url, error;
    if (!launcher_directory_url(r->path, &url, &error)) {
        if (!error.empty()) status(m, T("Could not open folder: %s"), error.c_str());
        return;
    }
    // Drops any older SDL error, so that the text read after a failure belongs to this attempt.
    SDL_ClearError();
    if (launcher_open_url(url.c_str())) {
        status(m, T("%s opened."), r->label);
        return;
    }
    const char* sdl = SDL_GetError();
    status(m, T("Could not open folder: %s"), sdl && sdl[0] ? sdl : T("The system folder opener failed."));
}

void draw_resource(LauncherModel* m, const ZorvatLauncherCModFeature* f, const ZorvatLauncherCModResource* r,
                   const LauncherTheme* th) {
    const ZorvatLauncherCModProvider* p = m->mod_provider;
    const bool directory = mod_resource_is_directory(r);
    // Texture packs are recognised by this exact label, which changes only the colour once
    // verified and the caption of the choose button.
    const bool texture_pack = strcmp(r->pattern_label, "HD texture pack") == 0;
    if (r->required)
        ImGui::TextUnformatted(r->label);
    else
        ImGui::Text("%s %s", r->label, T("(optional)"));
    if (r->description[0]) wrapped(r->description);
    if (!directory) {
        char types[600];
        snprintf(types, sizeof types, T("File types: %s"), mod_resource_file_types(r->patterns).c_str());
        wrapped(types);
    }
    ImVec4 colour = th->text_muted;
    // The order decides the colour. A verified file comes first; the two known texts for nothing
    // installed stay muted even for a required resource; after that, a missing required file or a
    // chosen but unverified one is a warning. An optional file that was not chosen stays muted.
    if (r->verified)
        colour = texture_pack ? ImVec4(0.25f, 0.8f, 0.35f, 1.0f) : th->accent2;
    else if (strcmp(r->status, "Not installed") == 0 || strcmp(r->status, "No texture pack installed") == 0)
        colour = th->text_muted;
    else if (r->required || r->path[0])
        colour = th->warn;
    wrapped(r->status[0] ? r->status : T("Not selected"), colour);
    if (r->path[0]) {
        ImGui::TextColored(th->text_muted, "%s", last_component(r->path));
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", r->path);
    }
    const char* choose = texture_pack ? "Select Texture Pack Folder"
                         : r->path[0] ? (directory ? "Change folder" : "Change file")
                                      : (directory ? "Select folder" : "Select file");
    const std::string package = f->package_id, feature = f->feature_id;
    // No completion is passed: a choice made from a row concerns this resource only and does not
    // start the walk through the missing ones.
    if (ImGui::Button(T(choose))) pick_mod_feature_resource(m, package.c_str(), feature.c_str(), r, nullptr);
    if (strcmp(r->kind, "file-or-directory") == 0) {
        ImGui::SameLine();
        if (ImGui::Button(T("Select folder"))) {
            // The first button treats this kind as a file. For the folder button a local copy is
            // marked as a directory, which makes the picker open a folder chooser while the real
            // resource keeps its kind.
            ZorvatLauncherCModResource folder = *r;
            snprintf(folder.kind, sizeof folder.kind, "%s", "directory");
            pick_mod_feature_resource(m, package.c_str(), feature.c_str(), &folder, nullptr);
        }
    }
    // Only an optional resource can be cleared, and only where the provider can set a path, since
    // clearing means setting an empty one.
    if (!r->required && r->path[0] && p->feature_resource_set_path) {
        ImGui::SameLine();
        if (ImGui::Button(T("Clear selection"))) {
            if (p->feature_resource_set_path(p->user, f->package_id, f->feature_id, r->id, ""))
                status(m, T("%s selection cleared. Changes apply on PLAY."), r->label);
            else
                mod_note_error(m);
        }
    }
    if (directory && r->path[0]) {
        ImGui::SameLine();
        if (ImGui::Button(T("Open folder"))) open_folder(m, r);
    }
    ImGui::Spacing();
}

} // namespace

// The kind "file-or-directory" does not count as a directory here, so it gets the file chooser and
// its file types are listed.
bool mod_resource_is_directory(const ZorvatLauncherCModResource* r) {
    return r && (strcmp(r->kind, "directory") == 0 || strcmp(r->kind, "folder") == 0);
}

// Turns the filter into readable text: "*.bin,*.BIN,*.cue,*" becomes ".bin, .cue (other filenames
// also shown)". Repeats are found without regard to case, and a filter of wildcards alone gives
// "Any file".
std::string mod_resource_file_types(const char* patterns) {
    std::string summary;
    std::vector<std::string> listed;
    bool open_ended = false;
    for (const std::string& part : split_patterns(patterns)) {
        if (part.empty()) continue;
        if (part == "*" || part == "*.*") {
            open_ended = true;
            continue;
        }
        bool seen = false;
        for (const std::string& earlier : listed)
            seen |= strcasecmp(earlier.c_str(), part.c_str()) == 0;
        if (seen) continue;
        listed.push_back(part);
        // Only a leading "*." loses its star; a pattern that is a whole filename is shown
        // unchanged.
        const std::string shown = part.size() > 1 && part[0] == '*' && part[1] == '.' ? part.substr(1) : part;
        // Keeps the list within 511 bytes, counting two for the separator, and stops at the first
        // pattern that does not fit.
        if (summary.size() + shown.size() + 2 > 511) break;
        summary += (summary.empty() ? "" : ", ") + shown;
    }
    if (summary.empty()) return T("Any file");
    if (open_ended) summary += T(" (other filenames also shown)");
    return summary;
}

void draw_mod_resources(LauncherModel* m, const ZorvatLauncherCModFeature* f, const LauncherTheme* th) {
    const ZorvatLauncherCModProvider* p = m ? m->mod_provider : nullptr;
    if (!files_offered(p) || !f) return;
    const int count = p->feature_resource_count(p->user, f->package_id, f->feature_id);
    if (count <= 0) return;
    ImGui::Spacing();
    ImGui::Separator();
    ImGui::Spacing();
    ImGui::TextColored(th->accent, "%s", T("Files"));
    ZorvatLauncherCModResource r;
    for (int i = 0; i < count; ++i) {
        if (!resource_get(p, f->package_id, f->feature_id, i, &r) || managed(&r)) continue;
        // Without a path setter, a resource that cannot be imported has no working button, so its
        // row is left out.
        if (!p->feature_resource_set_path && (!r.import || !p->import_resource)) continue;
        // The rows repeat the same button captions, so the resource ID keeps their ImGui IDs
        // apart.
        ImGui::PushID(r.id);
        draw_resource(m, f, &r, th);
        ImGui::PopID();
    }
}

// `completion` may be empty. It receives null and false when the chooser is cancelled, the path
// and true when the provider accepts it, and the path and false when the provider refuses it or an
// import was started. If no chooser can be opened it is not called.
void pick_mod_feature_resource(LauncherModel* m, const char* package, const char* feature,
                               const ZorvatLauncherCModResource* r, ModResourcePicked completion) {
    const ZorvatLauncherCModProvider* p = m ? m->mod_provider : nullptr;
    if (!p || !r || managed(r)) return;
    // Importing takes precedence over setting the path when the resource asks for it and the
    // provider supports it.
    const bool import = r->import && p->import_resource;
    if (!import && !p->feature_resource_set_path) return;
    std::vector<std::string> patterns;
    for (const std::string& part : split_patterns(r->patterns))
        if (!part.empty()) patterns.push_back(part);
    // The answer owns copies of all the strings it needs, because `r` is usually a local variable
    // of the caller and may be gone when the player chooses.
    auto answer = [m, import, package = std::string(package ? package : ""),
                   feature = std::string(feature ? feature : ""), id = std::string(r->id),
                   label = std::string(r->label), completion](const char* path) {
        // Read from the model again at the time of the answer rather than captured, so the path
        // goes to the provider that is set then.
        const ZorvatLauncherCModProvider* t = m->mod_provider;
        if (!path) {
            if (completion) completion(nullptr, false);
            return;
        }
        if (import) {
            launcher_model_import_mod_resource(m, package.c_str(), feature.c_str(), id.c_str(), path);
            // Reported as not accepted because this call does not wait to learn the result. For
            // the walk in prompt_missing_mod_resources this means that it ends here.
            if (completion) completion(path, false);
            return;
        }
        if (t && t->feature_resource_set_path &&
            t->feature_resource_set_path(t->user, package.c_str(), feature.c_str(), id.c_str(), path)) {
            snprintf(m->mod_status, sizeof m->mod_status, T("%s verified. Changes apply on PLAY."),
                     label.c_str());
            if (completion) completion(path, true);
        } else {
            mod_note_error(m);
            if (completion) completion(path, false);
        }
    };
    if (mod_resource_is_directory(r))
        ui_pick_folder(m, r->label, answer);
    else
        ui_pick_file(m, r->label, patterns, r->pattern_label[0] ? r->pattern_label : nullptr, answer);
}

// Opens at most one chooser per call and continues from its answer. If resources 0 and 2 are
// missing, the first call asks for 0; once that is accepted, the next call starts at 1, passes
// over it and asks for 2.
void prompt_missing_mod_resources(LauncherModel* m, const char* package, const char* feature, int first) {
    const ZorvatLauncherCModProvider* p = m ? m->mod_provider : nullptr;
    if (!files_offered(p) || !package || !feature) return;
    const int count = p->feature_resource_count(p->user, package, feature);
    ZorvatLauncherCModResource r;
    for (int i = first < 0 ? 0 : first; i < count; ++i) {
        if (!resource_get(p, package, feature, i, &r)) continue;
        // Only a required resource without a path is asked for; one that has a path is passed over
        // even if it is not verified.
        if (!r.required || r.path[0] || managed(&r)) continue;
        pick_mod_feature_resource(
            m, package, feature, &r,
            [m, package = std::string(package), feature = std::string(feature), next = i + 1,
             label = std::string(r.label)](const char* path, bool accepted) {
                // Only an accepted file continues the walk. A cancelled chooser ends it with a
                // hint on where to select the file later; a refused file or a started import ends
                // it without touching the status text here.
                if (accepted)
                    prompt_missing_mod_resources(m, package.c_str(), feature.c_str(), next);
                else if (!path)
                    snprintf(m->mod_status, sizeof m->mod_status,
                             T("%s not selected. Select it under Files before PLAY."), label.c_str());
            });
        // The rest of the list waits for the answer, so two choosers are not opened at once.
        return;
    }
}
