/*
 * Lays out the settings as one 64-byte record that matches its file byte for byte, and declares
 * the single shared instance. The fillers are real fields, and the asserts below the struct pin
 * the size and each offset, so a changed field stops the build instead of shifting what the file
 * means.
 */
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>

namespace kv {

// The display and detail settings; "settings.dat" holds these 64 bytes exactly.
struct TSettings {
    // No field has an initialiser: create a record as TSettings{}, because a plain local one holds
    // random bytes.
    int32_t Reserved0;
    int32_t DisplayWidth;
    int32_t DisplayHeight;
    int32_t BitsPerPixel;
    // Flags are bytes, not bool, so whatever value a file holds can be read.
    uint8_t FullScreen;
    uint8_t Hardware3D;
    uint8_t Hardware2D;
    uint8_t NVidiaMode;
    uint8_t SlowFont;
    // Fills bytes 21 to 23 after the five flags at 16 to 20, so the next group starts at 24.
    uint8_t Reserved21[3];
    uint8_t AlphaBlending;
    uint8_t DrawShadows;
    uint8_t DrawOwnShadow;
    uint8_t DrawParticles;
    int32_t ParticleLevel;
    uint8_t DrawParticleShadows;
    // Keeps TextureLevel at 36, a multiple of four as an int32_t needs.
    uint8_t Reserved33[3];
    int32_t TextureLevel;
    int32_t TerrainLevel;
    uint8_t DrawRadar;
    uint8_t DrawSpace;
    uint8_t HeadNorth;
    uint8_t HighDetailMap;
    int32_t ShadowDistance;
    uint8_t ShowEnemyDown;
    uint8_t Reserved53[3];
    int32_t ShieldLevel;
    uint8_t ShowInfo;
    uint8_t Reserved61[3];
};
// The int32_t fields are little-endian in the record, so they need no byte swapping.
static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(TSettings) == 64);
static_assert(offsetof(TSettings, Reserved0) == 0);
static_assert(offsetof(TSettings, DisplayWidth) == 4);
static_assert(offsetof(TSettings, DisplayHeight) == 8);
static_assert(offsetof(TSettings, BitsPerPixel) == 12);
static_assert(offsetof(TSettings, FullScreen) == 16);
static_assert(offsetof(TSettings, Hardware3D) == 17);
static_assert(offsetof(TSettings, Hardware2D) == 18);
static_assert(offsetof(TSettings, NVidiaMode) == 19);
static_assert(offsetof(TSettings, SlowFont) == 20);
static_assert(offsetof(TSettings, Reserved21) == 21);
static_assert(offsetof(TSettings, AlphaBlending) == 24);
static_assert(offsetof(TSettings, DrawShadows) == 25);
static_assert(offsetof(TSettings, DrawOwnShadow) == 26);
static_assert(offsetof(TSettings, DrawParticles) == 27);
static_assert(offsetof(TSettings, ParticleLevel) == 28);
static_assert(offsetof(TSettings, DrawParticleShadows) == 32);
static_assert(offsetof(TSettings, Reserved33) == 33);
static_assert(offsetof(TSettings, TextureLevel) == 36);
static_assert(offsetof(TSettings, TerrainLevel) == 40);
static_assert(offsetof(TSettings, DrawRadar) == 44);
static_assert(offsetof(TSettings, DrawSpace) == 45);
static_assert(offsetof(TSettings, HeadNorth) == 46);
static_assert(offsetof(TSettings, HighDetailMap) == 47);
static_assert(offsetof(TSettings, ShadowDistance) == 48);
static_assert(offsetof(TSettings, ShowEnemyDown) == 52);
static_assert(offsetof(TSettings, Reserved53) == 53);
static_assert(offsetof(TSettings, ShieldLevel) == 56);
static_assert(offsetof(TSettings, ShowInfo) == 60);
static_assert(offsetof(TSettings, Reserved61) == 61);

// Zero at start; FormCreate loads the file or sets the defaults (files/settings.h).
extern TSettings Settings;
// Every byte zero, as at start.
void ResetSettings();

} // namespace kv
