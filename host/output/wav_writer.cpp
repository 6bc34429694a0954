// The canonical 44-byte WAV header and the samples after it.
#include "host/output/wav_writer.h"

#include <algorithm>

#include "host/output/byte_writer.h"
#include "util/byte_order.h"

namespace {

// The RIFF size leaves out its own field and the tag before it: 44 - 8 = 36.
constexpr uint32_t kHeaderAfterRiffSize = 36;
constexpr uint32_t kFormatChunkSize = 16;
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kChannels = 1;
constexpr uint16_t kBytesPerSample = 2;
constexpr uint16_t kBitsPerSample = 8 * kBytesPerSample;

} // namespace

// Each number is written as wide as its type, so changing the type of a constant would shift the
// fields after it.
bool wav_header(FILE* file, uint32_t rate, uint64_t samples) {
    // Tested before multiplying, so that neither size below wraps; the limit is 2147483629
    // samples. For 1000 samples the data size is 2000 and the RIFF size 2036.
    if (samples > (UINT32_MAX - kHeaderAfterRiffSize) / kBytesPerSample) return false;
    const uint32_t data_size = samples * kBytesPerSample;

    ByteWriter header;
    header.text("RIFF").le(kHeaderAfterRiffSize + data_size).text("WAVE");
    header.text("fmt ").le(kFormatChunkSize).le(kFormatPcm).le(kChannels);
    header.le(rate).le(rate * kBytesPerSample).le(kBytesPerSample).le(kBitsPerSample);
    header.text("data").le(data_size);
    // Going back to the end lets the next wav_append continue after the samples already there.
    return std::fseek(file, 0, SEEK_SET) == 0 && header.write_to(file) && std::fseek(file, 0, SEEK_END) == 0;
}

// 1200 samples go out as 512, 512 and 176. The first short write ends the call and drops the rest.
void wav_append(FILE* file, std::span<const int16_t> samples) {
    // A fixed buffer, filled and written as often as the block needs.
    constexpr size_t kChunkSamples = 512;
    uint8_t bytes[kChunkSamples * kBytesPerSample];
    while (!samples.empty()) {
        const std::span<const int16_t> chunk = samples.first(std::min(samples.size(), kChunkSamples));
        for (size_t index = 0; index < chunk.size(); ++index)
            store_le(bytes + index * kBytesPerSample, static_cast<uint16_t>(chunk[index]));
        if (std::fwrite(bytes, kBytesPerSample, chunk.size(), file) != chunk.size()) return;
        samples = samples.subspan(chunk.size());
    }
}
