// What the controller pages call of pages that do not exist yet: the keyboard-profile row, the console pad
// profiles (SNES, N64 and PS1 save, rename, delete and the remembered PS1 pads), the N64 paks, the built-in
// controller and peripheral slots and the netplay seat. Each answers as a port without
// the feature: nothing offered, nothing remembered, nothing drawn. A page that arrives replaces its lines.
#include "launcher/pages/controllers/controllers.h"

void draw_kb_profile_row(LauncherModel*, const LauncherTheme*, int) {}
void draw_kb_load_file_button(LauncherModel*, int) {}
void draw_kb_profile_notes(const LauncherTheme*) {}

void launcher_binds_save_n64_gamepad(LauncherModel*, int) {}
void launcher_binds_rename_n64_gamepad(LauncherModel*, int, const char*) {}
void launcher_binds_delete_n64_gamepad(LauncherModel*, int) {}
void launcher_binds_save_psx_gamepad(LauncherModel*, int) {}
void launcher_binds_rename_psx_gamepad(LauncherModel*, int, const char*) {}
void launcher_binds_delete_psx_gamepad(LauncherModel*, int) {}
void launcher_binds_apply_psx_pad_profile(LauncherModel*, int) {}
void launcher_binds_hydrate_psx_pad_names(LauncherModel*) {}
int launcher_binds_psx_known_count() {
    return 0;
}
bool launcher_binds_psx_known_at(int, const char**, const char**) {
    return false;
}
bool launcher_binds_psx_name_is_custom(const char*) {
    return false;
}

int launcher_model_n64_pak_kind(const LauncherModel*, int) {
    return 0;
}
void pak_kind_picker(LauncherModel*, int, float) {}
void draw_pak_card(LauncherModel*, const LauncherTheme*, int, float) {}
void pak_body_transfer(LauncherModel*, const LauncherTheme*, int) {}
void draw_fixed_controller(LauncherModel*, const ZorvatLauncherCFixedController*, const LauncherTheme*,
                           float) {}
void draw_peripheral_slot(LauncherModel*, const LauncherTheme*, int) {}
int launcher_model_peripheral_row_of(const LauncherModel*, int) {
    return -1;
}
int launcher_model_peripheral_next_row_of(const LauncherModel*, int, int) {
    return -1;
}
bool launcher_model_peripheral_live(const LauncherModel*, int) {
    return false;
}

int np_guess_local_seat(const LauncherModel*) {
    return 0;
}
