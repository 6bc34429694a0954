// The home page's layout arithmetic, the Play button's label and reason, and the artwork folder's rules.
#include "launcher/pages/home/home_layout.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "launcher/model/launcher_model.h"
#include "launcher/model/launcher_model/gate_queries.h"
#include "launcher/model/launcher_model/media.h"
#include "launcher/model/launcher_seats.h"
#include "launcher/pages/launcher_pages.h"
#include "launcher/services/launcher_i18n.h"

// The caller passes this sum to home_art_height, so an item drawn under the art but not counted
// here pushes the items below it out of view. A tabbed gallery with two discs and a save row gives
// 464 + 96 = 560. A report counts in the non-gallery layout alone and brings 40 of its own, so a
// height of 0 still adds 40 while -1 adds nothing.
float home_art_reserve(const HomeArtRoom& r) {
    float reserve;
    if (r.gallery)
        reserve = r.disc_count > 1 ? (r.tabbed ? 464.0f : 434.0f) : 372.0f;
    else
        reserve = r.disc_count > 1 ? 260.0f : 198.0f;
    reserve += r.dlc_height;
    if (r.save_row) reserve += 96;
    if (r.password) reserve += 96;
    if (r.bios_missing) reserve += 110;
    if (r.msu1) reserve += 198;
    if (r.builtin_line) reserve += 84;
    reserve += r.notice_height;
    if (!r.gallery && r.report_height >= 0) reserve += r.report_height + 40;
    return reserve;
}

// The padding is taken off twice, for top and bottom. With 700 visible, 16 of padding and a
// reserve of 400 the art gets 268; with 500 visible only 68 would be left, so it gets 0. A
// negative rest also ends as 0.
float home_art_height(float visible_h, float pad_y, float reserve) {
    const float h = std::min(368.0f, visible_h - 2 * pad_y - reserve);
    return h < 96 ? 0 : h;
}

// `save_import` is tested first, so with both flags set the reserve is 368, not 370.
float home_source_art_reserve(bool save_import, bool save_and_gallery, bool builtin_line) {
    const float reserve = save_import ? 368.0f : save_and_gallery ? 370.0f : 280.0f;
    return builtin_line ? reserve : reserve - 70;
}

// A rest of 82 is drawn as 82 with a save import and dropped to 0 without one.
float home_source_art_height(float visible_h, float reserve, float note_h, bool save_import) {
    const float h = std::min(320.0f, visible_h - reserve - note_h);
    return h < (save_import ? 64.0f : 96.0f) ? 0 : h;
}

// Both texts are built in fixed buffers, cut where they are full, and copied into the returned
// strings.
HomeBrowseTexts home_browse_texts(const char* browse_for, const char* noun_shown, const char* noun, int disc,
                                  bool sbi) {
    char label[48], title[64];
    if (disc > 0)
        snprintf(label, sizeof label, "%s %s %d", browse_for, noun_shown, disc);
    else
        snprintf(label, sizeof label, "%s %s", browse_for, noun_shown);
    if (sbi) {
        // snprintf has left at most 47 characters and a terminator, so `used` stays below the
        // buffer size and the remaining size passed on is at least 1.
        const size_t used = strlen(label);
        snprintf(label + used, sizeof label - used, "%s", " / SBI"); // as far as it fits
    }
    // The title mentions SBI only when there is no disc number, whereas the label adds it in both
    // cases.
    if (disc > 0)
        snprintf(title, sizeof title, "Select %s %d", noun, disc);
    else
        snprintf(title, sizeof title, "Select %s%s", noun, sbi ? " / SBI" : "");
    return {label, title};
}

// The order of the tests decides: a narrow window stacks whatever else holds, and a tabbed profile
// without a save panel gets NoSave. The player count matters only for an untabbed page with a save
// panel. A width of exactly 820 is not stacked.
HomeDashboardMode home_dashboard_mode(float width, bool has_save, bool tabbed, int players) {
    if (width < kHomeNarrow) return HomeDashboardMode::Stacked;
    if (!has_save) return HomeDashboardMode::NoSave;
    if (tabbed) return HomeDashboardMode::TabbedSave;
    return players >= 3 ? HomeDashboardMode::SaveThreeUp : HomeDashboardMode::SaveTwoUp;
}

// A room of 1200 with a gap of 16 leaves 784, which a tabbed page cuts to 608. The lower bound
// keeps a room under 416 from giving a negative width.
float home_right_width(float width, float gap, bool tabbed) {
    const float rest = std::max(0.0f, width - kHomeLeftWidth - gap);
    return tabbed ? std::min(rest, kHomeRightTabbedMax) : rest;
}

float home_right_height(float free_h) {
    return std::max(80.0f, free_h);
}

// Keeps 300 and one gap free for the panels below the controllers: 700 free with a gap of 16 gives
// 384. From 416 downwards the minimum of 100 applies.
float home_controller_height(float free_h, float gap) {
    return std::max(100.0f, free_h - 300 - gap);
}

