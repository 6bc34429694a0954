// The feature view: every listed feature of every package in sorted groups with a switch each, the search,
// "Disable all" and Install, and the details of the selected feature. The one way a switch changes is
// `apply_mod_feature`, which the Quick Mods card and "Confirm mod change" use too.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/model/launcher_mod_visibility.h"
#include "launcher/model/launcher_model/media.h"
#include "launcher/pages/launcher_pages.h"
#include "launcher/pages/mods/mod_text.h"
#include "launcher/pages/mods/mods_page.h"
#include "launcher/services/launcher_i18n.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_theme.h"
#include "launcher/window/launcher_widgets.h"

namespace {

using mod_text::muted;
using mod_text::T;
using mod_text::wrapped;

// A feature record with its provider index. The selection stores that index, not the row, because
// sorting and searching move rows.
struct ListItem {
    int index;
    ZorvatLauncherCModFeature feature;
};

// The three callbacks that listing and switching need. The others are optional and are tested
// where they are used.
bool features_offered(const ZorvatLauncherCModProvider* p) {
    return p && p->feature_count && p->feature_get && p->feature_enable;
}

// Fetches one record and terminates its texts, since the provider fills fixed arrays and the code
// here reads them as C strings. Use `out` only after true.
bool feature_get(const ZorvatLauncherCModProvider* p, int index, ZorvatLauncherCModFeature* out) {
    memset(out, 0, sizeof *out);
    if (!p->feature_get(p->user, index, out)) return false;
    char* texts[] = {out->feature_id,   out->package_id, out->package_version, out->package_name,
                     out->feature_name, out->author,     out->description,     out->source_label,
                     out->source_url,   out->group,      out->status,          out->confirmation};
    // Runs parallel to `texts`, because the pointers no longer know their array sizes. A new field
    // goes into both at the same position, or a terminator lands at the wrong offset.
    const size_t sizes[] = {sizeof out->feature_id,   sizeof out->package_id,   sizeof out->package_version,
                            sizeof out->package_name, sizeof out->feature_name, sizeof out->author,
                            sizeof out->description,  sizeof out->source_label, sizeof out->source_url,
                            sizeof out->group,        sizeof out->status,       sizeof out->confirmation};
    for (size_t i = 0; i < sizeof sizes / sizeof sizes[0]; ++i)
        texts[i][sizes[i] - 1] = 0;
    for (ZorvatLauncherCModAuthorLink& link : out->author_links)
        link.label[sizeof link.label - 1] = link.url[sizeof link.url - 1] = 0;
    return true;
}

// Maturity 1 and 2 are the marked channels; any other value has no word. The word stays
// untranslated here because the search uses it as well, and drawing code passes it through T.
const char* channel_word(int channel) {
    return channel == 1 ? "EXPERIMENTAL" : channel == 2 ? "DEVELOPER" : "";
}

const char* channel_text(int channel) {
    if (channel == 1)
        return "Works, but has not been validated on this game. Expect rough edges, and turn it off if "
               "something "
               "looks wrong.";
    if (channel == 2)
        return "A work-in-progress instrument rather than a player feature. Released builds do not include "
               "it -- "
               "you are seeing it because this is a local build.";
    return "";
}

// Whatever is not 1 gets the second accent, so callers test for 1 or 2 first. The reference points
// into the theme.
const ImVec4& channel_colour(const LauncherTheme* th, int channel) {
    return channel == 1 ? th->warn : th->accent2;
}

// Every feature the list shows, in the order of the list, for the current search.
struct FeatureList {
    std::vector<ListItem> items; // sorted, after the search
    // Features shown before the search is applied. It tells an empty search result from having no
    // features at all.
    int listed = 0;
    // Provider index of the first such feature, or -1; the selection falls back to it when the
    // search leaves no rows.
    int first_listed = -1;
    // Also decided before the search, so typing a query that hides the selected row does not
    // change the details beside it.
    bool selection_listed = false;
};

// Makes one pass over the provider and then sorts. With five features, one concealed and two
// matching the search, `listed` is 4 and `items` holds 2.
FeatureList collect(const ZorvatLauncherCModProvider* p, const char* search, int selection) {
    FeatureList list;
    const int count = p->feature_count(p->user);
    ListItem item;
    for (int i = 0; i < count; ++i) {
        if (!feature_get(p, i, &item.feature) || !mod_feature_shown(p, item.feature)) continue;
        ++list.listed;
        if (list.first_listed < 0) list.first_listed = i;
        list.selection_listed |= i == selection;
        // The counts above must come before this test, since they describe the list without the
        // search.
        if (!mod_feature_matches(search, item.feature)) continue;
        item.index = i;
        list.items.push_back(item);
    }
    // draw_list depends on this sort: it starts a header wherever the group changes, so equal
    // groups have to be neighbours.
    std::stable_sort(list.items.begin(), list.items.end(), [](const ListItem& a, const ListItem& b) {
        return mod_feature_less(a.feature, b.feature);
    });
    return list;
}

void draw_toolbar(LauncherModel* m, const LauncherTheme* th) {
    const ZorvatLauncherCModProvider* p = m->mod_provider;
    const bool ps2 = is_ps2_host(m);
    if (p->install) {
        char label[96];
        snprintf(label, sizeof label, T("Install %s"), mod_archive_extension(p));
        if (ImGui::Button(label)) mod_install_package(m);
        ImGui::SameLine();
    }
    if (ImGui::Button(T("Disable all"))) mod_disable_all(m);
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("%s", T(ps2 ? "Disable every mod feature" : "Disable every installed mod feature"));
    ImGui::SameLine();
    mod_search_field(T(ps2 ? "Search mods..." : "Search features, groups, packages..."), m->mods_page.search,
                     sizeof m->mods_page.search);
    if (m->mod_status[0]) {
        ImGui::SameLine();
        wrapped(m->mod_status, th->warn);
    }
}

void draw_switch(LauncherModel* m, const ZorvatLauncherCModFeature& f) {
    bool on = f.enabled != 0;
    // `on` is only a local copy. While a change waits for confirmation the record keeps its old
    // state, and the box shows that state again on the next frame.
    if (ImGui::Checkbox("##enabled", &on)) mod_request_feature_change(m, f, on);
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("%s %s\n%s%s%s", T(f.enabled ? "Disable" : "Enable"), f.feature_name, f.description,
                          f.status[0] ? "\n" : "", f.status);
}

void draw_list(LauncherModel* m, const LauncherTheme* th, const FeatureList& list) {
    LauncherModsPage& page = m->mods_page;
    const bool searching = page.search[0] != 0;
    for (size_t at = 0; at < list.items.size();) {
        // Finds the run [at, end) of rows with the same group. For the groups A, A, B the first
        // pass covers rows 0 and 1 and the second covers row 2.
        const std::string group = list.items[at].feature.group;
        size_t end = at;
        while (end < list.items.size() && group == list.items[end].feature.group)
            ++end;
        ImGui::PushID(group.empty() ? "##general" : group.c_str());
        // Set in every frame while a query is present, so a collapsed group cannot hide matches.
        if (searching) ImGui::SetNextItemOpen(true);
        const std::string title = (group.empty() ? std::string(T("General")) : group) + "###group";
        const bool open = ImGui::CollapsingHeader(title.c_str(), ImGuiTreeNodeFlags_DefaultOpen);
        ImGui::PopID();
        for (; open && at < end; ++at) {
            const ZorvatLauncherCModFeature& f = list.items[at].feature;
            // Both ids are needed, as two packages may use the same feature id; without the scopes
            // their "##enabled" boxes would collide.
            ImGui::PushID(f.package_id);
            ImGui::PushID(f.feature_id);
            draw_switch(m, f);
            if (f.needs_attention) {
                ImGui::SameLine();
                ImGui::TextColored(th->warn, "!");
                if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", f.status);
            }
            if (f.maturity == 1 || f.maturity == 2) {
                ImGui::SameLine();
                ImGui::TextColored(channel_colour(th, f.maturity), "%s", f.maturity == 1 ? "EXP" : "DEV");
                if (ImGui::IsItemHovered()) {
                    ImGui::BeginTooltip();
                    ImGui::TextUnformatted(T(channel_word(f.maturity)));
                    ImGui::PushTextWrapPos(420);
                    ImGui::TextUnformatted(T(channel_text(f.maturity)));
                    ImGui::PopTextWrapPos();
                    ImGui::EndTooltip();
                }
            }
            ImGui::SameLine();
            std::string label = f.feature_name;
            // The package name becomes a second line only when it adds something to the feature's
            // own name.
            if (f.package_name[0] && strcmp(f.package_name, f.feature_name) != 0)
                label.append("\n").append(f.package_name);
            if (ImGuiCompat::Selectable((label + "###row").c_str(),
                                        list.items[at].index == page.selected_feature, 0, ImVec2(0, 44)))
                page.selected_feature = list.items[at].index;
            ImGui::PopID();
            ImGui::PopID();
        }
        // Skips the rows of a closed header, whose loop never ran. Without it the outer loop would
        // stay on the same group forever.
        at = end;
    }
    if (list.items.empty())
        muted(th, T(list.listed ? "No matching features." : "No mod features installed."));
}

// The option rows of a feature, under a heading for every change of group.
void draw_options(LauncherModel* m, const LauncherTheme* th, const ZorvatLauncherCModFeature& f) {
    const ZorvatLauncherCModProvider* p = m->mod_provider;
    // Leaves before the separator, so a feature without options gets no empty section.
    if (!p->feature_option_get || !p->feature_set_option || f.option_count <= 0) return;
    ImGui::Spacing();
    ImGui::Separator();
    std::string group;
    ZorvatLauncherCModOption o;
    for (int i = 0; i < f.option_count; ++i) {
        // Clearing per option keeps texts of the previous one from showing through where the
        // provider leaves a field unset.
        memset(&o, 0, sizeof o);
        // Hidden options are skipped before the group is compared, so a group with nothing but
        // hidden options gets no heading.
        if (!p->feature_option_get(p->user, f.package_id, f.feature_id, i, &o) || o.hidden) continue;
        o.option_id[sizeof o.option_id - 1] = o.label[sizeof o.label - 1] = 0;
        o.description[sizeof o.description - 1] = o.group[sizeof o.group - 1] = 0;
        o.value[sizeof o.value - 1] = o.default_value[sizeof o.default_value - 1] = 0;
        // Compares with the previous shown option only: the groups A, B, A give three headings. As
        // `group` starts empty, leading options without a group get none, and "Configuration"
        // appears when ungrouped options follow a named group.
        if (group != o.group) {
            group = o.group;
            ImGui::Spacing();
            ImGui::TextColored(th->accent, "%s", group.empty() ? T("Configuration") : group.c_str());
            ImGui::Separator();
        }
        draw_mod_feature_option(m, &f, &o);
    }
}

void draw_validation(const ZorvatLauncherCModProvider* p, const LauncherTheme* th,
                     const ZorvatLauncherCModFeature& f) {
    // Diagnostics are an optional part of the provider; without both callbacks, or with none
    // reported, the section is absent.
    if (!p->diagnostic_count || !p->diagnostic_get) return;
    const int count = p->diagnostic_count(p->user, f.package_id, f.feature_id);
    if (count <= 0) return;
    ImGui::Spacing();
    ImGui::TextColored(th->accent, "%s", T("Validation"));
    ImGui::Separator();
    ZorvatLauncherCModDiagnostic d;
    for (int i = 0; i < count; ++i) {
        memset(&d, 0, sizeof d);
        if (!p->diagnostic_get(p->user, f.package_id, f.feature_id, i, &d)) continue;
        d.subject[sizeof d.subject - 1] = d.message[sizeof d.message - 1] = 0;
        d.related_package_id[sizeof d.related_package_id - 1] = 0;
        d.related_feature_id[sizeof d.related_feature_id - 1] = 0;
        ImGui::PushID(i);
        wrapped(d.message, d.severity == 2 ? th->warn : th->text_muted);
        if (d.subject[0]) ImGui::TextColored(th->text_muted, T("Resource: %s"), d.subject);
        // The package is an optional prefix: "pack" and "feat" read "pack / feat", while a feature
        // alone reads "feat".
        if (d.related_feature_id[0])
            ImGui::TextColored(th->text_muted, T("Also involved: %s%s%s"), d.related_package_id,
                               d.related_package_id[0] ? " / " : "", d.related_feature_id);
        ImGui::PopID();
    }
}

void draw_details(LauncherModel* m, const LauncherTheme* th, const ZorvatLauncherCModFeature& f) {
    const ZorvatLauncherCModProvider* p = m->mod_provider;
    ImGui::TextColored(th->accent2, "%s", f.feature_name);
    if (m->mods_page.quick_mods_offered && p->feature_set_quick) {
        bool quick = f.quick != 0;
        // The setter runs only when the box was clicked in this frame, and a zero return is
        // reported as an error. The box is filled from the record again on the next draw.
        if (ImGui::Checkbox(T("Show in Quick Mods"), &quick) &&
            !p->feature_set_quick(p->user, f.package_id, f.feature_id, quick ? 1 : 0))
            mod_note_error(m);
    }
    if (f.maturity == 1 || f.maturity == 2) {
        ImGui::SameLine();
        ImGui::TextColored(channel_colour(th, f.maturity), "%s", T(channel_word(f.maturity)));
    }
    if (f.group[0]) {
        ImGui::SameLine();
        muted(th, f.group);
    }
    // Falls back to the package id when there is no name, and puts the space before the version
    // only when there is one.
    ImGui::TextColored(th->text_muted, "%s %s%s%s", T("From"),
                       f.package_name[0] ? f.package_name : f.package_id, f.package_version[0] ? " " : "",
                       f.package_version);
    if (f.author[0]) draw_linkified_mod_author(f.author, f.author_links, f.author_link_count, th);
    if (f.source_url[0]) {
        muted(th, T("Source: "));
        ImGui::SameLine(0, 0);
        draw_mod_link(f.source_label[0] ? f.source_label : T("Project page"), f.source_url);
    }
    if (f.maturity == 1 || f.maturity == 2) {
        wrapped(T(channel_text(f.maturity)), channel_colour(th, f.maturity));
        ImGui::Spacing();
    }
    if (f.description[0]) {
        wrapped(f.description);
        ImGui::Spacing();
    }
    if (f.camera_controls) {
        ImGui::Separator();
        ImGui::Spacing();
        ImGui::TextColored(th->accent, "%s", T("3D camera controls"));
        if (f.enabled) {
            wrapped(T("This mod adds live camera input. Review the current right-stick and keyboard bindings "
                      "before playing."));
            if (ImGui::Button(T("Review Camera Bindings"))) launcher_model_open_config(m, 0);
        } else {
            wrapped(T("Enable this feature to expose its camera bindings on the Controller page."));
        }
        ImGui::Spacing();
    }
    ZorvatLauncherCModFeature osd;
    // Counterpart of the rule in mod_feature_shown that drops "osd" from the list beside "inputs":
    // its switch is offered here instead, and goes through the same confirmation.
    if (strcmp(f.feature_id, "inputs") == 0 && diagnostic_sibling(p, &f, "osd", &osd)) {
        ImGui::Spacing();
        ImGui::TextUnformatted(T("Input Display"));
        ImGui::SetNextItemWidth(220);
        if (ImGui::BeginCombo("##input_display", T(osd.enabled ? "On" : "Off"))) {
            if (ImGuiCompat::Selectable(T("Off"), !osd.enabled)) mod_request_feature_change(m, osd, false);
            if (ImGuiCompat::Selectable(T("On"), osd.enabled != 0)) mod_request_feature_change(m, osd, true);
            ImGui::EndCombo();
        }
        if (ImGui::IsItemHovered() && osd.description[0]) ImGui::SetTooltip("%s", osd.description);
    }
    draw_options(m, th, f);
    draw_mod_resources(m, &f, th);
    // A status that just repeats the switch is left out: "Enabled" on an enabled feature draws
    // nothing, but "Disabled" on that feature would be shown. needs_attention shows any non-empty
    // status.
    const bool plain = strcmp(f.status, f.enabled ? "Enabled" : "Disabled") == 0;
    if (f.status[0] && (f.needs_attention || !plain)) {
        ImGui::Spacing();
        wrapped(f.status, f.needs_attention ? th->warn : th->text_muted);
    }
    draw_validation(p, th, f);
}

} // namespace

