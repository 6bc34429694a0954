// Content a port lets the player add (content.cpp): custom content through the port's importer, with the
// review questions the importer asks; music packs; DLC files installed one by one on the background job.
// Each operation does nothing (or answers false or 0) without a model or without the port's callbacks it
// needs; every text it sets is in `content_message`, or for DLC in `dlc_summary_shown`.
#pragma once

#include <cstddef>

#include "launcher/model/launcher_model.h"

// --- Custom content

bool launcher_model_custom_content_available(const LauncherModel* model); // an importer that lists its packs
bool launcher_model_custom_content_busy(const LauncherModel* model);      // importing or awaiting review
bool launcher_model_custom_content_review_available(const LauncherModel* model);
// Each zeroes the record and answers whether the importer filled it (texts terminated).
bool launcher_model_custom_content_type_get(const LauncherModel* model, int index,
                                            ZorvatLauncherCCustomContentType* type);
bool launcher_model_custom_content_entry_get(const LauncherModel* model, int index,
                                             ZorvatLauncherCCustomContentEntry* entry);
bool launcher_model_custom_content_option_get(const LauncherModel* model, const char* detail_id, int index,
                                              ZorvatLauncherCCustomContentOption* option);
bool launcher_model_music_choice_get(const LauncherModel* model, int index,
                                     ZorvatLauncherCMusicChoice* choice);
// At model start and at the start of every frame: the importer's status into the model; entering the
// review state builds the review, a completed import adopts the image it made.
void launcher_model_custom_content_poll(LauncherModel* model);
// Starts an import of the type with the path (empty only for a type that needs none) and the name, which the
// importer gets as it is. False when refused or when the importer could not start.
bool launcher_model_custom_content_import(LauncherModel* model, const char* type_id, const char* path,
                                          const char* name);
bool launcher_model_custom_content_review_submit(LauncherModel* model);
bool launcher_model_custom_content_review_cancel(LauncherModel* model);
// Opens the folder of the entry, or the content root for null or "".
bool launcher_model_custom_content_open_folder(LauncherModel* model, const char* entry_id);
// Removes an installed pack; false with the reason in `content_message` when the importer refuses.
bool launcher_model_custom_content_remove(LauncherModel* model,
                                          const ZorvatLauncherCCustomContentEntry* entry);
// Drops the review questions and answers.
void lm_content_drop_review(LauncherModel* model);

// --- DLC

// Imports the files on the background job; paths of 512 bytes or more, null or empty are reported as failed
// without reaching the port.
void launcher_model_import_dlcs(LauncherModel* model, const char* const* paths, int count);
void launcher_model_import_dlc(LauncherModel* model, const char* path);
// The port's DLC texts and count, again: at start and after a new image was prepared.
void lm_dlc_reread(LauncherModel* model);
// The description's DLC fields into the model, at init.
void lm_dlc_copy(LauncherModel* model, const ZorvatLauncherCGameInfo* game);
