#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/display.h"
#include "platform/draw2d.h"
#include "platform/gl.h"

namespace plat {

namespace {

// Every quad carries its own rectangles and mode, so the fragment shader computes the texel with the
// same integer rule as the CPU blitter, and quads of one picture share one draw call whatever
// their alpha or rule.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in ivec4 aDst;
layout(location = 2) in ivec4 aSrc;
layout(location = 3) in ivec4 aParams;
layout(location = 4) in vec4 aRot;
uniform vec2 uSize;
flat out ivec4 vDst;
flat out ivec4 vSrc;
flat out ivec4 vParams;
flat out vec4 vRot;
void main() {
    vDst = aDst; vSrc = aSrc; vParams = aParams; vRot = aRot;
    gl_Position = vec4(aPos.x / uSize.x * 2.0 - 1.0, 1.0 - aPos.y / uSize.y * 2.0, 0.0, 1.0);
}
)";

const char* kFragmentShader = R"(#version 330 core
uniform sampler2D uTex;
uniform int uHeight;
flat in ivec4 vDst;
flat in ivec4 vSrc;
flat in ivec4 vParams;
flat in vec4 vRot;
out vec4 oColor;
int sampleIndex(int i, int srcLen, int dstLen, int rule) {
    if (srcLen == dstLen) return i;
    if (rule == 0 || dstLen == 1) return ((2 * i + 1) * srcLen) / (2 * dstLen);
    return (2 * i * (srcLen - 1) + (dstLen - 1)) / (2 * (dstLen - 1));
}
vec3 rgbOf(int c) { return vec3(float((c >> 16) & 255), float((c >> 8) & 255), float(c & 255)) / 255.0; }
void main() {
    int px = int(gl_FragCoord.x);
    int py = uHeight - 1 - int(gl_FragCoord.y);
    int mode = vParams.x;
    if (mode == 1) { oColor = vec4(rgbOf(vParams.w), 1.0); return; }
    if (mode == 2) {
        float cov = texelFetch(uTex, ivec2(px - vDst.x, py - vDst.y), 0).r;
        if (cov <= 0.0) discard;
        oColor = vec4(rgbOf(vParams.w), cov);
        return;
    }
    ivec2 st;
    int sw = vSrc.z - vSrc.x;
    int sh = vSrc.w - vSrc.y;
    if (mode == 3) {
        float dx = float(px) + 0.5 - vRot.x;
        float dy = float(py) + 0.5 - vRot.y;
        float w = float(vDst.x), h = float(vDst.y);
        float bx = dx * vRot.z + dy * vRot.w + w / 2.0;
        float by = -dx * vRot.w + dy * vRot.z + h / 2.0;
        if (bx < 0.0 || by < 0.0 || bx >= w || by >= h) discard;
        st = ivec2(vSrc.x + min(sw - 1, int(bx * float(sw) / w)), vSrc.y + min(sh - 1, int(by * float(sh) / h)));
    } else {
        st = ivec2(vSrc.x + sampleIndex(px - vDst.x, sw, vDst.z - vDst.x, vParams.y),
                   vSrc.y + sampleIndex(py - vDst.y, sh, vDst.w - vDst.y, vParams.y));
    }
    vec4 t = texelFetch(uTex, st, 0);
    if (t.a < 0.5) discard;
    oColor = vec4(t.rgb, float(vParams.z) / 255.0);
}
)";

struct Vertex {
    float X, Y;
    int32_t Dst[4];
    int32_t Src[4];
    int32_t Params[4]; // mode, rule, alpha, rgb
    float Rot[4];      // centre x, centre y, cos, sin
};

enum Mode : int32_t { kBlit = 0, kFill = 1, kCoverage = 2, kRotated = 3 };

struct Texture {
    GLuint Name = 0;
    uint64_t Revision = 0;
    const uint32_t* Pixels = nullptr;
    int32_t Width = 0, Height = 0;
    bool Transparent = false;
    uint32_t Key = 0;
};

GLuint Compile(GLenum type, const char* text) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        throw std::runtime_error(std::string("2D shader does not compile: ") + log);
    }
    return s;
}

class GlDraw2D : public Draw2D {
  public:
    int32_t Width() const override { return Display::Get().Width(); }
    int32_t Height() const override { return Display::Get().Height(); }

    void Blit(const Picture2D& pic, const Rect2D& src, const Rect2D& dst, int32_t alpha, TexRule rule) override {
        if (!Ready() || !pic.Pixels || src.Empty() || dst.Empty() || alpha <= 0) return;
        if (src.Left < 0 || src.Top < 0 || src.Right > pic.Width || src.Bottom > pic.Height) return;
        UseTexture(TextureFor(pic));
        Vertex v{};
        Set4(v.Dst, dst.Left, dst.Top, dst.Right, dst.Bottom);
        Set4(v.Src, src.Left, src.Top, src.Right, src.Bottom);
        Set4(v.Params, kBlit, rule == TexRule::Corner ? 0 : 1, std::min(alpha, 255), 0);
        Quad(v, dst);
    }

