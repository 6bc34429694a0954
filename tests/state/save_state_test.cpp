// Save states on the real console: what a block holds, and every way in which a block is refused with the
// machine left exactly as it was.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

#include "hardware/cpu6502.h"
#include "hardware/cyc_cartridge.h"
#include "hardware/cyc_machine.h"
#include "hardware/hw_apu.h"
#include "hardware/hw_machine.h"
#include "hardware/hw_mapper.h"
#include "hardware/hw_ppu.h"
#include "hardware/opll.h"
#include "host/run/cyc_host/host_state.h"
#include "native/cyc_run.h"
#include "state/cyc_state.h"
#include "state/cyc_state_format.h"
#include "tests/state/machine_state.h"
#include "tests/support/captured.h"
#include "tests/support/planted.h"
#include "tests/support/test_data.h"
#include "util/byte_order.h"

using testing::HasSubstr;

namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::StateBlock;

// Frames run between boot and save. The same number has to come back as the frame in the block's
// header and in the host section, so those tests compare with this constant.
constexpr int kFramesBefore = 20;
// Length of the run that is compared after a save, a load or a refusal. A state that was put back
// wrongly shows up as a different fingerprint at its end.
constexpr int kFramesAfter = 60;

// Messages shared by several rows are kept here. They are compared as whole strings, so a change
// to the loader's wording has to be made here too.
const char* const kSectionsDiffer = "save state sections do not match this machine";
const char* const kBadRegion = "save state has incompatible region or invalid clock phase";
const char* const kBadTiming = "invalid CPU budget enhancement state";
const char* const kBadZapper = "invalid Zapper state";
const char* const kOtherHost = "save state's host section does not match this host";

// A board of each kind that the checks tell apart, booted and run a little.
struct Machine {
    // Passed through test::program_path(), so it is a test program's name and not a path.
    const char* program;
    CycRegion region = kRegionNtsc;
    // 0 leaves the gun unattached. The other values used in this file are ports 1 and 2.
    uint32_t zapper_port = 0;
};

// Boots the program, attaches the gun if a port is given, installs the host and runs 20 frames.
// The host pointer outlives the call, so each user takes it off again with
// cyc_state_set_host(nullptr). The list of mod hooks is emptied as well, because a hook left by
// another test would add sections to the block and change its size.
void start(const Machine& machine) {
    test::boot(test::read_bytes(test::program_path(machine.program)), {.region = machine.region});
    // Comes after the boot, so that the gun is attached to the machine that is going to run.
    if (machine.zapper_port) {
        cyc_zapper_attach(machine.zapper_port);
        cyc_set_zapper(100, 100, false);
    }
    cyc_state_set_host(&HOST_STATE);
    test::fake_mod_hooks.clear();
    test::run_frames(kFramesBefore);
}

// Writes `value` at `offset` in the first section with the tag.
template <class Value>
std::function<void(StateBlock&)> poke(uint32_t tag, size_t offset, Value value) {
    // Captures by copy, because the closure runs long after poke() has returned. The template
    // argument fixes how many bytes are written: poke<uint16_t>(kTagExtraTiming, 0, 263) changes
    // bytes 0 and 1 of TIME and no more, so it has to match the field's width. at() throws if the
    // offset lies past the section's end, and memcpy spares the bytes from having to be aligned
    // for Value.
    return [=](StateBlock& block) { std::memcpy(&block.section(tag).data.at(offset), &value, sizeof value); };
}

// Each of these expands to two arguments, the tag and the offset, so poke<uint16_t>(PPU(dot), 341)
// is a call with three. They depend on a section having the same layout as its struct, since an
// offset in the struct is used as an offset in the section.
#define CART(field) kTagCart, offsetof(HwCart, field)
#define PPU(field) kTagPpu, offsetof(Ppu, field)
#define APU(field) kTagApu, offsetof(Apu, field)

// One way to damage a block and the answer expected from the loader. An empty message means that
// the changed block must load.
struct Mutant {
    const char* name;
    std::function<void(StateBlock&)> change;
    const char* message;
};

// Every test starts from a machine that has just loaded block_, not from one that merely ran to
// that frame. block_, before_ and after_ belong together: loading block_ gives before_, and 60
// frames later the machine stands at after_.
class SaveState : public testing::Test {
protected:
    // The order matters: save at frame 20, run on to frame 80 for after_, then load to get back to
    // frame 20 for before_. after_ therefore comes from the run that no load interrupted, and
    // later runs are measured against it. If the load fails here, the ASSERT keeps the test body
    // from running.
    void SetUp() override {
        start({.program = "lantern"});
        block_ = test::save_block();
        test::run_frames(kFramesAfter);
        after_ = test::fingerprint();
        ASSERT_EQ(test::load_block(block_), "");
        before_ = test::fingerprint();
    }
    // The host is set for the whole process, so it would otherwise still be in place for the tests
    // that follow.
    void TearDown() override { cyc_state_set_host(nullptr); }

    // Refused with `message`, and the machine runs on as if nothing had been tried.
    void expect_refused(const Bytes& block, const std::string& message, const char* name) {
        // The count is compared after the attempt, so a refusal must not be counted as a load
        // either.
        const uint32_t loads = cyc_state_load_count;
        EXPECT_EQ(test::load_block(block), message) << name;
        // Compared twice: at once, and again after 60 frames. The second comparison catches a
        // change that the fingerprint does not show until the machine has run on it.
        EXPECT_EQ(test::fingerprint(), before_) << name;
        EXPECT_EQ(cyc_state_load_count, loads) << name;
        test::run_frames(kFramesAfter);
        EXPECT_EQ(test::fingerprint(), after_) << name;
        // Brings the machine back from frame 80 to before_, so calls can follow one another. The
        // caller needs the machine at before_ and a block_ that loads with the hooks and host now
        // installed.
        ASSERT_EQ(test::load_block(block_), "");
    }

    // A test may replace block_, for example when it registers mod hooks. It then has to take
    // before_ again from a load of the new block.
    Bytes block_;
    test::MachineFingerprint before_, after_;
};

TEST_F(SaveState, LoadedRunRepeatsTheRunAfterTheSave) {
    // SetUp has already loaded the block, so this is the second run over the same 60 frames. It
    // must end where the uninterrupted one did.
    test::run_frames(kFramesAfter);
    EXPECT_EQ(test::fingerprint(), after_) << test::describe(test::fingerprint());
    EXPECT_EQ(before_.frame, uint32_t(kFramesBefore));
}

