#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/display.h"

namespace plat {

// The fixed-function 3D device the game drives, in the form the game was written against:
// left-handed coordinates, row vectors (v' = v * M), one directional light, one material,
// texture stage 0 modulating the lit colour, linear vertex fog, z-buffer and blending.
// The device keeps a CPU-side mirror of every state and applies it at each draw, since the
// 2D drawing shares the GL context. The values of the states are shared by both back ends.

struct Mat4 {
    float m[4][4]; // m[row][col]
    static Mat4 Identity();
    float& operator()(int row, int col) { return m[row][col]; }
    float operator()(int row, int col) const { return m[row][col]; }
};
Mat4 operator*(const Mat4& a, const Mat4& b);

struct Colour4 {
    float r = 0, g = 0, b = 0, a = 0;
};
struct Vec3f {
    float x = 0, y = 0, z = 0;
};

struct Material {
    Colour4 diffuse, ambient, specular, emissive;
    float power = 0;
};

struct Light {
    Colour4 diffuse, specular, ambient;
    Vec3f position, direction;
    float range = 0, falloff = 0, attenuation0 = 0, attenuation1 = 0, attenuation2 = 0;
};

// Position, normal, one texture coordinate: 32 bytes, as the models and terrain tiles use.
struct Vertex {
    float x, y, z;
    float nx, ny, nz;
    float tu, tv;
};
static_assert(sizeof(Vertex) == 32);

enum class RenderState {
    Lighting,
    Ambient, // 0xAARRGGBB
    DitherEnable,
    SpecularEnable,
    ZEnable,
    ZWriteEnable,
    ZFunc,
    FogEnable,
    FogColor, // 0xAARRGGBB
    FogTableMode,
    FogVertexMode,
    FogStart, // float
    FogEnd,   // float
    AlphaBlendEnable,
    SrcBlend,
    DestBlend,
    CullMode,
    AmbientMaterialSource,
};

// Values as the device defines them.
enum : uint32_t {
    kBlendZero = 1,
    kBlendOne = 2,
    kBlendSrcColor = 3,
    kBlendInvSrcColor = 4,
    kBlendSrcAlpha = 5,
    kBlendInvSrcAlpha = 6,
    kCullNone = 1,
    kCullCW = 2,
    kCullCCW = 3,
    kCmpNever = 1,
    kCmpLess = 2,
    kCmpEqual = 3,
    kCmpLessEqual = 4,
    kCmpGreater = 5,
    kCmpNotEqual = 6,
    kCmpGreaterEqual = 7,
    kCmpAlways = 8,
    kFogNone = 0,
    kFogLinear = 3,
    kMaterialSource = 0,
    kColor1 = 1,
    kTaTexture = 2,
    kTaDiffuse = 0,
    kTopModulate = 4,
    kTexFilterLinear = 2,
};

enum class TransformType { World, View, Projection };

struct Viewport {
    int x = 0, y = 0, w = 0, h = 0;
};

struct TextureStage0 {
    uint32_t colorArg1 = kTaTexture, colorArg2 = kTaDiffuse, colorOp = kTopModulate;
    uint32_t minFilter = kTexFilterLinear, magFilter = kTexFilterLinear;
};

// A 16-bit picture, 5 bits each of red, green and blue, black at first. Its canvas draws
// 0x00RRGGBB pixel blocks as the game's pictures hold them.
class Image555 {
  public:
    Image555() = default;
    Image555(int width, int height) : width_(width), height_(height), pixels_(size_t(width) * height, 0) {}
    int Width() const { return width_; }
    int Height() const { return height_; }
    uint16_t Pixel(int x, int y) const { return pixels_[size_t(y) * width_ + x]; }
    const uint16_t* Data() const { return pixels_.data(); }
    static uint16_t From888(uint32_t rgb);
    static uint32_t To888(uint16_t p); // the bits repeated downward, as the texture sees them
    // Unscaled copy with its top left corner at (x, y), clipped.
    void Draw(int x, int y, int srcWidth, int srcHeight, const uint32_t* src);
    // Stretched into [left, right) x [top, bottom), nearest sampling, clipped. With a key, source
    // pixels of that colour are left out.
    void StretchDraw(int left, int top, int right, int bottom, int srcWidth, int srcHeight,
                     const uint32_t* src, bool useKey = false, uint32_t key = 0);
    // COLORREF: red in the low byte.
    void SetPixel(int x, int y, uint32_t colorRef);
    void Fill(uint32_t rgb);

