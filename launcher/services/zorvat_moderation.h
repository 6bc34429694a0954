// The players this player has chosen to ignore or block, by the lobby server's opaque account id, with the
// last known name as a readable label. Kept in "moderation.ini"; each change is saved at once.
#pragma once

#include <cstddef>

inline constexpr int kModerationMaxEntries = 512;

// Levels: 0 none, 1 ignored (chat hidden), 2 blocked (hidden everywhere, not matched).
int zorvat_moderation_load(const char* folder); // null or empty: "."; returns 0
int zorvat_moderation_save();                   // -1 before a load or when the file cannot be replaced
int zorvat_moderation_level(const char* account);
int zorvat_moderation_is_ignored(const char* account);
int zorvat_moderation_is_blocked(const char* account);
void zorvat_moderation_set(const char* account, const char* name, int level);
int zorvat_moderation_count();
int zorvat_moderation_get(int index, char* account, size_t account_size, char* name, size_t name_size,
                          int* level);
// The blocked ids joined by ";", as much as fits; returns the whole length.
size_t zorvat_moderation_blocked_list(char* buffer, size_t size);
