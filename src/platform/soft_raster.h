#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/device3d.h"

namespace plat {

// The 3D device's own rasteriser, for machines whose OpenGL is itself a software renderer: that
// one bins every triangle on the drawing thread and shares one rasteriser between contexts, which
// keeps a busy planet view far from its frame time. This one sets triangles up on all cores and
// draws the target in 64-pixel tiles, each tile by one thread, its triangles in the order given.
// It reproduces the fixed pipeline the OpenGL device draws: perspective-correct colour, fog and
// texture coordinates, bilinear wrapped texture, modulate, linear fog, depth test and blending.
//
// The target is a colour buffer of 0x00RRGGBB pixels (the display's frame in memory, which the 2D
// drawing shares) and a depth buffer, rows top-down; triangles are set up in window coordinates,
// y upwards, as OpenGL's.

// A vertex in clip space (0 <= z <= w in front of the eye), with its lit colour and fog factor.
struct SoftVertex {
    float x, y, z, w;
    float u, v;
    float r, g, b, fog; // 0..1
};

struct SoftTexture {
    int width = 0, height = 0;
    std::vector<uint32_t> texels; // RGBA bytes, red first; row 0 is texture coordinate v = 0
};

struct SoftState {
    bool zEnable = true, zWrite = true;
    uint32_t zFunc = kCmpLessEqual;
    bool blend = false;
    uint32_t srcBlend = kBlendOne, destBlend = kBlendZero;
    uint32_t cullMode = kCullNone;
    float fogR = 0, fogG = 0, fogB = 0;
    float guard = 4; // clip-space x and y reach guard x w: beyond it triangles are clipped
};

// One run of triangles (three indices each) with one texture (nullptr: untextured).
struct SoftPart {
    const SoftTexture* texture;
    const uint32_t* indices;
    uint32_t count; // indices
};

class SoftRaster {
  public:
    SoftRaster();
    ~SoftRaster();
    SoftRaster(const SoftRaster&) = delete;
    SoftRaster& operator=(const SoftRaster&) = delete;

    // A target of this size (contents undefined until cleared or loaded).
    void SetSize(int width, int height);
    int Width() const;
    int Height() const;
    // The colour buffer; any clear still pending is carried out first.
    uint32_t* Colour();
    // The depth buffer, rows as the colour's; any clear still pending is carried out first.
    const float* Depth();
    // Every fragment through the plain per-pixel path and every draw in one piece on the calling
    // thread, which the fast paths and the threads match bit for bit (for tests).
    void SetPlainFragments(bool on);
    // Fills colour (0x00RRGGBB) and depth, at the next draw or access (tile by tile).
    void Clear(uint32_t rgb, bool colour, float depth, bool depthToo);
    // Replaces colour and depth whole with Width() x Height() values each; a pending clear is dropped.
    void Load(const uint32_t* colour, const float* depth);

    // Draws the parts in order.
    void Draw(const SoftState& state, const SoftVertex* vertices, const SoftPart* parts, int partCount);
    // The same, the vertices [0, vertexCount) made first by prepare(from, to) for runs of them, on
    // the drawing threads (each run on one thread, in no particular order).
    using Prepare = std::function<void(size_t from, size_t to)>;
    void Draw(const SoftState& state, const SoftVertex* vertices, const SoftPart* parts, int partCount,
              size_t vertexCount, const Prepare& prepare);

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

} // namespace plat
