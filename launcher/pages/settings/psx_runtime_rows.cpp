// The disc console's runtime options inside the settings rows: the runtime publishes them as options of the
// features of "psx.runtime.settings" (one feature a page), and its enhancements as features of packages of
// their own. Everything is fetched from the provider in the frame that draws it.
#include <cstdio>
#include <cstring>

#include "launcher/model/launcher_model.h"
#include "launcher/pages/launcher_pages.h"
#include "launcher/pages/mods/mods_page.h"
#include "launcher/pages/settings/settings_panels.h"
#include "launcher/pages/settings/settings_view.h"
#include "launcher/services/launcher_i18n.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_theme.h"
#include "launcher/window/launcher_widgets.h"
#include "mods/mod_provider.h"

namespace {

// A text shorter than the prefix does not match, since the comparison stops at its terminating
// null.
bool starts_with(const char* text, const char* prefix) {
    return strncmp(text, prefix, strlen(prefix)) == 0;
}

// The card an option of the runtime feature `feature_id` belongs to; the first rule that fits decides.
// `pgxp_page` asks, only when it matters, whether the runtime has a "pgxp" feature of its own.
template <typename PgxpPage>
const char* option_class(const char* feature_id, const char* id, PgxpPage pgxp_page) {
    static const char* const kSystem[] = {"video.fast_boot", "video.bios_hle", "video.low_latency_input"};
    static const char* const kImage[] = {"video.fov_scale",
                                         "video.texture_lod",
                                         "video.anisotropic_filtering",
                                         "video.fmv_chroma_smoothing",
                                         "video.accurate_blending",
                                         "video.dithering"};
    // Settled by the feature alone: every option of "pgxp" belongs to its card, whatever its id.
    if (strcmp(feature_id, "pgxp") == 0) return "PGXP";
    const bool pgxp_option = starts_with(id, "video.pgxp_");
    // Must come before the later "Display" rule. With a "pgxp" feature, "video.pgxp_" options go
    // to "PGXP tuning"; without one they fall through to "Display". The callable runs only for
    // such options, which spares the others a search through the features.
    if (pgxp_option && pgxp_page()) return "PGXP tuning";
    if (starts_with(id, "audio.")) return "Audio";
    if (starts_with(id, "controller.")) return "Input";
    // Caught here so that these two do not end up in the "Effects" fallback.
    if (!strcmp(id, "video.geometry_correction") || !strcmp(id, "video.perspective_texturing"))
        return "Picture";
    if (pgxp_option) return "Display";
    for (const char* system : kSystem)
        if (!strcmp(id, system)) return "System";
    if (starts_with(id, "runtime.") || starts_with(id, "memcard.")) return "System";
    for (const char* image : kImage)
        if (!strcmp(id, image)) return "Image";
    // The fallback, so a new option still lands on a card: "video.bloom" fits no rule above and
    // comes here, while "video.dithering" is caught by the image list.
    return "Effects";
}

// An option of the feature's own group (none, the feature's group or its name) sits on a card; any other
// group is a heading of its own.
bool own_group(const ZorvatLauncherCModFeature& f, const ZorvatLauncherCModOption& o) {
    return !o.group[0] || !strcmp(o.group, f.group) || !strcmp(o.group, f.feature_name);
}

} // namespace

bool psx_feature(const LauncherModel* m, const char* id, ZorvatLauncherCModFeature* out) {
    const ZorvatLauncherCModProvider* p = m ? m->mod_provider : nullptr;
    // `out` may be null when only the existence matters, as in `psx_has_pgxp_page`. It is written
    // only on a match, and the first match wins.
    if (!p || !p->feature_count || !p->feature_get || !id) return false;
    const int count = p->feature_count(p->user);
    for (int i = 0; i < count; ++i) {
        ZorvatLauncherCModFeature f{};
        if (!p->feature_get(p->user, i, &f)) continue;
        if (strcmp(f.package_id, kPsxSettingsPackage) != 0 || strcmp(f.feature_id, id) != 0) continue;
        if (out) *out = f;
        return true;
    }
    return false;
}

bool psx_has_pgxp_page(const LauncherModel* m) {
    return psx_feature(m, "pgxp", nullptr);
}