  private:
    int width_ = 0, height_ = 0;
    std::vector<uint16_t> pixels_;
};

using TextureHandle = uint32_t; // 0: none

// The mirror of everything a draw depends on.
struct DeviceState {
    bool lighting = true;
    uint32_t ambient = 0;
    bool dither = false, specular = false;
    bool zEnable = true, zWrite = true;
    uint32_t zFunc = kCmpLessEqual;
    bool fogEnable = false;
    uint32_t fogColor = 0, fogTableMode = kFogNone, fogVertexMode = kFogNone;
    float fogStart = 0, fogEnd = 1;
    bool alphaBlend = false;
    uint32_t srcBlend = kBlendOne, destBlend = kBlendZero;
    uint32_t cullMode = kCullCCW;
    uint32_t ambientMaterialSource = kMaterialSource;
    Material material;
    Light light;
    bool lightEnabled = false;
    TextureStage0 stage0;
    TextureHandle texture = 0;
    Mat4 world = Mat4::Identity(), view = Mat4::Identity(), projection = Mat4::Identity();
};

class Device3D {
  public:
    virtual ~Device3D() = default;

    virtual void SetRenderState(RenderState rs, uint32_t value);
    void SetRenderStateF(RenderState rs, float value);
    uint32_t GetRenderState(RenderState rs) const;
    virtual void SetTextureStage0(const TextureStage0& stage);
    virtual void SetMaterial(const Material& m);
    const Material& GetMaterial() const { return state_.material; }
    virtual void SetLight(int index, const Light& l);
    virtual void LightEnable(int index, bool on);
    virtual void SetTexture(int stage, TextureHandle t);
    TextureHandle GetTexture() const { return state_.texture; }
    virtual void SetTransform(TransformType t, const Mat4& m);
    const Mat4& GetTransform(TransformType t) const;
    virtual Viewport GetViewport() const = 0;

    virtual void DrawIndexedTriangles(const Vertex* vertices, int vertexCount, const uint16_t* indices,
                                      int indexCount) = 0;
    virtual void DrawTriangleStrip(const Vertex* vertices, int vertexCount) = 0;

    virtual TextureHandle CreateTexture(const Image555& image) = 0;
    virtual void UpdateTexture(TextureHandle t, const Image555& image) = 0;
    virtual void DestroyTexture(TextureHandle t) = 0;

    // Whether a sphere (world transform applied by the caller) can show at all; a draw of
    // something that cannot may be left out. The default keeps everything.
    virtual bool IsVisible(const Vec3f& /*centre*/, float /*radius*/) const { return true; }

    // Told by the model renderer which model it places where (the recorder logs it).
    virtual void OnModel(int /*modelNo*/, const Mat4& /*placement*/) {}

    // Within a batch, draws that share state may be held back and drawn together; outside one
    // every draw reaches the target at once. Batches nest; the outermost end draws what is held.
    // Whatever else touches the back buffer (2D drawing, fills, read-back, the flip) draws what is
    // held first.
    void BeginBatch() { ++batchDepth_; }
    void EndBatch();
    virtual void Flush() {}
    // Flushes and waits until the target holds every draw (for measurements).
    virtual void Finish() { Flush(); }

    const DeviceState& State() const { return state_; }
    // Back to the device defaults (a new device).
    virtual void ResetState();

  protected:
    DeviceState state_;
    int batchDepth_ = 0;
};

// The device 3D drawing goes to. Until one is set, the display's device (below) is made on first
// use (the display's context must exist then).
Device3D& Device();
// Sets the device (tests hand in a recorder); nullptr returns to the display's device.
void SetDevice(Device3D* device);
// Draws whatever the current device holds back. Harmless when there is no device. The display
// calls it before anything else fills, reads or sends the back buffer, and the back buffer's 2D
// drawing before each draw.
void FlushPending3D();
// Releases the display's device and its GL objects (before the context goes).
void ShutdownDevice3D();

// RAII batch on the current device.
class Batch3D {
  public:
    Batch3D() { Device().BeginBatch(); }
    ~Batch3D() { Device().EndBatch(); }
    Batch3D(const Batch3D&) = delete;
    Batch3D& operator=(const Batch3D&) = delete;
};

// The first draw after a clear of the frame in memory that repeats the one after the clear before
// (the same target and clear, device state, texture picture, vertices and indices) gives the same
// pixels and depths again: the display's device keeps them and puts them back instead of drawing
// (the space map's full-screen background while the camera is still). On by default; tests
// compare the two ways.
void SetFirstDrawReuse(bool on);
// How many draws were put back that way.
unsigned long FirstDrawsReused();

// The device drawing into the display's back buffer: one front end (state mirror, lighting,
// batching) and the back end that draws where the display holds its frame, OpenGL's shader
// program or the own rasteriser (display.h, Rasteriser).
std::unique_ptr<Device3D> MakeDisplayDevice3D();

} // namespace plat
