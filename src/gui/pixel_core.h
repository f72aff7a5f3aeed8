#pragma once
#include <cstdint>
#include <vector>

namespace kv {

// A block of pixel memory that can be locked for direct access: the planet-map surfaces.
struct TPixelSurface {
    std::vector<uint8_t> Mem;
    int32_t Width = 0, Height = 0;
    int32_t Pitch = 0; // bytes from one row to the next
    int32_t BitCount = 32;
};

using TPutPixelRoutine = void (*)(int32_t X, int32_t Y, uint32_t Colour);
using TGetPixelRoutine = int32_t (*)(int32_t X, int32_t Y);
using TDrawLineRoutine = void (*)(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, uint32_t Colour);

// The state of the last lock and the three routine slots.
struct TPixelCore {
    uint8_t* Address = nullptr; // null after a failed lock: nothing is written then
    int32_t Pitch = 0;
    TPutPixelRoutine PutPixel = nullptr;
    TGetPixelRoutine GetPixel = nullptr;
    TDrawLineRoutine DrawLine = nullptr;
};
extern TPixelCore PixelCore;
void ResetPixelCore();

// Locks the whole surface; fails when its memory does not hold Height rows of Pitch bytes wide
// enough for its pixels. Selects the routines for BitCount either way.
bool LockSurface(TPixelSurface& Surface, int32_t BitCount);
void SelectPixelRoutines(int32_t BitCount);
void UnlockSurface(TPixelSurface& Surface);

// Raw access to the locked memory: no clipping.
void PutPixel8(int32_t X, int32_t Y, uint32_t Colour);
void PutPixel16(int32_t X, int32_t Y, uint32_t Colour);
void PutPixel24(int32_t X, int32_t Y, uint32_t Colour);
void PutPixel32(int32_t X, int32_t Y, uint32_t Colour);
int32_t GetPixel8(int32_t X, int32_t Y);
int32_t GetPixel16(int32_t X, int32_t Y);
int32_t GetPixel24(int32_t X, int32_t Y);
int32_t GetPixel32(int32_t X, int32_t Y);
void DrawLine8(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, uint32_t Colour);
void DrawLine16(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, uint32_t Colour);
void DrawLine24(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, uint32_t Colour);
void DrawLine32(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, uint32_t Colour);

void BeginPixelAccess(TPixelSurface& Surface);
void EndPixelAccess(TPixelSurface& Surface);
// Clipped to the surface; the value is written unconverted (R * 65536 + G * 256 + B).
void PutPixelRGB(TPixelSurface& Surface, int32_t X, int32_t Y, uint8_t R, uint8_t G, uint8_t B);
void PutPixelValue(TPixelSurface& Surface, int32_t X, int32_t Y, uint32_t Colour);

} // namespace kv
