/*
 * Queues 2D draws as vertices and sends them to OpenGL in batches, with one shader for blits,
 * rotated blits, fills, masks and rows of patterns. A draw first calls Ready(), which builds the
 * GL objects for the current context; a draw with a picture then finds its texture and slot, and
 * Quad() queues the vertices. Opaque unscaled blits gather in run_ and become a quad in
 * CloseRun(), so a draw of another kind closes the run first to keep the order. Flush() sets the
 * GL state, uploads and draws; a changed clip, a pixel read, a mask or a lack of free slots forces
 * it early.
 */
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/display.h"
#include "platform/draw2d.h"
#include "platform/gl.h"
#include "platform/gl_program.h"

namespace plat {

namespace {

// Every quad carries its own rectangles and mode, so the fragment shader computes the texel with the
// same integer rule as the CPU blitter, and quads of up to eight pictures share one draw call
// whatever their alpha or rule.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in ivec4 aQuad;
layout(location = 1) in ivec4 aSrc;
layout(location = 2) in ivec2 aParams;
uniform vec2 uSize;
flat out ivec4 vQuad;
flat out ivec4 vSrc;
flat out ivec2 vParams;
void main() {
    vQuad = aQuad; vSrc = aSrc; vParams = aParams;
    // One triangle per rectangle, twice its width and height, so that it covers the rectangle; the
    // fragment shader leaves out what lies beyond. A software rasteriser sets up half the triangles.
    // Three vertices carry the same values; the vertex number picks the corner.
    int corner = gl_VertexID % 3;
    vec2 p = vec2(float(corner == 1 ? 2 * aQuad.z - aQuad.x : aQuad.x), float(corner == 2 ? 2 * aQuad.w - aQuad.y : aQuad.y));
    gl_Position = vec4(p.x / uSize.x * 2.0 - 1.0, 1.0 - p.y / uSize.y * 2.0, 0.0, 1.0);
}
)";

// vParams.x packs mode, rule, texture slot, alpha and a rotated draw's angle; .y is the colour of
// fills and masks, or the box size of a rotated draw.
const char* kFragmentShader = R"(#version 330 core
uniform sampler2D uTex0, uTex1, uTex2, uTex3, uTex4, uTex5, uTex6, uTex7;
uniform isamplerBuffer uRuns;
uniform int uHeight;
flat in ivec4 vQuad;
flat in ivec4 vSrc;
flat in ivec2 vParams;
out vec4 oColor;
int sampleIndex(int i, int srcLen, int dstLen, int rule) {
    if (srcLen == dstLen) return i;
    if (rule == 0 || dstLen == 1) return ((2 * i + 1) * srcLen) / (2 * dstLen);
    return (2 * i * (srcLen - 1) + (dstLen - 1)) / (2 * (dstLen - 1));
}
// Quads of up to eight pictures share a draw call; GLSL 3.30 cannot index samplers by a variable.
vec4 fetch(int slot, ivec2 st) {
    if (slot == 0) return texelFetch(uTex0, st, 0);
    if (slot == 1) return texelFetch(uTex1, st, 0);
    if (slot == 2) return texelFetch(uTex2, st, 0);
    if (slot == 3) return texelFetch(uTex3, st, 0);
    if (slot == 4) return texelFetch(uTex4, st, 0);
    if (slot == 5) return texelFetch(uTex5, st, 0);
    if (slot == 6) return texelFetch(uTex6, st, 0);
    return texelFetch(uTex7, st, 0);
}
vec3 rgbOf(int c) { return vec3(float((c >> 16) & 255), float((c >> 8) & 255), float(c & 255)) / 255.0; }
void main() {
    int px = int(gl_FragCoord.x);
    int py = uHeight - 1 - int(gl_FragCoord.y);
    int mode = vParams.x & 15;
    int rule = (vParams.x >> 4) & 15;
    int slot = (vParams.x >> 8) & 15;
    int alpha = (vParams.x >> 16) & 255;
    if (px < vQuad.x || py < vQuad.y || px >= vQuad.z || py >= vQuad.w) discard;
    if (mode == 1) { oColor = vec4(rgbOf(vParams.y), 1.0); return; }
    if (mode == 2) {
        float cov = fetch(slot, ivec2(px - vQuad.x, py - vQuad.y)).r;
        if (cov <= 0.0) discard;
        oColor = vec4(rgbOf(vParams.y), cov);
        return;
    }
    if (mode == 4) {
        // A run of equal patterns along a row: the latest one whose texel here is not the key wins,
        // as when drawn one by one. Starts never decrease, so a binary search finds the latest.
        int first = vSrc.x, count = vSrc.y, w = vSrc.z;
        int lo = 0, hi = count - 1;
        while (lo < hi) {
            int mid = (lo + hi + 1) / 2;
            if (texelFetch(uRuns, first + mid).x <= px) lo = mid; else hi = mid - 1;
        }
        for (int j = lo; j >= 0; --j) {
            ivec2 e = texelFetch(uRuns, first + j).xy;
            if (e.x + w <= px) break;
            if (e.x > px) continue;
            vec4 t = fetch(slot, ivec2((e.y & 65535) + px - e.x, (e.y >> 16) + py - vQuad.y));
            if (t.a >= 0.5) { oColor = vec4(t.rgb, 1.0); return; }
        }
        discard;
    }
    ivec2 st;
    int sw = vSrc.z - vSrc.x;
    int sh = vSrc.w - vSrc.y;
    if (mode == 3) {
        int r = (vQuad.z - vQuad.x - 1) / 2;
        float w = float(vParams.y & 65535), h = float(vParams.y >> 16);
        float theta = float((vParams.x >> 24) & 255) * (6.283185307179586 / 255.0);
        float c = cos(theta), s = sin(theta);
        float dx = float(px - vQuad.x - r) + 0.5;
        float dy = float(py - vQuad.y - r) + 0.5;
        float bx = dx * c + dy * s + w / 2.0;
        float by = -dx * s + dy * c + h / 2.0;
        if (bx < 0.0 || by < 0.0 || bx >= w || by >= h) discard;
        st = ivec2(vSrc.x + min(sw - 1, int(bx * float(sw) / w)), vSrc.y + min(sh - 1, int(by * float(sh) / h)));
    } else {
        st = ivec2(vSrc.x + sampleIndex(px - vQuad.x, sw, vQuad.z - vQuad.x, rule),
                   vSrc.y + sampleIndex(py - vQuad.y, sh, vQuad.w - vQuad.y, rule));
    }
    vec4 t = fetch(slot, st);
    if (t.a < 0.5) discard;
    oColor = vec4(t.rgb, float(alpha) / 255.0);
}
)";

