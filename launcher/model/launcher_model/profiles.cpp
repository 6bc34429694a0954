// The console profiles of the port family, and the choice of one from a game description. Only the NES
// profile is used by this program; the others keep the counts the family's ports rely on, with neutral
// button and screen-kind labels where a port brings its own names.
#include <array>
#include <cstring>
#include <strings.h>

#include "launcher/model/launcher_model.h"

// The position in this list is the hotkey's number. The profiles' hotkey masks use such numbers as
// bit positions, so inserting a name in the middle would shift the meaning of the masks set
// further down. With 21 names the highest bit is 20, which fits an int32_t.
const char* const kHotkeyNames[21] = {
    "Fullscreen",
    "Reset",
    "Pause",
    "Pause (dimmed)",
    "Fast-forward",
    "Window bigger",
    "Window smaller",
    "Volume up",
    "Volume down",
    "FPS readout",
    "Toggle renderer",
    "Solar level up",
    "Solar level down",
    "Resume live solar",
    "Rewind",
    "Save states menu",
    "Open launcher",
    "Fast-forward toggle",
    "Quick save",
    "Quick load",
    "Screenshot",
};
const char* const kScreenKindNames[4] = {"Raw", "CRT", "Composite", "Trinitron"};
const char* const kP1Defaults[12] = {"Up", "Down", "Left", "Right", "X",     "Z",
                                     "S",  "A",    "D",    "C",     "Enter", "RShift"};
const int32_t kInterpFpsTable[7] = {0, 90, 120, 144, 165, 240, 360};

// The pad layouts the profiles name; the controller pages and the binding stores read them too.
const LauncherPadButton kNesPadButtons[8] = {
    {"Up", 0}, {"Down", 1}, {"Left", 2}, {"Right", 3}, {"A", 4}, {"B", 5}, {"Start", 6}, {"Select", 7},
};
// The second value is the binding row of the button, here equal to its position. The PS1 and PS2
// profiles share this table, and their rows both count 24 buttons, the full length of it.
const LauncherPadButton kPsxPadButtons[24] = {
    {"Up", 0},
    {"Down", 1},
    {"Left", 2},
    {"Right", 3},
    {"Triangle", 4},
    {"Circle", 5},
    {"Cross", 6},
    {"Square", 7},
    {"L1", 8},
    {"L2", 9},
    {"R1", 10},
    {"R2", 11},
    {"L3", 12},
    {"R3", 13},
    {"Start", 14},
    {"Select", 15},
    {"L-Stick Up", 16},
    {"L-Stick Down", 17},
    {"L-Stick Left", 18},
    {"L-Stick Right", 19},
    {"R-Stick Up", 20},
    {"R-Stick Down", 21},
    {"R-Stick Left", 22},
    {"R-Stick Right", 23},
};

