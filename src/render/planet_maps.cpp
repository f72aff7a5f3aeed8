/*
 * Keeps a 256 by 256 colour map of each planet and copies one to the radar picture on request.
 * DrawPlanetMap repaints a whole map; single cells go through QueuePlanetMapCell into a queue,
 * which ProcessRadarUpdates drains in batches. A map is held as a pixel surface and, where its
 * slot is loaded, as a texture picture, and both are written together. MapRevision counts surface
 * changes, which lets CopyPlanetMapToRadar skip a copy that would change nothing.
 */
#include "render/planet_maps.h"

#include <algorithm>
#include <cstring>

#include "gui/picture_collection.h"
#include "render/graphics3d.h"
#include "shell/game_window.h"
#include "world/game_records.h"
#include "world/main_state.h"
#include "world/planet.h"
#include "world/ship_records.h"

namespace kv {

TRadarUpdateList RadarUpdates[5];
i32 RadarUpdatePlanet = 0;
TPixelSurface PlanetMapSurfaces[5];

namespace {

constexpr i32 kMapSide = 256;
constexpr i32 kRadarPicture = 100;
constexpr i32 kMapSlot = 51;

// Per planet, the queue position of each pending pixel (-1 none), so that a change of a queued
// pixel finds its entry at once.
std::vector<i32> QueueIndex[5];
// Bumped on every change of a map surface, so an unchanged map is not copied to the radar again.
uint32_t MapRevision[5] = {};
// Identifies the last copy by its source and its target. The pixel pointer is included so that a
// reallocated radar picture is filled again; Planet -1 matches no planet, which forces the first
// copy.
struct TRadarCopy {
    i32 Planet = -1;
    uint32_t Revision = 0, PictureRevision = 0, LoadGeneration = 0;
    const void* Pixels = nullptr;
};
TRadarCopy LastRadarCopy;

// Built on first use after a clear: 65536 entries, all -1, addressed as y * 256 + x.
std::vector<i32>& IndexOf(i32 planet) {
    std::vector<i32>& index = At(QueueIndex, planet);
    if (index.empty()) index.assign(kMapSide * kMapSide, -1);
    return index;
}

// Both are cleared together, since the index holds positions in the queue.
void ClearQueue(i32 planet) {
    At(RadarUpdates, planet).clear();
    At(QueueIndex, planet).clear();
}

// Map pixel column or row to cell: Trunc(i * s) with s = (Size - 1) / 255.
i32 PixelToCell(i32 i, f64 s) {
    return Trunc(i * s);
}

plat::Image555* MapPicture(i32 planet) {
    const size_t slot = static_cast<size_t>(kMapSlot + planet);
    return slot < TextureImages.size() ? TextureImages[slot].get() : nullptr;
}

void RefreshMapTexture(i32 planet) {
    const size_t slot = static_cast<size_t>(kMapSlot + planet);
    if (slot < TextureImages.size() && slot < Textures.size()) RefreshTexture(kMapSlot + planet);
}

} // namespace

// The first rule that fits decides: contaminated dry ground of a planet in play is red, a planet
// not in play is shaded by height, and the rest goes by TerrainType. Contamination 3 gives 3 * 31
// + 100 = 193, and 5 gives 255, the top of a byte.
TMapColour PlanetMapColour(i32 planet, i32 cellX, i32 cellZ) {
    const TPlanet& p = PlanetAt(planet);
    const TPlanetCell& c = CellAt(p, cellX, cellZ);
    if (c.Contamination != 0 && c.Water == 0 && p.NotInGame == 0)
        return {CheckedAdd(CheckedMul(c.Contamination, 31), 100), 0, 0};
    if (p.NotInGame != 0) {
        const i32 g = std::min(CheckedAdd(c.Height, 80), 255);
        return planet == kAlienWorld ? TMapColour{0, g, 0} : TMapColour{g, g, g};
    }
    switch (c.TerrainType) {
    case 0:
        return {80, 80, 255};
    case 1:
        return {165, 140, 106};
    case 2:
        return {121, 181, 71};
    case 3:
        return {124, 84, 73};
    case 4:
        return {161, 166, 151};
    case 5:
        return {235, 221, 211};
    case 6:
        return {70, 70, 70};
    case 7:
        return {180, 180, 70};
    default:
        return {0, 0, 0};
    }
}

void CreatePlanetMapSurface(i32 index, i32 width, i32 height) {
    TPixelSurface& s = At(PlanetMapSurfaces, index);
    s.Width = std::max(width, 0);
    s.Height = std::max(height, 0);
    s.BitCount = 32;
    s.Pitch = CheckedMul(s.Width, 4);
    s.Mem.assign(static_cast<size_t>(s.Pitch) * static_cast<size_t>(s.Height), 0);
    ++At(MapRevision, index);
}

void DrawPlanetMap(i32 planet, i32, i32) {
    // Pending changes can be dropped because the repaint reads the cells as they are now.
    ClearQueue(planet);
    const TPlanet& p = PlanetAt(planet);
    if (p.Size <= 0) return;
    const f64 s = (p.Size - 1) / 255.0;
    TPixelSurface& surface = At(PlanetMapSurfaces, planet);
    plat::Image555* picture = MapPicture(planet);
    // Column by column: the cells of one X lie next to each other in the record, so the walk
    // reads the planet in order instead of a cell 21 KB away at every pixel.
    i32 rows[kMapSide];
    for (i32 j = 0; j < kMapSide; ++j)
        rows[j] = PixelToCell(j, s);
    BeginPixelAccess(surface);
    for (i32 i = 0; i < kMapSide; ++i) {
        const i32 cx = PixelToCell(i, s);
        for (i32 j = 0; j < kMapSide; ++j) {
            const TMapColour c = PlanetMapColour(planet, cx, rows[j]);
            // Rows are flipped so that a larger Z gets a smaller row number. The picture takes its
            // colour with red in the lowest byte.
            PutPixelRGB(surface, i, 255 - j, u8(c.R), u8(c.G), u8(c.B));
            if (picture) picture->SetPixel(i, 255 - j, uint32_t(c.R + 256 * c.G + 65536 * c.B));
        }
    }
    EndPixelAccess(surface);
    ++At(MapRevision, planet);
    RefreshMapTexture(planet);
}

void QueuePlanetMapCell(i32 planet, i32 cellX, i32 cellZ) {
    const TPlanet& p = PlanetAt(planet);
    // A planet of one cell would give s = 0; one of none has no map.
    if (p.Size <= 1) return;
    const f64 s = (p.Size - 1) / 255.0;
    // The division gives only an estimate, so the loops below test pixels up to 5 away with the
    // same PixelToCell that DrawPlanetMap uses. With Size 128, s is about 0.498: cell 10 gives
    // pixel 20, but that pixel maps to cell 9, and the pixels that match are 21 and 22.
    const i32 px = Trunc(cellX / s), pj = Trunc(cellZ / s);
    const TMapColour c = PlanetMapColour(planet, cellX, cellZ);
    const i32 picture = c.R + 256 * c.G + 65536 * c.B;
    const i32 value = c.B + 256 * c.G + 65536 * c.R;
    for (i32 j = std::max(pj - 5, 0); j <= std::min(pj + 5, 255); ++j)
        for (i32 i = std::max(px - 5, 0); i <= std::min(px + 5, 255); ++i)
            if (PixelToCell(i, s) == cellX && PixelToCell(j, s) == cellZ)
                QueueRadarUpdate(planet, i, j, picture, value);
}

void QueueRadarUpdate(i32 planet, i32 x, i32 y, i32 pictureColour, i32 surfaceColour) {
    // Planet 4 is never queued; its map changes through DrawPlanetMap. In the planet view only the
    // current planet's changes are kept.
    if (planet < 0 || planet > 3) return;
    if (GameState == 2 && planet != CurrentPlanet) return;
    if (x < 0 || x >= kMapSide || y < 0 || y >= kMapSide) return;
    TRadarUpdateList& queue = RadarUpdates[planet];
    std::vector<i32>& index = IndexOf(planet);
    i32& at = index[static_cast<size_t>(y * kMapSide + x)];
    // The stored position is used only if the queue really holds this pixel there. A pixel already
    // queued takes the new colours in its old place instead of being added again.
    if (at >= 0 && at < static_cast<i32>(queue.size()) && queue[size_t(at)].X == x &&
        queue[size_t(at)].Y == y) {
        queue[size_t(at)].PictureColour = pictureColour;
        queue[size_t(at)].SurfaceColour = surfaceColour;
        return;
    }
    at = static_cast<i32>(queue.size());
    queue.push_back({x, y, pictureColour, surfaceColour});
}

void ApplyRadarUpdates(i32 planet, i32 count) {
    TRadarUpdateList& queue = At(RadarUpdates, planet);
    count = std::min(count, static_cast<i32>(queue.size()));
    // Fewer than five entries wait for a later call, since every batch costs a texture refresh.
    if (count < 5) return;
    TPixelSurface& surface = At(PlanetMapSurfaces, planet);
    plat::Image555* picture = MapPicture(planet);
    BeginPixelAccess(surface);
    for (i32 k = 0; k < count; ++k) {
        const TRadarUpdate& u = queue[size_t(k)];
        PutPixelValue(surface, u.X, 255 - u.Y, uint32_t(u.SurfaceColour));
        if (picture && u.X >= 0 && u.X < picture->Width() && 255 - u.Y >= 0 && 255 - u.Y < picture->Height())
            picture->SetPixel(u.X, 255 - u.Y, uint32_t(u.PictureColour));
    }
    EndPixelAccess(surface);
    ++At(MapRevision, planet);
    RefreshMapTexture(planet);
    // Taking entries from the front shifts the rest, so the index is rebuilt: after 50 of 60 are
    // applied, the last ten sit at 0 to 9.
    queue.erase(queue.begin(), queue.begin() + count);
    std::vector<i32>& index = IndexOf(planet);
    std::fill(index.begin(), index.end(), -1);
    for (i32 k = 0; k < static_cast<i32>(queue.size()); ++k) {
        const TRadarUpdate& u = queue[size_t(k)];
        if (u.X >= 0 && u.X < kMapSide && u.Y >= 0 && u.Y < kMapSide) index[size_t(u.Y * kMapSide + u.X)] = k;
    }
}

void ProcessRadarUpdates() {
    const auto len = [](i32 p) { return static_cast<i32>(At(RadarUpdates, p).size()); };
    const i32 r = RadarUpdatePlanet;
    const i32 state = GameState;
    if (state == 3) {
        // Asks for at least 50 entries, or half of a long queue: 401 entries give 200.
        // ApplyRadarUpdates cuts the number to what is there.
        ApplyRadarUpdates(r, std::max(50, (len(r) - 1) / 2));
        RadarUpdatePlanet = r == 3 ? 0 : r + 1;
        const TSpaceMapSelection& sel = SpaceMapSelection;
        if (SpaceMapSelectionActive != 0 && sel.Planet >= 0 && sel.Planet <= 4)
            ApplyRadarUpdates(sel.Planet, 50);
    } else if (state == 2) {
        const i32 c = CurrentPlanet;
        bool flying = false;
        if (PlayerShip >= 0 && PlayerShip < static_cast<i32>(Ships.size())) {
            const TShip& s = Ships[size_t(PlayerShip)];
            flying = s.Landed == 0 && s.Downed == 0 && s.Destroyed == 0;
        }
        // In flight the batch is kept at 10. Otherwise the halving comes last, so the least asked
        // for is 25.
        if (flying)
            ApplyRadarUpdates(c, 10);
        else
            ApplyRadarUpdates(c, std::max(50, len(c) - 1) / 2);
        // The planet whose turn it is gets a batch here only with more than 2001 entries waiting.
        if (len(r) - 1 > 2000) ApplyRadarUpdates(r, std::max(50, (len(r) - 1) / 2));
        RadarUpdatePlanet = r == 3 ? 0 : r + 1;
    }
}

void CopyPlanetMapToRadar(i32 planet) {
    const TPixelSurface& surface = At(PlanetMapSurfaces, planet);
    TPicture& radar = SystemGFX.Item(kRadarPicture);
    TRadarCopy now{planet, At(MapRevision, planet), radar.Revision, PictureLoadGeneration,
                   radar.Pixels.data()};
    // Nothing changed since the last copy: the radar picture already shows this map.
    if (now.Planet == LastRadarCopy.Planet && now.Revision == LastRadarCopy.Revision &&
        now.PictureRevision == LastRadarCopy.PictureRevision &&
        now.LoadGeneration == LastRadarCopy.LoadGeneration && now.Pixels == LastRadarCopy.Pixels)
        return;
    const i32 w = std::min({255, radar.Width, surface.Width});
    const i32 h = std::min({255, radar.Height, surface.Height});
    if (surface.BitCount == 32)
        for (i32 y = 0; y < h; ++y) {
            const uint8_t* row =
                surface.Mem.data() + static_cast<size_t>(y) * static_cast<size_t>(surface.Pitch);
            for (i32 x = 0; x < w; ++x) {
                uint32_t v;
                std::memcpy(&v, row + static_cast<size_t>(x) * 4, 4);
                radar.Pixel(x, y) = v & 0xFFFFFF;
            }
        }
    radar.Changed();
    // Read after Changed(), so that this copy's own change does not count as a new one at the next
    // call.
    now.PictureRevision = radar.Revision;
    LastRadarCopy = now;
}

// Surfaces keep their pixels; the blank copy record makes the next CopyPlanetMapToRadar run in
// full.
void ResetPlanetMaps() {
    for (i32 p = 0; p < 5; ++p)
        ClearQueue(p);
    RadarUpdatePlanet = 0;
    LastRadarCopy = TRadarCopy{};
}

} // namespace kv
