// Reads AccuracyCoin's menu tables. Any image may be given, so nothing here trusts them to be well formed.
#include "host/run/cyc_accuracycoin/program.h"

#include <utility>

namespace acccoin {
namespace {

constexpr uint16_t kPrgStart = 0x8000;
constexpr size_t kPrgWindowSize = 0x8000;
constexpr uint16_t kPageTable = 0x8100;
constexpr uint8_t kEndMark = 0xFF; // of a name and of a page
constexpr size_t kMaxNameLength = 95;

class PrgReader {
public:
    PrgReader(std::span<const uint8_t> prg, uint16_t address) : prg_(prg), start_(address - kPrgStart) {}

    // Offsets wrap, so a table without an end mark would go on for ever; here it ends after one round.
    bool at_end_mark() const { return consumed_ >= kPrgWindowSize || peek() == kEndMark; }

    uint8_t byte() {
        const uint8_t value = peek();
        ++consumed_;
        return value;
    }

    uint16_t word() {
        const uint8_t low = byte();
        return low | byte() << 8;
    }

    std::string name() {
        std::string text;
        while (!at_end_mark()) {
            const uint8_t character = byte();
            const bool printable = character >= ' ' && character <= '~';
            if (text.size() < kMaxNameLength) text += printable ? static_cast<char>(character) : '?';
        }
        byte();
        return text;
    }

private:
    uint8_t peek() const { return prg_[(start_ + consumed_) % prg_.size()]; }

    std::span<const uint8_t> prg_;
    uint16_t start_;
    size_t consumed_ = 0;
};

uint16_t page_address(std::span<const uint8_t> prg, int page) {
    return PrgReader(prg, kPageTable + page * sizeof(uint16_t)).word();
}

} // namespace

int page_count(std::span<const uint8_t> prg) {
    if (prg.empty()) return 0;
    // The first page follows the table directly.
    const uint16_t table_end = page_address(prg, 0);
    return table_end < kPageTable ? 0 : (table_end - kPageTable) / sizeof(uint16_t);
}

MenuPage read_page(std::span<const uint8_t> prg, int page) {
    PrgReader reader(prg, page_address(prg, page));
    MenuPage menu_page{.name = reader.name()};
    while (!reader.at_end_mark()) {
        menu_page.entries.push_back({.name = reader.name(), .result_address = reader.word()});
        reader.word(); // the address of the test's code
    }
    return menu_page;
}

uint16_t entry_result(std::span<const uint8_t> prg, int page, int row) {
    if (page < 0 || page >= page_count(prg) || row < 0) return 0;
    const std::vector<MenuEntry> entries = read_page(prg, page).entries;
    return std::cmp_less(row, entries.size()) ? entries[row].result_address : 0;
}

} // namespace acccoin
