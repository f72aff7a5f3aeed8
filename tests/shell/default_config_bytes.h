/*
 * Decodes hex text into the byte vectors that stand for both default files, once at program start.
 */
#pragma once
// The configuration files as the game writes them with its defaults.
#include <cstdint>
#include <cstdio>
#include <vector>

namespace kvtest {

inline std::vector<uint8_t> FromHex(const char* hex) {
    std::vector<uint8_t> out;
    for (const char* p = hex; *p;) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        unsigned v = 0;
        // Digits must come in pairs: the pointer moves on by two each time, so an odd count would
        // pass the terminator. "25000000" gives the bytes 37, 0, 0, 0.
        std::sscanf(p, "%2x", &v);
        out.push_back(static_cast<uint8_t>(v));
        p += 2;
    }
    return out;
}

inline const std::vector<uint8_t> DefaultSettingsFile =
    FromHex("00000000 00040000 00030000 20000000 01010100 01000000 01010001 02000000 "
            "01000000 01000000 02000000 00010000 00000000 01000000 01000000 01000000");
inline const std::vector<uint8_t> DefaultKeyboardFile =
    FromHex("25000000 27000000 26000000 28000000 1b000000 54000000 20000000 11000000 "
            "4d000000 52000000 10000000 70000000");

} // namespace kvtest