TEST_F(SaveState, BlockHoldsTheSectionsInOrderWithoutThePointers) {
    const StateBlock block = StateBlock::parse(block_);
    std::vector<std::string> tags;
    // A tag is four characters packed into a word, short names being filled with spaces. Its bytes
    // are read in memory order, which gives "CPU " with its space.
    for (const test::StateSection& section : block.sections)
        tags.push_back(std::string(reinterpret_cast<const char*>(&section.tag), 4) + ":" +
                       std::to_string(section.data.size()));
    EXPECT_THAT(tags, testing::ElementsAre("CPU :20", "HW  :2072", "TIME:8", "CART:133720", "PPU :4856",
                                           "PICI:122880", "PICL:1440", "PICB:61440", "PICR:344", "APU :132",
                                           "AOUT:67728", "TRAC:12", "HOST:40", "END :0"));
    // The sections' data add up to 394692 bytes. The header takes 32 and each of the 14 sections
    // has 8 bytes of tag and length before its data, 112 in all: 394692 + 32 + 112 = 394836.
    EXPECT_EQ(block_.size(), 394836u);
    // Version 2 is what an NTSC machine without a gun saves. A gun makes it 3 and PAL makes it 4,
    // as BoardState checks.
    EXPECT_EQ(load_le<uint32_t>(&block.header[kStateVersionAt]), 2u);
    EXPECT_EQ(load_le<uint32_t>(&block.header[kStateFrameAt]), uint32_t(kFramesBefore));
    // Index 3 is CART in the order checked above. The two ranges of eight bytes have to be zero,
    // because an address from the saving process would mean nothing to the one that loads and
    // would make equal states differ.
    const Bytes& cart = block.sections[3].data;
    EXPECT_EQ(Bytes(cart.begin(), cart.begin() + 8), Bytes(8, 0));
    EXPECT_EQ(Bytes(cart.begin() + 16, cart.begin() + 24), Bytes(8, 0));
}

// A reader written from the format alone, with its own layout signature.
TEST_F(SaveState, IndependentReaderAcceptsTheBlock) {
    // The script gets the block as a file and prints what it found. Its line repeats the sizes
    // checked in the test above, so a change to a section's size has to be made in both places.
    const test::TempDir folder;
    test::write_bytes(folder / "s.cycstate", block_);
    EXPECT_EQ(test::run_script("tests/state/state_block.py", {folder / "s.cycstate"}),
              "394836 bytes version 2: CPU:20 HW:2072 TIME:8 CART:133720 PPU:4856 PICI:122880 PICL:1440 "
              "PICB:61440 PICR:344 APU:132 AOUT:67728 TRAC:12 HOST:40 END:0 signature ok\n");
}

// Sections may come in any order and the first of two machine sections counts.
TEST_F(SaveState, ReaderTakesTheFirstOfEachSectionInAnyOrder) {
    StateBlock block = StateBlock::parse(block_);
    // The end of the range is one short, so END stays last while the sections before it are turned
    // round.
    std::reverse(block.sections.begin(), block.sections.end() - 1);
    Bytes other_cpu = block.section(kTagCpu).data;
    // Flipping all eight bits makes the second CPU section's accumulator differ from the first
    // whatever its value was, so the test can tell which of the two was loaded.
    other_cpu[offsetof(Cpu6502, a)] ^= 0xFF;
    block.add(kTagCpu, other_cpu);
    ASSERT_EQ(test::load_block(block.join()), "");
    EXPECT_EQ(test::fingerprint(), before_);
    // section() gives the first section with the tag, which is the one the loader must have taken.
    EXPECT_EQ(cpu.a, block.section(kTagCpu).data[offsetof(Cpu6502, a)]);
}

// The table is long and each row runs a minute of the game, so its rows are dealt out to parallel cases.
constexpr unsigned kMutantShards = 6;
// The fixture's SetUp runs for each parameter, so every shard boots its own machine and shares no
// state with the others.
class MutatedState : public SaveState, public testing::WithParamInterface<unsigned> {};

