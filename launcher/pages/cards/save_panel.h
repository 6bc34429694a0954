// The home page's "save" panel (panel_save_draw, declared with the registry): the battery save with the
// game password, the PS1 memory-card slots in tabs or a grid, or the host's own card slots, and the button
// that opens the Memory Card Manager when the port supplies a card service.
#pragma once

#include <string>

#include "launcher/model/launcher_model.h"
#include "launcher/window/launcher_theme.h"

// How the memory-card grid places `cells` cells in `width` with `spacing` between them: cells are 300 px
// wide unless a single one fits, which then takes the width up to 300.
struct MemcardGrid {
    int fit;
    int cell_width;
    int columns;
};
MemcardGrid memcard_grid(float width, float spacing, int cells);

// The tab labels: "Card 1 · 3/15" ("--" for blocks that nothing read), and a host slot's name with its used
// and total blocks when the service counted them (never on the GameCube).
std::string memcard_tab_label(LauncherModel* model, int slot);
std::string host_card_tab_label(const LauncherModel* model, int slot);

// One memory-card slot in a grid cell; `fill`: the cell takes the whole height the page leaves and the
// Browse / New buttons sit at its bottom.
void draw_memcard_slot(LauncherModel* model, const LauncherTheme* theme, int slot, bool fill = false);
void memcard_browse_new(LauncherModel* model, const LauncherTheme* theme, int slot, float button_width);
// The 15 blocks of a card in a row, bit i of `used_mask` filled for block i + 1.
void memcard_block_strip(const LauncherTheme* theme, int used_mask);
void draw_host_card_slot(LauncherModel* model, const LauncherTheme* theme, int slot);