// Strict ordering for the sorts: "Advanced" after all other groups, "debug-server" last within its
// group, then name, package id and feature id. The ids at the end give equally named features a
// fixed order.
bool mod_feature_less(const ZorvatLauncherCModFeature& a, const ZorvatLauncherCModFeature& b) {
    const bool a_advanced = strcmp(a.group, "Advanced") == 0, b_advanced = strcmp(b.group, "Advanced") == 0;
    // When just one side is "Advanced", the other comes first: with a = "Advanced" and b = "Video"
    // this returns false, so b precedes a. The "debug-server" test works the same way.
    if (a_advanced != b_advanced) return b_advanced;
    if (int c = strcmp(a.group, b.group)) return c < 0;
    const bool a_last = strcmp(a.feature_id, "debug-server") == 0,
               b_last = strcmp(b.feature_id, "debug-server") == 0;
    if (a_last != b_last) return b_last;
    if (int c = strcmp(a.feature_name, b.feature_name)) return c < 0;
    if (int c = strcmp(a.package_id, b.package_id)) return c < 0;
    return strcmp(a.feature_id, b.feature_id) < 0;
}

// Finds the first feature with the given id in the same package, enabled or not. `out` may be null
// when only its existence matters, and is left untouched when nothing is found.
bool diagnostic_sibling(const ZorvatLauncherCModProvider* p, const ZorvatLauncherCModFeature* feature,
                        const char* id, ZorvatLauncherCModFeature* out) {
    if (!p || !p->feature_count || !p->feature_get || !feature || !id) return false;
    const int count = p->feature_count(p->user);
    ZorvatLauncherCModFeature other;
    for (int i = 0; i < count; ++i) {
        if (!feature_get(p, i, &other)) continue;
        if (strcmp(other.package_id, feature->package_id) != 0 || strcmp(other.feature_id, id) != 0) continue;
        if (out) *out = other;
        return true;
    }
    return false;
}