// One corner of a quad's triangle; all three hold the same values.
struct Vertex {
    int16_t Quad[4]; // left, top, right, bottom in pixels: the destination
    // The source rectangle in texels as left, top, right, bottom. A run stores its first entry,
    // entry count and pattern width here instead; fills and masks leave it zero.
    int16_t Src[4];
    int32_t Params[2];
};
// Must match the eight samplers uTex0 to uTex7 and the chain of slot tests in the fragment shader.
constexpr int kSlots = 8;
constexpr std::size_t kMaxTextures = 1024;
constexpr int32_t kFar = 16000; // quads reaching beyond this are not sent

// Bits 0-3 hold the mode, 4-7 the rule, 8-11 the slot, 16-23 the alpha and 24-31 the angle.
// Pack(kBlit, 1, 2, 128) gives 0x800210. An angle of 128 or more sets the sign bit; the shader
// masks with 255 after shifting, so the extended sign does no harm.
int32_t Pack(int32_t mode, int32_t rule, int32_t slot, int32_t alpha, int32_t angle255 = 0) {
    return mode | rule << 4 | slot << 8 | std::clamp(alpha, 0, 255) << 16 | angle255 << 24;
}

// The fragment shader compares with these numbers as literals, so a change here needs the same
// change there.
enum Mode : int32_t { kBlit = 0, kFill = 1, kCoverage = 2, kRotated = 3, kRun = 4 };
constexpr int32_t kMaxRunEntries = 30000; // run offsets travel as 16-bit values
// The run buffer takes the texture unit just after the picture slots, so binding pictures never
// displaces it.
constexpr GLenum kRunUnit = kSlots;

