#include "files/settings.h"

namespace kv {

TSettings Settings{};

void SetDefaultSettings(TSettings& s) {
    s.Reserved0 = 0;
    s.DisplayWidth = 1024;
    s.DisplayHeight = 768;
    s.BitsPerPixel = 32;
    s.FullScreen = 1;
    s.Hardware3D = 1;
    s.Hardware2D = 1;
    s.NVidiaMode = 0;
    s.SlowFont = 1;
    s.AlphaBlending = 1;
    s.DrawShadows = 1;
    s.DrawOwnShadow = 0;
    s.DrawParticles = 1;
    s.ParticleLevel = 2;
    s.DrawParticleShadows = 1;
    s.TextureLevel = 1;
    s.TerrainLevel = 2;
    s.DrawRadar = 0;
    s.DrawSpace = 1;
    s.HighDetailMap = 0;
    s.ShadowDistance = 0;
    s.ShowEnemyDown = 1;
    s.ShieldLevel = 1;
    s.ShowInfo = 1;
}

} // namespace kv
