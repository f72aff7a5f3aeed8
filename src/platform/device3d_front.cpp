// The display's 3D device: the state mirror, the lighting and fog per vertex (worked out on the
// CPU exactly as the fixed pipeline defines them) and the batching, in front of two back ends
// (device3d_backend.h). Draws with different materials and world transforms share one batch; a
// batch ends when what its draws share changes, or when it is flushed.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/device3d.h"
#include "platform/device3d_backend.h"
#include "platform/display.h"
#include "platform/soft_raster.h"

namespace plat {

namespace {
bool firstDrawReuse = true;
unsigned long firstDrawsReused = 0;
} // namespace

void SetFirstDrawReuse(bool on) {
    firstDrawReuse = on;
}

unsigned long FirstDrawsReused() {
    return firstDrawsReused;
}

bool BatchKey::operator==(const BatchKey& o) const {
    return width == o.width && height == o.height && alphaBlend == o.alphaBlend &&
           (!alphaBlend || (srcBlend == o.srcBlend && destBlend == o.destBlend)) && zEnable == o.zEnable &&
           zWrite == o.zWrite && (!zEnable || zFunc == o.zFunc) && cullMode == o.cullMode &&
           fogColor == o.fogColor && std::equal(&view.m[0][0], &view.m[0][0] + 16, &o.view.m[0][0]) &&
           std::equal(&projection.m[0][0], &projection.m[0][0] + 16, &o.projection.m[0][0]);
}

Shading ShadingOf(const DeviceState& s) {
    const Material& m = s.material;
    Shading h{};
    h.lighting = s.lighting;
    float ar = ((s.ambient >> 16) & 255) / 255.0f, ag = ((s.ambient >> 8) & 255) / 255.0f,
          ab = (s.ambient & 255) / 255.0f;
    // No vertex colours exist, so every material source falls back to the material.
    h.baseR = m.emissive.r + m.ambient.r * (ar + s.light.ambient.r * s.lightEnabled);
    h.baseG = m.emissive.g + m.ambient.g * (ag + s.light.ambient.g * s.lightEnabled);
    h.baseB = m.emissive.b + m.ambient.b * (ab + s.light.ambient.b * s.lightEnabled);
    h.lx = -s.light.direction.x;
    h.ly = -s.light.direction.y;
    h.lz = -s.light.direction.z;
    float len = std::sqrt(h.lx * h.lx + h.ly * h.ly + h.lz * h.lz);
    h.directional = s.lightEnabled && len > 0;
    if (h.directional) {
        h.lx /= len;
        h.ly /= len;
        h.lz /= len;
    }
    h.dr = m.diffuse.r * s.light.diffuse.r;
    h.dg = m.diffuse.g * s.light.diffuse.g;
    h.db = m.diffuse.b * s.light.diffuse.b;
    h.fog = s.fogEnable && s.fogVertexMode == kFogLinear && s.fogTableMode == kFogNone;
    h.fogEnd = s.fogEnd;
    h.fogSpan = s.fogEnd - s.fogStart;
    return h;
}

namespace {
uint8_t Byte(float x) {
    return uint8_t(x <= 0 ? 0 : (x >= 1 ? 255 : int(x * 255.0f + 0.5f)));
}
} // namespace

void ShadeVertex(const Shading& h, const Mat4& w, const Vertex& a, float z, uint8_t rgbf[4]) {
    if (h.lighting) {
        float r = h.baseR, g = h.baseG, b = h.baseB;
        if (h.directional) {
            float nx = a.nx * w.m[0][0] + a.ny * w.m[1][0] + a.nz * w.m[2][0];
            float ny = a.nx * w.m[0][1] + a.ny * w.m[1][1] + a.nz * w.m[2][1];
            float nz = a.nx * w.m[0][2] + a.ny * w.m[1][2] + a.nz * w.m[2][2];
            float d = nx * h.lx + ny * h.ly + nz * h.lz;
            if (d > 0) {
                r += h.dr * d;
                g += h.dg * d;
                b += h.db * d;
            }
        }
        rgbf[0] = Byte(r);
        rgbf[1] = Byte(g);
        rgbf[2] = Byte(b);
    } else {
        rgbf[0] = rgbf[1] = rgbf[2] = 255;
    }
    if (h.fog)
        rgbf[3] = Byte(h.fogSpan != 0 ? (h.fogEnd - z) / h.fogSpan : (z < h.fogEnd ? 1.0f : 0.0f));
    else
        rgbf[3] = 255;
}

int GuardScale(int width, int height, const int maxViewport[2]) {
    if (width % 2 != 0 || height % 2 != 0) return 1;
    for (int s = 4; s > 1; s /= 2)
        if (s * width <= maxViewport[0] && s * height <= maxViewport[1]) return s;
    return 1;
}

namespace {

constexpr int kMaxTextures = 64; // textures one batch may use

template <class T> bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Everything of the state a draw's pixels may depend on, bit for bit.
bool SameState(const DeviceState& a, const DeviceState& b) {
    // A field added to the state must be added here too.
    static_assert(sizeof(DeviceState) == 440);
    return a.lighting == b.lighting && a.ambient == b.ambient && a.dither == b.dither &&
           a.specular == b.specular && a.zEnable == b.zEnable && a.zWrite == b.zWrite && a.zFunc == b.zFunc &&
           a.fogEnable == b.fogEnable && a.fogColor == b.fogColor && a.fogTableMode == b.fogTableMode &&
           a.fogVertexMode == b.fogVertexMode && SameBits(a.fogStart, b.fogStart) &&
           SameBits(a.fogEnd, b.fogEnd) && a.alphaBlend == b.alphaBlend && a.srcBlend == b.srcBlend &&
           a.destBlend == b.destBlend && a.cullMode == b.cullMode &&
           a.ambientMaterialSource == b.ambientMaterialSource && SameBits(a.material, b.material) &&
           SameBits(a.light, b.light) && a.lightEnabled == b.lightEnabled && SameBits(a.stage0, b.stage0) &&
           a.texture == b.texture && SameBits(a.world, b.world) && SameBits(a.view, b.view) &&
           SameBits(a.projection, b.projection);
}

class DisplayDevice3D final : public Device3D {
  public:
    DisplayDevice3D() {
        Display::Get().EnsureContext();
        MakeBackEnd();
    }