namespace {

// Builds a mask from a list of hotkey numbers: bits({0, 2, 4}) gives 1 + 4 + 16 = 21. A number
// listed twice does no harm, because the bits are combined with OR. Keep the numbers below 31, so
// that the shift stays inside the positive range of int.
constexpr int32_t bits(std::initializer_list<int> hotkeys) {
    int32_t mask = 0;
    for (int hotkey : hotkeys)
        mask |= 1 << hotkey;
    return mask;
}
// Both ends are included: span(0, 10) sets eleven bits and gives 2047. With first greater than
// last the loop does not run and the mask is 0.
constexpr int32_t span(int first, int last) {
    int32_t mask = 0;
    for (int hotkey = first; hotkey <= last; ++hotkey)
        mask |= 1 << hotkey;
    return mask;
}

// Rows "Button 1" .. "Button 24", each binding its own row.
const LauncherPadButton kNeutralButtons[24] = {
    {"Button 1", 0},   {"Button 2", 1},   {"Button 3", 2},   {"Button 4", 3},   {"Button 5", 4},
    {"Button 6", 5},   {"Button 7", 6},   {"Button 8", 7},   {"Button 9", 8},   {"Button 10", 9},
    {"Button 11", 10}, {"Button 12", 11}, {"Button 13", 12}, {"Button 14", 13}, {"Button 15", 14},
    {"Button 16", 15}, {"Button 17", 16}, {"Button 18", 17}, {"Button 19", 18}, {"Button 20", 19},
    {"Button 21", 20}, {"Button 22", 21}, {"Button 23", 22}, {"Button 24", 23},
};
// The order matches the row numbers, and kSnesGamepadBindOrder refers to those numbers, so a
// reordered button also changes place in the gamepad grid.
const LauncherPadButton kSnesPadButtons[12] = {
    {"Up", 0}, {"Down", 1}, {"Left", 2}, {"Right", 3}, {"A", 4},      {"B", 5},
    {"X", 6},  {"Y", 7},    {"L", 8},    {"R", 9},     {"Start", 10}, {"Select", 11},
};
// The Game Boy and Game Boy Color profiles use all seven labels; the Game Boy Advance profile
// points at the same array with a count of 5, so it ends at "Screen 5".
const char* const kNeutralScreenKinds[7] = {"Screen 1", "Screen 2", "Screen 3", "Screen 4",
                                            "Screen 5", "Screen 6", "Screen 7"};
const LauncherPadMode kPsxPadModes[2] = {{1, "Analog", "", 24}, {2, "D-Pad", "", 24}};
// The single entry holds null pointers and the PS1 profile still counts it, so code that reads
// this list has to cope with null there.
const LauncherLockedPadMode kPsxLockedPadModes[1] = {{0, nullptr, nullptr}};
// The Genesis port names its controller types itself.
const LauncherPadMode kGenesisPadModes[6] = {
    {1, "Mode 1", "", 12}, {2, "Mode 2", "", 12}, {3, "Mode 3", "", 12},
    {4, "Mode 4", "", 12}, {5, "Mode 5", "", 12}, {6, "Mode 6", "", 12},
};
// The gamepad binding grids, column by column: the SNES pad's directions, face buttons, then shoulders
// with Start and Select; the N64 pad's stick with A and B, D-pad with L and R, C buttons with Z and Start
// (its rows in binding-file order: A, B, Z, Start, D-pad, L, R, C buttons, stick).
const int32_t kSnesGamepadBindOrder[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
// Read in three columns of six: column c, row r is element c * 6 + r. Column 1, row 4 is element
// 10, which holds 8, the L button in binding-file order. Each number from 0 to 17 stands here
// once; a repeated one would show a button twice and lose another.
const int32_t kN64GamepadBindOrder[18] = {14, 15, 16, 17, 0, 1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 2, 3};
const char* const kNesRenderers[2] = {"Accelerated", "Software"};
// Null-terminated, as the panel lookup walks it.
const char* const kControllerPanels[2] = {"controller_config", nullptr};

// One line of the table that build() turns into profiles. The profiles keep pointers to these
// arrays and strings rather than copies, so the rows must live as long as the program. Array
// places that a row leaves out are null, and used() counts up to the first null.
struct Row {
    const char* id;
    const char* name;
    const char* media;
    // Must not exceed the length of the button table the profile ends up with: 24 for the neutral
    // labels, 8 for the NES pad, 12 for the SNES pad. Nothing checks this when the profile is
    // built.
    int32_t buttons;
    int32_t players;
    const char* file_type;
    const char* patterns[6];
    // Four places with one needed for the closing null leave room for three panels, which "save",
    // "identity" and "tpak" already fill in some rows.
    const char* home[4]; // null-terminated, as the panel lookup walks them
    const char* settings[6];
    // Null where the system has no pad picture.
    const char* pad;
};

// clang-format off
const Row kRows[24] = {
    {"saturn", "SEGA SATURN", "Disc", 13, 2, "Sega Saturn disc image (.cue)", {"*.cue"},
     {"game", "controller"}, {"video", "audio", "system"}, "pad_saturn.jpg"},
    {"smsgg", "MASTER SYSTEM", "ROM", 7, 1, "Master System / Game Gear ROM", {"*.sms", "*.gg"},
     {"game", "controller"}, {"video", "audio"}, nullptr},
    {"3do", "3DO", "Disc", 11, 1, "3DO disc image (.chd)", {"*.chd"},
     {"game", "controller"}, {"video", "audio", "system", "hotkeys"}, nullptr},
    {"cdi", "PHILIPS CD-I", "Disc", 6, 1, "CD-i disc (.cue .bin)", {"*.cue", "*.bin"},
     {"game", "controller"}, {"video", "audio", "system"}, nullptr},
    {"vb", "VIRTUAL BOY", "ROM", 14, 4, "Virtual Boy ROM (.vb .vboy .bin)", {"*.vb", "*.vboy", "*.bin"},
     {"game", "controller"}, {"video", "audio", "hotkeys"}, "pad_vb.tga"},
    {"xbox360", "XBOX 360", "Disc", 16, 4, "Xbox 360 disc image or executable (.iso, .xex)", {"*.iso", "*.xex"},
     {"game", "controller"}, {"video", "audio", "hotkeys"}, "pad_xbox360.tga"},
    {"xbox", "XBOX", "XBE", 16, 4, "Xbox executable (.xbe)", {"*.xbe"},
     {"game", "controller"}, {"video", "audio", "hotkeys"}, "pad_xbox.tga"},
    {"dreamcast-bios", "DREAMCAST BIOS", "BIOS", 15, 4, "Dreamcast BIOS (.bin)", {"*.bin"},
     {"game", "controller", "save"}, {"video", "audio", "input"}, nullptr},
    {"dreamcast", "SEGA DREAMCAST", "Disc", 15, 4, "Dreamcast disc (.gdi, .chd, .cdi)", {"*.gdi", "*.chd", "*.cdi"},
     {"game", "controller", "save"}, {"video", "audio", "system", "input"}, nullptr},
    {"3ds", "NINTENDO 3DS", "Cartridge", 16, 1, "Nintendo 3DS cartridge (.3ds .cci)", {"*.3ds", "*.cci"},
     {"game", "controller"}, {"video", "audio"}, nullptr},
    {"wii", "NINTENDO WII", "Game", 15, 4, "Original Wii channel (.wad)", {"*.wad"},
     {"game", "controller"}, {"system", "video", "audio"}, "pad_wii.tga"},
    {"gamecube", "NINTENDO GAMECUBE", "disc image", 22, 4, "GameCube disc image", {"*.iso", "*.gcm"},
     {"game", "controller", "save"}, {"system"}, "pad_gamecube.png"},
    {"nds", "NINTENDO DS", "ROM", 12, 1, "Nintendo DS ROM (.nds .srl)", {"*.nds", "*.srl"},
     {"game", "controller", "identity"}, {"video", "audio", "input"}, "pad_nds.tga"},
    {"gbc", "GAME BOY COLOR", "ROM", 8, 1, "Game Boy Color ROM (.gbc/.gb)", {"*.gb", "*.gbc", "*.sgb"},
     {"game", "controller"}, {"video", "audio", "system"}, "pad_gbc.tga"},
    {"gb", "GAME BOY", "ROM", 8, 1, "Game Boy ROM (.gb/.gbc)", {"*.gb", "*.gbc", "*.sgb"},
     {"game", "controller"}, {"video", "audio", "system"}, "pad_gb.tga"},
    {"genesis", "SEGA GENESIS", "ROM", 12, 6, "Sega Genesis ROM (.bin/.md/.gen/.smd)", {"*.bin", "*.md", "*.gen", "*.smd"},
     {"game", "controller"}, {"video", "audio", "system"}, "pad_genesis.tga"},
    {"nes", "NINTENDO ENTERTAINMENT SYSTEM", "ROM", 8, 4, "NES ROM (.nes)", {"*.nes"},
     {"game", "controller"}, {"video", "audio", "system"}, "pad_nes.tga"},
    {"n64", "NINTENDO 64", "ROM", 18, 4, "N64 ROM (.z64 .n64 .v64)", {"*.z64", "*.n64", "*.v64"},
     {"game", "controller", "tpak"}, {"video", "audio"}, "pad_n64.tga"},
    {"gba", "GAME BOY ADVANCE", "ROM", 10, 1, "Game Boy Advance ROM (.gba)", {"*.gba", "*.agb", "*.bin"},
     {"game", "controller"}, {"video", "audio", "system", "solar", "hotkeys"}, "pad_gba.tga"},
    {"psvita", "PLAYSTATION VITA", "Backup", 20, 1, "Vita original backup or firmware (.vpk .zip .rar .pup)",
     {"*.vpk", "*.zip", "*.rar", "*.pup"}, {"game", "controller"}, {"video", "audio"}, "pad_vita.tga"},
    {"psp", "PSP", "Game / VSH", 12, 1, "PSP ISO / VSH module", {"*.iso", "*.prx"},
     {"game", "controller"}, {"system", "audio"}, nullptr},
    {"ps2", "PLAYSTATION 2", "Disc", 24, 2, "PlayStation 2 disc (.iso/.bin)", {"*.cue", "*.bin", "*.car", "*.sbi", "*.chd"},
     {"game", "controller"}, {"video", "audio"}, "pad_ps2.png"},
    {"psx", "PLAYSTATION", "Disc", 24, 8, "PlayStation disc / SBI (.cue/.bin/.car/.sbi/.chd)",
     {"*.cue", "*.bin", "*.car", "*.sbi", "*.chd"}, {"game", "controller", "save"},
     {"video", "audio", "input", "system", "hotkeys"}, "pad.tga"},
    {"snes", "SUPER NINTENDO", "ROM", 12, 8, "SNES ROM (.sfc .smc .fig .swc)", {"*.sfc", "*.smc", "*.fig", "*.swc"},
     {"game", "controller"}, {"video", "audio", "hotkeys"}, "pad.tga"},
};
// clang-format on

enum : int {
    // These values are positions in kRows, and kNameRules repeats them as plain numbers. Moving or
    // inserting a row means changing both. Rows 1, 6 and 9 have no constant because build() gives
    // them nothing beyond what their row says.
    kSaturn = 0,
    k3do = 2,
    kCdi = 3,
    kVb = 4,
    kXbox360 = 5,
    kDreamcastBios = 7,
    kDreamcast = 8,
    kWii = 10,
    kGameCube = 11,
    kNds = 12,
    kGbc = 13,
    kGb = 14,
    kGenesis = 15,
    kNes = 16,
    kN64 = 17,
    kGba = 18,
    kVita = 19,
    kPsp = 20,
    kPs2 = 21,
    kPsx = 22,
    kSnes = 23,
    // One past the last row: this profile has no line in kRows and is made at the end of build()
    // from the Genesis one.
    kSegaCd = 24,
};

// Takes the array by reference so that its length N is known, and stops at the first null or at N,
// whichever comes first. The Dreamcast patterns {"*.gdi", "*.chd", "*.cdi"} fill three of six
// places and give 3. A null between two entries would hide the later ones.
template <size_t N>
int32_t used(const char* const (&list)[N]) {
    int32_t count = 0;
    while (count < int32_t(N) && list[count])
        ++count;
    return count;
}

// Works in three passes whose order matters: the loop gives the 24 table rows their common values,
// the lines after it overwrite or add what differs by system, and the Sega CD entry is copied
// last. Fields that no line sets keep the state from the empty initialiser.
std::array<LauncherSystemProfile, 25> build() {
    std::array<LauncherSystemProfile, 25> p{};
    for (size_t i = 0; i < 24; ++i) {
        const Row& row = kRows[i];
        LauncherSystemProfile& profile = p[i];
        profile.id = row.id;
        profile.name = row.name;
        profile.art_key = row.id;
        profile.media_noun = row.media;
        // A default for all rows; the NES, SNES, PS1 and PS2 profiles get their own tables further
        // down, while the count stays the one from the row.
        profile.buttons = kNeutralButtons;
        profile.button_count = row.buttons;
        profile.pad_picture = row.pad;
        profile.players = row.players;
        profile.home_panels = row.home;
        profile.home_panel_count = used(row.home);
        profile.settings_panels = row.settings;
        profile.settings_panel_count = used(row.settings);
        profile.controller_panels = kControllerPanels;
        // Counts the one panel name and leaves out the null that closes the array.
        profile.controller_panel_count = 1;
        profile.patterns = row.patterns;
        profile.pattern_count = used(row.patterns);
        profile.file_type = row.file_type;
    }
    // Profiles without a line in this group keep an empty mask. A new hotkey has to be added to
    // the mask of each system that should have it.
    p[k3do].hotkey_mask = bits({0, 1, 2, 5, 6, 7, 8});
    p[kVb].hotkey_mask = span(0, 10);
    p[kGba].hotkey_mask = bits({0, 2, 4, 5, 6, 7, 8, 9});
    p[kPsx].hotkey_mask = bits({0, 4, 7, 8, 9, 14, 15, 17, 18, 19});
    // The two parts are joined with OR: 2047 for hotkeys 0 to 10 plus 16384 and 32768 for 14 and
    // 15 gives 51199.
    p[kSnes].hotkey_mask = span(0, 10) | bits({14, 15});

    p[kVb].brand = "brand_vb.tga";
    p[kNds].brand = "brand_nds.tga";
    p[kGbc].brand = "brand_gbc.tga";
    p[kGb].brand = "brand_gb.tga";
    p[kGenesis].brand = "brand_genesis.tga";
    p[kNes].brand = "brand_nes.tga";
    p[kPsx].brand = "brand_psx.tga";
    p[kN64].wordmark = "wordmark_n64.tga";
    p[kPsx].pad_picture_analog = "pad_analog.tga";
    p[kPsx].pad_picture_digital = "pad_digital.tga";

    // The labels and their count are set separately, so a profile added to this loop also needs a
    // count in the lines below.
    for (int i : {kGbc, kGb, kGba})
        p[i].screen_kinds = kNeutralScreenKinds;
    p[kGbc].screen_kind_count = p[kGb].screen_kind_count = 7;
    p[kGba].screen_kind_count = 5;

    LauncherSystemProfile& nes = p[kNes];
    nes.art_key = "nes";
    nes.buttons = kNesPadButtons;
    nes.card_kind = 1;
    nes.renderer_labels = kNesRenderers;
    // Has to follow the length of kNesRenderers, as the profile carries a bare pointer without a
    // size.
    nes.renderer_label_count = 2;
    nes.audio_panel_switch = 1;

    p[kPsx].buttons = p[kPs2].buttons = kPsxPadButtons;
    p[kSnes].buttons = kSnesPadButtons;
    // Sega CD is not listed, since it receives this value with the copy of the Genesis profile.
    for (int i : {kGenesis, kPs2, kPsx})
        p[i].second_players = 1;
    p[kGenesis].pad_modes = kGenesisPadModes;
    p[kGenesis].pad_mode_count = 6;
    p[kPsx].pad_modes = kPsxPadModes;
    p[kPsx].pad_mode_count = 2;
    p[kPsx].locked_pad_modes = kPsxLockedPadModes;
    p[kPsx].locked_pad_mode_count = 1;
    p[kSnes].bind_order = kSnesGamepadBindOrder;
    // Columns times rows must equal the length of the order table: 3 * 4 = 12 here, and 3 * 6 = 18
    // for the N64 below.
    p[kSnes].bind_order_columns = 3;
    p[kSnes].bind_order_rows = 4;
    p[kN64].bind_order = kN64GamepadBindOrder;
    p[kN64].bind_order_columns = 3;
    p[kN64].bind_order_rows = 6;
    p[kN64].tpak = 1;
    // The PS1 keeps card files; the GameCube and both Dreamcast profiles keep the port's host cards, the
    // Dreamcast ones without card tabs.
    for (int i : {kGameCube, kPsx}) {
        p[i].card_tabs = 1;
        p[i].card_slots = 2;
    }
    // Comes apart from the loop above because the two systems share tabs and slot count but not
    // the kind of card.
    p[kPsx].card_kind = 2;
    p[kGameCube].card_kind = 3;
    for (int i : {kDreamcastBios, kDreamcast}) {
        p[i].card_kind = 3;
        p[i].card_slots = 1;
    }
    // The disc kind is a list of its own and does not follow from the displayed noun: the Vita
    // shows "Backup" and the PSP "Game / VSH", yet both are listed here.
    for (int i : {kSaturn, k3do, kCdi, kXbox360, kDreamcast, kGameCube, kVita, kPsp, kPsx})
        p[i].media_kind = kMediaDisc;
    for (int i : {kSaturn, kCdi, kDreamcast, kGameCube, kVita, kPsp, kPsx})
        p[i].artwork_gallery = 1;
    // All five systems here also have the artwork gallery; the Dreamcast and the PS1 have the
    // gallery without this check.
    for (int i : {kSaturn, kCdi, kGameCube, kVita, kPsp})
        p[i].disc_region_check = 1;

    // The binding files and what the controller pages do with them.
    p[k3do].binding_file = kBindingFileKeybinds3do;
    p[kGba].binding_file = kBindingFileKeybindsGba;
    p[kSnes].binding_file = kBindingFileKeybindsSnes;
    p[kNes].binding_file = kBindingFileNes;
    p[kPsx].binding_file = p[kPs2].binding_file = kBindingFilePsx;
    p[kN64].binding_file = kBindingFileN64;
    p[kGenesis].binding_file = kBindingFileGenesis;
    p[kGb].binding_file = p[kGbc].binding_file = kBindingFileGb;
    // Gives one key slot to all entries first, so the loop after it must stay second, or its value
    // of 2 would be overwritten.
    for (LauncherSystemProfile& profile : p)
        profile.key_slots = 1;
    for (int i : {kPsx, kPs2, kGb, kGbc, kN64})
        p[i].key_slots = 2;
    for (int i : {kN64, kGba, kGenesis, kSnes})
        p[i].edits_pad_bindings = 1;
    p[kWii].pad_seats = p[kGameCube].pad_seats = kPadSeatsPhysical;
    p[kSaturn].pad_seats = kPadSeatsByInstance;
    for (int i : {kWii, kGameCube, kPsx, kN64, kGba})
        p[i].seat_pad_capture = 1;
    p[kSnes].pad_moves_seat = 1;
    p[kPsx].port_devices = 1;
    p[kPsx].covers = 1;
    p[kPsx].start_from = 1;

    // Sega CD: the Genesis values under its own name and medium.
    LauncherSystemProfile& cd = p[kSegaCd];
    // Copies everything set for the Genesis so far, including its binding file, pad modes and
    // second players. A Genesis setting added below this line would not reach Sega CD. The id
    // stays "genesis" as well, so a test by id does not tell the two apart; the name does.
    cd = p[kGenesis];
    cd.name = "SEGA CD";
    cd.media_noun = "Disc";
    cd.media_kind = kMediaDisc;
    cd.pad_picture = "pad_genesis.tga";
    cd.brand = "brand_genesis.tga";
    cd.button_count = 12;
    cd.pad_mode_count = 6;
    cd.file_type = "Sega Genesis ROM (.bin/.md/.gen/.smd)";
    return p;
}

// The table is built on the first call and stays unchanged until the program ends, which is why
// the lookups below can hand out pointers into it.
const std::array<LauncherSystemProfile, 25>& profiles() {
    static const std::array<LauncherSystemProfile, 25> table = build();
    return table;
}

// Compares whole names, ignoring case for the letters a to z alone: 'a' is 97 and becomes 65, 'A'.
// The loop ends when either text does, and the last line then demands that both have ended, so
// "PLAYSTATION" does not equal "PLAYSTATION 2". Neither argument may be null.
bool same_name(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        char x = *a >= 'a' && *a <= 'z' ? char(*a - 32) : *a;
        char y = *b >= 'a' && *b <= 'z' ? char(*b - 32) : *b;
        if (x != y) return false;
    }
    return *a == *b;
}

// Up to four names that lead to one profile. Places left out are null and the lookup passes over
// them. The number is an index into the table from profiles(), so it has to stay below 25.
struct NameRule {
    const char* names[4];
    int profile;
};

// First match wins, so "PLAYSTATION 2" is tried before "PLAYSTATION" and "GAME BOY COLOR" before "GAME BOY".
const NameRule kNameRules[] = {
    {{"saturn", "sega saturn"}, 0},
    {{"PHILIPS CD-I"}, 3},
    {{"PLAYSTATION VITA"}, 19},
    {{"psp"}, 20},
    {{"PLAYSTATION 2"}, 21},
    {{"DREAMCAST BIOS"}, 7},
    {{"PLAYSTATION"}, 22},
    {{"SUPER NINTENDO"}, 23},
    {{"NINTENDO 64"}, 17},
    {{"SEGA GENESIS", "GENESIS", "SEGA 32X"}, 15},
    {{"SEGA CD"}, 24},
    {{"GAME BOY ADVANCE"}, 18},
    {{"NINTENDO ENTERTAINMENT SYSTEM", "NINTENDO", "FAMICOM", "FAMICOM DISK SYSTEM"}, 16},
    {{"GAME BOY COLOR"}, 13},
    {{"GAME BOY"}, 14},
    {{"NINTENDO DS"}, 12},
    {{"NINTENDO GAMECUBE"}, 11},
    {{"NINTENDO WII"}, 10},
    {{"NINTENDO 3DS"}, 9},
    {{"3DO"}, 2},
    {{"MASTER SYSTEM", "GAME GEAR"}, 1},
    {{"SEGA DREAMCAST"}, 8},
    {{"xbox", "ogxbox"}, 6},
    {{"xbox360", "x360", "xbox 360"}, 5},
    {{"VIRTUAL BOY"}, 4},
};

} // namespace