// Scales to the full height first and falls back to the full width if that is too wide. A 400 x
// 300 picture in a box 300 high and 300 wide becomes 400 x 300, then 300 x 225. Small pictures are
// enlarged the same way. The size check also guards the divisions.
HomeSize boxart_fit(float tex_w, float tex_h, float height, float width) {
    if (tex_w <= 0 || tex_h <= 0) return {0, 0};
    HomeSize s{tex_w * height / tex_h, height};
    if (s.w > width) s = {width, tex_h * width / tex_w};
    return s;
}

// A height of 368 gives a width of about 265. If `width` is the smaller limit, the height stays as
// it is and the box gets slimmer.
HomeSize cartridge_box(float height, float width) {
    return {std::min(width, 0.72f * height), height};
}

// Resuming wins over the system media title, and a missing media key turns "LAUNCH" back into
// "PLAY". A null model also gives "PLAY".
const char* play_label(const LauncherModel* m) {
    if (m && m->resume_mode) return "RESUME";
    if (m && m->system_media_title && !launcher_model_media_key_missing(m)) return "LAUNCH";
    return "PLAY";
}

namespace {

// The patterns are this file's own literals, translated; each takes the one argument given.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
std::string format(const char* pattern, const char* text) {
    char buffer[512];
    snprintf(buffer, sizeof buffer, launcher_i18n_text(pattern), text);
    return buffer;
}

std::string format(const char* pattern, int number) {
    char buffer[512];
    snprintf(buffer, sizeof buffer, launcher_i18n_text(pattern), number);
    return buffer;
}
#pragma GCC diagnostic pop

// Folds a null and an empty label into null, so that callers can test the result directly. The
// model itself must not be null.
const char* bios_label(const LauncherModel* m) {
    return m->bios_label && m->bios_label[0] ? m->bios_label : nullptr;
}

} // namespace

// The checks run in a fixed order and the first that matches returns, so a later problem stays
// hidden until the earlier ones are solved. Keep that order when adding a reason.
std::string play_disabled_reason(const LauncherModel* m, bool* headline_report) {
    // Cleared before any return, so the caller reads a defined value whichever reason is given.
    if (headline_report) *headline_report = false;
    if (!m) return {};
    const char* noun = m->media_noun && m->media_noun[0] ? m->media_noun : "ROM";
    // Zero means that no controller is missing; any other value is printed as the player's number
    // without adding 1, unlike the port and slot below.
    if (const int player = launcher_model_missing_controller(m))
        return format("Player %d requires a controller.", player);
    if (launcher_model_media_key_missing(m))
        return launcher_i18n_text("Select the common key in Settings first.");
    if (!launcher_model_rom_sources_ready(m))
        return launcher_i18n_text("Select and verify every required game image on Home first.");
    if (!launcher_model_system_files_ready(m))
        return launcher_i18n_text("Select and verify the required system files in Settings first.");
    if (launcher_model_custom_content_busy(m))
        return launcher_i18n_text(launcher_model_custom_content_state(m) == 4
                                      ? "Complete or cancel the content review first."
                                      : "Wait for the current import to finish.");
    // A labelled system file is named in the message. Without a label, or when it is not missing,
    // the general BIOS check below still applies.
    if (bios_label(m) && launcher_model_bios_missing(m)) return format("Select the %s first", bios_label(m));
    if (m->bios_applies && !launcher_model_bios_ready(m))
        return launcher_i18n_text(
            launcher_model_bundled_bios_offered(m)
                ? "Select a valid BIOS first (or Use OpenBIOS when this build allows it)."
                : "Select a valid BIOS first.");
    // A size text of "--" counts as no usable image, even with `rom_selected` set, and leads
    // straight to the last line.
    if (m->rom_selected && strcmp(m->rom_size_text, "--") != 0) {
        if (m->disc_count > 0 && (m->disc_verdict == 0 || m->disc_verdict == 3))
            return format("Select a verified %s first", noun);
        // Ports count from 0 and a negative value means none, hence the test for >= 0 and the + 1
        // in the text: port 0 is Player 1.
        if (const int port = launcher_model_tpak_blocking_port(m); port >= 0)
            return format("Select a cartridge and battery save for Player %d's Transfer Pak", port + 1);
        if (const int slot = launcher_model_host_card_blocking_slot(m); slot >= 0) {
            // The slot's descriptor is optional. Without one, or without a label in it, slot 0 is
            // named "Card 1" with the word translated.
            const HostCardSlotDesc* desc =
                m->host_cards && m->host_cards->slots ? &m->host_cards->slots[slot] : nullptr;
            char name[128];
            if (desc && desc->label && desc->label[0])
                snprintf(name, sizeof name, "%s", launcher_i18n_text(desc->label));
            else
                snprintf(name, sizeof name, "%s %d", launcher_i18n_text("Card"), slot + 1);
            const char* status = m->host_card_info[slot].text;
            char line[512];
            snprintf(line, sizeof line, "%s: %s", name,
                     launcher_i18n_text(status[0] ? status : "This memory card cannot be used."));
            return line;
        }
        if (m->prep_running) return launcher_i18n_text("Wait for the current setup job to finish");
        // The only answer that sets the flag: a headline, a line break and the report.
        if (m->rom_report[0]) {
            if (headline_report) *headline_report = true;
            char headline[64];
            launcher_model_rom_headline(m, headline, sizeof headline);
            return std::string(headline) + "\n" + m->rom_report;
        }
    }
    // Reached when no image is selected, when its size is "--", or when none of the checks above
    // matched.
    return format("Select a valid %s first", noun);
}