// Decides what the feature view lists. Features of packages that have a launcher settings group
// are left out, and "osd" gives way to an "inputs" feature of its package.
bool mod_feature_shown(const ZorvatLauncherCModProvider* p, const ZorvatLauncherCModFeature& f) {
    if (!launcher_mod_feature_listed(p, &f)) return false;
    if (strcmp(f.feature_id, "osd") == 0 && diagnostic_sibling(p, &f, "inputs", nullptr)) return false;
    return launcher_settings_group(f.package_id) == nullptr;
}

bool mod_feature_matches(const char* query, const ZorvatLauncherCModFeature& f) {
    if (!query || !query[0]) return true;
    std::string haystack;
    // The fields are joined with spaces into one text, so a query can match across the end of one
    // field and the start of the next. An empty query matches everything.
    for (const char* text : {f.feature_name, f.feature_id, f.group, f.author, f.description, f.package_name,
                             f.package_id, f.status})
        haystack.append(text).append(" ");
    if (f.maturity == 1 || f.maturity == 2) haystack.append(" ").append(channel_word(f.maturity));
    return mod_lower_contains(haystack, query);
}

// All or nothing as far as the provider allows: the first refusal switches the features already
// turned off back on. Nothing here asks for a confirmation.
void mod_disable_all(LauncherModel* m) {
    const ZorvatLauncherCModProvider* p = m ? m->mod_provider : nullptr;
    if (!features_offered(p)) return;
    // Every record is read before anything is switched, so an unreadable one stops the operation
    // with no change made. A negative count is taken as zero.
    std::vector<ZorvatLauncherCModFeature> snapshot(size_t(std::max(0, p->feature_count(p->user))));
    for (size_t i = 0; i < snapshot.size(); ++i)
        if (!feature_get(p, int(i), &snapshot[i])) {
            mod_note_error(m);
            return;
        }
    // Points into `snapshot`, which must not be resized from here on.
    std::vector<const ZorvatLauncherCModFeature*> switched;
    for (const ZorvatLauncherCModFeature& f : snapshot) {
        // Settings packages and concealed features do not appear in the feature list, so they keep
        // their state.
        if (launcher_settings_group(f.package_id) || launcher_mod_feature_concealed(p, &f) || !f.enabled)
            continue;
        if (p->feature_enable(p->user, f.package_id, f.feature_id, 0)) {
            switched.push_back(&f);
            continue;
        }
        const char* error = p->error ? p->error(p->user) : nullptr;
        // Copied before the rollback, whose own provider calls could replace the error text.
        const std::string kept = error ? std::string(error).substr(0, 255) : "";
        // Undone in reverse order: after A and B went off and C refused, B comes back first and
        // then A.
        for (auto back = switched.rbegin(); back != switched.rend(); ++back)
            p->feature_enable(p->user, (*back)->package_id, (*back)->feature_id, 1);
        if (kept.empty())
            mod_note_error(m);
        else
            snprintf(m->mod_status, sizeof m->mod_status, "%s", kept.c_str());
        return;
    }
    mod_refresh_bios(m);
    snprintf(m->mod_status, sizeof m->mod_status, "%s",
             T("All mod features disabled. Changes apply on PLAY."));
}

