#pragma once
#include <string>
#include <vector>

#include "platform/device3d.h"

namespace plat {

// A device that draws nothing and logs every call, for tests of what the game asks the device to
// do. Textures keep their size so that tests can look at them.
class RecordingDevice3D final : public Device3D {
  public:
    enum class Kind {
        RenderState,
        Stage0,
        Material,
        Light,
        LightEnable,
        Texture,
        Transform,
        Triangles,
        Strip,
        Model,
        CreateTexture,
        UpdateTexture,
        DestroyTexture
    };
    struct Call {
        Call(Kind k, uint32_t a0 = 0, uint32_t b0 = 0) : kind(k), a(a0), b(b0) {}
        Kind kind;
        uint32_t a = 0, b = 0; // state and value; stage and handle; transform type; counts; model number
        Material material{};
        Mat4 matrix{};
        Vertex first{}; // a strip's first vertex
    };

    explicit RecordingDevice3D(int width = 1024, int height = 768) : viewport_{0, 0, width, height} {}

    void SetRenderState(RenderState rs, uint32_t value) override;
    void SetTextureStage0(const TextureStage0& stage) override;
    void SetMaterial(const Material& m) override;
    void SetLight(int index, const Light& l) override;
    void LightEnable(int index, bool on) override;
    void SetTexture(int stage, TextureHandle t) override;
    void SetTransform(TransformType t, const Mat4& m) override;
    Viewport GetViewport() const override { return viewport_; }
    void SetViewport(const Viewport& v) { viewport_ = v; }
    void DrawIndexedTriangles(const Vertex* vertices, int vertexCount, const uint16_t* indices,
                              int indexCount) override;
    void DrawTriangleStrip(const Vertex* vertices, int vertexCount) override;
    TextureHandle CreateTexture(const Image555& image) override;
    void UpdateTexture(TextureHandle t, const Image555& image) override;
    void DestroyTexture(TextureHandle t) override;
    void OnModel(int modelNo, const Mat4& placement) override;

    std::vector<Call> calls;
    // Live textures by handle: width and height.
    struct TextureInfo {
        int width = 0, height = 0;
        bool live = false;
    };
    std::vector<TextureInfo> textures{TextureInfo{}};
    int LiveTextures() const;
    void Clear() { calls.clear(); }

  private:
    Viewport viewport_;
};

} // namespace plat