    Viewport GetViewport() const override {
        Display& d = Display::Get();
        return Viewport{0, 0, d.Width(), d.Height()};
    }

    void DrawIndexedTriangles(const Vertex* v, int vertexCount, const uint16_t* idx,
                              int indexCount) override {
        if (vertexCount <= 0 || indexCount < 3) return;
        if (StartDraw(false, v, vertexCount, idx, indexCount)) return;
        DrawIndexed(v, vertexCount, idx, indexCount);
        EndDraw();
    }

    void DrawTriangleStrip(const Vertex* v, int vertexCount) override {
        if (vertexCount < 3) return;
        if (StartDraw(true, v, vertexCount, nullptr, 0)) return;
        DrawStrip(v, vertexCount);
        EndDraw();
    }

    TextureHandle CreateTexture(const Image555& image) override {
        FollowDisplay();
        TextureHandle h = nextHandle_++;
        textures_[h] = image;
        versions_[h] = ++textureSerial_;
        backEnd_->SetTexture(h, image, true);
        return h;
    }

    void UpdateTexture(TextureHandle h, const Image555& image) override {
        auto it = textures_.find(h);
        if (it == textures_.end()) return;
        FollowDisplay();
        if (UsedInBatch(h)) Flush();
        bool resize = it->second.Width() != image.Width() || it->second.Height() != image.Height();
        it->second = image;
        versions_[h] = ++textureSerial_;
        backEnd_->SetTexture(h, image, resize);
    }

    void DestroyTexture(TextureHandle h) override {
        auto it = textures_.find(h);
        if (it == textures_.end()) return;
        if (UsedInBatch(h)) Flush();
        backEnd_->DropTexture(h);
        textures_.erase(it);
        versions_.erase(h);
        if (state_.texture == h) state_.texture = 0;
    }

