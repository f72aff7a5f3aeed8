// The 3D device's own-rasteriser back end (soft_raster.h), for machines whose OpenGL is itself a
// software renderer: it draws into the display's frame in memory, where the 2D drawing goes too.
// The vertices go to the rasteriser in clip space with the same colour and fog bytes the OpenGL
// back end hands on; it drops what covers no pixel centre itself, on its threads.
#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/device3d_backend.h"
#include "platform/display.h"
#include "platform/gl.h"
#include "platform/soft_raster.h"

namespace plat {
namespace {

// 0x00RRGGBB as the rasteriser keeps texels: RGBA bytes, red first, opaque.
uint32_t RgbaOf(uint32_t rgb) {
    return ((rgb >> 16) & 255) | (((rgb >> 8) & 255) << 8) | ((rgb & 255) << 16) | 0xFF000000u;
}

class OwnBackEnd3D final : public Device3DBackEnd {
  public:
    // The guard band matches the OpenGL back end's enlarged viewport, so both clip alike.
    OwnBackEnd3D() { glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport_); }

    void SetTexture(TextureHandle h, const Image555& image, bool) override {
        // Texels as OpenGL expands 5-5-5 ones, opaque.
        SoftTexture& t = textures_[h];
        t.width = image.Width();
        t.height = image.Height();
        t.texels.resize(size_t(t.width) * size_t(t.height));
        // Shadow and map pictures are repainted during play: a table of every 5-5-5 value.
        static const std::vector<uint32_t> expanded = [] {
            std::vector<uint32_t> e(65536);
            for (uint32_t p = 0; p < e.size(); ++p)
                e[p] = RgbaOf(Image555::To888(uint16_t(p)));
            return e;
        }();
        const uint16_t* src = image.Data();
        for (size_t i = 0; i < t.texels.size(); ++i)
            t.texels[i] = expanded[src[i]];
    }

    void DropTexture(TextureHandle h) override { textures_.erase(h); }

    // The vertices are only kept here: the drawing threads transform and light them (Make).
    const ScreenPoint* Append(const Vertex* src, int count, const DeviceState& s, const Shading& h,
                              const Mat4& viewProjection, const BatchKey&) override {
        const Mat4& w = s.world;
        // Runs of draws share their transforms (every terrain tile has the same).
        if (transforms_.empty() || std::memcmp(&w, &world_, sizeof(Mat4)) != 0 ||
            std::memcmp(&viewProjection, &viewProjection_, sizeof(Mat4)) != 0 ||
            std::memcmp(&s.view, &view_, sizeof(Mat4)) != 0) {
            world_ = w;
            viewProjection_ = viewProjection;
            view_ = s.view;
            transforms_.push_back(Transforms{w, w * viewProjection, w * s.view});
        }
        if (runs_.empty() || runs_.back().transforms != transforms_.size() - 1 ||
            std::memcmp(&runs_.back().shading, &h, sizeof(Shading)) != 0)
            runs_.push_back(Run{raw_.size(), transforms_.size() - 1, h});
        raw_.insert(raw_.end(), src, src + count);
        return nullptr;
    }

    size_t PendingVertices() const override { return raw_.size(); }
    void Clear() override {
        raw_.clear();
        runs_.clear();
        transforms_.clear();
    }