// A GL texture and the picture state it was uploaded from. TextureFor() compares these fields with
// the picture to decide on a new upload.
struct Texture {
    GLuint Name = 0;
    uint64_t Revision = 0;
    const uint32_t* Pixels = nullptr;
    int32_t Width = 0, Height = 0;
    bool Transparent = false;
    uint32_t Key = 0;
};

class GlDraw2D : public Draw2D {
  public:
    int32_t Width() const override { return Display::Get().Width(); }
    int32_t Height() const override { return Display::Get().Height(); }

    void Blit(const Picture2D& pic, const Rect2D& src, const Rect2D& dst, int32_t alpha,
              TexRule rule) override {
        if (!Ready() || !pic.Pixels || src.Empty() || dst.Empty() || alpha <= 0) return;
        // A source reaching outside the picture drops the whole blit, since texelFetch outside a
        // texture has no defined result.
        if (src.Left < 0 || src.Top < 0 || src.Right > pic.Width || src.Bottom > pic.Height) return;
        // The slot is settled before run_ is looked at: finding it can flush, which closes the
        // open run and empties the slot table.
        const int32_t slot = UseTexture(TextureFor(pic));
        // Opaque unscaled patterns along a row (text, frame edges) go out as one rectangle.
        const bool runnable = alpha >= 255 && src.Width() == dst.Width() && src.Height() == dst.Height();
        // A pattern joins only when it shares texture, row and size with the run. Its start may
        // not lie left of the previous one, as the shader's binary search needs ascending starts,
        // nor beyond the run's right edge, so the run stays without gaps.
        if (runnable && run_.open && slot == run_.slot && dst.Top == run_.top && dst.Bottom == run_.bottom &&
            dst.Width() == run_.width && dst.Left >= run_.lastX && dst.Left <= run_.right &&
            run_.count < 1024) {
            AppendRun(dst.Left, src);
            return;
        }
        CloseRun();
        if (runnable) {
            if (runData_.size() / 2 + 1024 > kMaxRunEntries) Flush();
            run_ = Run{true,       slot,        dst.Top,
                       dst.Bottom, dst.Width(), dst.Left,
                       dst.Right,  dst.Left,    static_cast<int32_t>(runData_.size() / 2),
                       0,          src};
            AppendRun(dst.Left, src);
            return;
        }
        Vertex v{};
        SetSrc(v, src);
        // The rule picks the shader's integer formula for scaled blits. Stretching 3 texels over 5
        // pixels, rule 0 reads texels 0, 0, 1, 2, 2 and rule 1 reads 0, 1, 1, 2, 2.
        v.Params[0] = Pack(kBlit, rule == TexRule::Corner ? 0 : 1, slot, alpha);
        Quad(v, dst);
    }

    void BlitRotated(const Picture2D& pic, const Rect2D& src, int32_t cx, int32_t cy, int32_t w, int32_t h,
                     int32_t angle255) override {
        if (!Ready() || !pic.Pixels || src.Empty() || w <= 0 || h <= 0) return;
        if (src.Left < 0 || src.Top < 0 || src.Right > pic.Width || src.Bottom > pic.Height) return;
        CloseRun();
        const int32_t slot = UseTexture(TextureFor(pic));
        // Half the diagonal, rounded up, plus one pixel of margin, so the box holds the picture at
        // any angle. For 10 by 10 the half diagonal is 7.07 and the radius 9.
        const int32_t radius =
            static_cast<int32_t>(std::ceil(std::sqrt(double(w) * w + double(h) * h) / 2.0)) + 1;
        // Width and height share one 32-bit parameter, where the height has 15 bits beside the
        // sign.
        if (w > 32767 || h > 32767) return;
        Vertex v{};
        SetSrc(v, src);
        // A full turn is 255 steps. The double remainder brings any angle into 0 to 254: -1
        // becomes 254 and 255 becomes 0.
        v.Params[0] = Pack(kRotated, 0, slot, 255, ((angle255 % 255) + 255) % 255);
        v.Params[1] = w | h << 16;
        // The box is 2 * radius + 1 wide. The shader gets the radius back from that width, (19 -
        // 1) / 2 = 9, and with it the centre, so the box must keep this odd size.
        Quad(v, Rect2D{cx - radius, cy - radius, cx + radius + 1, cy + radius + 1});
    }

