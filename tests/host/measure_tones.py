"""Measures the tones that programs/tones_CHIP.s plays, in a WAV file the program recorded.

Prints one line per tone, "EXPECTED MEASURED" in Hz: the frequency the chip's documented formula gives for
the registers the program writes, and the one found by timing the rising zero crossings of the sound.
Usage: measure_tones.py CHIP FILE.wav
"""
import struct
import sys
import wave

CPU_HZ = 236.25e6 / 11 / 12
OPLL_HZ = 3579545 / 72
FRAME_S = 262 * 341 * 4 / (236.25e6 / 11)  # an NTSC frame without the odd-frame skip
TONE_FRAMES = 30
FIRST_FRAME = 2  # the program starts its first tone after two vertical blanks


def n163(frequency, channels, length=16):
    return CPU_HZ * frequency / (15 * 65536 * channels * length)


TONES = {
    "vrc6": [CPU_HZ / (16 * (0x0FF + 1)), CPU_HZ / (16 * (0x1C0 + 1)),
             CPU_HZ / (14 * (0x0FF + 1)), CPU_HZ / (14 * (0x1FF + 1))],
    "5b": [CPU_HZ / (32 * 0x100), CPU_HZ / (32 * 0x080), CPU_HZ / (32 * 0x2A0)],
    "n163": [n163(0x1000, 1), n163(0x4000, 4), n163(0x2800, 4)],
    "vrc7": [0x120 * OPLL_HZ / 2 ** (19 - block) for block in (2, 3, 4)],
    "mmc5": [CPU_HZ / (16 * (0x0FF + 1)), CPU_HZ / (16 * (0x2A0 + 1))],
}


def read_samples(path):
    with wave.open(path) as file:
        assert file.getnchannels() == 1 and file.getsampwidth() == 2
        rate = file.getframerate()
        data = file.readframes(file.getnframes())
    return rate, struct.unpack(f"<{len(data) // 2}h", data)


def smoothed(samples, width=8):
    """A moving average: it keeps the tones and drops what the chips alias above them (the Namco 163's
    turns between channels, for one)."""
    return [sum(samples[i : i + width]) / width for i in range(len(samples) - width)]


def frequency(samples, rate):
    """From the first to the last rising crossing of the mean, with a dead band against ripple."""
    samples = smoothed(smoothed(samples))
    mean = sum(samples) / len(samples)
    centred = [s - mean for s in samples]
    band = 0.25 * (sum(c * c for c in centred) / len(centred)) ** 0.5
    crossings, armed = [], False
    for i in range(1, len(centred)):
        if centred[i] < -band:
            armed = True
        if armed and centred[i - 1] < 0 <= centred[i]:
            crossings.append(i - 1 + -centred[i - 1] / (centred[i] - centred[i - 1]))
            armed = False
    if len(crossings) < 3:
        return 0.0
    return (len(crossings) - 1) * rate / (crossings[-1] - crossings[0])


def main():
    chip, path = sys.argv[1:]
    rate, samples = read_samples(path)
    for index, expected in enumerate(TONES[chip]):
        start = (FIRST_FRAME + index * TONE_FRAMES + 8) * FRAME_S
        end = (FIRST_FRAME + (index + 1) * TONE_FRAMES - 4) * FRAME_S
        part = samples[int(start * rate) : int(end * rate)]
        print(f"{expected:.3f} {frequency(part, rate):.3f}")


main()