// Puts one change at a time into a fresh copy of the good block. Messages are compared exactly, so
// a row also shows which check answers first when a block could fail several.
TEST_P(MutatedState, IsRefusedWithItsMessage) {
    // These four builders return closures that hold their arguments by copy, because the table
    // calls them only after the builder has returned. This one overwrites a 32-bit little-endian
    // word of the header and leaves the sections alone.
    const auto header_word = [](size_t offset, uint32_t value) {
        return [=](StateBlock& block) { store_le(&block.header[offset], value); };
    };
    const auto remove = [](uint32_t tag) { return [=](StateBlock& block) { block.remove(tag); }; };
    // Shrinking cuts the section's tail and growing appends a zero byte, as in CART's step from
    // 133720 to 133721. The rows expect a message about the section, not "truncated save state",
    // so the block around it has to stay well formed.
    const auto resize = [](uint32_t tag, size_t size) {
        return [=](StateBlock& block) { block.section(tag).data.resize(size); };
    };
    // Writes eight bytes whatever the field's width. host_word(0, 2) therefore puts 2 in the
    // version word and zeroes bytes 4 to 7 with it.
    const auto host_word = [](size_t offset, uint64_t value) {
        return [=](StateBlock& block) { store_le(&block.section(kTagHost).data.at(offset), value); };
    };
    // Built at run time inside the test, because some rows start from values of the running
    // machine, such as its PRG hash and layout signature. Those rows are wrong by just one bit or
    // by one, whatever the program or build. A new row may go anywhere: its place decides only
    // which shard runs it.
    const Mutant mutants[] = {
        {.name = "version 0",
         .change = header_word(kStateVersionAt, 0),
         .message = "save state of another version"},
        {.name = "version 5",
         .change = header_word(kStateVersionAt, 5),
         .message = "save state of another version"},
        {.name = "frame 2^31", .change = header_word(kStateFrameAt, 1u << 31), .message = "not a save state"},
        {.name = "PRG hash",
         .change = header_word(kStatePrgHashAt, cyc_prg_hash() ^ 1),
         .message = "save state of another program"},
        {.name = "cartridge hash",
         .change = header_word(kStateCartHashAt, 1),
         .message = "save state of another program"},
        {.name = "program name",
         .change = header_word(kStateNameCrcAt, 1),
         .message = "save state of another program"},
        {.name = "signature",
         .change = header_word(kStateSignatureAt, cyc_state_layout_signature() + 1),
         .message = "save state of another build"},
        {.name = "END first",
         .change =
             [](StateBlock& block) {
                 // A block that ends properly but holds nothing. It is complete, so the answer is
                 // about the missing sections and not about truncation.
                 block.sections = {{kTagEnd, {}}};
             },
         .message = kSectionsDiffer},
        {.name = "256 sections",
         .change =
             [](StateBlock& block) {
                 // One section with this tag is answered by naming it, as the "unknown section"
                 // row shows. With 256 of them in front the loader must give up on the block's
                 // structure before it gets as far as names.
                 block.sections.insert(block.sections.begin(), 256, {state_tag("ZZZZ"), {}});
             },
         .message = "truncated save state"},
        {.name = "no END",
         .change = [](StateBlock& block) { block.sections.pop_back(); },
         .message = "truncated save state"},
        // A section this build does not know is refused and named, printable or not, wherever it stands.
        {.name = "unknown section",
         .change = [](StateBlock& block) { block.add(state_tag("ZZZZ"), Bytes(5, 0xAA)); },
         .message = "save state holds a section unknown to this build: 'ZZZZ'"},
        {.name = "damaged CPU tag",
         .change = [](StateBlock& block) { block.section(kTagCpu).tag = state_tag("CPU\x01"); },
         .message = "save state holds a section unknown to this build: 'CPU\\x01'"},
        {.name = "unknown section first",
         .change =
             [](StateBlock& block) {
                 // Backslash and quote are printable, yet they are expected as \x5C and \x27. A
                 // name inside the message's quotes can then not be mistaken for an escape or for
                 // the closing quote. The plain q after \xFF shows that printable characters stay
                 // as they are.
                 block.sections.insert(block.sections.begin(), {state_tag("\\'\xFFq"), {}});
             },
         .message = "save state holds a section unknown to this build: '\\x5C\\x27\\xFFq'"},

        {.name = "no CPU", .change = remove(kTagCpu), .message = kSectionsDiffer},
        {.name = "short HW", .change = resize(kTagMachine, 2071), .message = kSectionsDiffer},
        {.name = "long CART", .change = resize(kTagCart, 133721), .message = kSectionsDiffer},
        {.name = "short PPU", .change = resize(kTagPpu, 4855), .message = kSectionsDiffer},
        {.name = "short PICI", .change = resize(kTagPicture, 122879), .message = kSectionsDiffer},
        {.name = "short PICL", .change = resize(kTagPictureLines, 1439), .message = kSectionsDiffer},
        {.name = "short PICB", .change = resize(kTagPictureBackground, 61439), .message = kSectionsDiffer},
        {.name = "short PICR", .change = resize(kTagRaster, 343), .message = kSectionsDiffer},
        {.name = "short APU", .change = resize(kTagApu, 131), .message = kSectionsDiffer},
        {.name = "short AOUT", .change = resize(kTagAudioOutput, 67727), .message = kSectionsDiffer},
        {.name = "AOUT of another version",
         .change = poke<uint32_t>(kTagAudioOutput, 0, 9),
         .message = kSectionsDiffer},
        {.name = "no TRAC", .change = remove(kTagTrace), .message = kSectionsDiffer},
        {.name = "CHRR without CHR RAM",
         .change = [](StateBlock& block) { block.add(kTagChrRam, Bytes(8192)); },
         .message = kSectionsDiffer},

        {.name = "TIME in v1",
         .change = [](StateBlock& block) { block.set_version(1); },
         .message = kBadTiming},
        {.name = "no TIME in v2", .change = remove(kTagExtraTiming), .message = kBadTiming},
        {.name = "263 extra lines",
         .change = poke<uint16_t>(kTagExtraTiming, 0, 263),
         .message = "save state field hw_extra_timing.scanlines holds 263, outside 0..262"},
        {.name = "extra lines on NROM",
         .change = poke<uint16_t>(kTagExtraTiming, 0, 1),
         .message = kBadTiming},
        {.name = "active line 0", .change = poke<uint8_t>(kTagExtraTiming, 4, 1), .message = kBadTiming},
        {.name = "TIME reserved",
         .change = poke<uint8_t>(kTagExtraTiming, 7, 1),
         .message = "save state field hw_extra_timing.reserved[2] holds 1, outside 0..0"},

        {.name = "ZAPP in v2",
         .change = [](StateBlock& block) { block.add(kTagZapper, Bytes(24)); },
         .message = kBadZapper},
        {.name = "no ZAPP in v3",
         .change = [](StateBlock& block) { block.set_version(3); },
         .message = kBadZapper},

        {.name = "PAL into NTSC",
         .change =
             [](StateBlock& block) {
                 // The version is raised together with the added REGN section because the two have
                 // to agree. What is left to refuse is the region itself, while the next row tests
                 // REGN under a version that does not carry it.
                 block.set_version(4);
                 block.add(kTagRegion, {1, 0, 0, 0, 0, 0, 0, 0});
             },
         .message = kBadRegion},
        {.name = "REGN in v2",
         .change = [](StateBlock& block) { block.add(kTagRegion, Bytes(8)); },
         .message = kBadRegion},
        {.name = "tick 17",
         .change = poke<uint8_t>(kTagMachine, 0, 17),
         .message = "save state field hw.tick holds 17, outside 0..15"},
        {.name = "align 4",
         .change = poke<uint8_t>(kTagMachine, 1, 4),
         .message = "save state field hw.align holds 4, outside 0..3"},
        {.name = "scanline 312",
         .change = poke<uint16_t>(PPU(scanline), 312),
         .message = "save state field ppu.scanline holds 312, outside 0..311"},
        {.name = "dot 341",
         .change = poke<uint16_t>(PPU(dot), 341),
         .message = "save state field ppu.dot holds 341, outside 0..340"},

        // The checks that every record brings of its own.
        {.name = "CPU flag 2",
         .change = poke<uint8_t>(kTagCpu, offsetof(Cpu6502, c), 2),
         .message = "save state field cpu.c holds 2, outside 0..1"},
        {.name = "NMI latch 2",
         .change = poke<uint8_t>(kTagCpu, offsetof(Cpu6502, nmi_edge), 2),
         .message = "save state field cpu.nmi_edge holds 2, outside 0..1"},
        {.name = "NTSC tick 12", .change = poke<uint8_t>(kTagMachine, 0, 12), .message = kSectionsDiffer},
        {.name = "IRQ line 2",
         .change = poke<uint8_t>(kTagMachine, offsetof(HwMachine, irq_line), 2),
         .message = "save state field hw.irq_line holds 2, outside 0..1"},
        {.name = "PRG size", .change = poke<uint32_t>(CART(prg_size), 0x10000), .message = kSectionsDiffer},
        {.name = "PRG banks", .change = poke<uint32_t>(CART(prg_banks), 64), .message = kSectionsDiffer},
        {.name = "CHR size", .change = poke<uint32_t>(CART(chr_size), 0x4000), .message = kSectionsDiffer},
        {.name = "CHR banks", .change = poke<uint32_t>(CART(chr_banks), 64), .message = kSectionsDiffer},
        {.name = "CHR is RAM", .change = poke<uint8_t>(CART(chr_is_ram), 1), .message = kSectionsDiffer},
        {.name = "CHR RAM offset",
         .change = poke<uint32_t>(CART(chr_ram_offset), 0x2000),
         .message = kSectionsDiffer},
        {.name = "CHR RAM size",
         .change = poke<uint32_t>(CART(chr_ram_size), 0x2000),
         .message = kSectionsDiffer},
        {.name = "header", .change = poke<uint8_t>(CART(header.battery), 1), .message = kSectionsDiffer},
        {.name = "data offset", .change = poke<uint64_t>(CART(data_offset), 0), .message = kSectionsDiffer},
        {.name = "work RAM size",
         .change = poke<uint32_t>(CART(wram_size), 0x12345),
         .message = kSectionsDiffer},
        {.name = "mapper", .change = poke<uint16_t>(CART(mapper), 2), .message = kSectionsDiffer},
        {.name = "PRG slot past the ROM",
         .change = poke<uint32_t>(CART(prg_off[7]), 0x8000),
         .message = kSectionsDiffer},
        {.name = "PRG slot past the work RAM",
         .change = poke<uint32_t>(CART(prg_off[0]), kPrgSlotWorkRam | 0x1F000),
         .message = kSectionsDiffer},
        {.name = "PRG slot unmapped",
         .change = poke<uint32_t>(CART(prg_off[0]), kPrgSlotUnmapped),
         .message = ""},
        {.name = "CHR slot past the CHR",
         .change = poke<uint32_t>(CART(chr_off[7]), 0x2000),
         .message = kSectionsDiffer},
        {.name = "CHR slot past nametable RAM",
         .change =
             [](StateBlock& block) {
                 // Both changes are needed. The mask's bit 0 makes slot 0 count as nametable RAM,
                 // and 0x1000 is past the end of that. The offset alone would not do, as it is
                 // below the 0x2000 that the row before uses to go past the CHR.
                 poke<uint8_t>(CART(ciram_chr_mask), 1)(block);
                 poke<uint32_t>(CART(chr_off[0]), 0x1000)(block);
             },
         .message = kSectionsDiffer},
        {.name = "work RAM bank without RAM",
         .change = poke<uint32_t>(CART(wram_bank), 0x2000),
         .message = kSectionsDiffer},
        {.name = "CHR writable 2",
         .change = poke<uint8_t>(CART(chr_writable[3]), 2),
         .message = "save state field hw_cart.chr_writable[3] holds 2, outside 0..1"},
        {.name = "work RAM present 2",
         .change = poke<uint8_t>(CART(wram_present), 2),
         .message = "save state field hw_cart.wram_present holds 2, outside 0..1"},
        {.name = "mirroring 4",
         .change = poke<uint8_t>(CART(mirroring), 4),
         .message = "save state field hw_cart.mirroring holds 4, outside 0..3"},
        {.name = "PPU scanline 262",
         .change = poke<uint16_t>(PPU(scanline), 262),
         .message = kSectionsDiffer},
        {.name = "v of 16 bits",
         .change = poke<uint16_t>(PPU(v), 0x8000),
         .message = "save state field ppu.v holds 32768, outside 0..32767"},
        {.name = "t of 16 bits",
         .change = poke<uint16_t>(PPU(t), 0x8000),
         .message = "save state field ppu.t holds 32768, outside 0..32767"},
        {.name = "fine x 8",
         .change = poke<uint8_t>(PPU(fine_x), 8),
         .message = "save state field ppu.fine_x holds 8, outside 0..7"},
        {.name = "secondary OAM address 32",
         .change = poke<uint8_t>(PPU(oam2_addr), 32),
         .message = "save state field ppu.oam2_addr holds 32, outside 0..31"},
        {.name = "palette entry $40",
         .change = poke<uint8_t>(PPU(palette[31]), 0x40),
         .message = "save state field ppu.palette[31] holds 64, outside 0..63"},
        {.name = "colour index 512",
         .change = poke<uint16_t>(kTagPicture, 2 * 1000, 512),
         .message = kSectionsDiffer},
        {.name = "line fine x 8",
         .change = poke<uint8_t>(kTagPictureLines, 6 * 239 + 2, 8),
         .message = "save state field hw_frame_lines[239].fine_x holds 8, outside 0..7"},
        {.name = "raster row 2",
         .change = poke<uint8_t>(kTagRaster, offsetof(HwPpuRaster, row), 2),
         .message = "save state field hw_ppu_raster.row holds 2, outside 0..1"},
        {.name = "raster pipe 17",
         .change = poke<uint8_t>(kTagRaster, offsetof(HwPpuRaster, pipe_count), 17),
         .message = "save state field hw_ppu_raster.pipe_count holds 17, outside 0..16"},
        {.name = "pulse step 8",
         .change = poke<uint8_t>(APU(pulse[1].step), 8),
         .message = "save state field apu.pulse[1].step holds 8, outside 0..7"},
        {.name = "triangle step 32",
         .change = poke<uint8_t>(APU(triangle.step), 32),
         .message = "save state field apu.triangle.step holds 32, outside 0..31"},
        {.name = "decay 16",
         .change = poke<uint8_t>(APU(noise.envelope.decay), 16),
         .message = "save state field apu.noise.envelope.decay holds 16, outside 0..15"},
        {.name = "DMC bits 0",
         .change = poke<uint8_t>(APU(dmc_bits), 0),
         .message = "save state field apu.dmc_bits holds 0, outside 1..8"},
        {.name = "DMC bits 9",
         .change = poke<uint8_t>(APU(dmc_bits), 9),
         .message = "save state field apu.dmc_bits holds 9, outside 1..8"},
        {.name = "DMC level 128",
         .change = poke<uint8_t>(APU(dmc_level), 128),
         .message = "save state field apu.dmc_level holds 128, outside 0..127"},
        {.name = "DMC rate 0", .change = poke<uint16_t>(APU(dmc_rate), 0), .message = kSectionsDiffer},
        {.name = "DMC rate of PAL", .change = poke<uint16_t>(APU(dmc_rate), 398), .message = kSectionsDiffer},
        {.name = "noise period 0",
         .change = poke<uint16_t>(APU(noise.period), 0),
         .message = kSectionsDiffer},
        {.name = "pulse period of 12 bits",
         .change = poke<uint16_t>(APU(pulse[0].period), 0x800),
         .message = "save state field apu.pulse[0].period holds 2048, outside 0..2047"},

        {.name = "disk media",
         .change = [](StateBlock& block) { block.add(kTagDiskMedia, {}); },
         .message = "save state of a disk program"},
        {.name = "no HOST", .change = remove(kTagHost), .message = kOtherHost},
        {.name = "HOST of 39 bytes", .change = resize(kTagHost, 39), .message = kOtherHost},
        {.name = "HOST of 41 bytes", .change = resize(kTagHost, 41), .message = kOtherHost},
        {.name = "HOST version 2", .change = host_word(0, 2), .message = kOtherHost},
        {.name = "HOST negative frame", .change = host_word(8, uint64_t(1) << 63), .message = kOtherHost},
        // The runs count frames in 32 signed bits: a later one would start them below zero.
        {.name = "HOST frame 2^31", .change = host_word(8, uint64_t(1) << 31), .message = kOtherHost},
        {.name = "HOST frame 2^31 - 1", .change = host_word(8, INT32_MAX), .message = ""},
    };
    // Shard 2 takes rows 2, 8, 14 and so on. The step equals the number of shards, so each row
    // runs in exactly one of them.
    for (size_t row = GetParam(); row < std::size(mutants); row += kMutantShards) {
        const Mutant& mutant = mutants[row];
        // Parsed anew for each row, so that changes do not pile up.
        StateBlock block = StateBlock::parse(block_);
        mutant.change(block);
        if (*mutant.message) {
            expect_refused(block.join(), mutant.message, mutant.name);
        } else {
            EXPECT_EQ(test::load_block(block.join()), "") << mutant.name;
            // An accepted block has changed the machine, so the good one is loaded again before
            // the next row expects before_. expect_refused() does this for itself.
            ASSERT_EQ(test::load_block(block_), "");
        }
    }
    // The blocks below are cut or patched as raw bytes, outside the table. Shard 0 alone runs
    // them, as they would otherwise be repeated six times.
    if (GetParam() != 0) return;
    // 32 bytes are a whole header with no section after it, so the reader gets as far as looking
    // for END. With 31 bytes there is not even a header, and the answer changes.
    expect_refused(Bytes(block_.begin(), block_.begin() + 32), "truncated save state", "32 bytes");
    expect_refused(Bytes(block_.begin(), block_.begin() + 31), "not a save state", "31 bytes");
    Bytes trailing = block_;
    trailing.push_back(0);
    expect_refused(trailing, "trailing bytes after the save state", "a trailing byte");
    Bytes end_too_long = block_;
    // END is the last section and has no data, so the block's last four bytes are its length. A
    // length of 1 claims a byte past the end of the block.
    store_le(&end_too_long[end_too_long.size() - 4], uint32_t{1});
    expect_refused(end_too_long, "truncated save state", "END past the end");
    Bytes magic = block_;
    magic[0] = 'c';
    expect_refused(magic, "not a save state", "magic");
}