    void Flush() override {
        if (backEnd_->PendingVertices() == 0) {
            ClearBatch();
            return;
        }
        // Opaque draws of a batch go out one texture at a time: with the z-buffer their order does
        // not change the picture. Blended ones keep their order.
        parts_.clear();
        if (!key_.alphaBlend) {
            for (int u = -1; u < units_; ++u) {
                const std::vector<uint32_t>& l = byUnit_[size_t(u + 1)];
                if (!l.empty()) parts_.push_back(DrawPart{TextureOf(u), l.data(), uint32_t(l.size())});
            }
        } else {
            for (const Run& r : runs_)
                parts_.push_back(DrawPart{TextureOf(r.unit), indices_.data() + r.first, r.count});
        }
        lastFlushDrew_ = !parts_.empty();
        if (!parts_.empty()) {
            Display::Get().NoteMovingFrame();
            backEnd_->Draw(key_, parts_.data(), int(parts_.size()));
        }
        ClearBatch();
    }

    bool IsVisible(const Vec3f& c, float r) const override {
        const Mat4& p = state_.projection;
        // Only the perspective form the game uses is tested; anything else is drawn.
        if (p.m[2][3] != 1.0f || p.m[3][3] != 0.0f || p.m[0][0] <= 0 || p.m[1][1] <= 0 || p.m[2][2] == 1.0f)
            return true;
        const Mat4& v = state_.view;
        float x = c.x * v.m[0][0] + c.y * v.m[1][0] + c.z * v.m[2][0] + v.m[3][0];
        float y = c.x * v.m[0][1] + c.y * v.m[1][1] + c.z * v.m[2][1] + v.m[3][1];
        float z = c.x * v.m[0][2] + c.y * v.m[1][2] + c.z * v.m[2][2] + v.m[3][2];
        float zn = -p.m[3][2] / p.m[2][2], zf = p.m[3][2] / (1.0f - p.m[2][2]);
        float sx = p.m[0][0], sy = p.m[1][1];
        float kx = std::sqrt(sx * sx + 1), ky = std::sqrt(sy * sy + 1);
        // A little slack so that rounding never drops something on the edge.
        float rr = r * 1.01f + 0.01f;
        return z >= zn - rr && z <= zf + rr && (z + x * sx) >= -rr * kx && (z - x * sx) >= -rr * kx &&
               (z + y * sy) >= -rr * ky && (z - y * sy) >= -rr * ky;
    }

    void Finish() override {
        Flush();
        backEnd_->Finish();
    }

  private:
    // The first draw after a clear of the frame in memory, and what it met there.
    struct FirstDraw {
        bool valid = false, strip = false;
        uint32_t clearRgb = 0;
        float clearDepth = 0;
        int width = 0, height = 0, bits = 0;
        DeviceState state;
        uint64_t textureVersion = 0;
        std::vector<Vertex> vertices;
        std::vector<uint16_t> indices;
    };
    enum class First { No, Drawn, Repeated };

    uint64_t TextureVersion(TextureHandle h) const {
        auto it = versions_.find(h);
        return it == versions_.end() ? 0 : it->second;
    }

