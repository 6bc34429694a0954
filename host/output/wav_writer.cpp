// The canonical 44-byte WAV header and the samples after it.
#include "host/output/wav_writer.h"

#include "host/output/byte_writer.h"

namespace {

constexpr uint32_t kHeaderAfterRiffSize = 36;
constexpr uint32_t kFormatChunkSize = 16;
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kChannels = 1;
constexpr uint16_t kBytesPerSample = 2;
constexpr uint16_t kBitsPerSample = 8 * kBytesPerSample;

} // namespace

bool wav_header(FILE* file, uint32_t rate, uint64_t samples) {
    if (samples > (UINT32_MAX - kHeaderAfterRiffSize) / kBytesPerSample) return false;
    const uint32_t data_size = samples * kBytesPerSample;

    ByteWriter header;
    header.text("RIFF").le(kHeaderAfterRiffSize + data_size).text("WAVE");
    header.text("fmt ").le(kFormatChunkSize).le(kFormatPcm).le(kChannels);
    header.le(rate).le(rate * kBytesPerSample).le(kBytesPerSample).le(kBitsPerSample);
    header.text("data").le(data_size);
    return std::fseek(file, 0, SEEK_SET) == 0 && header.write_to(file) && std::fseek(file, 0, SEEK_END) == 0;
}

void wav_append(FILE* file, std::span<const int16_t> samples) {
    ByteWriter block;
    for (const int16_t sample : samples)
        block.le<uint16_t>(sample);
    block.write_to(file);
}