// Range() leaves out its end, which gives the parameters 0 to 5, one for each remainder of a row
// number divided by six.
INSTANTIATE_TEST_SUITE_P(Shards, MutatedState, testing::Range(0u, kMutantShards));

// The host section leaves the frame where the headless run continues, and the disk words as they were.
TEST_F(SaveState, HostSectionCarriesTheFrame) {
    // One byte longer than needed, so that a length of kHostStateSize + 1 can be tried on memory
    // that exists. It starts as zeros, which lets the test see whether anything was written.
    uint8_t section[kHostStateSize + 1] = {};
    // Without a buffer the call just tells the size it needs. A buffer that is one byte short gets
    // the same answer.
    EXPECT_EQ(host_state_save(nullptr, 0), kHostStateSize);
    EXPECT_EQ(host_state_save(section, kHostStateSize - 1), kHostStateSize);
    // The first byte of a written section is 1, from its version word. A zero here shows that the
    // short buffer was left alone.
    EXPECT_EQ(section[0], 0);
    ASSERT_EQ(host_state_save(section, sizeof section), kHostStateSize);
    EXPECT_EQ(load_le<uint32_t>(section), 1u);
    // Eight bytes wide, although the loader refuses frames from 2^31 on, as the HOST rows of the
    // table show.
    EXPECT_EQ(load_le<uint64_t>(section + 8), uint64_t(kFramesBefore));
    EXPECT_EQ(load_le<uint64_t>(section + 16), 0u);
    EXPECT_EQ(load_le<uint32_t>(section + 24), UINT32_MAX);
    EXPECT_EQ(load_le<uint32_t>(section + 28), UINT32_MAX);
    EXPECT_EQ(section[32], 0);
    // The length has to match exactly: one byte less and one byte more are both refused.
    EXPECT_FALSE(host_state_load(section, kHostStateSize - 1, false));
    EXPECT_FALSE(host_state_load(section, kHostStateSize + 1, false));
    EXPECT_TRUE(host_state_load(section, kHostStateSize, false));

    // Moves the machine on to frame 23. The 20 read back below must then come from the block and
    // not from where the machine happened to stand.
    test::run_frames(3);
    ASSERT_EQ(test::load_block(block_), "");
    EXPECT_EQ(host_state_loaded_frame(), kFramesBefore);
}

