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

// A "manifest.toml" of the generic mod runtime's dialect.
bool fuzz_zmod_manifest(ByteSpan input);

// A "state.toml" of the generic mod runtime, read against a catalog of one package. Always true.
bool fuzz_zmod_state(ByteSpan input);

// A "state.toml". Always true: the reader takes anything.
bool fuzz_state_file(ByteSpan input);

// A ".nesmod" archive, installed into a mods root that holds a package. This target and the next leave out
// archives with a member over 16 MiB.
bool fuzz_mod_install(ByteSpan input);

// An HD pack download, imported for a package's resource into a mods root.
bool fuzz_mesen_import(ByteSpan input);

// A host's mod-set text, checked and adopted against a fixture catalog.
bool fuzz_mod_set(ByteSpan input);

// A cheat command, parsed with a 96-byte and a 1-byte message buffer.
bool fuzz_cheat(ByteSpan input);

// A save state of a small MMC1 cartridge, changed by the input: a 32-bit offset, a byte whose value modulo 3
// says how (0 XOR the rest of the input onto the block there, 1 cut the block there and append the rest,
// 2 overwrite the block there with the rest). True when the changed block loaded.
bool fuzz_save_state(ByteSpan input);

// A replay file name, a line break, then the contents of a replay file for the start-from scan's reader; the
// name is checked against the grammar written as a regular expression. True when both are accepted.
bool fuzz_replay(ByteSpan input);