int psx_runtime_rows(LauncherModel* m, const char* section, const char* card, const char* heading,
                     bool draw) {
    const ZorvatLauncherCModProvider* p = m ? m->mod_provider : nullptr;
    // All early returns come before the ImGui pushes below, which keeps the id and disabled stacks
    // balanced.
    if (!p || !p->feature_option_get || !section) return 0;
    ZorvatLauncherCModFeature f{};
    if (!psx_feature(m, section, &f)) return 0;
    if (draw) {
        // The package and feature ids keep equal option ids in different features from sharing
        // widget state.
        ImGui::PushID(f.package_id);
        ImGui::PushID(f.feature_id);
        ImGui::BeginDisabled(!launcher_model_can_open_mods(m));
    }
    // -1 means not asked yet, 0 no and 1 yes. Each question walks the provider's features, so the
    // answer is kept for the rest of this call.
    int pgxp_page = -1; // asked once, when an option needs it
    auto has_pgxp_page = [&] {
        if (pgxp_page < 0) pgxp_page = psx_has_pgxp_page(m) ? 1 : 0;
        return pgxp_page == 1;
    };
    int counted = 0;
    for (int i = 0; i < f.option_count; ++i) {
        ZorvatLauncherCModOption o{};
        if (!p->feature_option_get(p->user, f.package_id, f.feature_id, i, &o) || o.hidden) continue;
        const bool own = own_group(f, o);
        // With a heading, `card` is ignored and only options outside the feature's own group
        // count. Without one, only own options of the given card do, and a null card matches none.
        const bool counts =
            heading
                ? !own && strcmp(o.group, heading) == 0
                : own && card && strcmp(option_class(f.feature_id, o.option_id, has_pgxp_page), card) == 0;
        if (!counts) continue;
        // Counts with drawing off as well, so a dry run returns the number of rows a drawing pass
        // would show; `tuning_header` depends on this.
        ++counted;
        if (draw) draw_mod_feature_option(m, &f, &o);
    }
    if (draw) {
        ImGui::EndDisabled();
        ImGui::PopID();
        ImGui::PopID();
    }
    return counted;
}

void psx_package_group(LauncherModel* m, const char* package_id) {
    const ZorvatLauncherCModProvider* p = m ? m->mod_provider : nullptr;
    // The theme pointer `g_th` is handed to `row_label_right` below, so nothing is drawn until it
    // is set.
    if (!p || !p->feature_count || !p->feature_get || !p->feature_option_get || !package_id || !g_th) return;
    const bool pgxp = strcmp(package_id, "psx.enhancement.pgxp") == 0;
    const int count = p->feature_count(p->user);
    // A package may have several features; each gets a header of its own.
    for (int i = 0; i < count; ++i) {
        ZorvatLauncherCModFeature f{};
        if (!p->feature_get(p->user, i, &f) || strcmp(f.package_id, package_id) != 0) continue;
        ImGui::PushID(package_id);
        ImGui::PushID(f.feature_id);
        if (ImGui::CollapsingHeader(launcher_i18n_text(f.feature_name), ImGuiTreeNodeFlags_DefaultOpen)) {
            ImGui::BeginDisabled(!launcher_model_can_open_mods(m));
            row_label_right(pgxp ? "CPU/culling add-on" : "Enabled", g_th, ImGui::GetFrameHeight());
            // The checkbox flips only this local copy; the change itself goes through
            // `mod_request_feature_change`.
            bool on = f.enabled != 0;
            if (ImGui::Checkbox("##enabled", &on)) mod_request_feature_change(m, f, on);
            if (pgxp && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
                tooltip_text(launcher_i18n_text("The visual vertex and texture corrections work "
                                                "independently. This add-on also enables its saved "
                                                "CPU propagation and precise-culling options. "
                                                "Precise culling can change game math."));
            // Nested inside the outer disabled block: ImGui keeps items disabled if either
            // condition holds. The checkbox lies outside the inner block, so a feature that is off
            // can still be turned on.
            ImGui::BeginDisabled(!f.enabled);
            for (int k = 0; k < f.option_count; ++k) {
                ZorvatLauncherCModOption o{};
                if (!p->feature_option_get(p->user, f.package_id, f.feature_id, k, &o) || o.hidden) continue;
                draw_mod_feature_option(m, &f, &o);
            }
            ImGui::EndDisabled();
            // Tests the item drawn last, which is the checkbox when the feature has no visible
            // options. An empty status gives no tooltip.
            if (f.status[0] && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
                tooltip_text(f.status);
            ImGui::EndDisabled();
        }
        // Outside the header's block, because the ids were pushed before it and must be popped
        // when it is collapsed too.
        ImGui::PopID();
        ImGui::PopID();
    }
}