TEST_F(SaveState, EitherSideWithoutAHostRefusesTheOther) {
    // Without a host the loader must refuse a block that holds a HOST section, not skip the
    // section. The reverse case follows below.
    cyc_state_set_host(nullptr);
    EXPECT_EQ(test::load_block(block_), kOtherHost);
    EXPECT_EQ(test::fingerprint(), before_);
    // The refused load left the machine at before_, so this block holds the same state as block_
    // apart from the HOST section.
    const Bytes hostless = test::save_block();
    EXPECT_FALSE(StateBlock::parse(hostless).has(kTagHost));
    cyc_state_set_host(&HOST_STATE);
    expect_refused(hostless, kOtherHost, "saved without a host");
}

TEST_F(SaveState, FailingHostSectionFailsTheSave) {
    // Answers 4 when asked for its size without a buffer, then reports 3 when it is given one. The
    // save must notice that the two calls disagree. The object is static so that it still exists
    // when TearDown takes the host off.
    static constexpr CycStateHost kLiar = {
        .save = [](uint8_t* buffer, uint32_t) -> uint32_t { return buffer ? 3 : 4; },
        .load = [](const uint8_t*, uint32_t, bool) { return true; },
    };
    cyc_state_set_host(&kLiar);
    uint8_t* block = nullptr;
    size_t length = 0;
    char error[64] = "";
    EXPECT_FALSE(cyc_state_save(&block, &length, error, sizeof error));
    EXPECT_STREQ(error, "host section failed");
    // A failed save hands out no block, so the caller has nothing to free.
    EXPECT_EQ(block, nullptr);
}

// A detached gun stays detached; a block without one detaches the gun of the run.
TEST_F(SaveState, BlockWithoutAGunDetachesIt) {
    // Attached after block_ was saved, so the block knows nothing of a gun and has no ZAPP
    // section.
    cyc_zapper_attach(2);
    ASSERT_EQ(test::load_block(block_), "");
    CycZapperState gun{};
    cyc_zapper_state(&gun);
    EXPECT_EQ(gun.port, 0u);
    // An aim of -1 in both directions is off the screen. A block with just one of them at -1 is
    // refused, as the "half off screen" row of BoardState shows.
    EXPECT_EQ(gun.x, -1);
    EXPECT_EQ(gun.y, -1);
}

struct ModCase {
    const char* name;
    std::function<void()> register_hooks;
    std::function<void(StateBlock&)> change;
    const char* message;
};