    void BlitRotated(const Picture2D& pic, const Rect2D& src, int32_t cx, int32_t cy, int32_t w, int32_t h,
                     int32_t angle255) override {
        if (!Ready() || !pic.Pixels || src.Empty() || w <= 0 || h <= 0) return;
        if (src.Left < 0 || src.Top < 0 || src.Right > pic.Width || src.Bottom > pic.Height) return;
        UseTexture(TextureFor(pic));
        const double theta = angle255 * (2.0 * M_PI / 255.0);
        const int32_t radius = static_cast<int32_t>(std::ceil(std::sqrt(double(w) * w + double(h) * h) / 2.0)) + 1;
        Vertex v{};
        Set4(v.Dst, w, h, 0, 0);
        Set4(v.Src, src.Left, src.Top, src.Right, src.Bottom);
        Set4(v.Params, kRotated, 0, 255, 0);
        v.Rot[0] = float(cx);
        v.Rot[1] = float(cy);
        v.Rot[2] = float(std::cos(theta));
        v.Rot[3] = float(std::sin(theta));
        Quad(v, Rect2D{cx - radius, cy - radius, cx + radius + 1, cy + radius + 1});
    }

    void FillRect(const Rect2D& r, uint32_t rgb) override {
        if (!Ready() || r.Empty()) return;
        Vertex v{};
        Set4(v.Params, kFill, 0, 255, static_cast<int32_t>(rgb & 0xFFFFFFu));
        Quad(v, r);
    }

