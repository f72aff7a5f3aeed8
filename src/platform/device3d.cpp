/*
 * Holds the parts of the 3D device that need no graphics API: the matrix product, the 16-bit
 * pictures that textures are made from, the state mirror and the choice of current device. The
 * setters here only write to state_, which a back end reads when it draws, so setting a state
 * draws nothing by itself. Draws held back inside a batch come out through Flush, called when the
 * outermost batch ends, when a set device is replaced, or through FlushPending3D. Plain globals
 * hold the current device, without locking, so calls belong on one thread.
 */
#include "platform/device3d.h"

#include <algorithm>
#include <cstring>

#include <emmintrin.h>

namespace plat {

Mat4 Mat4::Identity() {
    Mat4 r{};
    for (int i = 0; i < 4; ++i)
        r.m[i][i] = 1.0f;
    return r;
}

// Row i of the result is the sum of b's rows weighted by the four entries of a's row i. With row
// vectors, v * (a * b) therefore applies a first and b second.
Mat4 operator*(const Mat4& a, const Mat4& b) {
    // Row by row, four columns at once, each sum in the order 0 + a0 b0 + a1 b1 + a2 b2 + a3 b3.
    Mat4 r;
    // Unaligned loads, because Mat4 is a plain float array with no 16-byte alignment guarantee.
    const __m128 b0 = _mm_loadu_ps(b.m[0]), b1 = _mm_loadu_ps(b.m[1]), b2 = _mm_loadu_ps(b.m[2]),
                 b3 = _mm_loadu_ps(b.m[3]);
    for (int i = 0; i < 4; ++i) {
        // Float addition is not associative, so regrouping these sums could change the last bits.
        // Starting from zero also turns a sum of nothing but -0 into +0.
        __m128 s = _mm_add_ps(_mm_setzero_ps(), _mm_mul_ps(_mm_set1_ps(a.m[i][0]), b0));
        s = _mm_add_ps(s, _mm_mul_ps(_mm_set1_ps(a.m[i][1]), b1));
        s = _mm_add_ps(s, _mm_mul_ps(_mm_set1_ps(a.m[i][2]), b2));
        s = _mm_add_ps(s, _mm_mul_ps(_mm_set1_ps(a.m[i][3]), b3));
        _mm_storeu_ps(r.m[i], s);
    }
    return r;
}

// Drops the low three bits of each channel and ignores the top byte; bit 15 stays 0. For example
// 0xFF8040 gives 31, 16 and 8, packed as 0x7E08.
uint16_t Image555::From888(uint32_t rgb) {
    uint32_t r = (rgb >> 16) & 255, g = (rgb >> 8) & 255, b = rgb & 255;
    return static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
}

uint32_t Image555::To888(uint16_t p) {
    // Copying the top bits into the low ones makes 31 become 255 rather than 248, and 16 become
    // 132. From888 gets the same five bits back.
    auto expand = [](uint32_t v) { return (v << 3) | (v >> 2); };
    uint32_t r = expand((p >> 10) & 31), g = expand((p >> 5) & 31), b = expand(p & 31);
    return (r << 16) | (g << 8) | b;
}

void Image555::Draw(int x, int y, int srcWidth, int srcHeight, const uint32_t* src) {
    for (int sy = 0; sy < srcHeight; ++sy) {
        int dy = y + sy;
        if (dy < 0 || dy >= height_) continue;
        for (int sx = 0; sx < srcWidth; ++sx) {
            int dx = x + sx;
            if (dx < 0 || dx >= width_) continue;
            pixels_[size_t(dy) * width_ + dx] = From888(src[size_t(sy) * srcWidth + sx]);
        }
    }
}

void Image555::StretchDraw(int left, int top, int right, int bottom, int srcWidth, int srcHeight,
                           const uint32_t* src, bool useKey, uint32_t key) {
    // Sizes come from the unclipped rectangle, so clipping cuts the picture without shifting or
    // rescaling it. An empty or reversed rectangle draws nothing.
    int w = right - left, h = bottom - top;
    if (w <= 0 || h <= 0 || srcWidth <= 0 || srcHeight <= 0) return;
    for (int dy = std::max(top, 0); dy < std::min(bottom, height_); ++dy) {
        int sy = static_cast<int>((int64_t(dy - top) * srcHeight) / h);
        for (int dx = std::max(left, 0); dx < std::min(right, width_); ++dx) {
            // With left = -2, right = 6 and srcWidth = 4, the first visible column dx = 0 reads sx
            // = 2 * 4 / 8 = 1. Since dx - left is below w, sx stays below srcWidth; the 64-bit
            // product cannot overflow.
            int sx = static_cast<int>((int64_t(dx - left) * srcWidth) / w);
            uint32_t c = src[size_t(sy) * srcWidth + sx] & 0xFFFFFF;
            // Compared at full 24 bits, before the reduction to 5 bits, so a colour that merely
            // rounds to the same 16-bit value as the key is still drawn.
            if (useKey && c == (key & 0xFFFFFF)) continue;
            pixels_[size_t(dy) * width_ + dx] = From888(c);
        }
    }
}

void Image555::SetPixel(int x, int y, uint32_t colorRef) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // Red and blue swap places for From888: 0x0000FF is red here and is stored as 0x7C00.
    uint32_t r = colorRef & 255, g = (colorRef >> 8) & 255, b = (colorRef >> 16) & 255;
    pixels_[size_t(y) * width_ + x] = From888((r << 16) | (g << 8) | b);
}