// Tests run from the most basic obstacle to the last one, so a host alone in the lobby reads about
// the missing player even if the game is missing too.
std::string lobby_play_blocker(const LauncherLobbySnapshot& s) {
    if (s.members < 2) return "Waiting for another player to join";
    if (s.game_missing) return "Select your copy of the game first";
    if (s.local_mods_missing > 0) return "Select the files this lobby's mods need first";
    if (s.not_ready > 0)
        return "Waiting for every player to be ready (their copy of the game, or this lobby's mods)";
    if (s.members_mods_missing > 0)
        return "Waiting for every player to select the files this lobby's mods need";
    return {};
}

std::string lobby_select_label(const char* noun) {
    // The escapes are the UTF-8 bytes of the ellipsis. They belong to the pattern, so the
    // translation is looked up with them included.
    return format("Select %s\xE2\x80\xA6", noun);
}

// State 1 shows the waiting time as minutes and two-digit seconds: 125 seconds read 2:05, and an
// hour reads 60:00. Other states show the plain label.
std::string automatch_label(const LauncherAutomatchState& s) {
    char text[64];
    if (s.state == 1)
        snprintf(text, sizeof text, "\xE2\x9A\xA1 %s %d:%02d", launcher_i18n_text("Queued"), s.seconds / 60,
                 s.seconds % 60);
    else
        snprintf(text, sizeof text, "\xE2\x9A\xA1 %s", launcher_i18n_text("Automatch"));
    return text;
}

// Missing support in the build or on the server is reported before any queue state.
std::string automatch_tooltip(const LauncherAutomatchState& s) {
    if (!s.supported) return "This build has no automatch support yet";
    if (!s.server_offers) return "This lobby server does not offer automatch";
    if (s.state == 2 || s.state == 3) return "Answer the match offer to continue";
    if (s.state == 1)
        return s.waiting <= 0 ? "Nobody else is waiting yet - click to leave"
                              : "Others are waiting in this queue - click to leave";
    return "Queue for a match against anyone else waiting";
}

namespace launcher_artwork {

// Looks at the file name alone, so a folder called "front" has no effect. The first word found
// decides: "front_disc.png" ranks 0, and "feedback.png" ranks 1 because it contains "back".
int rank(const std::string& path) {
    std::string name = std::filesystem::path(path).filename().string();
    for (char& c : name)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (name.find("front") != std::string::npos) return 0;
    if (name.find("back") != std::string::npos) return 1;
    if (name.find("disc") != std::string::npos) return 2;
    return 3;
}

std::vector<std::string> scan(const std::string& folder, const std::string& key) {
    namespace fs = std::filesystem;
    std::vector<std::string> out;
    // With separators refused and no leading dot, the key can only name a direct child of
    // `folder`, not "." or "..".
    if (key.empty() || key.size() > 64 || key[0] == '.') return out;
    for (char c : key)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.' && c != '_') return out;
    // The error_code overloads report a missing or unreadable folder here instead of throwing.
    std::error_code ec;
    fs::path dir = fs::absolute(fs::path(folder) / key, ec).lexically_normal();
    if (ec) return out;
    fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
    if (ec) return out;
    std::vector<std::pair<int, std::string>> found;
    for (; it != end; it.increment(ec)) {
        if (ec) return {};
        const fs::directory_entry& e = *it;
        std::error_code fe;
        // is_regular_file follows links, so links need their own test. A failed query counts as
        // not regular and skips the entry.
        if (e.is_symlink(fe) || !e.is_regular_file(fe)) continue;
        std::string ext = e.path().extension().string();
        for (char& c : ext)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        if (ext != ".png" && ext != ".jpg" && ext != ".jpeg" && ext != ".tga") continue;
        const auto size = e.file_size(fe);
        // A file of exactly 32 MiB is still taken.
        if (fe || size > kMaxFileBytes) continue;
        found.emplace_back(rank(e.path().string()), e.path().string());
    }
    // Pairs compare by rank first and by path second, which makes the result independent of the
    // order in which the file system lists the entries.
    std::sort(found.begin(), found.end());
    for (auto& f : found)
        out.push_back(std::move(f.second));
    return out;
}

// Returns one flag per input, in the same order. Counts of 20, 20 and 10 million give true, false,
// true: the second would pass the budget of about 33.5 million and is not added to the total, so
// the third still fits.
std::vector<bool> keep_within_budget(const std::vector<unsigned long long>& pixels) {
    std::vector<bool> keep;
    unsigned long long total = 0;
    for (unsigned long long p : pixels) {
        const bool fits = total + p <= kPixelBudget;
        if (fits) total += p;
        keep.push_back(fits);
    }
    return keep;
}

} // namespace launcher_artwork