TEST_F(SaveState, ModSectionsAreCheckedBeforeAnythingLoads) {
    // A hook whose state is one byte: the last value saved, or what the last load gave it.
    static uint8_t value = 0;
    // One entry for each call of a load hook: the first byte it was given, or "none" for empty
    // data. It is static so that the hooks' lambdas can use it without capturing anything.
    static std::vector<std::string> calls;
    // Makes a hook with one byte of state. Its validator turns away missing data, any length but
    // 1, and the byte 0xEE, which the test uses as its mark for an incompatible state.
    const auto counter_hook = [](const char* id, bool presentation) {
        return test::FakeModHook{
            .id = id,
            .presentation = presentation,
            .save = [](uint8_t* buffer, uint32_t) -> uint32_t { return (buffer[0] = value), 1; },
            .validate = [](const uint8_t* data,
                           uint32_t length) { return int(data && length == 1 && data[0] != 0xEE); },
            .load =
                [](const uint8_t* data, uint32_t length) {
                    calls.push_back(length ? std::to_string(data[0]) : "none");
                    return int(length == 1);
                },
        };
    };
    // The presentation flag decides which of the two tags a mod's section gets, so these two hooks
    // give one section of each kind.
    test::fake_mod_hooks = {counter_hook("a.mod", false), counter_hook("b.view", true)};
    value = 7;
    StateBlock saved = StateBlock::parse(test::save_block());
    ASSERT_TRUE(saved.has(kTagMod) && saved.has(kTagModPresentation));
    // 64 bytes for the mod's id, filled with zeros, then the one byte of state. The state is
    // therefore at index 64, which the changes below rely on.
    EXPECT_EQ(saved.section(kTagMod).data.size(), 65u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(saved.section(kTagMod).data.data())), "a.mod");
    // expect_refused() loads block_ after each attempt. With these hooks registered, the block
    // from SetUp would be refused there for lack of mod sections, so this one takes its place.
    // before_ is taken again to go with it, while after_ stays as it was.
    block_ = saved.join();
    ASSERT_EQ(test::load_block(block_), "");
    before_ = test::fingerprint();
    // The load just above called both hooks, and its entries must not count below.
    calls.clear();

    // The last of two sections of a mod counts; the first of two machine sections does.
    StateBlock twice = saved;
    Bytes later = twice.section(kTagMod).data;
    later[64] = 9;
    twice.add(kTagMod, later);
    ASSERT_EQ(test::load_block(twice.join()), "");
    // a.mod got the 9 of its second section and b.view its own 7. Two entries also mean that each
    // hook was loaded once, so the section that lost was not loaded first and then overwritten.
    EXPECT_THAT(calls, testing::ElementsAre("9", "7"));

    StateBlock refused = saved;
    // The damage is in the second hook's section and the first one is good. Loading each mod
    // straight after checking it would already have changed a.mod by the time b.view was refused.
    refused.section(kTagModPresentation).data[64] = 0xEE;
    calls.clear();
    EXPECT_EQ(test::load_block(refused.join()), "mod state 'b.view' is incompatible; nothing loaded");
    // No load hook ran, so all the validators have to be asked before the first load.
    EXPECT_TRUE(calls.empty());
    expect_refused(refused.join(), "mod state 'b.view' is incompatible; nothing loaded", "validator");
    StateBlock missing = saved;
    // A mod that is registered but has no section in the block is as incompatible as one with
    // damaged data.
    missing.remove(kTagMod);
    expect_refused(missing.join(), "mod state 'a.mod' is incompatible; nothing loaded", "no section");

    // A hook that refuses what a valid block gives it is only reported.
    test::fake_mod_hooks[0].validate = nullptr;
    StateBlock empty = saved;
    // Cuts the section down to the 64 bytes of the id. With the validator taken away, the load
    // hook gets a length of 0 and returns 0 for it.
    empty.section(kTagMod).data.resize(64);
    // The load as a whole still succeeds. By the time the hooks are loaded it is too late to
    // refuse the block, so the hook's answer goes to stderr alone.
    const test::Captured output = test::captured([&] { EXPECT_EQ(test::load_block(empty.join()), ""); });
    EXPECT_EQ(output.err, "[cyc state] mod 'a.mod' did not take its state\n");

    // Claims one byte more than the buffer holds, whatever its size. The saver has to compare the
    // answer with the capacity before it uses it as a length.
    test::fake_mod_hooks[0].save = [](uint8_t*, uint32_t capacity) { return capacity + 1; };
    uint8_t* block = nullptr;
    size_t length = 0;
    char error[128] = "";
    EXPECT_FALSE(cyc_state_save(&block, &length, error, sizeof error));
    EXPECT_STREQ(error, "mod state 'a.mod' does not fit; nothing saved");
    // The list is shared by the whole process, so hooks left in it would join the saves of later
    // tests.
    test::fake_mod_hooks.clear();
}

TEST_F(SaveState, MessagesAreCutToTheBuffer) {
    char error[8];
    // Filled with a letter and not with zeros, so that a missing terminator shows up in the
    // comparison.
    std::memset(error, 'x', sizeof error);
    // Five bytes are less than a header, so the full message is "not a save state". The eight
    // bytes of the buffer take its first seven characters and the terminator.
    EXPECT_FALSE(cyc_state_load(block_.data(), 5, error, sizeof error));
    EXPECT_STREQ(error, "not a s");
    // A null buffer with a size, and below it a buffer with no size: in both cases there is
    // nowhere to write a message, and the load must still report the failure.
    EXPECT_FALSE(cyc_state_load(block_.data(), 5, nullptr, 64));
    EXPECT_FALSE(cyc_state_load(block_.data(), 5, error, 0));
}

