// One fuzz target for each decoder of untrusted input. A target takes any bytes, aborts when the decoder
// breaks a promise, and answers whether the decoder accepted them.
#pragma once

#include "util/byte_reader.h"

// An archive.
bool fuzz_zip(ByteSpan input);

// The size to inflate to (16 bits, little-endian), then a raw deflate stream.
bool fuzz_inflate(ByteSpan input);

// The size of the source (16 bits, little-endian), the source, then a patch.
bool fuzz_ips(ByteSpan input);
bool fuzz_bps(ByteSpan input);

// A "manifest.toml".
bool fuzz_manifest(ByteSpan input);

// A "state.toml". Always true: the reader takes anything.
bool fuzz_state_file(ByteSpan input);

// A ".nesmod" archive, installed into a mods root that holds a package.
bool fuzz_mod_install(ByteSpan input);

// A cheat command, parsed with a 96-byte and a 1-byte message buffer.
bool fuzz_cheat(ByteSpan input);
