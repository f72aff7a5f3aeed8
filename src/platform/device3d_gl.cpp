// The 3D device's OpenGL back end: one shader program drawing into OpenGL's back buffer. The
// vertices go out lit and fogged, in world space, so that draws with different materials and
// world transforms share one upload and one GL draw per texture. The shader applies view and
// projection as uploaded (row-vector matrices read as column-major are their own transposes),
// remaps depth to GL's range, modulates with the texture and fogs.
//
// A software rasteriser pays for every triangle it is handed, so two things keep its work down
// without changing a pixel: the front end leaves out triangles that cannot cover a pixel centre
// of the target (the vertices are projected here anyway), and the viewport is drawn four times the
// target's size with the picture scaled back, so that triangles crossing the edges of the target
// need no clipping (a power of two scale leaves every window coordinate bit for bit the same).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "platform/device3d_backend.h"
#include "platform/display.h"
#include "platform/draw2d.h"
#include "platform/gl.h"
#include "platform/gl_program.h"

namespace plat {
namespace {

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
    case kCmpNever:
        return GL_NEVER;
    case kCmpLess:
        return GL_LESS;
    case kCmpEqual:
        return GL_EQUAL;
    case kCmpLessEqual:
        return GL_LEQUAL;
    case kCmpGreater:
        return GL_GREATER;
    case kCmpNotEqual:
        return GL_NOTEQUAL;
    case kCmpGreaterEqual:
        return GL_GEQUAL;
    default:
        return GL_ALWAYS;
    }
}

class GLBackEnd3D final : public Device3DBackEnd {
  public:
    GLBackEnd3D() {
        program_ = LinkProgram(kVertexShader, kFragmentShader, "3D shader");
        uView_ = glGetUniformLocation(program_, "uView");
        uProjection_ = glGetUniformLocation(program_, "uProjection");
        uFogColour_ = glGetUniformLocation(program_, "uFogColour");
        uTextured_ = glGetUniformLocation(program_, "uTextured");
        uGuard_ = glGetUniformLocation(program_, "uGuard");
        glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport_);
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

    ~GLBackEnd3D() override {
        if (!Display::Get().HasContext()) return; // its GL objects went with the context
        for (auto& [h, name] : textures_)
            glDeleteTextures(1, &name);
        glDeleteBuffers(1, &vbo_);
        glDeleteBuffers(1, &ibo_);
        glDeleteVertexArrays(1, &vao_);
        glDeleteProgram(program_);
    }

    void SetTexture(TextureHandle h, const Image555& image, bool resized) override {
        auto [it, added] = textures_.try_emplace(h, 0u);
        if (added) glGenTextures(1, &it->second);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, it->second);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        if (added || resized) {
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

    void DropTexture(TextureHandle h) override {
        auto it = textures_.find(h);
        if (it == textures_.end()) return;
        glDeleteTextures(1, &it->second);
        textures_.erase(it);
    }

    const ScreenPoint* Append(const Vertex* src, int count, const DeviceState& s, const Shading& h,
                              const Mat4& vp, const BatchKey& key) override {
        const Mat4& w = s.world;
        const Mat4& v = s.view;
        const float halfW = 0.5f * float(key.width), halfH = 0.5f * float(key.height);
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
            ShadeVertex(h, w, a, z, rgbf);
            o.r = rgbf[0];
            o.g = rgbf[1];
            o.b = rgbf[2];
            o.fog = rgbf[3];
        }
        return scr;
    }

    size_t PendingVertices() const override { return vertices_.size(); }
    void Clear() override { vertices_.clear(); }
    void Finish() override { glFinish(); }