int launcher_system_profile_count() {
    return static_cast<int>(profiles().size());
}

// Valid indexes run from 0 to 24; anything else gives null, so a caller can walk the table until
// null comes back.
const LauncherSystemProfile* launcher_system_profile_at(int index) {
    if (index < 0 || index >= launcher_system_profile_count()) return nullptr;
    return &profiles()[static_cast<size_t>(index)];
}

// Does not return null. A null game gives the SNES profile; otherwise the system name is tried
// against kNameRules, and a missing or unlisted name falls through to the offered options. Ids
// count only where a rule lists them: "psp" is found, while "nes" is not and is decided by the
// options.
const LauncherSystemProfile* launcher_system_profile_for(const ZorvatLauncherCGameInfo* game) {
    if (!game) return &profiles()[kSnes];
    if (game->system_name)
        for (const NameRule& rule : kNameRules)
            for (const char* name : rule.names)
                if (name && same_name(game->system_name, name))
                    return &profiles()[static_cast<size_t>(rule.profile)];
    // One of these four options is enough to pick the PS1 profile. Without them, an offered
    // internal resolution still leads to the PS1, and a game with none of the five gets the SNES
    // profile.
    bool fallback = game->port_types_offered || game->window_size_offered || game->renderer_choice_offered ||
                    game->bios_required;
    if (fallback) return &profiles()[kPsx];
    return &profiles()[game->internal_resolution_offered ? kPsx : kSnes];
}

// Accepts a null model, profile or id and answers false. The comparison minds case, unlike
// launcher_system_is.
bool is_ps2_host(const LauncherModel* model) {
    return model && model->profile && model->profile->id && strcmp(model->profile->id, "ps2") == 0;
}

// The model itself must not be null. A missing profile or id becomes an empty text, so callers can
// compare the result without a null test.
const char* launcher_system_id(const LauncherModel* model) {
    return model->profile && model->profile->id ? model->profile->id : "";
}

// Ignores case. With no profile the id is empty, so the answer is false for a non-empty id.
// "genesis" also matches the Sega CD profile, which carries the same id.
bool launcher_system_is(const LauncherModel* model, const char* id) {
    return strcasecmp(launcher_system_id(model), id) == 0;
}