    void Draw(const BatchKey& key, const DrawPart* parts, int partCount) override {
        parts_.clear();
        for (int i = 0; i < partCount; ++i) {
            auto it = parts[i].texture ? textures_.find(parts[i].texture) : textures_.end();
            parts_.push_back(
                SoftPart{it == textures_.end() ? nullptr : &it->second, parts[i].indices, parts[i].count});
        }
        SoftState st;
        st.zEnable = key.zEnable;
        st.zWrite = key.zWrite;
        st.zFunc = key.zFunc;
        st.blend = key.alphaBlend;
        st.srcBlend = key.srcBlend;
        st.destBlend = key.destBlend;
        st.cullMode = key.cullMode;
        st.fogR = ((key.fogColor >> 16) & 255) / 255.0f;
        st.fogG = ((key.fogColor >> 8) & 255) / 255.0f;
        st.fogB = (key.fogColor & 255) / 255.0f;
        st.guard = float(GuardScale(key.width, key.height, maxViewport_));
        SoftRaster& target = Display::Get().Frame();
        if (target.Width() != key.width || target.Height() != key.height) return;
        if (vertexRoom_ < raw_.size()) {
            vertexRoom_ = raw_.size() + raw_.size() / 2;
            vertices_.reset(new SoftVertex[vertexRoom_]);
        }
        target.Draw(st, vertices_.get(), parts_.data(), int(parts_.size()), raw_.size(),
                    [this](size_t from, size_t to) { Make(from, to); });
    }

  private:
    // A world transform and its products with the view and projection, and with the view alone.
    struct Transforms {
        Mat4 world, clip, view;
    };
    // Vertices from first on (to the next run's first) under one transform and shading.
    struct Run {
        size_t first;
        size_t transforms;
        Shading shading;
    };

    // The pending vertices [from, to) in clip space, lit and fogged.
    void Make(size_t from, size_t to) const {
        size_t r = size_t(std::upper_bound(runs_.begin(), runs_.end(), from,
                                           [](size_t v, const Run& run) { return v < run.first; }) -
                          runs_.begin()) -
                   1;
        constexpr float k = 1.0f / 255.0f;
        for (size_t i = from; i < to;) {
            const Run& run = runs_[r];
            const size_t end = std::min(to, r + 1 < runs_.size() ? runs_[r + 1].first : raw_.size());
            const Transforms& t = transforms_[run.transforms];
            const Mat4& w = t.world;
            const Mat4& c = t.clip;
            const Mat4& viewOf = t.view;
            const Shading& h = run.shading;
            for (; i < end; ++i) {
                const Vertex& a = raw_[i];
                SoftVertex& o = vertices_[i];
                o.x = a.x * c.m[0][0] + a.y * c.m[1][0] + a.z * c.m[2][0] + c.m[3][0];
                o.y = a.x * c.m[0][1] + a.y * c.m[1][1] + a.z * c.m[2][1] + c.m[3][1];
                o.z = a.x * c.m[0][2] + a.y * c.m[1][2] + a.z * c.m[2][2] + c.m[3][2];
                o.w = a.x * c.m[0][3] + a.y * c.m[1][3] + a.z * c.m[2][3] + c.m[3][3];
                o.u = a.tu;
                o.v = a.tv;
                float z = h.fog ? a.x * viewOf.m[0][2] + a.y * viewOf.m[1][2] + a.z * viewOf.m[2][2] +
                                      viewOf.m[3][2]
                                : 0;
                uint8_t rgbf[4];
                ShadeVertex(h, w, a, z, rgbf);
                o.r = rgbf[0] * k;
                o.g = rgbf[1] * k;
                o.b = rgbf[2] * k;
                o.fog = rgbf[3] * k;
            }
            ++r;
        }
    }

    int maxViewport_[2] = {0, 0};
    std::unordered_map<TextureHandle, SoftTexture> textures_;
    // The pending batch as the front end gave it, and the runs of its transforms and shading.
    std::vector<Vertex> raw_;
    std::vector<Run> runs_;
    std::vector<Transforms> transforms_;
    // What the rasteriser draws from, made at the draw (room for vertexRoom_, left uninitialised).
    std::unique_ptr<SoftVertex[]> vertices_;
    size_t vertexRoom_ = 0;
    std::vector<SoftPart> parts_;
    // The last transforms appended.
    Mat4 world_, viewProjection_, view_;
};

} // namespace

std::unique_ptr<Device3DBackEnd> MakeOwnBackEnd3D() {
    return std::make_unique<OwnBackEnd3D>();
}

} // namespace plat
