// A new PlayStation memory card for the launcher's card pages.
#pragma once

// Writes a formatted, empty 128 KiB card, with permissions 0600, to a file that must not exist yet. The card
// appears under its name only when whole. 0 on success; -1 on failure, with the reason in errno (EEXIST when
// the name is taken), which leaves no new file behind.
int zorvatui_memcard_format_file(const char* path);
