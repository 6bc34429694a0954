// What the package view and the feature view share: the search over a package, the author line with its
// links, the packages that belong to the Settings pages, and the Install action.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "launcher/model/launcher_model/media.h"
#include "launcher/pages/launcher_pages.h"
#include "launcher/pages/launcher_pick.h"
#include "launcher/pages/mods/mods_page.h"
#include "launcher/services/launcher_i18n.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_theme.h"

namespace {

// Gives the Mods page its shared rules and small drawing steps. Searches compare lower-cased
// copies, so the package search builds one text and hands it to the plain substring test. Author
// text is first cut into pieces without any drawing, then drawn piece by piece, with link pieces
// going through the same web address check as other links. The install path asks for a file first
// and calls the provider from the chooser's callback, leaving its outcome in the model's status
// text.
std::string lowered(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

} // namespace

// A null or empty needle matches everything, so an empty search field filters nothing out. Only A
// to Z are folded; accented letters must match exactly.
bool mod_lower_contains(const std::string& haystack, const char* needle) {
    if (!needle || !needle[0]) return true;
    return lowered(haystack).find(lowered(needle)) != std::string::npos;
}

// The fields are joined by single spaces, so a query may span two of them: name "Foo" with id
// "bar.x" is found by "foo bar". An empty query matches even a null package.
bool mod_text_matches(const char* query, const ZorvatLauncherCModPackage* p) {
    if (!query || !query[0]) return true;
    if (!p) return false;
    std::string haystack = p->name;
    haystack.append(" ")
        .append(p->package_id)
        .append(" ")
        .append(p->author)
        .append(" ")
        .append(p->description);
    return mod_lower_contains(haystack, query);
}

bool mod_url_openable(const char* url) {
    return url && (strncasecmp(url, "http://", 7) == 0 || strncasecmp(url, "https://", 8) == 0);
}

void draw_mod_link(const char* label, const char* url) {
    if (mod_url_openable(url)) {
        // The address is part of the ID, so two links with the same label but different addresses
        // stay separate widgets.
        ImGui::PushID(url);
        ImGuiCompat::TextLinkOpenURL(label, url);
        ImGui::PopID();
    } else {
        ImGui::TextUnformatted(label);
    }
}

// From the current position, the earliest label of a counted link (the first link in the array wins a tie)
// becomes a link piece; the text before it, and after the last one, plain pieces.
std::vector<ModAuthorPiece> mod_author_pieces(const char* text, const ZorvatLauncherCModAuthorLink* links,
                                              int count) {
    std::vector<ModAuthorPiece> pieces;
    const std::string all = text ? text : "";
    // A negative count reads no links and a count of 20 reads eight; a null array also gives zero,
    // which leaves the whole text as one plain piece.
    const int n = links ? std::clamp(count, 0, 8) : 0;
    size_t from = 0;
    while (from < all.size()) {
        size_t best = std::string::npos;
        int which = -1;
        for (int i = 0; i < n; ++i) {
            // The length is bounded by the array, so a label that fills it without a terminating
            // zero is not read past its end.
            const std::string label(links[i].label, strnlen(links[i].label, sizeof links[i].label));
            // An empty label would be found at the current position and never advance it, so the
            // loop would not end. A link without an address stays plain text.
            if (label.empty() || !links[i].url[0]) continue;
            const size_t at = all.find(label, from);
            if (at != std::string::npos && at < best) {
                best = at;
                which = i;
            }
        }
        // With "Ann & Bob" and one link labelled "Bob", best is 6: "Ann & " becomes a plain piece,
        // "Bob" gets index 0, and the position moves to 9, the end.
        const size_t plain_end = which < 0 ? all.size() : best;
        if (plain_end > from) pieces.push_back({all.substr(from, plain_end - from), -1});
        if (which < 0) break;
        const std::string label(links[which].label, strnlen(links[which].label, sizeof links[which].label));
        pieces.push_back({label, which});
        from = best + label.size();
    }
    return pieces;
}

void draw_linkified_mod_author(const char* text, const ZorvatLauncherCModAuthorLink* links, int count,
                               const LauncherTheme* th) {
    if (!text || !text[0]) return;
    ImGui::PushStyleColor(ImGuiCol_Text, th->text_muted);
    ImGui::TextUnformatted(launcher_i18n_text("by: "));
    for (const ModAuthorPiece& piece : mod_author_pieces(text, links, count)) {
        // Zero spacing joins the pieces into one line; blanks between them come from the text
        // itself.
        ImGui::SameLine(0, 0);
        if (piece.link < 0) {
            ImGui::TextUnformatted(piece.text.c_str());
            continue;
        }
        const ZorvatLauncherCModAuthorLink& link = links[piece.link];
        const std::string url(link.url, strnlen(link.url, sizeof link.url));
        ImGui::PushID(piece.link);
        draw_mod_link(piece.text.c_str(), url.c_str());
        ImGui::PopID();
    }
    ImGui::PopStyleColor();
}

const char* launcher_settings_group(const char* id) {
    static const struct {
        const char* package;
        const char* group;
    } kGroups[] = {
        {"psx.enhancement.crt-filter", "Display"},
        {"psx.enhancement.image-filtering", "Display"},
        {"psx.enhancement.internal-resolution", "Display"},
        {"psx.enhancement.pgxp", "Display"},
        {"psx.enhancement.enhanced-audio", "General"},
        {"psx.feature.rewind", "General"},
        {"psx.runtime.settings", "Runtime"},
    };
    if (!id) return nullptr;
    for (const auto& row : kGroups)
        if (strcmp(id, row.package) == 0) return row.group;
    return nullptr;
}

const char* mod_archive_extension(const ZorvatLauncherCModProvider* p) {
    return p && p->archive_extension && p->archive_extension[0] ? p->archive_extension : ".vexpak";
}

const char* mod_archive_label(const ZorvatLauncherCModProvider* p) {
    return p && p->archive_label && p->archive_label[0] ? p->archive_label
                                                        : "PSXZorvat mod package (.vexpak)";
}

void mod_install_package(LauncherModel* m) {
    const ZorvatLauncherCModProvider* p = m ? m->mod_provider : nullptr;
    if (!p || !p->install) return;
    char pattern[80];
    snprintf(pattern, sizeof pattern, "*%s", mod_archive_extension(p));
    ui_pick_file(
        m, launcher_i18n_text("Install Mod Package"), {pattern}, mod_archive_label(p), [m](const char* path) {
            // The provider is read again from the model when the callback runs, not kept from the
            // time the chooser opened. A null path returns with the status text unchanged.
            const ZorvatLauncherCModProvider* t = m->mod_provider;
            if (!path || !t || !t->install) return;
            if (t->install(t->user, path))
                snprintf(m->mod_status, sizeof m->mod_status, "%s",
                         launcher_i18n_text("Package installed. Changes apply when you press PLAY."));
            else
                mod_note_error(m);
        });
}

void mod_refresh_bios(LauncherModel* m) {
    if (m && m->bios_required && m->bios_check) launcher_model_refresh_bios_status(m);
}
