/*
 * Builds a small 6502 program, a main loop and four subroutines in NOP filler, and exports one
 * hook site for each subroutine. The offsets written here have to agree with the site addresses in
 * the header.
 */
#include "tests/hook_sites/site_table.h"

#include "tests/support/ines_image.h"

namespace test {

// Signatures as python's zlib.crc32 gives them: of E6 00 60 (INC $00; RTS) and of E6 01 60.
CycHookSite sites[kSiteCount] = {
    {"replace", kReplaceAt, 3, 0x1F9C1458},
    {nullptr, kUnnamedAt, 3, 0x06872519},
    {"sig0", kNoSignatureAt, 0, 0},
    {"sig17", kLongSignatureAt, 17, 0},
};

Bytes site_program() {
    Bytes code(0x50, 0xEA);
    const uint8_t loop[] = {0x20, 0x10, 0xF0, 0x20, 0x20, 0xF0, 0x20, 0x30,
                            0xF0, 0x20, 0x40, 0xF0, 0x4C, 0x00, 0xF0};
    std::copy(std::begin(loop), std::end(loop), code.begin());
    for (uint8_t routine = 0; routine < 4; ++routine) {
        // Routine 0 lands at offset $10, which the loop calls as $F010.
        const size_t at = 0x10 * (routine + 1);
        code[at] = 0xE6;
        code[at + 1] = routine;
        code[at + 2] = 0x60;
    }
    return InesImage().with_code(code);
}

} // namespace test

extern const uint32_t cyc_native_hook_site_count = test::kSiteCount;
extern const CycHookSite* const cyc_native_hook_sites = test::sites;