void mod_request_feature_change(LauncherModel* m, const ZorvatLauncherCModFeature& f, bool enable) {
    // Asks only when there is a question to ask and the state would really change; setting an
    // enabled feature to enabled goes straight on.
    if (f.confirmation[0] && (f.enabled != 0) != enable) {
        LauncherModsPage& page = m->mods_page;
        // The modal outlives this call, and `f` is often an element of a list built for one frame,
        // so the page keeps a copy for the modal to point at. A later request overwrites it.
        page.pending_feature = f;
        m->modals.mod_change = 1;
        m->modals.mod_change_enable = enable ? 1 : 0;
        m->modals.mod_change_feature = &page.pending_feature;
        snprintf(m->modals.mod_change_title, sizeof m->modals.mod_change_title, "%s", f.feature_name);
        snprintf(m->modals.mod_change_text, sizeof m->modals.mod_change_text, "%s", f.confirmation);
        return;
    }
    apply_mod_feature(m, &f, enable ? 1 : 0);
}

void apply_mod_feature(LauncherModel* m, const ZorvatLauncherCModFeature* f, int enable) {
    if (!m) return;
    const ZorvatLauncherCModProvider* p = m->mod_provider;
    // The ids are copied first: the record may be the page's pending copy, which a later change overwrites.
    const std::string package = f ? f->package_id : "", feature = f ? f->feature_id : "";
    // The order of the tests matters: the provider is asked to switch only once the page may be
    // opened and the feature is listed. A failed test ends in mod_note_error, just like a refusal
    // by the provider.
    const bool switched = p && p->feature_enable && launcher_model_can_open_mods(m) && f &&
                          launcher_mod_feature_listed(p, f) &&
                          p->feature_enable(p->user, package.c_str(), feature.c_str(), enable);
    if (!switched)
        mod_note_error(m);
    else if (enable)
        prompt_missing_mod_resources(m, package.c_str(), feature.c_str(), 0);
    // Runs after a failure too, unlike in mod_disable_all, which refreshes only on success.
    mod_refresh_bios(m);
}

