// Every board, under the file of boards/ that defines it.
#pragma once

#include <array>

#include "hardware/hw_mapper/board.h"
#include "hardware/opll.h"

// --- latches.cpp ---
extern const HwBoard kNromBoard, kUxromBoard, kCnromBoard, kAxromBoard, kCpromBoard, kGxromBoard,
    kUn1romBoard, kCrazyClimberBoard, kColorDreamsBoard, kDeathRaceBoard, kSachenSa008Board,
    kBandai74161Board, kBandai74161OneScreenBoard, kCamericaBoard, kJalecoJf16Board, kJalecoJf17Board,
    kIremLrog017Board, kIremTamS1Board, kSunsoft2On3Board;

// --- low_latches.cpp ---
extern const HwBoard kNsfBoard, kBnromNina001Board, kNina003Board, kHesBoard, kJalecoJf10Board,
    kJalecoJf11Board, kJalecoJf13Board, kJ87Board, kSunsoft1Board;

// --- multicarts.cpp ---
extern const HwBoard kCaltronBoard, kAction52Board, kQuattroBoard;

// --- chr_gates.cpp ---
extern const HwBoard kProtectedCnromBoard, kSunsoft2On3RBoard, kOekaKidsBoard;

// --- mmc1.cpp ---
extern const HwBoard kMmc1Board;
// The PPU's A12 chooses between the two halves of a 512 KB PRG ROM.
bool mmc1_prg_follows_a12();
// Neither of the registers that can switch work RAM off does so, whichever way A12 stands.
bool mmc1_wram_always_enabled();
// A change of A12 would map PRG or work RAM anew: the CHR registers disagree on a line wired to them.
bool mmc1_a12_moves_banks();

// --- mmc5.cpp ---
extern const HwBoard kMmc5Board;

// --- mmc2.cpp ---
extern const HwBoard kMmc2Board;

// --- mmc3.cpp ---
extern const HwBoard kMmc3Board, kTxsromBoard;

// --- namco108.cpp ---
extern const HwBoard kDxromBoard, kNamco118ChrMirroringBoard, kNamco118OneScreenBoard, kNamco109Board;

// --- rambo1.cpp ---
extern const HwBoard kRambo1Board, kTengen800037Board;

// --- taito_tc.cpp ---
extern const HwBoard kTaitoTc0190Board, kTaitoTc0690Board;

// --- taito_x1.cpp ---
extern const HwBoard kTaitoX1Board, kTaitoX1005ChrMirroringBoard;

// --- vrc1.cpp, vrc24.cpp, vrc3.cpp, vrc6.cpp, vrc7.cpp ---
extern const HwBoard kVrc1Board, kVrc24Board, kVrc3Board, kVrc6Board, kVrc7Board;
// The VRC7's FM core, while a VRC7 cartridge is in the slot.
extern OPLL* vrc7_opll;
void vrc7_sound_release();

// --- namco163.cpp ---
extern const HwBoard kNamco163Board, kNamco175And340Board;

// --- sunsoft.cpp, fme7.cpp ---
extern const HwBoard kSunsoft3Board, kSunsoft4Board, kFme7Board;

// --- sunsoft5b.cpp ---
// The 5B's register behind the address latch; R13 restarts the envelope.
void s5b_write_data(uint8_t value);
void s5b_clock();
double s5b_level();
// Its volume steps, 1.5 dB apart.
const std::array<double, 32>& s5b_amplitude();

// --- irem.cpp ---
extern const HwBoard kIremG101Board, kIremH3001Board;

// --- jaleco.cpp ---
extern const HwBoard kJalecoSs88006Board;

// --- bandai.cpp ---
// 16 and 159; 153 and 157, which follow the PPU's address.
extern const HwBoard kBandaiFcgBoard, kBandaiWatchingBoard;

// --- ntdec.cpp ---
extern const HwBoard kNtdec2722Board;
