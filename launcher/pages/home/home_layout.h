// The home page's numbers and texts as plain functions, so that the page and its tests share one source:
// how much room the box art gets, how the dashboard splits the window, how a picture fits its box, and why
// Play is disabled.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct LauncherModel;

struct HomeSize {
    float w, h;
};

// What takes room under the box art in the cartridge and disc layout.
struct HomeArtRoom {
    bool gallery = false, tabbed = false;
    int disc_count = 0;
    float dlc_height = 0;  // 0 without a DLC import; else 88 plus its path line and summary
    bool save_row = false; // the save row is wanted
    bool password = false; // a password save or text path is set
    bool bios_missing = false;
    bool msu1 = false;
    bool builtin_line = false; // the built-in browse line shows
    float notice_height = 0;   // the wrapped notice plus the item spacing, 0 without a notice
    float report_height = -1;  // the wrapped report, -1 without one
};
float home_art_reserve(const HomeArtRoom& room);
// The art's height for a window `visible_h` high with vertical padding `pad_y`: at most 368, 0 below 96.
float home_art_height(float visible_h, float pad_y, float reserve);

// The art of the source layout: the reserve (368 with a save import, 370 with a save panel and a gallery
// source, else 280; 70 less without the built-in browse line) and the height (at most 320, none below 96,
// or below 64 with a save import).
float home_source_art_reserve(bool save_import, bool save_and_gallery, bool builtin_line);
float home_source_art_height(float visible_h, float reserve, float note_h, bool save_import);

// The Browse button's label (at most 47 characters) and the picker's title (at most 63). `disc` is the
// selected disc's number when the game has two or more, else 0.
struct HomeBrowseTexts {
    std::string label, title;
};
HomeBrowseTexts home_browse_texts(const char* browse_for, const char* noun_shown, const char* noun, int disc,
                                  bool sbi);

// The extracted-folder button shows for a plain file name only: not empty, no '/', '\' or ':', not "." or
// "..". The search takes folder/name, else the one entry that matches it ignoring case, and says in
// `media_notice` why it found none.
bool extracted_name_ok(const char* name);
void extracted_folder_search(LauncherModel* model, const char* folder);

enum class HomeDashboardMode {
    Stacked,     // narrower than 820: one panel under the other
    TabbedSave,  // a save panel and a tabbed profile
    SaveTwoUp,   // a save panel, two players or fewer
    SaveThreeUp, // a save panel, three players or more
    NoSave,      // the game column fills the height
};
HomeDashboardMode home_dashboard_mode(float width, bool has_save, bool tabbed, int players);
constexpr float kHomeLeftWidth = 400;
constexpr float kHomeRightTabbedMax = 608;
constexpr float kHomeNarrow = 820;
// The right column beside the 400-wide game column, after the column gap.
float home_right_width(float width, float gap, bool tabbed);
// The three-player layout: the right column and its controller area.
float home_right_height(float free_h);
float home_controller_height(float free_h, float gap);

// A w x h picture drawn as large as fits in `height` by `width`, keeping its aspect.
HomeSize boxart_fit(float tex_w, float tex_h, float height, float width);
// The drawn cartridge's box when there is no picture.
HomeSize cartridge_box(float height, float width);

// The Play button's label: "RESUME", "LAUNCH" or "PLAY".
const char* play_label(const LauncherModel* model);
// Why Play is disabled, first reason first; empty when nothing names a reason. `headline_report` is set
// when the answer is the image's headline and report (a wider tooltip).
std::string play_disabled_reason(const LauncherModel* model, bool* headline_report = nullptr);

struct LauncherLobbySnapshot;
struct LauncherAutomatchState;
// Why the host's lobby PLAY is disabled, first reason first; empty when the match may start.
std::string lobby_play_blocker(const LauncherLobbySnapshot& snapshot);
// "Select %s…" with the noun, for a guest without a copy of the game.
std::string lobby_select_label(const char* noun);
// The lobby browser's actions fold into one "Actions" button below 708 pixels of width.
constexpr float kFooterCollapseWidth = 708;
inline bool footer_collapses(float width) {
    return width < kFooterCollapseWidth;
}
std::string automatch_label(const LauncherAutomatchState& state);
std::string automatch_tooltip(const LauncherAutomatchState& state);

namespace launcher_artwork {
// 0 front, 1 back, 2 disc, 3 other, by the file name in lower case.
int rank(const std::string& path);
// The pictures of folder/key by rank, then path bytes; empty for a key that is not 1 to 64 letters,
// digits, '-', '.' or '_' not starting with '.', or for a folder that cannot be listed.
std::vector<std::string> scan(const std::string& folder, const std::string& key);
constexpr unsigned long long kMaxFileBytes = 32ull << 20;
constexpr unsigned long long kPixelBudget = 33554432ull;
// Which of the loaded pictures' pixel counts stay within the budget, in order (a picture that does not fit
// is skipped; a later, smaller one may still fit).
std::vector<bool> keep_within_budget(const std::vector<unsigned long long>& pixels);
} // namespace launcher_artwork
