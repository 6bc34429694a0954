// The port's custom-content importer and music packs: the records the launcher and a port exchange, at fixed
// widths (both sides are compiled apart). Every operation takes `user_data` first and may be null; the
// launcher zeroes each record before handing it over and terminates its texts afterwards.
//
// The content name that `import` receives is the text the player typed (or the name the launcher proposed
// from the picked path), passed on as it is: the importer must treat it as untrusted text. When it becomes
// a folder or file name, the importer must refuse or replace separators, "." and "..", and characters its
// file system does not take.
#pragma once

#include <cstddef>
#include <cstdint>

// One kind of content the importer takes.
struct ZorvatLauncherCCustomContentType {
    char id[96];
    char label[128];
    char description[512];
    char patterns[128]; // file patterns separated by ","
    char file_type[128];
    int32_t folder;  // the content is a folder
    int32_t no_path; // the import needs no file at all
};

// One installed pack.
struct ZorvatLauncherCCustomContentEntry {
    char id[96];
    char label[128];
    char tag[96]; // shown in parentheses
    char description[512];
    char path[1024];
    char status[256];
    int32_t status_error; // show the status as an error
    char warning[128];
    char warning_details[1024];
    int32_t removable;
};

// What the importer is doing.
struct ZorvatLauncherCCustomContentStatus {
    int32_t state;    // 0 idle, 1 importing, 2 complete, 3 failed, 4 waiting for review
    int32_t progress; // percent, -1 when the importer gives none
    char title[256];
    char detail[1024];
};

// One question of the review step.
struct ZorvatLauncherCCustomContentDetail {
    char id[96];
    char label[128];
    char description[512];
    char value[256]; // the proposed answer
    int32_t kind;    // 0 free text, 1 choice, 2 file path
    int32_t option_count;
    char path[1024]; // the proposed path
    char patterns[128];
    char file_type[128];
};

// One choice of a choice question.
struct ZorvatLauncherCCustomContentOption {
    char value[256];
    char label[256];
};

// The player's answer to one question, handed to `submit`.
struct ZorvatLauncherCCustomContentAnswer {
    char id[96];
    char value[256];
    char path[1024];
};

struct ZorvatLauncherCCustomContentImporter {
    void* user_data;
    const char* description; // shown under the view title
    int (*type_count)(void* user);
    int (*type_get)(void* user, int index, ZorvatLauncherCCustomContentType* type);
    int (*entry_count)(void* user);
    int (*entry_get)(void* user, int index, ZorvatLauncherCCustomContentEntry* entry);
    // `name` is untrusted text (see the top of this header).
    int (*import)(void* user, const char* type_id, const char* path, const char* game_image_path,
                  const char* name);
    int (*status)(void* user, ZorvatLauncherCCustomContentStatus* status);
    int (*open_folder)(void* user, const char* entry_id); // "" opens the content root
    const char* (*error)(void* user);                     // the last failure, or null
    int (*review_count)(void* user);
    int (*review_get)(void* user, int index, ZorvatLauncherCCustomContentDetail* detail);
    int (*option_get)(void* user, const char* detail_id, int index,
                      ZorvatLauncherCCustomContentOption* option);
    int (*submit)(void* user, const ZorvatLauncherCCustomContentAnswer* answers, int count);
    int (*cancel)(void* user);
    bool (*remove)(void* user, const ZorvatLauncherCCustomContentEntry* entry);
    int (*result_path)(void* user, char* buffer, int capacity); // the game image a completed import made
};

struct ZorvatLauncherCMusicChoice {
    char id[96];
    char label[128];
};

struct ZorvatLauncherCMusicProvider {
    void* user_data;
    int (*count)(void* user);
    int (*get)(void* user, int index, ZorvatLauncherCMusicChoice* choice);
    const char* (*current)(void* user);        // the id of the active pack
    int (*select)(void* user, const char* id); // makes a pack the active one; non-zero on success
    const char* pack_type_id;                  // the content type of music pack files
    const char* folder_type_id;                // the content type of music pack folders
    const char* note;                          // shown under the soundtrack list, or null
};

static_assert(sizeof(ZorvatLauncherCCustomContentType) == 1000 &&
              offsetof(ZorvatLauncherCCustomContentType, folder) == 992);
static_assert(sizeof(ZorvatLauncherCCustomContentEntry) == 3272 &&
              offsetof(ZorvatLauncherCCustomContentEntry, status_error) == 2112 &&
              offsetof(ZorvatLauncherCCustomContentEntry, warning_details) == 2244 &&
              offsetof(ZorvatLauncherCCustomContentEntry, removable) == 3268);
static_assert(sizeof(ZorvatLauncherCCustomContentStatus) == 1288 &&
              offsetof(ZorvatLauncherCCustomContentStatus, title) == 8);
static_assert(sizeof(ZorvatLauncherCCustomContentDetail) == 2280 &&
              offsetof(ZorvatLauncherCCustomContentDetail, kind) == 992 &&
              offsetof(ZorvatLauncherCCustomContentDetail, path) == 1000 &&
              offsetof(ZorvatLauncherCCustomContentDetail, file_type) == 2152);
static_assert(sizeof(ZorvatLauncherCCustomContentOption) == 512);
static_assert(sizeof(ZorvatLauncherCCustomContentAnswer) == 1376 &&
              offsetof(ZorvatLauncherCCustomContentAnswer, path) == 352);
static_assert(sizeof(ZorvatLauncherCCustomContentImporter) == 17 * 8 &&
              offsetof(ZorvatLauncherCCustomContentImporter, import) == 48 &&
              offsetof(ZorvatLauncherCCustomContentImporter, result_path) == 128);
static_assert(sizeof(ZorvatLauncherCMusicChoice) == 224 && sizeof(ZorvatLauncherCMusicProvider) == 8 * 8 &&
              offsetof(ZorvatLauncherCMusicProvider, note) == 56);
