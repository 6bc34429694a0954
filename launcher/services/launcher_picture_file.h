// The one way the launcher decodes a picture file. A decoder believes the size a header gives, and a file of
// a few hundred kilobytes can claim one that costs gigabytes and seconds to decode: so the file is read only
// when it is a regular file, its size is taken from its JPEG, PNG or TGA header first, and a picture of more
// than 4096 x 4096 pixels is refused before any decode, with one line on standard error that names it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

inline constexpr int64_t kLauncherPictureMaxPixels = 16777216; // 4096 x 4096
inline constexpr unsigned char kLauncherPngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

// Width and height from the JPEG, PNG or TGA header at the start of the stream, which is rewound; false for
// anything else.
bool launcher_picture_probe(FILE* file, int* width, int* height);

// The picture at `path` as 8-bit RGBA, rows from the top, with its size; free it with
// launcher_picture_free. Null for a file that is missing, not a regular file or unreadable (said as
// launcher_input_open says it under `tag`; nothing when the tag is null), whose header is none of the
// three, that is larger than the limit ("[launcher] Could not use PATH: it is W x H pixels, more than
// 4096 x 4096"), wider or taller than `max_side` (0: any; "[launcher] Could not use PATH: it is W x H
// pixels, more than the MAX a texture may have on a side"), or that does not decode to the size its header
// gave. Given `why`, nothing is printed: a refusal leaves its reason there ("it is a FIFO, not a regular
// file", "it is W x H pixels, ..."), and a missing file leaves it empty.
unsigned char* launcher_picture_decode(const char* path, const char* tag, int max_side, int* width,
                                       int* height, std::string* why = nullptr);
void launcher_picture_free(unsigned char* pixels);

// How many pictures were handed to the decoder so far, so tests can see that a refused one never was.
uint64_t launcher_picture_decode_count();
