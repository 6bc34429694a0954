// The Bandai boards from outside the program: an EEPROM kept in the save file, and cards read by the Datach.
#include "tests/host/program_fixture.h"

namespace {

class BandaiRun : public ProgramTest {
protected:
    // The first byte of CPU RAM in a --mem-out dump.
    int first_ram_byte(const std::string& name) const {
        for (const std::string& line : lines_of(name))
            if (line.starts_with("ram 0000: ")) return std::stoi(line.substr(10, 2), nullptr, 16);
        return -1;
    }
};

// The program checks the 256 bytes the last run left and writes each one higher.
TEST_F(BandaiRun, EepromGoesThroughTheSaveFile) {
    std::filesystem::copy_file(test::program_path("board_bandai"), folder / "bandai.nes");
    for (int run = 0; run < 2; ++run) {
        run_ok("bandai.nes --frames 60 --save-file bandai.sav");
        const test::Bytes save = test::read_bytes(folder / "bandai.sav");
        ASSERT_EQ(save.size(), 256u);
        for (size_t i = 0; i < save.size(); ++i)
            ASSERT_EQ(save[i], uint8_t(i + run)) << "run " << run << ", byte " << i;
    }
}

// The reader counts the falling edges of its sensor: every bar, and the dark after the card.
TEST_F(BandaiRun, DatachReadsTheCard) {
    std::filesystem::copy_file(test::program_path("datach_reader"), folder / "datach.nes");
    const struct {
        const char* digits;
        int edges;
    } kCards[] = {{"4901234567894", 30 + 1}, {"96385074", 22 + 1}, {"036000291452", 30 + 1}};
    for (const auto& card : kCards) {
        const test::ProcessResult result =
            run(std::string("datach.nes --headless --frames 40 --barcode ") + card.digits +
                " --barcode-frame 5 --barcode-module-cycles 200 --mem-frame 39 --mem-out memory.txt");
        EXPECT_EQ(result.exit_code, 0) << card.digits;
        // The board follows the PPU's addresses, so the picture comes from the dot-exact PPU.
        EXPECT_EQ(result.err, "[ppu native] mapper 157: reference picture for this cartridge "
                              "(ppu_address_prg_lines); counted on HR_ppu_native\n");
        EXPECT_EQ(first_ram_byte("memory.txt"), card.edges) << card.digits;
    }
    expect_error(
        "datach.nes --headless --frames 40 --barcode 4901234567895 --barcode-frame 5 "
        "--barcode-module-cycles 200",
        "barcode requires Datach, 8/12/13 digits with valid checksum, and a positive module duration");
}

} // namespace
