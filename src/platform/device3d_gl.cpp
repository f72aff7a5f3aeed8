// The fixed-function device on OpenGL 3.3 core. Lighting and fog are worked out per vertex on
// the CPU, exactly as the fixed pipeline defines them, and the vertices go out in world space, so
// draws with different materials and world transforms share one upload and one GL draw per texture.
// The shader applies view and projection as uploaded (row-vector matrices read as column-major
// are their own transposes), remaps depth to GL's range, modulates with the texture and fogs.
//
// A software rasteriser pays for every triangle it is handed, so two things keep its work down
// without changing a pixel: triangles that cannot cover a pixel centre of the target are left out
// on the CPU (the vertices are projected there anyway), and the viewport is drawn four times the
// target's size with the picture scaled back, so that triangles crossing the edges of the target
// need no clipping (a power of two scale leaves every window coordinate bit for bit the same).
//
// Where OpenGL is itself a software renderer, the device draws with its own rasteriser instead
// (soft_raster.h), into a copy of the back buffer in memory that is handed to OpenGL before
// anything else reads or draws the back buffer.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "platform/device3d.h"
#include "platform/display.h"
#include "platform/gl.h"
#include "platform/gl_program.h"
#include "platform/soft_raster.h"

namespace plat {
namespace {

constexpr int kMaxTextures = 64; // textures one batch may use

struct StreamVertex {
    float x, y, z;
    float u, v;
    uint8_t r, g, b, fog; // lit colour and fog factor, 0..255
};
static_assert(sizeof(StreamVertex) == 24);

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColourFog;
uniform mat4 uView;
uniform mat4 uProjection;
uniform float uGuard; // 1 / the viewport's enlargement
out vec2 vUV;
out vec4 vColourFog;
void main() {
    vec4 clip = uProjection * (uView * vec4(aPos, 1.0));
    clip.z = 2.0 * clip.z - clip.w; // depth 0..1 of the device to GL's -1..1
    clip.xy *= uGuard;
    gl_Position = clip;
    vUV = aUV;
    vColourFog = aColourFog;
}
)";

const char* kFragmentShader = R"(#version 330 core
in vec2 vUV;
in vec4 vColourFog; // lit colour, fog factor
uniform vec3 uFogColour;
uniform sampler2D uTex;
uniform int uTextured;
out vec4 outColour;
void main() {
    vec4 texel = uTextured != 0 ? texture(uTex, vUV) : vec4(1.0);
    vec3 rgb = vColourFog.rgb * texel.rgb;
    float f = clamp(vColourFog.a, 0.0, 1.0);
    outColour = vec4(f * rgb + (1.0 - f) * uFogColour, texel.a);
}
)";

GLenum GLBlend(uint32_t b) {
    switch (b) {
    case kBlendZero:
        return GL_ZERO;
    case kBlendOne:
        return GL_ONE;
    case kBlendSrcColor:
        return GL_SRC_COLOR;
    case kBlendInvSrcColor:
        return GL_ONE_MINUS_SRC_COLOR;
    case kBlendSrcAlpha:
        return GL_SRC_ALPHA;
    case kBlendInvSrcAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    default:
        return GL_ONE;
    }
}

GLenum GLCompare(uint32_t f) {
    switch (f) {
    case 1:
        return GL_NEVER;
    case kCmpLess:
        return GL_LESS;
    case kCmpEqual:
        return GL_EQUAL;
    case kCmpLessEqual:
        return GL_LEQUAL;
    case 5:
        return GL_GREATER;
    case 6:
        return GL_NOTEQUAL;
    case 7:
        return GL_GEQUAL;
    default:
        return GL_ALWAYS;
    }
}

Rasteriser wanted = Rasteriser::Auto;

// A software renderer draws on the calling thread and bins every triangle there.
bool OwnRasteriserWanted() {
    if (wanted != Rasteriser::Auto) return wanted == Rasteriser::Own;
    const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return r && (std::strstr(r, "llvmpipe") || std::strstr(r, "softpipe"));
}

