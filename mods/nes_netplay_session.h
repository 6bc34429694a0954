// Game settings both sides of an online match must share, published by their owners as named keys, and
// the "nes-session/1" text that describes them, travels to the other side and is applied there.
#pragma once

#include <cstdint>

// The value buffer a describe or offer callback fills: 96 bytes, zeroed before each call.
using NesSessionDescribe = void (*)(char* value, uint32_t size);
using NesSessionApply = int (*)(const char* value); // 0: refused
using NesSessionRestore = void (*)();
using NesSessionFinalize = void (*)();

struct NesSessionKey {
    char name[32];
    NesSessionDescribe offer; // optional; `describe` serves without it
    NesSessionDescribe describe;
    NesSessionApply apply;
    NesSessionRestore restore; // optional
    uint32_t applied;          // set by the last nes_netplay_session_apply
};

int nes_netplay_session_register(const char* name, NesSessionDescribe describe, NesSessionApply apply,
                                 NesSessionRestore restore);
int nes_netplay_session_set_offer(const char* name, NesSessionDescribe offer);
int nes_netplay_session_has(const char* name);
// The length of the whole text; at or above `size` the text was cut.
uint32_t nes_netplay_session_describe(char* buffer, uint32_t size);
uint32_t nes_netplay_session_describe_offer(char* buffer, uint32_t size);
// 1 when every line applied and every key settled; 0 with a message.
int nes_netplay_session_apply(const char* text, char* message, uint32_t size);
void nes_netplay_session_restore();
void nes_netplay_session_set_finalize(NesSessionFinalize finalize);
// Line feeds become ";" and back, so that the text travels as one line.
void nes_netplay_session_to_wire(const char* text, char* buffer, uint32_t size);
void nes_netplay_session_from_wire(const char* wire, char* buffer, uint32_t size);

// Forgets every key and the finalize callback. For tests.
void nes_netplay_session_reset_for_test();
