// The layout of a save-state block, shared by its writer, its reader and their tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// A section's tag: four characters, the first in the lowest byte.
constexpr uint32_t state_tag(std::string_view name) {
    return uint32_t(uint8_t(name[0])) | uint32_t(uint8_t(name[1])) << 8 | uint32_t(uint8_t(name[2])) << 16 |
           uint32_t(uint8_t(name[3])) << 24;
}

constexpr uint32_t kTagCpu = state_tag("CPU ");
constexpr uint32_t kTagMachine = state_tag("HW  ");
constexpr uint32_t kTagExtraTiming = state_tag("TIME");
constexpr uint32_t kTagRegion = state_tag("REGN");
constexpr uint32_t kTagZapper = state_tag("ZAPP");
constexpr uint32_t kTagCart = state_tag("CART");
constexpr uint32_t kTagChrRam = state_tag("CHRR");
constexpr uint32_t kTagPpu = state_tag("PPU ");
constexpr uint32_t kTagPicture = state_tag("PICI");
constexpr uint32_t kTagPictureLines = state_tag("PICL");
constexpr uint32_t kTagPictureBackground = state_tag("PICB");
constexpr uint32_t kTagRaster = state_tag("PICR");
constexpr uint32_t kTagApu = state_tag("APU ");
constexpr uint32_t kTagAudioOutput = state_tag("AOUT");
constexpr uint32_t kTagTrace = state_tag("TRAC");
constexpr uint32_t kTagSoundCore =
    state_tag("SNDC"); // the board's FM synthesizer, whole; older blocks lack it
constexpr uint32_t kTagDiskMedia = state_tag("FDSM");
constexpr uint32_t kTagDiskLoader = state_tag("FDSH");
constexpr uint32_t kTagHost = state_tag("HOST");
constexpr uint32_t kTagMod = state_tag("MOD ");
constexpr uint32_t kTagModPresentation = state_tag("MOUT");
constexpr uint32_t kTagEnd = state_tag("END ");

// Every tag that a block of this build may hold. A tag outside it is a damaged one, or a part of the machine
// that this build would not put back: a block that holds one is refused.
constexpr uint32_t kStateTags[] = {kTagCpu,
                                   kTagMachine,
                                   kTagExtraTiming,
                                   kTagRegion,
                                   kTagZapper,
                                   kTagCart,
                                   kTagChrRam,
                                   kTagPpu,
                                   kTagPicture,
                                   kTagPictureLines,
                                   kTagPictureBackground,
                                   kTagRaster,
                                   kTagApu,
                                   kTagAudioOutput,
                                   kTagTrace,
                                   kTagSoundCore,
                                   kTagDiskMedia,
                                   kTagDiskLoader,
                                   kTagHost,
                                   kTagMod,
                                   kTagModPresentation,
                                   kTagEnd};

constexpr char kStateMagic[] = "CYCSTATE";
constexpr size_t kStateMagicSize = sizeof kStateMagic - 1;

// Header fields, by offset.
constexpr size_t kStateVersionAt = 8;
constexpr size_t kStatePrgHashAt = 12;
constexpr size_t kStateCartHashAt = 16;
constexpr size_t kStateSignatureAt = 20;
constexpr size_t kStateNameCrcAt = 24;
constexpr size_t kStateFrameAt = 28;

constexpr size_t kSectionHeadSize = 8;     // tag, length
constexpr size_t kStateSectionLimit = 256; // sections recorded, "END " included
constexpr size_t kModIdFieldSize = 64;
constexpr uint32_t kModStateLimit = 1 << 20; // bytes of one hook's state
constexpr size_t kTraceSectionSize = 12;
