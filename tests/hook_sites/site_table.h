// The hook sites these tests declare, over the program of site_program().
#pragma once

#include <cstdint>

#include "native/game_cyc.h"
#include "tests/support/files.h"

namespace test {

enum SiteIndex { kSiteReplace, kSiteUnnamed, kSiteNoSignature, kSiteLongSignature, kSiteCount };
constexpr uint16_t kReplaceAt = 0xF010, kUnnamedAt = 0xF020, kNoSignatureAt = 0xF030,
                   kLongSignatureAt = 0xF040;

// Writable, so that a test may move a site.
extern CycHookSite sites[kSiteCount];

// An NROM image whose main loop calls four subroutines, each INC of one byte ($00-$03) and RTS.
Bytes site_program();

} // namespace test
