// Memory cards and N64 paks of the model (launcher_model/cards.cpp and launcher_model/paks.cpp).
//
// A console keeps its cards as card files that the launcher creates and the port's inspection reads (save
// kind 2, the PS1 kind), or as host cards that the port's own service chooses, creates, imports and
// describes (save kind 3). Slots are 0 and 1; a slot outside them is ignored.
//
// Each N64 controller port may hold a pak: none, a Transfer Pak (a Game Boy cartridge ROM and its battery
// save) or a Rumble Pak. Ports are 0..3, and only those below `launcher_model_pak_ports` are touched.
// A missing model gives the neutral answer.
#pragma once

#include "launcher/model/launcher_model.h"

// --- Memory cards (launcher_model/cards.cpp)

// The save panel's card tabs, 0..2, and the selected one.
int launcher_model_card_tabs(const LauncherModel* model);
int launcher_model_card_tab(const LauncherModel* model);
void launcher_model_set_card_tab(LauncherModel* model, int tab);
// `count`, limited by the game's own slot count when it gives one.
int launcher_model_memcard_slot_count(const LauncherModel* model, int count);
void launcher_model_toggle_memcard(LauncherModel* model, int slot);
// Bit n: block n of the slot's card in use. 0 also when nothing is known of the card: see
// `launcher_model_memcard_blocks_known`.
int launcher_model_memcard_blocks_used(LauncherModel* model, int slot);
// Whether the mask above says something: the port read the card, the launcher made it blank, or the
// profile counts blocks itself.
bool launcher_model_memcard_blocks_known(const LauncherModel* model, int slot);
// Host cards: chooses (or creates) the slot's host card. Card files: sets (or creates) the slot's card file;
// a path of 512 bytes or more is refused into `card_messages`.
void launcher_model_set_memcard_path(LauncherModel* model, int slot, const char* path);
void launcher_model_new_memcard(LauncherModel* model, int slot, const char* path);
// At model start: the card files of the slots that have one are inspected.
void lm_init_memcards(LauncherModel* model);

int launcher_model_host_card_slot_count(const LauncherModel* model);
bool launcher_model_host_card_has_switch(const LauncherModel* model);
bool launcher_model_host_card_enabled(const LauncherModel* model, int slot);
void launcher_model_toggle_host_card(LauncherModel* model, int slot);
// Mode 0 chooses, 1 creates, 2 imports a host card; 1 when the service took it, else 0 with the reason in
// the slot's `card_messages`.
int launcher_model_select_card_path(LauncherModel* model, int slot, const char* path, int mode);
int launcher_model_import_card_path(LauncherModel* model, int slot, const char* path);
void launcher_model_refresh_host_cards(LauncherModel* model);
// The first slot whose expected host card is not there, or -1.
int launcher_model_host_card_blocking_slot(const LauncherModel* model);
// Asks the service about the slot's card again, preparing a default card for an empty slot.
void lm_inspect_host_card(LauncherModel* model, int slot);

// --- N64 paks (launcher_model/paks.cpp)

// For the host: the kinds it offers (bit 0 Transfer Pak, bit 1 Rumble Pak) and its array of one kind per
// port, which the launcher reads and writes; without an array only None and Transfer Pak exist. Returns 1.
extern "C" int zorvat_launcher_set_n64_pak_options(int offered, int32_t* kinds);
int launcher_model_n64_pak_options();

int launcher_model_pak_ports(const LauncherModel* model);
int launcher_model_n64_pak_kind(const LauncherModel* model, int port);
bool launcher_model_tpak_enabled(const LauncherModel* model, int port);
void launcher_model_set_n64_pak_kind(LauncherModel* model, int port, int kind);
void launcher_model_toggle_tpak(LauncherModel* model, int port);
// A refused cartridge or save changes nothing but `tpak_refusal`; a path of 512 bytes or more is refused so.
void launcher_model_set_tpak_rom(LauncherModel* model, int port, const char* path);
void launcher_model_set_tpak_save(LauncherModel* model, int port, const char* path);
void launcher_model_clear_tpak(LauncherModel* model, int port);
void launcher_model_refresh_tpak_files(LauncherModel* model);
// The first Transfer Pak port whose files keep Play back, or -1.
int launcher_model_tpak_blocking_port(const LauncherModel* model);
bool launcher_model_tpak_file_readable(const char* path);
void lm_inspect_tpak(LauncherModel* model, int port);
int lm_tpak_refused(LauncherModel* model, int port, const char* rom, const char* save);
void lm_refresh_tpak_files(LauncherModel* model, int port);
// At model start: the description's pak fields are taken and every port is inspected.
void lm_init_paks(LauncherModel* model, const ZorvatLauncherCGameInfo* game);
