// The pages through which the player adds content (launcher/pages/content/): the Custom Content view
// (view 10) with its review questions and installed packs, the pick that starts an import, the DLC row of
// the game panel with its multi-file picker, and the console-keys row. Their state is the model's.
#pragma once

#include <string>
#include <vector>

#include "launcher/port/launcher_content_capi.h"

struct LauncherModel;
struct LauncherTheme;

// --- custom_content.cpp

void draw_custom_content(LauncherModel* model, const LauncherTheme* theme);
void draw_content_review(LauncherModel* model, const LauncherTheme* theme);
// Starts an import of the type: at once for a type that needs no file, else through a picker; a music type
// imports as soon as it is picked, any other opens the naming prompt.
void content_pick(LauncherModel* model, const ZorvatLauncherCCustomContentType& type);
// What a pick answers: the type, the chosen path and whether it is a folder and a music pack.
void content_picked(LauncherModel* model, const std::string& type_id, bool folder, bool music,
                    const char* path);
// A type's pattern field split at ",", each piece trimmed of spaces and tabs, empty pieces dropped.
std::vector<std::string> content_split_patterns(const char* patterns);
// The name an import of the path proposes: its last component (a trailing separator ignored), without the
// extension for a file, "Custom content" when nothing is left; at most 127 bytes, cut between characters.
std::string content_proposed_name(const char* path, bool folder);

// --- dlc_keys.cpp

void draw_dlc_import(LauncherModel* model, const LauncherTheme* theme, float width);
void request_dlc_picker(LauncherModel* model);
// The files the chosen paths stand for: a folder's direct entries that are regular files passing the
// patterns, any other path as it is; sorted by bytes, duplicates dropped. Null, or the reason nothing
// could be collected ("Folder could not be read", "No DLC files found").
const char* dlc_collect_paths(const std::vector<std::string>& chosen,
                              const std::vector<std::string>& patterns, std::vector<std::string>* files);
void draw_system_media_keys(LauncherModel* model, const LauncherTheme* theme, float width);
// "(?)" on the same line, with the text as its tooltip.
void media_help(const char* text);
