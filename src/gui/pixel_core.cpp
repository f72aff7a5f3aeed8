/*
 * Reads, writes and joins pixels directly in a surface's memory at 8, 16, 24 or 32 bits.
 * LockSurface checks the surface and publishes its address and pitch in the shared PixelCore, and
 * the depth-specific routines work from those two values, so a lock must come first. One surface
 * is current at a time: locking another redirects them. After a failed lock the address is null,
 * and writes and lines do nothing while reads return 0.
 */
#include "gui/pixel_core.h"

#include <cassert>
#include <cstring>
#include <utility>

namespace kv {

TPixelCore PixelCore;

void ResetPixelCore() {
    PixelCore = TPixelCore();
}

namespace {

int32_t lockedBytes = 0; // size of the locked block, for debug checks only

// In a 16-bit surface with a pitch of 640, pixel (3, 2) lies 3 * 2 + 2 * 640 = 1286 bytes in. The
// assert tests the whole block, not the row, so an x beyond the width can pass it and land in the
// next row; callers must keep coordinates inside.
template <int Bytes> inline uint8_t* PixelAt(int32_t x, int32_t y) {
    uint8_t* p = PixelCore.Address + static_cast<std::ptrdiff_t>(x) * Bytes +
                 static_cast<std::ptrdiff_t>(y) * PixelCore.Pitch;
    assert(p >= PixelCore.Address && p + Bytes <= PixelCore.Address + lockedBytes);
    return p;
}

template <int Bytes> inline void Store(uint8_t* p, uint32_t c) {
    if constexpr (Bytes == 1) {
        *p = static_cast<uint8_t>(c);
    } else if constexpr (Bytes == 2) {
        const uint16_t v = static_cast<uint16_t>(c);
        // Copied bytewise because a row need not start on an address aligned for the wider type.
        std::memcpy(p, &v, 2);
    } else if constexpr (Bytes == 3) {
        // Byte by byte, so the pixel after it is neither read nor written.
        p[0] = static_cast<uint8_t>(c);
        p[1] = static_cast<uint8_t>(c >> 8);
        p[2] = static_cast<uint8_t>(c >> 16);
    } else {
        std::memcpy(p, &c, 4);
    }
}

template <int Bytes> inline int32_t Load(const uint8_t* p) {
    if constexpr (Bytes == 1) {
        return *p;
    } else if constexpr (Bytes == 2) {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    } else if constexpr (Bytes == 3) {
        return p[0] | p[1] << 8 | p[2] << 16;
    } else {
        // A 32-bit pixel with its top bit set comes back negative; the narrower depths return 0 or
        // more.
        int32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
}

template <int Bytes> void Put(int32_t x, int32_t y, uint32_t c) {
    if (!PixelCore.Address) return;
    Store<Bytes>(PixelAt<Bytes>(x, y), c);
}

template <int Bytes> int32_t Get(int32_t x, int32_t y) {
    if (!PixelCore.Address) return 0;
    return Load<Bytes>(PixelAt<Bytes>(x, y));
}

// From the left end; the error term decides when the minor axis steps. The pointer walks by the
// byte step and the pitch.
template <int Bytes> void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t c) {
    if (!PixelCore.Address) return;
    // Ordering the ends by x leaves dx at 0 or more, so a falling or rising line differs only in
    // the sign of yStep.
    if (x2 < x1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int32_t dx = x2 - x1;
    int32_t dy = y2 - y1;
    const std::ptrdiff_t yStep = dy >= 0 ? PixelCore.Pitch : -PixelCore.Pitch;
    if (dy < 0) dy = -dy;
    int32_t major, minor;
    std::ptrdiff_t majorStep, minorStep;
    // The longer axis advances on each pass and the shorter one when the error says so, which
    // leaves no gaps on steep lines. Equal lengths go by x.
    if (dx >= dy) {
        major = dx;
        minor = dy;
        majorStep = Bytes;
        minorStep = yStep;
    } else {
        major = dy;
        minor = dx;
        majorStep = yStep;
        minorStep = Bytes;
    }
    uint8_t* p = PixelAt<Bytes>(x1, y1);
    Store<Bytes>(p, c);
    // From (0, 0) to (5, 2) the error starts at 2 - 5 / 2 = 0, and y runs 0, 1, 1, 1, 2, 2. Both
    // ends are drawn, six pixels for a major length of 5; a line of length 0 is the single pixel
    // stored above.
    int32_t err = minor - major / 2;
    for (int32_t i = 0; i < major; ++i) {
        if (err >= 0) {
            p += minorStep;
            err -= major;
        }
        err += minor;
        p += majorStep;
        assert(p >= PixelCore.Address && p + Bytes <= PixelCore.Address + lockedBytes);
        Store<Bytes>(p, c);
    }
}

int32_t BytesPerPixel(int32_t bitCount) {
    switch (bitCount) {
    case 8:
        return 1;
    case 16:
        return 2;
    case 24:
        return 3;
    case 32:
        return 4;
    default:
        return 0;
    }
}

} // namespace

void PutPixel8(int32_t X, int32_t Y, uint32_t C) {
    Put<1>(X, Y, C);
}
void PutPixel16(int32_t X, int32_t Y, uint32_t C) {
    Put<2>(X, Y, C);
}
void PutPixel24(int32_t X, int32_t Y, uint32_t C) {
    Put<3>(X, Y, C);
}
void PutPixel32(int32_t X, int32_t Y, uint32_t C) {
    Put<4>(X, Y, C);
}
int32_t GetPixel8(int32_t X, int32_t Y) {
    return Get<1>(X, Y);
}
int32_t GetPixel16(int32_t X, int32_t Y) {
    return Get<2>(X, Y);
}
int32_t GetPixel24(int32_t X, int32_t Y) {
    return Get<3>(X, Y);
}
int32_t GetPixel32(int32_t X, int32_t Y) {
    return Get<4>(X, Y);
}
void DrawLine8(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, uint32_t C) {
    Line<1>(X1, Y1, X2, Y2, C);
}
void DrawLine16(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, uint32_t C) {
    Line<2>(X1, Y1, X2, Y2, C);
}
void DrawLine24(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, uint32_t C) {
    Line<3>(X1, Y1, X2, Y2, C);
}
void DrawLine32(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, uint32_t C) {
    Line<4>(X1, Y1, X2, Y2, C);
}

void SelectPixelRoutines(int32_t BitCount) {
    switch (BitCount) {
    case 8:
        PixelCore.PutPixel = PutPixel8, PixelCore.GetPixel = GetPixel8, PixelCore.DrawLine = DrawLine8;
        break;
    case 16:
        PixelCore.PutPixel = PutPixel16, PixelCore.GetPixel = GetPixel16, PixelCore.DrawLine = DrawLine16;
        break;
    case 24:
        PixelCore.PutPixel = PutPixel24, PixelCore.GetPixel = GetPixel24, PixelCore.DrawLine = DrawLine24;
        break;
    case 32:
        PixelCore.PutPixel = PutPixel32, PixelCore.GetPixel = GetPixel32, PixelCore.DrawLine = DrawLine32;
        break;
    // An unknown depth keeps the routines chosen before.
    default:
        break;
    }
}

// BitCount picks the routines, while the size check goes by the surface's own depth, so the two
// should agree. At 24 bits a width of 100 needs a pitch of at least 300, and the memory must hold
// Pitch * Height bytes. The check uses 64 bits so that a large width cannot overflow it.
bool LockSurface(TPixelSurface& S, int32_t BitCount) {
    const int32_t bytes = BytesPerPixel(S.BitCount);
    const bool ok = S.Width > 0 && S.Height > 0 && bytes > 0 &&
                    static_cast<int64_t>(S.Pitch) >= static_cast<int64_t>(S.Width) * bytes &&
                    S.Mem.size() >= static_cast<std::size_t>(S.Pitch) * static_cast<std::size_t>(S.Height);
    PixelCore.Address = ok ? S.Mem.data() : nullptr;
    PixelCore.Pitch = ok ? S.Pitch : 0;
    lockedBytes = ok ? static_cast<int32_t>(S.Mem.size()) : 0;
    SelectPixelRoutines(BitCount);
    return ok;
}

// Leaves PixelCore as it is: the address stays set until the next lock or reset, so the surface's
// memory must not be moved or freed while the routines may still be called.
void UnlockSurface(TPixelSurface&) {}

void BeginPixelAccess(TPixelSurface& S) {
    // The result is dropped; a failed lock shows as a null PixelCore.Address.
    LockSurface(S, S.BitCount);
}
void EndPixelAccess(TPixelSurface& S) {
    UnlockSurface(S);
}

void PutPixelValue(TPixelSurface& S, int32_t X, int32_t Y, uint32_t Colour) {
    // Clips against S, but the write goes to the locked surface, so S must be the one locked last.
    // Points outside are ignored.
    if (X < 0 || Y < 0 || X > S.Width - 1 || Y > S.Height - 1) return;
    if (!PixelCore.Address) return;
    switch (S.BitCount) {
    case 8:
        PutPixel8(X, Y, Colour);
        break;
    case 16:
        PutPixel16(X, Y, Colour);
        break;
    case 24:
        PutPixel24(X, Y, Colour);
        break;
    case 32:
        PutPixel32(X, Y, Colour);
        break;
    default:
        break;
    }
}

void PutPixelRGB(TPixelSurface& S, int32_t X, int32_t Y, uint8_t R, uint8_t G, uint8_t B) {
    // Packs red into bits 16 to 23, green into 8 to 15 and blue into the lowest eight: 255, 128, 0
    // becomes 0xFF8000.
    PutPixelValue(S, X, Y, uint32_t(R) * 65536u + uint32_t(G) * 256u + B);
}

} // namespace kv