    void FillRect(const Rect2D& r, uint32_t rgb) override {
        if (!Ready() || r.Empty()) return;
        CloseRun();
        Vertex v{};
        // A fill reads no texture, so it takes no slot and can join any batch; the 0 passed as
        // slot is not used.
        v.Params[0] = Pack(kFill, 0, 0, 255);
        v.Params[1] = static_cast<int32_t>(rgb & 0xFFFFFFu);
        Quad(v, r);
    }

    void DrawCoverage(const Coverage& mask, int32_t x, int32_t y, uint32_t rgb) override {
        // The upload reads Width * Height bytes from the mask, so a shorter array is turned away
        // here.
        if (!Ready() || mask.Width <= 0 || mask.Height <= 0 ||
            mask.Alpha.size() < std::size_t(mask.Width) * mask.Height)
            return;
        // Sends what was drawn before the mask, including an open run, and leaves the slot table
        // empty, so UseTexture() below cannot flush halfway through.
        Flush();
        if (!coverageTex_) glGenTextures(1, &coverageTex_);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, coverageTex_);
        // Mask rows are single bytes without padding. With an alignment of 4, a mask 5 pixels wide
        // would be read as 8 bytes per row and come out slanted.
        UnpackDefaults(1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, mask.Width, mask.Height, 0, GL_RED, GL_UNSIGNED_BYTE,
                     mask.Alpha.data());
        TexParams();
        const int32_t slot = UseTexture(coverageTex_);
        // The mask brings its own offset from the drawing position. The box has exactly the mask's
        // size, because the shader fetches texel (px - left, py - top) without scaling.
        const Rect2D box{x + mask.Left, y + mask.Top, x + mask.Left + mask.Width, y + mask.Top + mask.Height};
        Vertex v{};
        v.Params[0] = Pack(kCoverage, 0, slot, 255);
        v.Params[1] = static_cast<int32_t>(rgb & 0xFFFFFFu);
        Quad(v, box);
        Flush(); // the mask texture is rewritten by the next text
    }

    void SetClip(const Rect2D* clip) override {
        const bool on = clip != nullptr;
        // Setting the same clip again returns early, so it does not split the batch.
        if (on == clipOn_ && (!on || (clip->Left == clip_.Left && clip->Top == clip_.Top &&
                                      clip->Right == clip_.Right && clip->Bottom == clip_.Bottom)))
            return;
        // The scissor applies to a whole batch, so quads queued under the old clip must go out
        // before it changes.
        Flush();
        clipOn_ = on;
        if (on) clip_ = *clip;
    }

    uint32_t ReadPixelBGR(int32_t x, int32_t y) override {
        if (!Ready() || x < 0 || y < 0 || x >= Width() || y >= Height()) return 0;
        Flush();
        Display::Get().BindBackBuffer();
        // With a pixel pack buffer bound, glReadPixels would take the pointer as an offset into
        // that buffer instead of writing to rgba.
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        uint8_t rgba[4] = {};
        // GL counts rows from the bottom, so in a frame 600 high, row 0 is read at 599. The result
        // has red in the low byte and blue in bits 16-23.
        glReadPixels(x, Height() - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return uint32_t(rgba[0]) | uint32_t(rgba[1]) << 8 | uint32_t(rgba[2]) << 16;
    }

    void Flush() override {
        // An open run is not among the vertices yet, so it must be closed before the test for an
        // empty batch.
        CloseRun();
        if (vertices_.empty()) {
            // Slots can be taken without a quad being queued, for instance when Quad() turns down
            // a far rectangle, so they are released here too.
            slotCount_ = 0;
            return;
        }
        // While the display cannot take draws the batch is thrown away, not kept for later.
        if (!Ready()) {
            vertices_.clear();
            runData_.clear();
            slotCount_ = 0;
            return;
        }
        Display& d = Display::Get();
        d.BindBackBuffer();
        // Every state this draw relies on is set explicitly, because other GL code may have left
        // it otherwise. None of it is restored afterwards, so code drawing next must set its own.
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
        glDisable(GL_FRAMEBUFFER_SRGB);
        glDisable(GL_COLOR_LOGIC_OP);
        glDisable(GL_DITHER);
        glDisable(GL_RASTERIZER_DISCARD);
        glDisable(GL_PRIMITIVE_RESTART);
        glDisable(GL_SAMPLE_MASK);
        glDisable(GL_MULTISAMPLE);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glEnable(GL_BLEND);
        glBlendEquation(GL_FUNC_ADD);
        // The shader outputs opacity in alpha: 1 for fills and runs, the coverage for masks, alpha
        // / 255 for plain blits. Key-coloured texels are discarded before blending.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        if (clipOn_) {
            glEnable(GL_SCISSOR_TEST);
            // An inverted clip becomes an empty one, which draws nothing; glScissor rejects
            // negative sizes.
            const int32_t w = std::max(0, clip_.Right - clip_.Left),
                          h = std::max(0, clip_.Bottom - clip_.Top);
            // The scissor origin is at the bottom left. With a height of 600 and a clip from 100
            // to 300, h is 200 and the box starts at 600 - 100 - 200 = 300.
            glScissor(clip_.Left, d.Height() - clip_.Top - h, w, h);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glUseProgram(program_);
        glUniform2f(sizeLoc_, float(d.Width()), float(d.Height()));
        glUniform1i(heightLoc_, d.Height());
        for (int i = 0; i < kSlots; ++i) {
            glActiveTexture(GL_TEXTURE0 + i);
            // A sampler object left on the unit would override the texture's own parameters.
            glBindSampler(i, 0);
            glBindTexture(GL_TEXTURE_2D, i < slotCount_ ? slots_[i] : 0);
        }
        glActiveTexture(GL_TEXTURE0 + kRunUnit);
        glBindSampler(kRunUnit, 0);
        glBindTexture(GL_TEXTURE_BUFFER, runTex_);
        glBindBuffer(GL_TEXTURE_BUFFER, runBuffer_);
        // Keeps room for at least one entry, so the buffer texture has storage even in a batch
        // without runs.
        glBufferData(GL_TEXTURE_BUFFER,
                     static_cast<GLsizeiptr>(std::max<std::size_t>(runData_.size(), 2) * 4),
                     runData_.empty() ? nullptr : runData_.data(), GL_STREAM_DRAW);
        // Two 32-bit integers per texel make one run entry a single fetch: x in the first, the
        // packed source in the second.
        glTexBuffer(GL_TEXTURE_BUFFER, GL_RG32I, runBuffer_);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                     vertices_.data(), GL_STREAM_DRAW);
        // Starting at vertex 0 with three vertices per quad is what lets the shader take the
        // corner from gl_VertexID % 3.
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
        glBindVertexArray(0);
        ++drawCalls_;
        vertices_.clear();
        runData_.clear();
        slotCount_ = 0;
    }

    uint64_t DrawCalls() const { return drawCalls_; }

  private:
    static void SetSrc(Vertex& v, const Rect2D& src) {
        v.Src[0] = static_cast<int16_t>(src.Left);
        v.Src[1] = static_cast<int16_t>(src.Top);
        v.Src[2] = static_cast<int16_t>(src.Right);
        v.Src[3] = static_cast<int16_t>(src.Bottom);
    }

    static void UnpackDefaults(int alignment) {
        // A bound unpack buffer would turn the data pointer of glTexImage2D into an offset.
        // Leftover row length or skips would make it read the wrong pixels.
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
        // Only level 0 is uploaded. Limiting the range to it, with filters that use no mipmaps,
        // keeps the texture complete.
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
            // Queued quads refer to slots of textures that no longer exist, so they are dropped
            // with them. The clip is plain data and stays.
            vertices_.clear();
            program_ = vao_ = vbo_ = coverageTex_ = runBuffer_ = runTex_ = 0;
            runData_.clear();
            run_ = Run{};
            slotCount_ = 0;
            context_ = context;
        }
        if (!program_) Build();
        return true;
    }

    void Build() {
        program_ = LinkProgram(kVertexShader, kFragmentShader, "2D shader");
        sizeLoc_ = glGetUniformLocation(program_, "uSize");
        heightLoc_ = glGetUniformLocation(program_, "uHeight");
        glUseProgram(program_);
        // Sampler units are stored in the program, so setting them once after linking is enough.
        for (int i = 0; i < kSlots; ++i)
            glUniform1i(glGetUniformLocation(program_, ("uTex" + std::to_string(i)).c_str()), i);
        glUniform1i(glGetUniformLocation(program_, "uRuns"), kRunUnit);
        glGenBuffers(1, &runBuffer_);
        glGenTextures(1, &runTex_);
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        const GLsizei stride = sizeof(Vertex);
        glEnableVertexAttribArray(0);
        glVertexAttribIPointer(0, 4, GL_SHORT, stride, reinterpret_cast<void*>(offsetof(Vertex, Quad)));
        glEnableVertexAttribArray(1);
        glVertexAttribIPointer(1, 4, GL_SHORT, stride, reinterpret_cast<void*>(offsetof(Vertex, Src)));
        glEnableVertexAttribArray(2);
        glVertexAttribIPointer(2, 2, GL_INT, stride, reinterpret_cast<void*>(offsetof(Vertex, Params)));
        glBindVertexArray(0);
    }

    // The picture's texture, uploaded when first used and again whenever the picture changed.
    GLuint TextureFor(const Picture2D& pic) {
        // Pictures are keyed by Id, or by their pixel pointer when Id is null. One already in the
        // cache never sets off the clearing. The flush comes before the deletion, as queued quads
        // still use these textures.
        if (textures_.size() > kMaxTextures && !textures_.count(pic.Id ? pic.Id : pic.Pixels)) {
            // Reloaded picture lists leave textures of pictures that are gone: start afresh.
            Flush();
            for (auto& entry : textures_)
                glDeleteTextures(1, &entry.second.Name);
            textures_.clear();
        }
        // A picture not seen before gets an empty entry here, whose zero Name makes it stale and
        // so uploaded below.
        Texture& t = textures_[pic.Id ? pic.Id : pic.Pixels];
        // The pointer alone is not enough: pixels can change in place, which Revision tells, and
        // another key colour changes the alpha made below.
        const bool stale = !t.Name || t.Revision != pic.Revision || t.Pixels != pic.Pixels ||
                           t.Width != pic.Width || t.Height != pic.Height ||
                           t.Transparent != pic.Transparent || t.Key != (pic.TransparentColor & 0xFFFFFFu);
        if (!stale) return t.Name;
        if (std::find(slots_, slots_ + slotCount_, t.Name) != slots_ + slotCount_)
            Flush(); // queued quads still need the old pixels
        if (!t.Name) glGenTextures(1, &t.Name);
        const uint32_t key = pic.TransparentColor & 0xFFFFFFu;
        upload_.resize(static_cast<std::size_t>(pic.Width) * pic.Height * 4);
        for (std::size_t i = 0, n = std::size_t(pic.Width) * pic.Height; i < n; ++i) {
            // The top byte is dropped, so it cannot spoil the comparison with the key. 0xFF8000 is
            // stored as the bytes FF, 80, 00, followed by alpha 0 for the key colour of a
            // transparent picture and 255 otherwise.
            const uint32_t p = pic.Pixels[i] & 0xFFFFFFu;
            upload_[i * 4] = uint8_t(p >> 16);
            upload_[i * 4 + 1] = uint8_t(p >> 8);
            upload_[i * 4 + 2] = uint8_t(p);
            upload_[i * 4 + 3] = (pic.Transparent && p == key) ? 0 : 255;
        }
        // The upload may disturb the binding of unit 0, but Flush() binds all the slots again
        // before drawing.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, t.Name);
        UnpackDefaults(4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pic.Width, pic.Height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     upload_.data());
        TexParams();
        t.Revision = pic.Revision;
        t.Pixels = pic.Pixels;
        t.Width = pic.Width;
        t.Height = pic.Height;
        t.Transparent = pic.Transparent;
        t.Key = key;
        return t.Name;
    }

    void AppendRun(int32_t x, const Rect2D& src) {
        runData_.push_back(x);
        // The shader splits this again into the low 16 bits and the rest: a source at x 24, y 8 is
        // stored as 8 * 65536 + 24 = 524312.
        runData_.push_back(src.Left | src.Top << 16);
        run_.lastX = x;
        run_.right = x + run_.width;
        ++run_.count;
    }

    // Sends the open run as one rectangle (a single pattern as a plain one).
    void CloseRun() {
        if (!run_.open) return;
        run_.open = false;
        Vertex v{};
        if (run_.count == 1) {
            // The entry of an open run is the last in runData_, so it can be cut off; a plain quad
            // needs no lookup.
            runData_.resize(runData_.size() - 2);
            SetSrc(v, run_.firstSrc);
            v.Params[0] = Pack(kBlit, 0, run_.slot, 255);
            Quad(v, Rect2D{run_.left, run_.top, run_.right, run_.bottom});
            return;
        }
        // For patterns 8 wide at x 10 and 16, the quad spans 10 to 24. At pixel 17 the shader's
        // search finds the second pattern; if its texel there has the key colour, it steps back to
        // the first, which ends at 18.
        v.Src[0] = static_cast<int16_t>(run_.first);
        v.Src[1] = static_cast<int16_t>(run_.count);
        v.Src[2] = static_cast<int16_t>(run_.width);
        v.Params[0] = Pack(kRun, 0, run_.slot, 255);
        Quad(v, Rect2D{run_.left, run_.top, run_.right, run_.bottom});
    }

    // The batch's slot of the texture, flushing when all slots are taken.
    int32_t UseTexture(GLuint tex) {
        for (int32_t i = 0; i < slotCount_; ++i)
            if (slots_[i] == tex) return i;
        // Flush() sets slotCount_ to 0, so the texture then lands in slot 0 of a new batch. Slot
        // numbers obtained before that no longer count.
        if (slotCount_ == kSlots) Flush();
        slots_[slotCount_] = tex;
        return slotCount_++;
    }

    void Quad(Vertex v, const Rect2D& r) {
        // The quad is also the destination the texels are sampled by, so it is sent whole.
        if (r.Left < -kFar || r.Top < -kFar || r.Right > kFar || r.Bottom > kFar) return;
        v.Quad[0] = static_cast<int16_t>(r.Left);
        v.Quad[1] = static_cast<int16_t>(r.Top);
        v.Quad[2] = static_cast<int16_t>(r.Right);
        v.Quad[3] = static_cast<int16_t>(r.Bottom);
        for (int i = 0; i < 3; ++i)
            vertices_.push_back(v);
    }

    void* context_ = nullptr;
    GLuint program_ = 0, vao_ = 0, vbo_ = 0, coverageTex_ = 0, runBuffer_ = 0, runTex_ = 0;
    // The row of patterns being gathered. first and count are entries in runData_, two integers
    // each; right is the end of the latest pattern. firstSrc serves the case where only one
    // pattern comes.
    struct Run {
        bool open = false;
        int32_t slot = 0, top = 0, bottom = 0, width = 0, left = 0, right = 0, lastX = 0;
        int32_t first = 0, count = 0;
        Rect2D firstSrc;
    };
    Run run_;
    std::vector<int32_t> runData_; // per pattern: its x, and its source x | source y << 16
    // Only the first slotCount_ names belong to the current batch.
    GLuint slots_[kSlots] = {};
    int32_t slotCount_ = 0;
    GLint sizeLoc_ = -1, heightLoc_ = -1;
    std::unordered_map<const void*, Texture> textures_;
    std::vector<Vertex> vertices_;
    // Scratch space for converting pixels, kept between uploads to save allocations.
    std::vector<uint8_t> upload_;
    bool clipOn_ = false;
    Rect2D clip_;
    uint64_t drawCalls_ = 0;
};

// The drawer is constructed on first use without touching GL, so no context is needed until a draw
// reaches Ready().
GlDraw2D& Instance() {
    static GlDraw2D drawer;
    return drawer;
}

} // namespace

Draw2D& GLBackBuffer2D() {
    return Instance();
}
// Also ends an open run. With nothing queued it makes no GL call.
void SendPendingBackBuffer2D() {
    Instance().Flush();
}
// Counts the batches sent since the start, not the single blits and fills; it is never reset, even
// with a new context.
uint64_t BackBuffer2DDrawCalls() {
    return Instance().DrawCalls();
}

} // namespace plat
