// First-run setup (launcher/pages/setup/): the "First-run setup" modal that the launch gate raises while
// the game still lacks an image, a BIOS, a disc of its set or a prepared image, and the progress modal shown
// in its place while the background job runs. Neither keeps state of its own: the model says what to show.
#pragma once

#include <cstddef>
#include <functional>

struct LauncherModel;
struct LauncherTheme;

// The preparation pickers' patterns: the PlayStation disc forms, and the raw dumps of other consoles.
inline const char* const kSetupPs1PreparePatterns[3] = {"*.cue", "*.bin", "*.car"};
inline const char* const kSetupOtherPreparePatterns[7] = {"*.cue", "*.iso", "*.bin", "*.img",
                                                          "*.car", "*.chd", "*.*"};

// The wording groups, told by the system name.
enum SetupPlatform : int { kSetupGeneric = 0, kSetupPs1 = 1, kSetupGba = 2, kSetupSnes = 3 };

// 1 when `part` occurs in `text`, ASCII letters compared without regard to case; else 0.
int setup_plat_contains_ci(const char* text, const char* part);
SetupPlatform setup_platform(const char* system_name);

// The numbers of the steps the wizard shows (0 for a step it leaves out).
struct SetupSteps {
    int bios;
    int image;
    int prepare;
};
SetupSteps setup_steps(const LauncherModel* model);

// The progress label as it fits: the text itself when `fits` takes it, else its longest prefix that ends
// between characters and whose "%.*s…" form fits, found by halving the range of candidate lengths.
constexpr size_t kSetupLabelSize = 260;
void setup_fit_label(const char* text, const std::function<bool(const char*)>& fits,
                     char (&out)[kSetupLabelSize]);

// Every frame: the progress modal while a job runs, else the wizard while setup is open.
void draw_setup_wizard_modal(LauncherModel* model, const LauncherTheme* theme);
void draw_setup_progress_modal(LauncherModel* model, const LauncherTheme* theme);