void Image555::Fill(uint32_t rgb) {
    std::fill(pixels_.begin(), pixels_.end(), From888(rgb));
}

// Copies the bit pattern, not the value: 1.0f becomes 0x3F800000. memcpy avoids the undefined
// behaviour of a pointer cast.
static uint32_t FloatBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}
static float BitsFloat(uint32_t u) {
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// On/off states keep only whether v is nonzero, so setting 5 reads back as 1. FogStart and FogEnd
// expect the bits of a float, which SetRenderStateF supplies.
void Device3D::SetRenderState(RenderState rs, uint32_t v) {
    DeviceState& s = state_;
    switch (rs) {
    case RenderState::Lighting:
        s.lighting = v != 0;
        break;
    case RenderState::Ambient:
        s.ambient = v;
        break;
    case RenderState::DitherEnable:
        s.dither = v != 0;
        break;
    case RenderState::SpecularEnable:
        s.specular = v != 0;
        break;
    case RenderState::ZEnable:
        s.zEnable = v != 0;
        break;
    case RenderState::ZWriteEnable:
        s.zWrite = v != 0;
        break;
    case RenderState::ZFunc:
        s.zFunc = v;
        break;
    case RenderState::FogEnable:
        s.fogEnable = v != 0;
        break;
    case RenderState::FogColor:
        s.fogColor = v;
        break;
    case RenderState::FogTableMode:
        s.fogTableMode = v;
        break;
    case RenderState::FogVertexMode:
        s.fogVertexMode = v;
        break;
    case RenderState::FogStart:
        s.fogStart = BitsFloat(v);
        break;
    case RenderState::FogEnd:
        s.fogEnd = BitsFloat(v);
        break;
    case RenderState::AlphaBlendEnable:
        s.alphaBlend = v != 0;
        break;
    case RenderState::SrcBlend:
        s.srcBlend = v;
        break;
    case RenderState::DestBlend:
        s.destBlend = v;
        break;
    case RenderState::CullMode:
        s.cullMode = v;
        break;
    case RenderState::AmbientMaterialSource:
        s.ambientMaterialSource = v;
        break;
    }
}

void Device3D::SetRenderStateF(RenderState rs, float value) {
    // Goes through the virtual setter, so a device that overrides SetRenderState sees float states
    // too.
    SetRenderState(rs, FloatBits(value));
}

uint32_t Device3D::GetRenderState(RenderState rs) const {
    const DeviceState& s = state_;
    switch (rs) {
    case RenderState::Lighting:
        return s.lighting;
    case RenderState::Ambient:
        return s.ambient;
    case RenderState::DitherEnable:
        return s.dither;
    case RenderState::SpecularEnable:
        return s.specular;
    case RenderState::ZEnable:
        return s.zEnable;
    case RenderState::ZWriteEnable:
        return s.zWrite;
    case RenderState::ZFunc:
        return s.zFunc;
    case RenderState::FogEnable:
        return s.fogEnable;
    case RenderState::FogColor:
        return s.fogColor;
    case RenderState::FogTableMode:
        return s.fogTableMode;
    case RenderState::FogVertexMode:
        return s.fogVertexMode;
    case RenderState::FogStart:
        return FloatBits(s.fogStart);
    case RenderState::FogEnd:
        return FloatBits(s.fogEnd);
    case RenderState::AlphaBlendEnable:
        return s.alphaBlend;
    case RenderState::SrcBlend:
        return s.srcBlend;
    case RenderState::DestBlend:
        return s.destBlend;
    case RenderState::CullMode:
        return s.cullMode;
    case RenderState::AmbientMaterialSource:
        return s.ambientMaterialSource;
    }
    return 0;
}

void Device3D::SetTextureStage0(const TextureStage0& stage) {
    state_.stage0 = stage;
}
void Device3D::SetMaterial(const Material& m) {
    state_.material = m;
}
void Device3D::SetLight(int index, const Light& l) {
    // The mirror has room for one light, so other indices are ignored, as are texture stages other
    // than 0.
    if (index == 0) state_.light = l;
}
void Device3D::LightEnable(int index, bool on) {
    if (index == 0) state_.lightEnabled = on;
}
void Device3D::SetTexture(int stage, TextureHandle t) {
    if (stage == 0) state_.texture = t;
}
void Device3D::SetTransform(TransformType t, const Mat4& m) {
    switch (t) {
    case TransformType::World:
        state_.world = m;
        break;
    case TransformType::View:
        state_.view = m;
        break;
    case TransformType::Projection:
        state_.projection = m;
        break;
    }
}
// The reference points into the live mirror: a later SetTransform of the same type changes what it
// shows. Copy it to restore a transform afterwards.
const Mat4& Device3D::GetTransform(TransformType t) const {
    switch (t) {
    case TransformType::World:
        return state_.world;
    case TransformType::View:
        return state_.view;
    default:
        return state_.projection;
    }
}

void Device3D::EndBatch() {
    // The depth is tested before it is lowered, so an unmatched end leaves it at 0. With two
    // nested batches the first end goes from 2 to 1 and draws nothing; the second reaches 0 and
    // flushes.
    if (batchDepth_ > 0 && --batchDepth_ == 0) Flush();
}

void Device3D::ResetState() {
    // batchDepth_ is not part of the state, so an open batch stays open across a reset.
    state_ = DeviceState{};
}

namespace {
// Not owned: whoever calls SetDevice keeps the object alive while it is set. glDevice below is
// owned here.
Device3D* current = nullptr;
std::unique_ptr<Device3D> glDevice;
} // namespace

Device3D& Device() {
    if (current) return *current;
    if (!glDevice) glDevice = MakeDisplayDevice3D();
    return *glDevice;
}

void SetDevice(Device3D* device) {
    // The outgoing device is still used here, so it must be destroyed only after it has been
    // replaced.
    if (current) current->Flush();
    current = device;
}

void FlushPending3D() {
    // Does not go through Device(), which would create the display's device just to flush nothing.
    if (current)
        current->Flush();
    else if (glDevice)
        glDevice->Flush();
}

void ShutdownDevice3D() {
    // Keeps current from dangling if the display's device was set explicitly; another device that
    // was set stays current. A later Device() call with none set makes a new one.
    if (current == glDevice.get()) current = nullptr;
    glDevice.reset();
}

} // namespace plat
