// The tables of a build without a translated program: no entry point anywhere, and any image is accepted.
// Weak, so that a linked translation takes their place.
#include "native/game_cyc.h"

#define NO_TRANSLATION [[gnu::weak]]

// A const at namespace scope has internal linkage in C++ unless it is declared extern, and a weak
// definition needs external linkage to be replaced.
NO_TRANSLATION extern const char* const cyc_native_program_name = nullptr;
NO_TRANSLATION extern const char* const cyc_native_display_name = nullptr;
NO_TRANSLATION extern const uint32_t cyc_native_prg_hash = 0;
NO_TRANSLATION extern const uint32_t cyc_native_cart_hash = 0;
NO_TRANSLATION extern const uint32_t cyc_native_rom_crc32 = 0;
NO_TRANSLATION extern const char* const cyc_native_image_sha256 = nullptr;
NO_TRANSLATION extern const uint8_t cyc_native_console = 0;
NO_TRANSLATION extern const uint32_t cyc_native_fds_bios_crc32 = 0;
NO_TRANSLATION extern const char* const cyc_native_fds_image_path = nullptr;
NO_TRANSLATION extern const char* const cyc_native_image_file = nullptr;
// Each count of 0 goes with a null table, so a reader must go by the count before it touches the
// pointer.
NO_TRANSLATION extern const uint32_t cyc_native_hook_site_count = 0;
NO_TRANSLATION extern const CycHookSite* const cyc_native_hook_sites = nullptr;
NO_TRANSLATION extern const uint32_t cyc_native_ram_view_count = 0;
NO_TRANSLATION extern const CycRamView* const* const cyc_native_ram_views = nullptr;
NO_TRANSLATION extern const uint32_t cyc_native_observed_read_count = 0;
NO_TRANSLATION extern const void* const cyc_native_observed_reads = nullptr;

NO_TRANSLATION extern const CycNativeView VIEWS[kNativeViewCount] = {};
NO_TRANSLATION extern const CycNativeView CHECKED_VIEWS[kNativeViewCount] = {};
NO_TRANSLATION extern const CycNativeView PROFILE_VIEWS[kNativeViewCount] = {};
NO_TRANSLATION extern const CycNativeView CHECKED_PROFILE_VIEWS[kNativeViewCount] = {};
NO_TRANSLATION extern const CycCrossEntry CROSS[kNativeViewCount * 2] = {};
// With no bit set, cyc_native_prg_code_byte answers 0 for every offset.
NO_TRANSLATION extern const uint8_t PRG_CODE_BYTES[kNativeImageSize / 8] = {};
NO_TRANSLATION extern const uint64_t PRG_GUARD_HASH[kNativeWindowCount] = {};