// What a GL draw shares; the per-vertex results carry the rest.
struct BatchKey {
    bool alphaBlend;
    uint32_t srcBlend, destBlend;
    bool zEnable, zWrite;
    uint32_t zFunc, cullMode;
    uint32_t fogColor;
    Mat4 view, projection;
    int width, height; // of the target, for the coverage test
    bool operator==(const BatchKey& o) const {
        return width == o.width && height == o.height && alphaBlend == o.alphaBlend &&
               (!alphaBlend || (srcBlend == o.srcBlend && destBlend == o.destBlend)) &&
               zEnable == o.zEnable && zWrite == o.zWrite && (!zEnable || zFunc == o.zFunc) &&
               cullMode == o.cullMode && fogColor == o.fogColor &&
               std::equal(&view.m[0][0], &view.m[0][0] + 16, &o.view.m[0][0]) &&
               std::equal(&projection.m[0][0], &projection.m[0][0] + 16, &o.projection.m[0][0]);
    }
};

// 0x00RRGGBB as the own rasteriser keeps colours: RGBA bytes, red first, opaque.
uint32_t RgbaOf(uint32_t rgb) {
    return ((rgb >> 16) & 255) | (((rgb >> 8) & 255) << 8) | ((rgb & 255) << 16) | 0xFF000000u;
}

// The back buffer as the device's own rasteriser holds it, kept in step with OpenGL's.
class OwnTarget final : public BackBufferShadow {
  public:
    OwnTarget() { Display::Get().SetShadow(this); }
    ~OwnTarget() override { Display::Get().SetShadow(nullptr); }
    OwnTarget(const OwnTarget&) = delete;
    OwnTarget& operator=(const OwnTarget&) = delete;

    // Frames with 3D in them are filled here, in memory, where the 3D goes next; others by OpenGL.
    bool OnClear(uint32_t rgb, bool depthToo, float depth) override {
        Fit();
        raster_.Clear(RgbaOf(rgb), true, depth, depthToo);
        const bool take = drawn_;
        drawn_ = false;
        valid_ = true;
        stale_ = take;
        return take;
    }
    void BeforeGLReads() override {
        if (!stale_) return;
        Display::Get().WriteColour(raster_.Colour());
        stale_ = false;
    }
    void BeforeGLDraws() override {
        BeforeGLReads();
        valid_ = false;
    }
    void OnNewBackBuffer() override {
        valid_ = false;
        stale_ = false;
    }
    // The copy, up to date, to draw on; OpenGL's picture is out of date after.
    SoftRaster& Target() {
        Fit();
        if (!valid_) {
            Display::Get().ReadColour(raster_.Colour());
            valid_ = true;
        }
        stale_ = true;
        drawn_ = true;
        return raster_;
    }

  private:
    void Fit() {
        const Display& d = Display::Get();
        if (raster_.Width() == d.Width() && raster_.Height() == d.Height()) return;
        raster_.SetSize(d.Width(), d.Height());
        valid_ = false;
    }
    SoftRaster raster_;
    bool valid_ = false; // the copy holds OpenGL's picture (or a newer one)
    bool stale_ = false; // OpenGL's picture is older than the copy
    bool drawn_ = false; // the copy was drawn on since the last fill
};

