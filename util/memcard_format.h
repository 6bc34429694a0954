// A new PlayStation memory card for the launcher's card pages.
#pragma once

// Writes a formatted, empty 128 KiB card, with permissions 0600, to a file that must not exist yet.
// 0 on success; -1 on failure, which leaves no new file behind.
int zorvatui_memcard_format_file(const char* path);
