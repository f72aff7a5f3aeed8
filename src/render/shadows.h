#pragma once
#include <memory>
#include <vector>

#include "core/checked.h"
#include "platform/device3d.h"

namespace kv {

// Ground shadows: cells under a ship near the player's craft get a private copy of their ground
// picture with the shadow sprite stamped on it, drawn in place of their texture for one frame.

// The pool: parallel lists of square 5-5-5 pictures and the textures made from them.
extern std::vector<std::unique_ptr<plat::Image555>> ShadowImages;
extern std::vector<plat::TextureHandle> ShadowTextures;

// Frees the ground-shadow pool and builds it again for the current ship list and texture level.
void CreateShadowTextures();
// Paints this frame's shadow pictures, uploads them and marks the cells that show them.
void UpdateShipShadows();
// Material and texture of the next terrain tile: the grey material with pool entry index.
void SelectShadowTexture(i32 index);
// The picture of the ground of a cell of CurrentPlanet by its type and contamination.
i32 GetCellGroundPicture(i32 cellX, i32 cellZ);

// Picture side and sub-cell steps per pixel at the current texture level.
i32 ShadowPictureSize();
// Sprite size in pixels of a ship at that altitude; above 128 casts no shadow.
i32 ShadowSpriteSize(f64 altitude);

// Frees the pool (end of run, tests).
void FreeShadowTextures();

} // namespace kv