// Files: regular ones only, and a failed save leaves the previous file.
TEST_F(SaveState, FilesAreReadWholeAndReplacedWhole) {
    const test::TempDir folder;
    char error[128] = "";
    const std::string saved = (folder / "s.cycstate").string();
    ASSERT_TRUE(cyc_state_save_file(saved.c_str(), error, sizeof error)) << error;
    // Saved from the same state as block_, so the file has the block's length and nothing around
    // it.
    EXPECT_EQ(test::read_bytes(saved).size(), block_.size());
    ASSERT_TRUE(cyc_state_load_file(saved.c_str(), error, sizeof error)) << error;

    test::write_bytes(folder / "empty", {});
    // Opening a FIFO for reading waits until a writer comes. A loader that opened it first and
    // asked questions later would hang here.
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
    // Links are judged by what they lead to, so these two must give the same messages as the FIFO
    // and the folder themselves.
    fs::create_symlink(folder / "fifo", folder / "link to fifo");
    fs::create_symlink(folder.path(), folder / "link to folder");
    // Device nodes cannot be made in every environment. Where they are not allowed, the row for
    // the device is left out and the others still run.
    const bool devices = test::device_nodes_allowed();
    if (devices) test::plant_device(folder / "zero", test::Device::kZero);
    // The empty name joined to the folder's path gives the folder itself.
    const struct {
        const char* name;
        const char* message;
    } unreadable[] = {
        {.name = "missing", .message = "no save state there"},
        {.name = "empty", .message = "cannot read the save state file: it is empty"},
        {.name = "fifo", .message = "cannot read the save state file: it is a FIFO, not a regular file"},
        {.name = "link to fifo",
         .message = "cannot read the save state file: it is a FIFO, not a regular file"},
        {.name = "", .message = "cannot read the save state file: it is a folder, not a regular file"},
        {.name = "link to folder",
         .message = "cannot read the save state file: it is a folder, not a regular file"},
        {.name = "zero", .message = "cannot read the save state file: it is a device, not a regular file"},
    };
    for (const auto& file : unreadable) {
        // Comparing with a string_view compares the text. Two plain char pointers would be
        // compared by address.
        if (!devices && file.name == std::string_view("zero")) continue;
        EXPECT_FALSE(cyc_state_load_file((folder / file.name).c_str(), error, sizeof error)) << file.name;
        EXPECT_STREQ(error, file.message) << file.name;
    }
    // Covers all the refusals above at once: none of them may have touched the machine.
    EXPECT_EQ(test::fingerprint(), before_);

    // The loader learns the kind without opening the file: a writer waiting at the FIFO's other end for a
    // reader goes on waiting.
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    // The child blocks in open() until somebody opens the FIFO for reading. _exit() ends it
    // without running the parent's exit handlers or flushing output buffers that were copied by
    // the fork.
    if (writer == 0) _exit(open((folder / "fifo").c_str(), O_WRONLY) >= 0 ? 0 : 1);
    // Asleep is in its open: it does nothing else.
    const auto asleep = [&] {
        // The stat line reads "pid (name) state ...". The name may itself contain spaces and
        // brackets, so the state is looked for after the last closing bracket.
        const std::string status = test::read_text("/proc/" + std::to_string(writer) + "/stat");
        const size_t name_end = status.rfind(')');
        // S is the state of a process that sleeps and can be interrupted. npos is tested first,
        // since compare() throws for a position past the end.
        return name_end != std::string::npos && status.compare(name_end, 3, ") S") == 0;
    };
    // Waits up to 1000 times 10 ms, ten seconds in all. If the load were tried before the child
    // had reached its open, the test would pass without having shown anything.
    for (int wait = 0; wait < 1000 && !asleep(); ++wait)
        usleep(10'000);
    EXPECT_TRUE(asleep()) << "the writer never waited";
    EXPECT_FALSE(cyc_state_load_file((folder / "fifo").c_str(), error, sizeof error));
    int status = 0;
    pid_t ended = 0;
    // Gives the child half a second to end, 50 times 10 ms. With WNOHANG, waitpid() returns 0 as
    // long as it is still running, and that is the result wanted here: an opened FIFO would have
    // woken it.
    for (int wait = 0; wait < 50 && ended == 0; ++wait) {
        ended = waitpid(writer, &status, WNOHANG);
        if (ended == 0) usleep(10'000);
    }
    EXPECT_EQ(ended, 0) << "the FIFO was opened";
    // Nobody is going to open the other end, so the child has to be killed. The waitpid() after it
    // collects the child and leaves no zombie behind.
    kill(writer, SIGKILL);
    waitpid(writer, &status, 0);

    // Makes the save fail while the state is being gathered, with a good file already at the path.
    test::fake_mod_hooks = {{.id = "big", .save = [](uint8_t*, uint32_t capacity) { return capacity + 1; }}};
    const Bytes previous = test::read_bytes(saved);
    // One frame on, a new save would differ from the file. Without this step an overwritten file
    // could look the same as one left alone.
    test::run_frames(1);
    EXPECT_FALSE(cyc_state_save_file(saved.c_str(), error, sizeof error));
    EXPECT_EQ(test::read_bytes(saved), previous);
    test::fake_mod_hooks.clear();
    // "empty" is a regular file, so the path asks for a file inside something that is not a
    // folder.
    EXPECT_FALSE(cyc_state_save_file((folder / "empty" / "s").c_str(), error, sizeof error));
    EXPECT_STREQ(
        error,
        "cannot write the save state file: its folder's name is taken by something other than a folder");
    fs::create_directory(folder / "taken");
    EXPECT_FALSE(cyc_state_save_file((folder / "taken").c_str(), error, sizeof error));
    EXPECT_STREQ(error, "cannot write the save state file: it is a folder, not a regular file");
}

// The same blocks of other boards and set-ups: what each must hold and that it continues exactly.
class BoardState : public testing::TestWithParam<Machine> {};

// Saves, runs 60 frames, loads and runs the same 60 again, and both runs must agree. The block is
// then damaged in ways that suit the board, its region and its gun.
TEST_P(BoardState, RoundTripsAndRefusesItsOwnDamage) {
    const Machine& machine = GetParam();
    start(machine);
    const Bytes block = test::save_block();
    test::run_frames(kFramesAfter);
    const test::MachineFingerprint after = test::fingerprint();
    ASSERT_EQ(test::load_block(block), "");
    test::run_frames(kFramesAfter);
    // Taken at the end of the second run and not right after the load. The refused blocks below
    // are tried at this point, so they would have to pull the machine back to be noticed, and they
    // must not.
    const test::MachineFingerprint before = test::fingerprint();
    EXPECT_EQ(before, after);

    StateBlock parsed = StateBlock::parse(block);
    const uint32_t version = load_le<uint32_t>(&parsed.header[kStateVersionAt]);
    // PAL comes before the gun: "picture" has both and saves version 4, with a REGN and a ZAPP
    // section.
    EXPECT_EQ(version, machine.region == kRegionPal ? 4u : machine.zapper_port ? 3u : 2u);
    EXPECT_EQ(parsed.has(kTagRegion), machine.region == kRegionPal);
    EXPECT_EQ(parsed.has(kTagZapper), machine.zapper_port != 0);
    // A size of 0 means that the board has no CHR RAM, and then the block must not hold a CHRR
    // section.
    size_t chr_ram = 0;
    cyc_chr_ram(&chr_ram);
    EXPECT_EQ(parsed.has(kTagChrRam), chr_ram != 0);

    // A vector, unlike the table of MutatedState, because the rows depend on the machine under
    // test.
    std::vector<Mutant> mutants = {
        // NTSC's 12 ticks are inside the field's row, which PAL's 16 fills: only the region refuses them.
        {.name = "tick of the region",
         .change = poke<uint8_t>(kTagMachine, 0, hw_region_clock().ticks_per_cycle),
         .message = machine.region == kRegionPal ? "save state field hw.tick holds 16, outside 0..15"
                                                 : kSectionsDiffer},
    };
    if (chr_ram) {
        mutants.push_back({.name = "short CHRR",
                           .change = [](StateBlock& b) { b.section(kTagChrRam).data.pop_back(); },
                           .message = kSectionsDiffer});
        mutants.push_back({.name = "no CHRR",
                           .change = [](StateBlock& b) { b.remove(kTagChrRam); },
                           .message = kSectionsDiffer});
    }
    if (machine.zapper_port) {
        const size_t aim_x = offsetof(HwZapper, aim_x), aim_y = offsetof(HwZapper, aim_y);
        // The first entry spells out std::tuple so that the list has a type, and the braces after
        // it are converted to that type. The last row sets x alone to -1: start() aimed the gun at
        // 100, 100, so y stays on the screen and the pair makes no sense.
        for (const auto& [name, offset, value, message] :
             {std::tuple{"aim 256", aim_x, int16_t(256),
                         "save state field hw_zapper.aim_x holds 256, outside -1..255"},
              {"aim y 240", aim_y, int16_t(240),
               "save state field hw_zapper.aim_y holds 240, outside -1..239"},
              {"half off screen", aim_x, int16_t(-1), kBadZapper}})
            mutants.push_back(
                {.name = name, .change = poke<int16_t>(kTagZapper, offset, value), .message = message});
        mutants.push_back({.name = "port 3",
                           .change = poke<uint8_t>(kTagZapper, offsetof(HwZapper, port), 3),
                           .message = "save state field hw_zapper.port holds 3, outside 0..2"});
        // The value 2^40 is in range for the 64-bit field itself. The refusal therefore has the
        // general Zapper message and not one that names a field with its limits.
        mutants.push_back(
            {.name = "light for too long",
             .change = poke<uint64_t>(kTagZapper, offsetof(HwZapper, light_until), uint64_t(1) << 40),
             .message = kBadZapper});
    }
    if (machine.region == kRegionPal) {
        // The phase is the second byte of REGN, after the region.
        mutants.push_back({.name = "phase 5",
                           .change = poke<uint8_t>(kTagRegion, 1, 5),
                           .message = "save state field hw_region_timing.phase holds 5, outside 0..4"});
        mutants.push_back({.name = "NTSC block",
                           .change =
                               [](StateBlock& b) {
                                   // Removes REGN and lowers the version to match, to 3 for
                                   // "picture" with its gun and to 2 for "lantern". The result is
                                   // consistent in itself as an NTSC block, so the region is the
                                   // one thing left to refuse.
                                   b.remove(kTagRegion);
                                   b.set_version(b.has(kTagZapper) ? 3 : 2);
                               },
                           .message = kBadRegion});
    }
    // Asks the board that is running, since not every program in the list uses this mapper.
    if (hw_cart.mapper == 1) {
        // MMC1's serial port takes five bits and empties itself on the fifth write. A count at
        // rest is thus 0 to 4, and 5 cannot come from a real run.
        mutants.push_back({.name = "MMC1 serial port full",
                           .change = poke<uint8_t>(CART(shift_count), 5),
                           .message = kSectionsDiffer});
        // A bank offset equal to the RAM's size is the first one past its end, the closest wrong
        // value there is. The next row does the same for a PRG slot that is mapped to work RAM.
        mutants.push_back({.name = "work RAM bank past the RAM",
                           .change = poke<uint32_t>(CART(wram_bank), hw_cart.wram_size),
                           .message = kSectionsDiffer});
        mutants.push_back({.name = "PRG slot past the work RAM",
                           .change = poke<uint32_t>(CART(prg_off[0]), kPrgSlotWorkRam | hw_cart.wram_size),
                           .message = kSectionsDiffer});
    }
    for (const Mutant& mutant : mutants) {
        // A copy for each row, so parsed stays the good block.
        StateBlock changed = parsed;
        mutant.change(changed);
        EXPECT_EQ(test::load_block(changed.join()), mutant.message) << machine.program << ": " << mutant.name;
        // No reload is needed between rows. Each of them must be refused, and a refusal leaves the
        // machine at before.
        EXPECT_EQ(test::fingerprint(), before) << mutant.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boards, BoardState,
    testing::Values(Machine{.program = "battery_counter"}, Machine{.program = "board_mmc3"},
                    Machine{.program = "ppu_stress"}, Machine{.program = "lantern", .region = kRegionPal},
                    Machine{.program = "lantern", .zapper_port = 2},
                    Machine{.program = "picture", .region = kRegionPal, .zapper_port = 1}),
    [](const testing::TestParamInfo<Machine>& param) {
        // "lantern" is in the list twice, and test names have to differ. The suffixes give
        // lantern_pal, lantern_gun and picture_pal_gun.
        return std::string(param.param.program) + (param.param.region ? "_pal" : "") +
               (param.param.zapper_port ? "_gun" : "");
    });

// Every board with a sound chip of its own, saved while it plays: the load continues exactly, envelopes and
// phases too. Board 26 is board 24 with two address lines swapped, so the same program serves it.
TEST(SaveStateSound, ExpansionChipsContinueExactly) {
    struct Board {
        const char* program;
        uint8_t mapper;
    };
    constexpr Board kBoards[] = {
        {.program = "tones_mmc5", .mapper = 5},  {.program = "tones_n163", .mapper = 19},
        {.program = "tones_vrc6", .mapper = 24}, {.program = "tones_vrc6", .mapper = 26},
        {.program = "tones_5b", .mapper = 69},   {.program = "tones_vrc7", .mapper = 85},
    };
    constexpr int kFramesSaved = 100, kFramesRun = 100;
    // This test has no fixture and does not use start(), so it installs the host and clears the
    // hooks itself.
    cyc_state_set_host(&HOST_STATE);
    test::fake_mod_hooks.clear();
    for (const Board& board : kBoards) {
        SCOPED_TRACE(testing::Message() << "board " << int(board.mapper));
        Bytes image = test::read_bytes(test::program_path(board.program));
        // In an iNES header the mapper's low four bits are the upper half of byte 6 and its high
        // four bits the upper half of byte 7. Board 26 is 0x1A, so byte 6 gets 0xA0 and byte 7
        // gets 0x10. The lower halves hold other flags and are kept.
        image[6] = uint8_t((image[6] & 0x0F) | (board.mapper & 0x0F) << 4);
        image[7] = uint8_t((image[7] & 0x0F) | (board.mapper & 0xF0));
        test::boot(image);
        // Makes sure that the patched number reached the machine. Otherwise board 26 could pass by
        // running as board 24.
        ASSERT_EQ(hw_cart.mapper, board.mapper);
        test::run_frames(kFramesSaved);
        const Bytes block = test::save_block();
        test::run_frames(kFramesRun);
        // The result of playing straight through to frame 200. The run that goes on from the
        // loaded block must match it.
        const test::MachineFingerprint straight = test::fingerprint();

        ASSERT_EQ(test::load_block(block), "");
        test::run_frames(kFramesRun);
        EXPECT_EQ(test::fingerprint(), straight);

        // A block from before the synthesizer was saved whole loads as before, its core made again from the
        // registers; one whose core does not fit is refused.
        StateBlock parsed = StateBlock::parse(block);
        // Board 85 is the one in the list whose synthesizer core is saved as a section of its own.
        EXPECT_EQ(parsed.has(kTagSoundCore), board.mapper == 85);
        if (!parsed.has(kTagSoundCore)) {
            // The added core has the right size, so it is not its length that gets it refused but
            // the board, which has no place for it.
            parsed.add(kTagSoundCore, Bytes(sizeof(OPLL)));
            EXPECT_EQ(test::load_block(parsed.join()), kSectionsDiffer) << "a core for a board without one";
            continue;
        }
        // A copy, because parsed is still needed whole for the two checks after it.
        StateBlock short_core = parsed;
        short_core.section(kTagSoundCore).data.pop_back();
        EXPECT_EQ(test::load_block(short_core.join()), kSectionsDiffer);
        // A damaged tag is no older block: the core would stay that of the machine running now.
        StateBlock damaged_tag = parsed;
        damaged_tag.section(kTagSoundCore).tag = state_tag("SNDD");
        EXPECT_EQ(test::load_block(damaged_tag.join()),
                  "save state holds a section unknown to this build: 'SNDD'");
        parsed.remove(kTagSoundCore);
        ASSERT_EQ(test::load_block(parsed.join()), "");
        test::run_frames(kFramesRun);
        const test::MachineFingerprint rebuilt = test::fingerprint();
        // Compares memory and cycles alone and not the whole fingerprint. A core made again from
        // the registers need not have the envelopes and phases of the one that played on, but the
        // program must run the same.
        EXPECT_EQ(rebuilt.mem, straight.mem);
        EXPECT_EQ(rebuilt.cycles, straight.cycles);
    }
    cyc_state_set_host(nullptr);
}

// A state saved on the other region cannot load, in either direction.
TEST(SaveStateRegion, OtherRegionIsRefused) {
    // PAL into NTSC offers a version 4 block with a REGN section. NTSC into PAL offers a version 2
    // block without one. Both must end in the same message.
    for (const CycRegion saved : {kRegionPal, kRegionNtsc}) {
        start({.program = "lantern", .region = saved});
        const Bytes block = test::save_block();
        // Boots the same program on the other region, so the program hashes agree and cannot be
        // the reason for the refusal.
        start({.program = "lantern", .region = saved == kRegionPal ? kRegionNtsc : kRegionPal});
        EXPECT_EQ(test::load_block(block), kBadRegion);
    }
    cyc_state_set_host(nullptr);
}

} // namespace
