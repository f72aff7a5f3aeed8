// For the platform: the two back ends of the display's 3D device. The front end (device3d_front.cpp)
// mirrors the state, lights the vertices and batches the draws; a back end keeps the pending
// batch's vertices in its own form and draws the batch: OpenGL's shader program into OpenGL's back
// buffer, or the own rasteriser into the frame in memory (display.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/device3d.h"

namespace plat {

// What the draws of one batch share; the per-vertex results carry the rest.
struct BatchKey {
    bool alphaBlend;
    uint32_t srcBlend, destBlend;
    bool zEnable, zWrite;
    uint32_t zFunc, cullMode;
    uint32_t fogColor;
    Mat4 view, projection;
    int width, height; // of the target
    bool operator==(const BatchKey& o) const;
};

// What the fixed pipeline's lighting and fog of one state come to per vertex.
struct Shading {
    bool lighting;
    float baseR, baseG, baseB; // emissive + ambient terms
    float lx, ly, lz;          // towards the light
    bool directional;
    float dr, dg, db; // diffuse terms
    bool fog;
    float fogEnd, fogSpan;
};
Shading ShadingOf(const DeviceState& s);
// The lit colour of a vertex (normal in model space, turned by the world matrix) and its fog
// factor at view depth z, as bytes 0..255: the same for both back ends.
void ShadeVertex(const Shading& h, const Mat4& world, const Vertex& v, float z, uint8_t rgbf[4]);

// Where a vertex lands on the target, in pixels; ok is false when that cannot be told (at or
// behind the eye, or too far off to matter).
struct ScreenPoint {
    float x, y;
    bool ok;
};

// How many times the target the drawn viewport is, so that triangles crossing the target's edges
// need no clipping: a power of two within the largest viewport, only for even sizes (so the
// enlarged viewport stays centred on whole pixels).
int GuardScale(int width, int height, const int maxViewport[2]);

// One run of triangles (three indices each) with one texture (0: untextured).
struct DrawPart {
    TextureHandle texture;
    const uint32_t* indices;
    uint32_t count; // indices
};

class Device3DBackEnd {
  public:
    virtual ~Device3DBackEnd() = default;
    // The picture of texture h, new or changed.
    virtual void SetTexture(TextureHandle h, const Image555& image, bool resized) = 0;
    virtual void DropTexture(TextureHandle h) = 0;
    // Adds a draw's vertices to the pending batch under the state's world transform and shading;
    // where they land on the target, for the front end's cover test, or nullptr when the back end
    // drops what covers no pixel centre itself.
    virtual const ScreenPoint* Append(const Vertex* v, int count, const DeviceState& s, const Shading& h,
                                      const Mat4& viewProjection, const BatchKey& key) = 0;
    virtual size_t PendingVertices() const = 0;
    // Draws the pending batch's parts in order, indices counted from its first vertex.
    virtual void Draw(const BatchKey& key, const DrawPart* parts, int partCount) = 0;
    // Forgets the pending vertices.
    virtual void Clear() = 0;
    // Waits until the target holds every draw.
    virtual void Finish() {}
};

std::unique_ptr<Device3DBackEnd> MakeGLBackEnd3D();
std::unique_ptr<Device3DBackEnd> MakeOwnBackEnd3D();

} // namespace plat