    void DrawCoverage(const Coverage& mask, int32_t x, int32_t y, uint32_t rgb) override {
        if (!Ready() || mask.Width <= 0 || mask.Height <= 0 ||
            mask.Alpha.size() < std::size_t(mask.Width) * mask.Height)
            return;
        Flush();
        if (!coverageTex_) glGenTextures(1, &coverageTex_);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, coverageTex_);
        UnpackDefaults(1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, mask.Width, mask.Height, 0, GL_RED, GL_UNSIGNED_BYTE, mask.Alpha.data());
        TexParams();
        batchTex_ = coverageTex_;
        const Rect2D box{x + mask.Left, y + mask.Top, x + mask.Left + mask.Width, y + mask.Top + mask.Height};
        Vertex v{};
        Set4(v.Dst, box.Left, box.Top, box.Right, box.Bottom);
        Set4(v.Params, kCoverage, 0, 255, static_cast<int32_t>(rgb & 0xFFFFFFu));
        Quad(v, box);
        Flush(); // the mask texture is rewritten by the next text
        batchTex_ = 0;
    }

    void SetClip(const Rect2D* clip) override {
        const bool on = clip != nullptr;
        if (on == clipOn_ && (!on || (clip->Left == clip_.Left && clip->Top == clip_.Top &&
                                      clip->Right == clip_.Right && clip->Bottom == clip_.Bottom)))
            return;
        Flush();
        clipOn_ = on;
        if (on) clip_ = *clip;
    }

    uint32_t ReadPixelBGR(int32_t x, int32_t y) override {
        if (!Ready() || x < 0 || y < 0 || x >= Width() || y >= Height()) return 0;
        Flush();
        Display::Get().BindBackBuffer();
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        uint8_t rgba[4] = {};
        glReadPixels(x, Height() - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return uint32_t(rgba[0]) | uint32_t(rgba[1]) << 8 | uint32_t(rgba[2]) << 16;
    }

    void Flush() override {
        if (vertices_.empty()) return;
        if (!Ready()) {
            vertices_.clear();
            return;
        }
        Display& d = Display::Get();
        d.BindBackBuffer();
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
        glDisable(GL_FRAMEBUFFER_SRGB);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glEnable(GL_BLEND);
        glBlendEquation(GL_FUNC_ADD);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        if (clipOn_) {
            glEnable(GL_SCISSOR_TEST);
            const int32_t w = std::max(0, clip_.Right - clip_.Left), h = std::max(0, clip_.Bottom - clip_.Top);
            glScissor(clip_.Left, d.Height() - clip_.Top - h, w, h);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glUseProgram(program_);
        glUniform2f(sizeLoc_, float(d.Width()), float(d.Height()));
        glUniform1i(heightLoc_, d.Height());
        glUniform1i(texLoc_, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindSampler(0, 0);
        glBindTexture(GL_TEXTURE_2D, batchTex_);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
        glBindVertexArray(0);
        ++drawCalls_;
        vertices_.clear();
    }

    uint64_t DrawCalls() const { return drawCalls_; }

  private:
    static void Set4(int32_t* a, int32_t x, int32_t y, int32_t z, int32_t w) {
        a[0] = x;
        a[1] = y;
        a[2] = z;
        a[3] = w;
    }

    static void UnpackDefaults(int alignment) {
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    }

    static void TexParams() {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    }

    // True when the display can take draws; (re)builds the GL objects for the current context.
    bool Ready() {
        Display& d = Display::Get();
        if (!d.CanDraw()) return false;
        void* context = SDL_GL_GetCurrentContext();
        if (context != context_) {
            // A new context: the old names died with the old one.
            textures_.clear();
            vertices_.clear();
            program_ = vao_ = vbo_ = coverageTex_ = batchTex_ = 0;
            context_ = context;
        }
        if (!program_) Build();
        return true;
    }

    void Build() {
        GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader);
        GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
        program_ = glCreateProgram();
        glAttachShader(program_, vs);
        glAttachShader(program_, fs);
        glLinkProgram(program_);
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(program_, GL_LINK_STATUS, &ok);
        if (!ok) throw std::runtime_error("2D shader does not link");
        sizeLoc_ = glGetUniformLocation(program_, "uSize");
        heightLoc_ = glGetUniformLocation(program_, "uHeight");
        texLoc_ = glGetUniformLocation(program_, "uTex");
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        const GLsizei stride = sizeof(Vertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, X)));
        glEnableVertexAttribArray(1);
        glVertexAttribIPointer(1, 4, GL_INT, stride, reinterpret_cast<void*>(offsetof(Vertex, Dst)));
        glEnableVertexAttribArray(2);
        glVertexAttribIPointer(2, 4, GL_INT, stride, reinterpret_cast<void*>(offsetof(Vertex, Src)));
        glEnableVertexAttribArray(3);
        glVertexAttribIPointer(3, 4, GL_INT, stride, reinterpret_cast<void*>(offsetof(Vertex, Params)));
        glEnableVertexAttribArray(4);
        glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, Rot)));
        glBindVertexArray(0);
    }

    // The picture's texture, uploaded when first used and again whenever the picture changed.
    GLuint TextureFor(const Picture2D& pic) {
        Texture& t = textures_[pic.Id ? pic.Id : pic.Pixels];
        const bool stale = !t.Name || t.Revision != pic.Revision || t.Pixels != pic.Pixels || t.Width != pic.Width ||
                           t.Height != pic.Height || t.Transparent != pic.Transparent ||
                           t.Key != (pic.TransparentColor & 0xFFFFFFu);
        if (!stale) return t.Name;
        if (t.Name == batchTex_) Flush(); // queued quads still need the old pixels
        if (!t.Name) glGenTextures(1, &t.Name);
        const uint32_t key = pic.TransparentColor & 0xFFFFFFu;
        upload_.resize(static_cast<std::size_t>(pic.Width) * pic.Height * 4);
        for (std::size_t i = 0, n = std::size_t(pic.Width) * pic.Height; i < n; ++i) {
            const uint32_t p = pic.Pixels[i] & 0xFFFFFFu;
            upload_[i * 4] = uint8_t(p >> 16);
            upload_[i * 4 + 1] = uint8_t(p >> 8);
            upload_[i * 4 + 2] = uint8_t(p);
            upload_[i * 4 + 3] = (pic.Transparent && p == key) ? 0 : 255;
        }
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, t.Name);
        UnpackDefaults(4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pic.Width, pic.Height, 0, GL_RGBA, GL_UNSIGNED_BYTE, upload_.data());
        TexParams();
        t.Revision = pic.Revision;
        t.Pixels = pic.Pixels;
        t.Width = pic.Width;
        t.Height = pic.Height;
        t.Transparent = pic.Transparent;
        t.Key = key;
        return t.Name;
    }

    void UseTexture(GLuint tex) {
        if (tex == batchTex_) return;
        Flush();
        batchTex_ = tex;
    }

    void Quad(Vertex v, const Rect2D& r) {
        const float l = float(r.Left), t = float(r.Top), rr = float(r.Right), b = float(r.Bottom);
        const float xs[6] = {l, rr, rr, l, rr, l};
        const float ys[6] = {t, t, b, t, b, b};
        for (int i = 0; i < 6; ++i) {
            v.X = xs[i];
            v.Y = ys[i];
            vertices_.push_back(v);
        }
    }

    void* context_ = nullptr;
    GLuint program_ = 0, vao_ = 0, vbo_ = 0, coverageTex_ = 0, batchTex_ = 0;
    GLint sizeLoc_ = -1, heightLoc_ = -1, texLoc_ = -1;
    std::unordered_map<const void*, Texture> textures_;
    std::vector<Vertex> vertices_;
    std::vector<uint8_t> upload_;
    bool clipOn_ = false;
    Rect2D clip_;
    uint64_t drawCalls_ = 0;
};

GlDraw2D& Instance() {
    static GlDraw2D drawer;
    return drawer;
}

} // namespace

Draw2D& BackBuffer2D() { return Instance(); }
uint64_t BackBuffer2DDrawCalls() { return Instance().DrawCalls(); }

} // namespace plat
