// The cards of the Datach reader: EAN-13, EAN-8 and UPC-A codes, turned into the levels its sensor sees.
#include <cstring>

#include "hardware/cyc_cartridge.h"
#include "hardware/hw_machine.h"
#include "hardware/hw_mapper.h"

namespace {

constexpr uint32_t kMaxModuleCycles = 1000000;
constexpr uint32_t kQuietModules = 32;
constexpr uint8_t kSpace = 1, kBar = 0;

// Seven modules per digit, the first one leftmost, 1 for a bar.
constexpr uint8_t kLeftOdd[10] = {0x0D, 0x19, 0x13, 0x3D, 0x23, 0x31, 0x2F, 0x3B, 0x37, 0x0B};  // L
constexpr uint8_t kLeftEven[10] = {0x27, 0x33, 0x1B, 0x21, 0x1D, 0x39, 0x05, 0x11, 0x09, 0x17}; // G
// Which of the six left digits of an EAN-13 are in G code, from the first digit; bit 5 is the leftmost.
constexpr uint8_t kParity[10] = {0x00, 0x0B, 0x0D, 0x0E, 0x13, 0x19, 0x1C, 0x15, 0x16, 0x1A};

class Levels {
public:
    explicit Levels(HwBarcode& barcode) : barcode_(barcode) { barcode_.bit_count = 0; }

    void add(uint8_t level, unsigned count = 1) {
        for (unsigned i = 0; i < count; ++i)
            barcode_.bits[barcode_.bit_count++] = level;
    }
    void add_guard(unsigned modules) {
        for (unsigned i = 0; i < modules; ++i)
            add(i % 2 ? kSpace : kBar);
    }
    void add_digit(uint8_t code, bool right) {
        for (int module = 6; module >= 0; --module) {
            const bool bar = (code >> module & 1) != right;
            add(bar ? kBar : kSpace);
        }
    }

private:
    HwBarcode& barcode_;
};

// The weights are 3 and 1 from the right, the check digit taking 1.
bool check_digit_fits(const char* digits, size_t length) {
    unsigned sum = 0;
    for (size_t i = 0; i < length; ++i)
        sum += unsigned(digits[length - 1 - i] - '0') * (i % 2 ? 3 : 1);
    return sum % 10 == 0;
}

} // namespace

bool cyc_scan_barcode(const char* digits, uint32_t module_cycles) {
    if (hw_cart.mapper != kMapperDatach || !digits || module_cycles < 1 || module_cycles > kMaxModuleCycles)
        return false;
    const size_t length = std::strlen(digits);
    if (length != 8 && length != 12 && length != 13) return false;
    for (size_t i = 0; i < length; ++i)
        if (digits[i] < '0' || digits[i] > '9') return false;
    if (!check_digit_fits(digits, length)) return false;

    // A UPC-A code is an EAN-13 code that begins with 0.
    char code[14] = "0";
    std::memcpy(code + (length == 12), digits, length + 1);
    const bool ean8 = length == 8;
    const char* left = ean8 ? code : code + 1;
    const unsigned half = ean8 ? 4 : 6;
    const uint8_t parity = ean8 ? 0 : kParity[code[0] - '0'];

    HwBarcode& barcode = hw_cart.barcode;
    Levels levels(barcode);
    levels.add(kSpace, kQuietModules + 1);
    levels.add_guard(3);
    for (unsigned i = 0; i < half; ++i) {
        const unsigned digit = unsigned(left[i] - '0');
        levels.add_digit(parity >> (half - 1 - i) & 1 ? kLeftEven[digit] : kLeftOdd[digit], false);
    }
    levels.add(kSpace);
    levels.add_guard(3);
    levels.add(kSpace);
    for (unsigned i = 0; i < half; ++i)
        levels.add_digit(kLeftOdd[left[half + i] - '0'], true);
    levels.add_guard(3);
    levels.add(kSpace, kQuietModules);
    barcode.bit_cycles = module_cycles;
    barcode.start = hw.cycles;
    return true;
}