    // Before a draw: true when the target was put back as this draw leaves it, so that nothing is
    // left to draw. Otherwise the draw follows, then EndDraw.
    bool StartDraw(bool strip, const Vertex* v, int vertexCount, const uint16_t* idx, int indexCount) {
        first_ = First::No;
        FollowDisplay();
        uint32_t rgb = 0;
        float depth = 0;
        if (!own_ || backEnd_->PendingVertices() != 0 || !Display::Get().OnlyCleared(rgb, depth))
            return false;
        // Putting the target back copies all of it on this thread: only a draw over all of it is
        // worth keeping. Any other batches with the draws after it as usual.
        if (!CoversTarget(v, vertexCount)) return false;
        first_ = First::Drawn;
        if (!firstDrawReuse) {
            last_.valid = kept_ = false;
            return false;
        }
        const Display& d = Display::Get();
        FirstDraw& l = last_;
        const uint64_t version = TextureVersion(state_.texture);
        const size_t vertexBytes = size_t(vertexCount) * sizeof(Vertex);
        const size_t indexBytes = size_t(indexCount) * sizeof(uint16_t);
        if (l.valid && l.strip == strip && l.clearRgb == rgb && SameBits(l.clearDepth, depth) &&
            l.width == d.Width() && l.height == d.Height() && l.bits == d.BitsPerPixel() &&
            l.textureVersion == version && l.vertices.size() == size_t(vertexCount) &&
            l.indices.size() == size_t(indexCount) && SameState(l.state, state_) &&
            std::memcmp(l.vertices.data(), v, vertexBytes) == 0 &&
            (indexCount == 0 || std::memcmp(l.indices.data(), idx, indexBytes) == 0)) {
            if (kept_ && PutBackKept()) {
                first_ = First::No;
                ++firstDrawsReused;
                return true;
            }
            first_ = First::Repeated;
            return false;
        }
        l = FirstDraw{true,
                      strip,
                      rgb,
                      depth,
                      d.Width(),
                      d.Height(),
                      d.BitsPerPixel(),
                      state_,
                      version,
                      std::vector<Vertex>(v, v + vertexCount),
                      idx ? std::vector<uint16_t>(idx, idx + indexCount) : std::vector<uint16_t>()};
        kept_ = false;
        return false;
    }

    void EndDraw() {
        if (first_ == First::No) return;
        const First f = first_;
        first_ = First::No;
        // Drawn alone, kept or not, so that both ways leave the same target for the draws after.
        Flush();
        if (f == First::Repeated) Keep();
    }