    void Draw(const BatchKey& key, const DrawPart* parts, int partCount) override {
        // What the 2D drawing holds back lies under this.
        SendPendingBackBuffer2D();
        Display::Get().BindBackBuffer();
        glUseProgram(program_);
        const int guard = GuardScale(key.width, key.height, maxViewport_);
        glViewport(-(guard - 1) * key.width / 2, -(guard - 1) * key.height / 2, guard * key.width,
                   guard * key.height);
        glUniform1f(uGuard_, 1.0f / float(guard));
        glBindVertexArray(vao_);
        Upload(GL_ARRAY_BUFFER, vbo_, vboBytes_, vertices_.data(), vertices_.size() * sizeof(StreamVertex));
        // The parts one after another in the index buffer; parts that follow each other in memory
        // go up together.
        size_t total = 0;
        for (int i = 0; i < partCount; ++i)
            total += parts[i].count;
        Upload(GL_ELEMENT_ARRAY_BUFFER, ibo_, iboBytes_, nullptr, total * sizeof(uint32_t));
        offsets_.resize(size_t(partCount));
        size_t at = 0;
        for (int i = 0; i < partCount;) {
            int j = i + 1;
            size_t run = parts[i].count;
            while (j < partCount && parts[j].indices == parts[j - 1].indices + parts[j - 1].count)
                run += parts[j++].count;
            glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, GLintptr(at * sizeof(uint32_t)),
                            GLsizeiptr(run * sizeof(uint32_t)), parts[i].indices);
            for (; i < j; ++i) {
                offsets_[size_t(i)] = at;
                at += parts[i].count;
            }
        }
        glUniformMatrix4fv(uView_, 1, GL_FALSE, &key.view.m[0][0]);
        glUniformMatrix4fv(uProjection_, 1, GL_FALSE, &key.projection.m[0][0]);
        glUniform3f(uFogColour_, ((key.fogColor >> 16) & 255) / 255.0f, ((key.fogColor >> 8) & 255) / 255.0f,
                    (key.fogColor & 255) / 255.0f);
        // Every state this draw relies on: the 2D drawing changes them freely.
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_STENCIL_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        if (key.zEnable) {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GLCompare(key.zFunc));
        } else {
            glDisable(GL_DEPTH_TEST);
        }
        glDepthMask(key.zWrite ? GL_TRUE : GL_FALSE);
        if (key.alphaBlend) {
            glEnable(GL_BLEND);
            glBlendEquation(GL_FUNC_ADD);
            glBlendFunc(GLBlend(key.srcBlend), GLBlend(key.destBlend));
        } else {
            glDisable(GL_BLEND);
        }
        if (key.cullMode == kCullNone) {
            glDisable(GL_CULL_FACE);
        } else {
            // The device's front faces turn clockwise on screen; CCW culls the other kind.
            glEnable(GL_CULL_FACE);
            glFrontFace(key.cullMode == kCullCCW ? GL_CW : GL_CCW);
            glCullFace(GL_BACK);
        }
        glActiveTexture(GL_TEXTURE0);
        for (int i = 0; i < partCount; ++i) {
            GLuint name = 0;
            if (parts[i].texture != 0) {
                auto it = textures_.find(parts[i].texture);
                if (it != textures_.end()) name = it->second;
            }
            glBindTexture(GL_TEXTURE_2D, name);
            glUniform1i(uTextured_, name != 0);
            glDrawElements(GL_TRIANGLES, GLsizei(parts[i].count), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(offsets_[size_t(i)] * sizeof(uint32_t)));
        }
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindVertexArray(0);
        glUseProgram(0);
        glDepthMask(GL_TRUE);
        glViewport(0, 0, key.width, key.height);
    }

  private:
    // Buffers keep their size and grow only, so each frame reuses the same storage.
    static void Upload(GLenum target, GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
        glBindBuffer(target, buffer);
        if (bytes > capacity) {
            capacity = std::max(bytes, capacity + capacity / 2);
            glBufferData(target, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
        }
        if (data && bytes) glBufferSubData(target, 0, GLsizeiptr(bytes), data);
    }

    GLuint program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0;
    GLint uView_ = -1, uProjection_ = -1, uFogColour_ = -1, uTextured_ = -1, uGuard_ = -1;
    int maxViewport_[2] = {0, 0};
    std::unordered_map<TextureHandle, GLuint> textures_;
    std::vector<StreamVertex> vertices_;
    std::vector<ScreenPoint> screen_; // of the draw being added
    std::vector<size_t> offsets_;     // of the parts in the index buffer
    size_t vboBytes_ = 0, iboBytes_ = 0;
};

} // namespace

std::unique_ptr<Device3DBackEnd> MakeGLBackEnd3D() {
    return std::make_unique<GLBackEnd3D>();
}

} // namespace plat