void draw_mod_features(LauncherModel* m, const LauncherTheme* th) {
    const ZorvatLauncherCModProvider* p = m ? m->mod_provider : nullptr;
    if (!m || m->setup_open || !features_offered(p)) return;
    LauncherModsPage& page = m->mods_page;
    draw_toolbar(m, th);
    const int count = p->feature_count(p->user);
    if (count < 1)
        page.selected_feature = 0;
    else
        page.selected_feature = std::clamp(page.selected_feature, 0, count - 1);
    FeatureList list = count < 1 ? FeatureList{} : collect(p, page.search, page.selected_feature);
    // Moves the selection only when its feature is no longer shown at all, to the first visible
    // row or, if the search hides every row, to the first listed feature.
    if (list.listed && !list.selection_listed)
        page.selected_feature = list.items.empty() ? list.first_listed : list.items.front().index;

    ImGuiCompat::BeginChild("##mod_feature_list", ImVec2(330, 0), ImGuiChildFlags_Borders);
    draw_list(m, th, list);
    ImGuiCompat::EndChild();
    ImGui::SameLine();
    ImGuiCompat::BeginChild("##mod_feature_detail", ImVec2(0, 0), ImGuiChildFlags_Borders);
    ZorvatLauncherCModFeature selected;
    // The record is fetched again because drawing the list may have changed the selection or a
    // switch; the copies in `list` date from before that.
    if (list.listed && feature_get(p, page.selected_feature, &selected) && mod_feature_shown(p, selected))
        draw_details(m, th, selected);
    else
        muted(th, T("Install or select a feature to configure it."));
    ImGuiCompat::EndChild();
}

