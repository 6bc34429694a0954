// The PPU's registers as the CPU sees them.
#pragma once

#include <cstdint>

namespace dot_exact {

// Numbers the registers by their offset from $2000 and names the bits of their values and of
// sprite and palette bytes, which the register code takes apart and puts together with two small
// helpers.
enum Register : unsigned { kCtrl, kMask, kStatus, kOamAddr, kOamData, kScroll, kAddr, kData, kRegisterCount };

constexpr uint8_t kCtrlNametable = 0x03;
constexpr uint8_t kCtrlIncrement32 = 0x04;
constexpr uint8_t kCtrlSpriteTable = 0x08;
constexpr uint8_t kCtrlBgTable = 0x10;
constexpr uint8_t kCtrlSprite16 = 0x20;
constexpr uint8_t kCtrlNmi = 0x80;

constexpr uint8_t kMaskGreyscale = 0x01;
constexpr uint8_t kMaskShowBg8 = 0x02;
constexpr uint8_t kMaskShowSpr8 = 0x04;
constexpr uint8_t kMaskShowBg = 0x08;
constexpr uint8_t kMaskShowSpr = 0x10;
constexpr uint8_t kMaskEnables = kMaskShowBg | kMaskShowSpr;
// Brings bits 5-7 down to 0-2: a write of 0x80 gives 4, `kEmphasisBlue`.
constexpr int kMaskEmphasisShift = 5;

// Within `emphasis`.
constexpr uint8_t kEmphasisRed = 1;
constexpr uint8_t kEmphasisGreen = 2;
constexpr uint8_t kEmphasisBlue = 4;

constexpr uint8_t kStatusOverflow = 0x20;
constexpr uint8_t kStatusSprite0Hit = 0x40;
constexpr uint8_t kStatusVblank = 0x80;
// Comes to 0xE0; a status read fills the other five bits from the I/O latch.
constexpr uint8_t kStatusFlags = kStatusOverflow | kStatusSprite0Hit | kStatusVblank;

// The four bytes of a sprite in OAM, and the bits of its attribute byte.
enum SpriteByte : uint8_t { kSpriteY, kSpriteTile, kSpriteAttributes, kSpriteX, kSpriteBytes };
constexpr uint8_t kSpritePalette = 0x03;
constexpr uint8_t kSpriteBehind = 0x20;
constexpr uint8_t kSpriteFlipX = 0x40;
constexpr uint8_t kSpriteFlipY = 0x80;
constexpr uint8_t kSpriteAttributeBits = kSpritePalette | kSpriteBehind | kSpriteFlipX | kSpriteFlipY;

constexpr uint8_t kColourMask = 0x3F;
// Drops the hue: 0x2A becomes 0x20.
constexpr uint8_t kColourBrightness = 0x30; // what greyscale keeps

// One set bit of a mask is enough, so `kMaskEnables` tests for background or sprites.
constexpr bool has_bit(unsigned value, unsigned bit) {
    return (value & bit) != 0;
}

constexpr uint8_t bit_if(bool condition, uint8_t bit) {
    return condition ? bit : 0;
}

} // namespace dot_exact