class GLDevice3D final : public Device3D {
  public:
    GLDevice3D() {
        Display::Get().EnsureContext();
        if (OwnRasteriserWanted()) own_ = std::make_unique<OwnTarget>();
        program_ = LinkProgram(kVertexShader, kFragmentShader, "3D shader");
        uView_ = glGetUniformLocation(program_, "uView");
        uProjection_ = glGetUniformLocation(program_, "uProjection");
        uFogColour_ = glGetUniformLocation(program_, "uFogColour");
        uTextured_ = glGetUniformLocation(program_, "uTextured");
        uGuard_ = glGetUniformLocation(program_, "uGuard");
        GLint dims[2] = {0, 0};
        glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
        maxViewport_[0] = dims[0];
        maxViewport_[1] = dims[1];
        glUseProgram(program_);
        glUniform1i(glGetUniformLocation(program_, "uTex"), 0);
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ibo_);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        const GLsizei stride = sizeof(StreamVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(StreamVertex, x)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(StreamVertex, u)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(StreamVertex, r)));
        glBindVertexArray(0);
        glUseProgram(0);
    }

    ~GLDevice3D() override {
        own_.reset();
        if (!Display::Get().HasContext()) return;
        for (auto& [h, t] : textures_)
            if (t.name) glDeleteTextures(1, &t.name);
        glDeleteBuffers(1, &vbo_);
        glDeleteBuffers(1, &ibo_);
        glDeleteVertexArrays(1, &vao_);
        glDeleteProgram(program_);
    }

    Viewport GetViewport() const override {
        Display& d = Display::Get();
        return Viewport{0, 0, d.Width(), d.Height()};
    }

    void DrawIndexedTriangles(const Vertex* v, int vertexCount, const uint16_t* idx,
                              int indexCount) override {
        if (vertexCount <= 0 || indexCount < 3) return;
        uint32_t base = Begin(vertexCount);
        const ScreenPoint* sp = AppendFor(v, vertexCount);
        for (int i = 0; i + 2 < indexCount; i += 3) {
            if (idx[i] >= vertexCount || idx[i + 1] >= vertexCount || idx[i + 2] >= vertexCount) continue;
            if (sp && !CanCover(sp[idx[i]], sp[idx[i + 1]], sp[idx[i + 2]])) continue;
            sink_->push_back(base + idx[i]);
            sink_->push_back(base + idx[i + 1]);
            sink_->push_back(base + idx[i + 2]);
        }
        End();
    }

    void DrawTriangleStrip(const Vertex* v, int vertexCount) override {
        if (vertexCount < 3) return;
        uint32_t base = Begin(vertexCount);
        const ScreenPoint* sp = AppendFor(v, vertexCount);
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

    TextureHandle CreateTexture(const Image555& image) override {
        GLTexture t;
        t.width = image.Width();
        t.height = image.Height();
        if (own_) {
            Convert(t.own, image);
        } else {
            glGenTextures(1, &t.name);
            Upload(t, image, true);
        }
        TextureHandle h = nextHandle_++;
        textures_[h] = std::move(t);
        return h;
    }

    void UpdateTexture(TextureHandle h, const Image555& image) override {
        auto it = textures_.find(h);
        if (it == textures_.end()) return;
        if (UsedInBatch(h)) Flush();
        bool resize = it->second.width != image.Width() || it->second.height != image.Height();
        it->second.width = image.Width();
        it->second.height = image.Height();
        if (own_)
            Convert(it->second.own, image);
        else
            Upload(it->second, image, resize);
    }

    void DestroyTexture(TextureHandle h) override {
        auto it = textures_.find(h);
        if (it == textures_.end()) return;
        if (UsedInBatch(h)) Flush();
        if (it->second.name) glDeleteTextures(1, &it->second.name);
        textures_.erase(it);
        if (state_.texture == h) state_.texture = 0;
    }

    void Flush() override {
        if (PendingVertices() == 0) {
            ClearBatch();
            return;
        }
        // Opaque draws of a batch go out one texture at a time: with the z-buffer their order does
        // not change the picture. Blended ones keep their order.
        struct Part {
            int unit;
            const std::vector<uint32_t>* list;
            uint32_t first, count;
        };
        std::vector<Part> parts;
        size_t total = 0;
        if (!key_.alphaBlend) {
            for (int u = -1; u < units_; ++u) {
                const std::vector<uint32_t>& l = byUnit_[size_t(u + 1)];
                if (l.empty()) continue;
                parts.push_back(Part{u, &l, uint32_t(total), uint32_t(l.size())});
                total += l.size();
            }
        } else {
            for (const Run& r : runs_)
                parts.push_back(Part{r.unit, nullptr, r.first, r.count});
            total = indices_.size();
        }
        if (total == 0) {
            ClearBatch();
            return;
        }
        if (own_) {
            FlushOwn();
            ClearBatch();
            return;
        }
        Display::Get().BindBackBuffer();
        Display::Get().NoteMovingFrame();
        glUseProgram(program_);
        const int guard = GuardScale(key_.width, key_.height);
        glViewport(-(guard - 1) * key_.width / 2, -(guard - 1) * key_.height / 2, guard * key_.width,
                   guard * key_.height);
        glUniform1f(uGuard_, 1.0f / float(guard));
        glBindVertexArray(vao_);
        Upload(GL_ARRAY_BUFFER, vbo_, vboBytes_, vertices_.data(), vertices_.size() * sizeof(StreamVertex));
        if (key_.alphaBlend) {
            Upload(GL_ELEMENT_ARRAY_BUFFER, ibo_, iboBytes_, indices_.data(),
                   indices_.size() * sizeof(uint32_t));
        } else {
            Upload(GL_ELEMENT_ARRAY_BUFFER, ibo_, iboBytes_, nullptr, total * sizeof(uint32_t));
            for (const Part& p : parts)
                glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, GLintptr(p.first * sizeof(uint32_t)),
                                GLsizeiptr(p.count * sizeof(uint32_t)), p.list->data());
        }
        glUniformMatrix4fv(uView_, 1, GL_FALSE, &key_.view.m[0][0]);
        glUniformMatrix4fv(uProjection_, 1, GL_FALSE, &key_.projection.m[0][0]);
        glUniform3f(uFogColour_, ((key_.fogColor >> 16) & 255) / 255.0f,
                    ((key_.fogColor >> 8) & 255) / 255.0f, (key_.fogColor & 255) / 255.0f);
        // Every state this draw relies on: the 2D drawing changes them freely.
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_STENCIL_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        if (key_.zEnable) {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GLCompare(key_.zFunc));
        } else {
            glDisable(GL_DEPTH_TEST);
        }
        glDepthMask(key_.zWrite ? GL_TRUE : GL_FALSE);
        if (key_.alphaBlend) {
            glEnable(GL_BLEND);
            glBlendEquation(GL_FUNC_ADD);
            glBlendFunc(GLBlend(key_.srcBlend), GLBlend(key_.destBlend));
        } else {
            glDisable(GL_BLEND);
        }
        if (key_.cullMode == kCullNone) {
            glDisable(GL_CULL_FACE);
        } else {
            // The device's front faces turn clockwise on screen; CCW culls the other kind.
            glEnable(GL_CULL_FACE);
            glFrontFace(key_.cullMode == kCullCCW ? GL_CW : GL_CCW);
            glCullFace(GL_BACK);
        }
        glActiveTexture(GL_TEXTURE0);
        for (const Part& p : parts) {
            GLuint name = 0;
            if (p.unit >= 0) {
                auto it = textures_.find(unitTex_[p.unit]);
                if (it != textures_.end()) name = it->second.name;
            }
            glBindTexture(GL_TEXTURE_2D, name);
            glUniform1i(uTextured_, name != 0);
            glDrawElements(GL_TRIANGLES, GLsizei(p.count), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(uintptr_t(p.first) * sizeof(uint32_t)));
        }
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindVertexArray(0);
        glUseProgram(0);
        glDepthMask(GL_TRUE);
        glViewport(0, 0, key_.width, key_.height);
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
        glFinish();
    }

  private:
    // Where a vertex lands on the target, in pixels; ok is false when that cannot be told (at or
    // behind the eye, or too far off to matter), and such a vertex's triangles are always kept.
    struct ScreenPoint {
        float x, y;
        bool ok;
    };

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

    // How many times the target the viewport is: a power of two the implementation allows, and
    // only for even sizes, so that the enlarged viewport stays centred on whole pixels.
    int GuardScale(int width, int height) const {
        if (width % 2 != 0 || height % 2 != 0) return 1;
        for (int s = 4; s > 1; s /= 2)
            if (s * width <= maxViewport_[0] && s * height <= maxViewport_[1]) return s;
        return 1;
    }

    void ClearBatch() {
        vertices_.clear();
        ownVertices_.clear();
        indices_.clear();
        runs_.clear();
        for (int u = 0; u <= units_; ++u)
            byUnit_[size_t(u)].clear();
        units_ = 0;
    }

    // Buffers keep their size and grow only, so each frame reuses the same storage.
    static void Upload(GLenum target, GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
        glBindBuffer(target, buffer);
        if (bytes > capacity) {
            capacity = std::max(bytes, capacity + capacity / 2);
            glBufferData(target, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
        }
        if (data && bytes) glBufferSubData(target, 0, GLsizeiptr(bytes), data);
    }

    struct GLTexture {
        GLuint name = 0;
        int width = 0, height = 0;
        SoftTexture own; // the own rasteriser's copy
    };

    // Texels as OpenGL expands 5-5-5 ones, opaque.
    static void Convert(SoftTexture& t, const Image555& image) {
        t.width = image.Width();
        t.height = image.Height();
        t.texels.resize(size_t(t.width) * size_t(t.height));
        const uint16_t* src = image.Data();
        for (size_t i = 0; i < t.texels.size(); ++i)
            t.texels[i] = RgbaOf(Image555::To888(src[i]));
    }

    // Draws the pending batch with the own rasteriser.
    void FlushOwn() {
        SoftRaster& target = own_->Target();
        auto textureOf = [this](int unit) -> const SoftTexture* {
            if (unit < 0) return nullptr;
            auto it = textures_.find(unitTex_[unit]);
            return it == textures_.end() ? nullptr : &it->second.own;
        };
        std::vector<SoftPart> parts;
        if (!key_.alphaBlend) {
            for (int u = -1; u < units_; ++u) {
                const std::vector<uint32_t>& l = byUnit_[size_t(u + 1)];
                if (!l.empty()) parts.push_back(SoftPart{textureOf(u), l.data(), uint32_t(l.size())});
            }
        } else {
            for (const Run& r : runs_)
                parts.push_back(SoftPart{textureOf(r.unit), indices_.data() + r.first, r.count});
        }
        SoftState st;
        st.zEnable = key_.zEnable;
        st.zWrite = key_.zWrite;
        st.zFunc = key_.zFunc;
        st.blend = key_.alphaBlend;
        st.srcBlend = key_.srcBlend;
        st.destBlend = key_.destBlend;
        st.cullMode = key_.cullMode;
        st.fogR = ((key_.fogColor >> 16) & 255) / 255.0f;
        st.fogG = ((key_.fogColor >> 8) & 255) / 255.0f;
        st.fogB = (key_.fogColor & 255) / 255.0f;
        st.guard = float(GuardScale(key_.width, key_.height));
        target.Draw(st, ownVertices_.data(), parts.data(), int(parts.size()));
        Display::Get().NoteMovingFrame();
    }

    void Upload(GLTexture& t, const Image555& image, bool allocate) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, t.name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        if (allocate) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB5_A1, image.Width(), image.Height(), 0, GL_BGRA,
                         GL_UNSIGNED_SHORT_1_5_5_5_REV, image.Data());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
            // 5-5-5 pictures have no alpha: every texel is opaque.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
        } else {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.Width(), image.Height(), GL_BGRA,
                            GL_UNSIGNED_SHORT_1_5_5_5_REV, image.Data());
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glBindTexture(GL_TEXTURE_2D, 0);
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
        BatchKey k = CurrentKey();
        if (PendingVertices() != 0 && !(k == key_)) Flush();
        if (PendingVertices() + size_t(vertexCount) > 4000000) Flush();
        viewProjection_ = k.view * k.projection;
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
        return uint32_t(PendingVertices());
    }

    size_t PendingVertices() const { return own_ ? ownVertices_.size() : vertices_.size(); }

    // Adds a draw's vertices to the pending batch; where they land on the target, for the cover
    // test, or nullptr for the own rasteriser, which drops what covers no pixel centre itself
    // when it sets triangles up on its threads.
    const ScreenPoint* AppendFor(const Vertex* v, int count) {
        if (own_) {
            AppendOwnVertices(v, count);
            return nullptr;
        }
        AppendVertices(v, count);
        return screen_.data();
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

    // What the fixed pipeline's lighting and fog of the current state come to per vertex.
    struct Shading {
        float baseR, baseG, baseB; // emissive + ambient terms
        float lx, ly, lz;          // towards the light
        bool directional;
        float dr, dg, db;          // diffuse terms
        bool fog;
        float fogSpan;
    };

    Shading CurrentShading() const {
        const DeviceState& s = state_;
        const Material& m = s.material;
        Shading h{};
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
        h.fogSpan = s.fogEnd - s.fogStart;
        return h;
    }

    static uint8_t Byte(float x) { return uint8_t(x <= 0 ? 0 : (x >= 1 ? 255 : int(x * 255.0f + 0.5f))); }

    // The lit colour of a vertex with this normal (model space), and its fog factor at view depth
    // z, each as the byte the OpenGL path hands on.
    void Shade(const Shading& h, const Mat4& w, const Vertex& a, float z, uint8_t rgbf[4]) const {
        const DeviceState& s = state_;
        if (s.lighting) {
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
            rgbf[3] = Byte(h.fogSpan != 0 ? (s.fogEnd - z) / h.fogSpan : (z < s.fogEnd ? 1.0f : 0.0f));
        else
            rgbf[3] = 255;
    }

    // The own rasteriser's vertices: clip space, with the same colour and fog bytes.
    void AppendOwnVertices(const Vertex* src, int count) {
        const Shading h = CurrentShading();
        const Mat4& w = state_.world;
        const Mat4 clipOf = w * viewProjection_;
        const Mat4 viewOf = w * state_.view;
        size_t first = ownVertices_.size();
        ownVertices_.resize(first + size_t(count));
        SoftVertex* out = ownVertices_.data() + first;
        constexpr float k = 1.0f / 255.0f;
        for (int i = 0; i < count; ++i) {
            const Vertex& a = src[i];
            const Mat4& c = clipOf;
            SoftVertex& o = out[i];
            o.x = a.x * c.m[0][0] + a.y * c.m[1][0] + a.z * c.m[2][0] + c.m[3][0];
            o.y = a.x * c.m[0][1] + a.y * c.m[1][1] + a.z * c.m[2][1] + c.m[3][1];
            o.z = a.x * c.m[0][2] + a.y * c.m[1][2] + a.z * c.m[2][2] + c.m[3][2];
            o.w = a.x * c.m[0][3] + a.y * c.m[1][3] + a.z * c.m[2][3] + c.m[3][3];
            o.u = a.tu;
            o.v = a.tv;
            float z = h.fog ? a.x * viewOf.m[0][2] + a.y * viewOf.m[1][2] + a.z * viewOf.m[2][2] + viewOf.m[3][2] : 0;
            uint8_t rgbf[4];
            Shade(h, w, a, z, rgbf);
            o.r = rgbf[0] * k;
            o.g = rgbf[1] * k;
            o.b = rgbf[2] * k;
            o.fog = rgbf[3] * k;
        }
    }

    void AppendVertices(const Vertex* src, int count) {
        const DeviceState& s = state_;
        const Mat4& w = s.world;
        const Shading h = CurrentShading();
        const Mat4& v = s.view;
        const Mat4& vp = viewProjection_;
        const float halfW = 0.5f * float(key_.width), halfH = 0.5f * float(key_.height);
        size_t first = vertices_.size();
        vertices_.resize(first + size_t(count));
        StreamVertex* out = vertices_.data() + first;
        if (screen_.size() < size_t(count)) screen_.resize(size_t(count));
        ScreenPoint* scr = screen_.data();
        for (int i = 0; i < count; ++i) {
            const Vertex& a = src[i];
            StreamVertex& o = out[i];
            o.x = a.x * w.m[0][0] + a.y * w.m[1][0] + a.z * w.m[2][0] + w.m[3][0];
            o.y = a.x * w.m[0][1] + a.y * w.m[1][1] + a.z * w.m[2][1] + w.m[3][1];
            o.z = a.x * w.m[0][2] + a.y * w.m[1][2] + a.z * w.m[2][2] + w.m[3][2];
            o.u = a.tu;
            o.v = a.tv;
            {
                float cx = o.x * vp.m[0][0] + o.y * vp.m[1][0] + o.z * vp.m[2][0] + vp.m[3][0];
                float cy = o.x * vp.m[0][1] + o.y * vp.m[1][1] + o.z * vp.m[2][1] + vp.m[3][1];
                float cw = o.x * vp.m[0][3] + o.y * vp.m[1][3] + o.z * vp.m[2][3] + vp.m[3][3];
                ScreenPoint& p = scr[i];
                // In front of the eye the projected triangle is the hull of its projected corners.
                if (cw > 1e-6f) {
                    p.x = (cx / cw + 1.0f) * halfW;
                    p.y = (cy / cw + 1.0f) * halfH;
                    p.ok = std::fabs(p.x) < 1e7f && std::fabs(p.y) < 1e7f;
                } else {
                    p.ok = false;
                }
            }
            float z = h.fog ? o.x * v.m[0][2] + o.y * v.m[1][2] + o.z * v.m[2][2] + v.m[3][2] : 0;
            uint8_t rgbf[4];
            Shade(h, w, a, z, rgbf);
            o.r = rgbf[0];
            o.g = rgbf[1];
            o.b = rgbf[2];
            o.fog = rgbf[3];
        }
    }

    GLuint program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0;
    GLint uView_ = -1, uProjection_ = -1, uFogColour_ = -1, uTextured_ = -1, uGuard_ = -1;
    GLint maxViewport_[2] = {0, 0};
    Mat4 viewProjection_ = Mat4::Identity();
    std::vector<ScreenPoint> screen_; // of the draw being added
    std::unique_ptr<OwnTarget> own_;      // set: the own rasteriser draws
    std::vector<SoftVertex> ownVertices_; // the pending batch's vertices when it does
    std::unordered_map<TextureHandle, GLTexture> textures_;
    TextureHandle nextHandle_ = 1;
    std::vector<StreamVertex> vertices_;
    std::vector<uint32_t> indices_;
    BatchKey key_{};
    struct Run {
        int unit; // index into unitTex_, -1 untextured
        uint32_t first, count;
    };
    std::vector<Run> runs_;
    std::vector<uint32_t> byUnit_[kMaxTextures + 1]; // opaque batches: indices by texture
    std::vector<uint32_t>* sink_ = &indices_;
    size_t vboBytes_ = 0, iboBytes_ = 0;
    uint32_t runStart_ = 0;
    TextureHandle unitTex_[kMaxTextures] = {};
    int units_ = 0;
    int unit_ = -1;
};

} // namespace

void SetRasteriser(Rasteriser r) {
    wanted = r;
}

std::unique_ptr<Device3D> MakeGLDevice3D() {
    return std::make_unique<GLDevice3D>();
}

} // namespace plat