    // Whether the draw lies wholly in front of the eye and its box reaches past every edge of the
    // target (the vertices, whichever triangles use them).
    bool CoversTarget(const Vertex* v, int vertexCount) const {
        const Mat4 c = state_.world * state_.view * state_.projection;
        float x0 = 1, y0 = 1, x1 = -1, y1 = -1;
        for (int i = 0; i < vertexCount; ++i) {
            const Vertex& a = v[i];
            const float w = a.x * c.m[0][3] + a.y * c.m[1][3] + a.z * c.m[2][3] + c.m[3][3];
            if (!(w > 0)) return false;
            const float x = (a.x * c.m[0][0] + a.y * c.m[1][0] + a.z * c.m[2][0] + c.m[3][0]) / w;
            const float y = (a.x * c.m[0][1] + a.y * c.m[1][1] + a.z * c.m[2][1] + c.m[3][1]) / w;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
        return x0 <= -1 && x1 >= 1 && y0 <= -1 && y1 >= 1;
    }

    void Keep() {
        SoftRaster& f = Display::Get().Frame();
        const size_t n = size_t(f.Width()) * size_t(f.Height());
        keptColour_.assign(f.Colour(), f.Colour() + n);
        keptDepth_.assign(f.Depth(), f.Depth() + n);
        keptMoving_ = lastFlushDrew_;
        kept_ = true;
    }

    bool PutBackKept() {
        SoftRaster& f = Display::Get().Frame();
        const size_t n = size_t(f.Width()) * size_t(f.Height());
        if (n != keptColour_.size()) return false;
        f.Load(keptColour_.data(), keptDepth_.data());
        if (keptMoving_) Display::Get().NoteMovingFrame();
        return true;
    }

    void DrawIndexed(const Vertex* v, int vertexCount, const uint16_t* idx, int indexCount) {
        if (RepeatChangesNothing() && MirroredHalves(idx, indexCount)) indexCount /= 2;
        uint32_t base = Begin(vertexCount);
        const ScreenPoint* sp =
            backEnd_->Append(v, vertexCount, state_, ShadingOf(state_), viewProjection_, key_);
        // Room for every triangle at once, trimmed to those kept (a globe has thousands).
        std::vector<uint32_t>& sink = *sink_;
        const size_t at = sink.size();
        sink.resize(at + size_t(indexCount / 3) * 3);
        uint32_t* out = sink.data() + at;
        for (int i = 0; i + 2 < indexCount; i += 3) {
            const uint32_t a = idx[i], b = idx[i + 1], c = idx[i + 2];
            if (a >= uint32_t(vertexCount) || b >= uint32_t(vertexCount) || c >= uint32_t(vertexCount))
                continue;
            if (sp && !CanCover(sp[a], sp[b], sp[c])) continue;
            out[0] = base + a;
            out[1] = base + b;
            out[2] = base + c;
            out += 3;
        }
        sink.resize(size_t(out - sink.data()));
        End();
    }

    void DrawStrip(const Vertex* v, int vertexCount) {
        uint32_t base = Begin(vertexCount);
        const ScreenPoint* sp =
            backEnd_->Append(v, vertexCount, state_, ShadingOf(state_), viewProjection_, key_);
        for (int i = 0; i + 2 < vertexCount; ++i) {
            if (sp && !CanCover(sp[i], sp[i + 1], sp[i + 2])) continue;
            if (i % 2 == 0) {
                sink_->push_back(base + i);
                sink_->push_back(base + i + 1);
            } else {
                sink_->push_back(base + i + 1);
                sink_->push_back(base + i);
            }
            sink_->push_back(base + i + 2);
        }
        End();
    }

    void MakeBackEnd() {
        last_.valid = kept_ = false;
        own_ = Display::Get().FrameInMemory();
        backEnd_ = own_ ? MakeOwnBackEnd3D() : MakeGLBackEnd3D();
        for (const auto& [h, image] : textures_)
            backEnd_->SetTexture(h, image, true);
    }

    // The display holds its frame where it was told to at its last initialisation; the device
    // draws where the frame is (tests switch between the two).
    void FollowDisplay() {
        if (Display::Get().FrameInMemory() == own_) return;
        Flush();
        MakeBackEnd();
    }

    // False only when the triangle can hold no pixel centre of the target: its bounding box, widened
    // by far more than the rasteriser's snapping and our rounding, misses every centre. Such a
    // triangle writes no colour and no depth, so leaving it out changes nothing.
    bool CanCover(const ScreenPoint& a, const ScreenPoint& b, const ScreenPoint& c) const {
        if (!(a.ok && b.ok && c.ok)) return true;
        constexpr float kSlack = 1.0f / 16;
        float x0 = std::min(a.x, std::min(b.x, c.x)), x1 = std::max(a.x, std::max(b.x, c.x));
        float y0 = std::min(a.y, std::min(b.y, c.y)), y1 = std::max(a.y, std::max(b.y, c.y));
        // The centres i + 0.5 the box reaches, within the target.
        float lox = std::max(std::ceil(x0 - 0.5f - kSlack), 0.0f);
        float hix = std::min(std::floor(x1 - 0.5f + kSlack), float(key_.width - 1));
        float loy = std::max(std::ceil(y0 - 0.5f - kSlack), 0.0f);
        float hiy = std::min(std::floor(y1 - 0.5f + kSlack), float(key_.height - 1));
        return !(hix < lox || hiy < loy);
    }

    // A part seen from both sides repeats its triangles with their corners turned the other way
    // (the same first corner). With culling off, an opaque draw that tests and writes depth paints
    // the repeat's pixels again with the values it painted them with: the same corners give the
    // same coverage, depth and colour, and the repeat passes the test only where it holds the depth
    // already. The space map's background is such a part, and covers the screen.
    bool RepeatChangesNothing() const {
        const DeviceState& s = state_;
        return s.cullMode == kCullNone && !s.alphaBlend && s.zEnable && s.zWrite &&
               (s.zFunc == kCmpLessEqual || s.zFunc == kCmpLess);
    }
    static bool MirroredHalves(const uint16_t* idx, int count) {
        if (count % 6 != 0) return false;
        const int half = count / 2;
        for (int i = 0; i < half; i += 3)
            if (idx[half + i] != idx[i] || idx[half + i + 1] != idx[i + 2] || idx[half + i + 2] != idx[i + 1])
                return false;
        return true;
    }

    TextureHandle TextureOf(int unit) const { return unit < 0 ? 0 : unitTex_[unit]; }

    void ClearBatch() {
        backEnd_->Clear();
        indices_.clear();
        runs_.clear();
        for (int u = 0; u <= units_; ++u)
            byUnit_[size_t(u)].clear();
        units_ = 0;
    }

    bool UsedInBatch(TextureHandle h) const {
        for (int i = 0; i < units_; ++i)
            if (unitTex_[i] == h) return true;
        return false;
    }

    BatchKey CurrentKey() const {
        const DeviceState& s = state_;
        const Display& d = Display::Get();
        return BatchKey{s.alphaBlend, s.srcBlend,   s.destBlend, s.zEnable,
                        s.zWrite,     s.zFunc,      s.cullMode,  s.fogEnable ? (s.fogColor & 0xFFFFFF) : 0u,
                        s.view,       s.projection, d.Width(),   d.Height()};
    }

    // Opens room for a draw in the pending batch; the base index of its vertices.
    uint32_t Begin(int vertexCount) {
        FollowDisplay();
        BatchKey k = CurrentKey();
        if (backEnd_->PendingVertices() != 0 && !(k == key_)) Flush();
        if (backEnd_->PendingVertices() + size_t(vertexCount) > 4000000) Flush();
        // Most draws keep the view and projection of the draw before.
        if (std::memcmp(&k.view, &key_.view, sizeof(Mat4)) != 0 ||
            std::memcmp(&k.projection, &key_.projection, sizeof(Mat4)) != 0 || !viewProjectionSet_) {
            viewProjection_ = k.view * k.projection;
            viewProjectionSet_ = true;
        }
        key_ = k;
        unit_ = -1;
        TextureHandle t = state_.texture;
        if (t != 0 && textures_.count(t) && state_.stage0.colorOp == kTopModulate) {
            for (int i = 0; i < units_; ++i)
                if (unitTex_[i] == t) unit_ = i;
            if (unit_ < 0) {
                if (units_ == kMaxTextures) {
                    Flush();
                    key_ = k;
                }
                unitTex_[units_] = t;
                unit_ = units_++;
            }
        }
        sink_ = key_.alphaBlend ? &indices_ : &byUnit_[size_t(unit_ + 1)];
        runStart_ = uint32_t(indices_.size());
        return uint32_t(backEnd_->PendingVertices());
    }

    // Closes the draw's run of indices (runs of one texture merge).
    void End() {
        uint32_t count = uint32_t(indices_.size()) - runStart_;
        if (key_.alphaBlend && count > 0) {
            if (!runs_.empty() && runs_.back().unit == unit_ &&
                runs_.back().first + runs_.back().count == runStart_)
                runs_.back().count += count;
            else
                runs_.push_back(Run{unit_, runStart_, count});
        }
        if (batchDepth_ == 0) Flush();
    }

    std::unique_ptr<Device3DBackEnd> backEnd_;
    bool own_ = false; // the back end draws into the frame in memory
    std::unordered_map<TextureHandle, Image555> textures_;
    std::unordered_map<TextureHandle, uint64_t> versions_; // which picture each texture holds
    uint64_t textureSerial_ = 0;
    TextureHandle nextHandle_ = 1;
    First first_ = First::No;
    FirstDraw last_;
    // The target as last_ left it.
    bool kept_ = false, keptMoving_ = false;
    std::vector<uint32_t> keptColour_;
    std::vector<float> keptDepth_;
    bool lastFlushDrew_ = false;
    Mat4 viewProjection_ = Mat4::Identity();
    bool viewProjectionSet_ = false; // viewProjection_ is key_'s view times its projection
    BatchKey key_{};
    struct Run {
        int unit; // index into unitTex_, -1 untextured
        uint32_t first, count;
    };
    std::vector<uint32_t> indices_; // blended batches: indices in draw order
    std::vector<Run> runs_;
    std::vector<uint32_t> byUnit_[kMaxTextures + 1]; // opaque batches: indices by texture
    std::vector<uint32_t>* sink_ = &indices_;
    std::vector<DrawPart> parts_;
    uint32_t runStart_ = 0;
    TextureHandle unitTex_[kMaxTextures] = {};
    int units_ = 0;
    int unit_ = -1;
};

} // namespace

std::unique_ptr<Device3D> MakeDisplayDevice3D() {
    return std::make_unique<DisplayDevice3D>();
}

} // namespace plat