void draw_quick_mods(LauncherModel* m) {
    eyebrow_tracked(T("Quick Mods"));
    const ZorvatLauncherCModProvider* p = m ? m->mod_provider : nullptr;
    if (!features_offered(p)) return;
    std::vector<ZorvatLauncherCModFeature> quick;
    ZorvatLauncherCModFeature f;
    const int count = p->feature_count(p->user);
    for (int i = 0; i < count; ++i)
        if (feature_get(p, i, &f) && f.quick && !launcher_settings_group(f.package_id) &&
            launcher_mod_feature_listed(p, &f))
            quick.push_back(f);
    std::stable_sort(quick.begin(), quick.end(), mod_feature_less);
    // Kept for the whole function, so BeginDisabled and EndDisabled stay paired even if a toggle
    // below changes the answer.
    const bool usable = launcher_model_can_open_mods(m);
    if (!usable) ImGui::BeginDisabled();
    ImGuiCompat::BeginChild("##quick_mod_list", ImVec2(0, 0));
    for (const ZorvatLauncherCModFeature& q : quick) {
        ImGui::PushID(q.package_id);
        ImGui::PushID(q.feature_id);
        ImGui::BeginGroup();
        bool on = q.enabled != 0;
        bool toggled = ImGui::Checkbox("##enabled", &on);
        ImGui::SameLine();
        ImGui::PushTextWrapPos(0);
        ImGui::TextUnformatted(q.feature_name);
        ImGui::PopTextWrapPos();
        // Refers to the text just drawn, which makes the name work as part of the checkbox. It
        // must stay directly after the text, before EndGroup turns the whole group into the last
        // item.
        if (ImGui::IsItemClicked()) {
            on = !on;
            toggled = true;
        }
        ImGui::EndGroup();
        if (toggled) mod_request_feature_change(m, q, on);
        if (ImGui::IsItemHovered()) {
            if (q.needs_attention)
                ImGui::SetTooltip("%s", q.status);
            else if (m->mod_status[0])
                ImGui::SetTooltip("%s", m->mod_status);
        }
        ImGui::PopID();
        ImGui::PopID();
    }
    ImGuiCompat::EndChild();
    if (!usable) ImGui::EndDisabled();
}
