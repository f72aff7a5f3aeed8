/*
 * Paints ground shadows in two passes over the ships. The first copies the ground of each touched
 * cell into a pool entry and writes the entry's number into the cell; the second stamps the sprite
 * on the entry the cell names and uploads it. The passes are separate so that ships sharing a cell
 * stamp the same picture, whereas a later ground copy would wipe an earlier shadow. Both passes
 * must see the same ships and cells, so they share CastingSize and ForShadowCells.
 */
#include "render/shadows.h"

#include <algorithm>

#include "files/settings.h"
#include "gui/picture_collection.h"
#include "render/graphics3d.h"
#include "render/planet_scene.h"
#include "world/game_records.h"
#include "world/planet.h"
#include "world/ship_records.h"

namespace kv {

std::vector<std::unique_ptr<plat::Image555>> ShadowImages;
std::vector<plat::TextureHandle> ShadowTextures;

namespace {

constexpr i32 kSpritePicture = 53;
// Room for the largest neighbourhood ForShadowCells can walk, 3 by 3 cells.
constexpr i32 kEntriesPerShip = 9;

// A level outside 0..2 (a damaged settings file) draws as the nearest one.
i32 TextureLevel() {
    return std::clamp(Settings.TextureLevel, 0, 2);
}
i32 StepsPerPixel() {
    // Steps times picture side is 256 at each level (4 x 64, 2 x 128, 1 x 256), the number of
    // sub-cell steps across a cell. Change this table and the one in ShadowPictureSize together.
    const i32 k[3] = {4, 2, 1};
    return k[TextureLevel()];
}

i32 ShadowRange() {
    switch (Settings.ShadowDistance) {
    case 0:
        return 100;
    case 2:
        return 500;
    default:
        return 250;
    }
}

void AddShadowEntry() {
    const i32 side = ShadowPictureSize();
    auto image = std::make_unique<plat::Image555>(side, side);
    ShadowTextures.push_back(plat::Device().CreateTexture(*image));
    ShadowImages.push_back(std::move(image));
}

// A ship that casts a shadow in this frame, with its sprite size; size 0 when it casts none.
i32 CastingSize(i32 ship) {
    const TShip& s = Ships[static_cast<size_t>(ship)];
    if (s.Planet != CurrentPlanet || s.Destroyed != 0 || s.Downed != 0) return 0;
    // When this setting is on, the player's own ship is the only one that casts a shadow.
    if (Settings.DrawOwnShadow != 0 && ship != PlayerShip) return 0;
    const i32 size = ShadowSpriteSize(s.Altitude);
    // A ship far below the ground would get no sprite at all.
    if (size > 128 || size <= 0) return 0;
    // Written as a negated comparison, so a distance that is not a number casts no shadow.
    if (!(s.PlayerDistance <= ShadowRange())) return 0;
    return size;
}

// The cells a ship's sprite touches, row by row, each with its offset from the ship's own cell.
template <class F> void ForShadowCells(const TShip& s, i32 size, F&& f) {
    const TPlanet& planet = PlanetAt(CurrentPlanet);
    // The Z tests are mirrored against the X tests: SubCellZ counts down the picture while CellZ
    // counts up, so a small SubCellZ reaches into the cell at +1.
    const i32 dxLo = s.SubCellX < size ? -1 : 0, dxHi = s.SubCellX > 255 - size ? 1 : 0;
    const i32 dzLo = s.SubCellZ > 255 - size ? -1 : 0, dzHi = s.SubCellZ < size ? 1 : 0;
    for (i32 dz = dzLo; dz <= dzHi; ++dz)
        for (i32 dx = dxLo; dx <= dxHi; ++dx) {
            const i32 cx = s.CellX + dx, cz = s.CellZ + dz;
            // Cells beyond the planet's edge are dropped, so a ship at the border may use fewer
            // entries.
            if (cx < 0 || cz < 0 || cx > planet.Size - 1 || cz > planet.Size - 1) continue;
            f(cx, cz, dx, dz);
        }
}

i32 GroundPictureForShadow(i32 cx, i32 cz) {
    const TPlanet& planet = PlanetAt(CurrentPlanet);
    // Follows the cases of the terrain walk, which gives the cells of a planet outside the game
    // fixed types in place of their own.
    if (planet.NotInGame != 0) {
        if (CurrentPlanet == kAlienWorld) return CellAt(planet, cx, cz).Water != 0 ? 133 : 111;
        return 89;
    }
    return GetCellGroundPicture(cx, cz);
}

} // namespace

i32 ShadowPictureSize() {
    const i32 side[3] = {64, 128, 256};
    return side[TextureLevel()];
}

// The sprite grows with height. At level 2 altitude 0 gives 96 pixels and altitude 100 gives 121;
// at level 0 the same heights give 24 and 30. At level 2 a ship from altitude 132 up reaches 129
// and casts none.
i32 ShadowSpriteSize(f64 altitude) {
    i32 size = Trunc(altitude / 4 + 96);
    if (TextureLevel() == 0) size /= 4;
    if (TextureLevel() == 1) size /= 2;
    return size;
}

void FreeShadowTextures() {
    plat::Device3D& dev = plat::Device();
    // The handles must be destroyed before the list is cleared, or the textures could no longer be
    // reached.
    for (plat::TextureHandle t : ShadowTextures)
        dev.DestroyTexture(t);
    ShadowTextures.clear();
    ShadowImages.clear();
}

void CreateShadowTextures() {
    FreeShadowTextures();
    const size_t n = kEntriesPerShip * Ships.size();
    ShadowImages.reserve(n);
    ShadowTextures.reserve(n);
    for (size_t i = 0; i < n; ++i)
        AddShadowEntry();
}

i32 GetCellGroundPicture(i32 cellX, i32 cellZ) {
    const i32 t = GetCellTypeForDetail(cellX, cellZ);
    // Contamination above 5 uses the picture for 5. Type 1 at level 3 gives 76, and at level 9 it
    // gives 78.
    const i32 level = std::min(CellAt(CurrentPlanet, cellX, cellZ).Contamination, 5);
    if (level < 1) return 38 + t;
    switch (t) {
    case 1:
        return 73 + level;
    case 2:
        return 63 + level;
    case 3:
        return 83 + level;
    case 4:
        return 68 + level;
    case 5:
        return 78 + level;
    case 6:
        return 53 + level;
    case 7:
        return 58 + level;
    // Other types have no contaminated pictures and keep their clean one.
    default:
        return 38 + t;
    }
}

void UpdateShipShadows() {
    const i32 side = ShadowPictureSize();
    const i32 k = StepsPerPixel();
    const bool ownSize = TextureLevel() == 2;
    const i32 ships = static_cast<i32>(Ships.size());
    i32 n = 0;
    for (i32 i = 0; i < ships; ++i) {
        const i32 size = CastingSize(i);
        if (size == 0) continue;
        // A cell touched by two ships gets two entries here, and its number ends up as the later
        // one. The earlier entry then stays unused for this frame.
        ForShadowCells(Ships[size_t(i)], size, [&](i32 cx, i32 cz, i32, i32) {
            // A game loaded with more ships than the pool was made for: the pool grows.
            while (n >= static_cast<i32>(ShadowImages.size()))
                AddShadowEntry();
            const TPicture& ground = SystemGFX.Item(GroundPictureForShadow(cx, cz));
            plat::Image555& image = *ShadowImages[size_t(n)];
            // At the top level the ground picture is copied at its own size; the lower levels
            // shrink or stretch it to the entry's side.
            if (ownSize)
                image.Draw(0, 0, ground.Width, ground.Height, ground.Pixels.data());
            else
                image.StretchDraw(0, 0, side, side, ground.Width, ground.Height, ground.Pixels.data());
            CellAt(CurrentPlanet, cx, cz).ShadowTexture = n;
            ++n;
        });
    }
    if (n == 0) return;
    TPicture& sprite = SystemGFX.Item(kSpritePicture);
    // Colour 0 in the sprite is left out when stamping, so the ground shows around the shadow's
    // shape.
    sprite.TransparentColor = 0;
    sprite.Transparent = 1;
    for (i32 i = 0; i < ships; ++i) {
        const i32 size = CastingSize(i);
        if (size == 0) continue;
        const TShip& s = Ships[size_t(i)];
        ForShadowCells(s, size, [&](i32 cx, i32 cz, i32 dx, i32 dz) {
            // Read from the cell instead of counted again, because a later ship may have replaced
            // the number given in the first pass.
            const i32 entry = CellAt(CurrentPlanet, cx, cz).ShadowTexture;
            // At level 2 with SubCellX 10 and size 96, the ship's own cell gets left = -38 and the
            // cell to its left gets 218. The sprite's first 38 columns fall in that neighbour and
            // the other 58 in the own cell.
            const i32 left = s.SubCellX / k - size / 2 - dx * side;
            const i32 top = s.SubCellZ / k - size / 2 + dz * side;
            plat::Image555& image = *At(ShadowImages, entry);
            image.StretchDraw(left, top, left + size, top + size, sprite.Width, sprite.Height,
                              sprite.Pixels.data(), true, 0);
            plat::Device().UpdateTexture(At(ShadowTextures, entry), image);
        });
    }
}

void SelectShadowTexture(i32 index) {
    plat::Device3D& dev = plat::Device();
    plat::TextureStage0 st;
    st.colorArg1 = plat::kTaTexture;
    st.colorArg2 = plat::kTaDiffuse;
    // The ground picture is multiplied by the vertex light, so a shadowed tile is still lit.
    st.colorOp = plat::kTopModulate;
    st.minFilter = plat::kTexFilterLinear;
    st.magFilter = plat::kTexFilterLinear;
    dev.SetTextureStage0(st);
    dev.SetRenderState(plat::RenderState::Ambient, 0x33333333);
    dev.SetMaterial(GreyMaterial());
    dev.SetRenderState(plat::RenderState::Ambient, 0x33333333);
    dev.SetRenderState(plat::RenderState::AmbientMaterialSource, plat::kColor1);
    dev.SetTexture(0, At(ShadowTextures, index));
}

} // namespace kv
