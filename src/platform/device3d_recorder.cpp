/*
 * Setters pass each call to the base device before logging it, so the inherited state stays
 * current and a draw can take the world matrix from it. Draw and texture calls are not passed on:
 * textures are just entries in a table indexed by handle. Clearing the log leaves that table
 * alone, so handles stay valid across it.
 */
#include "platform/device3d_recorder.h"

namespace plat {

void RecordingDevice3D::SetRenderState(RenderState rs, uint32_t value) {
    Device3D::SetRenderState(rs, value);
    calls.emplace_back(Kind::RenderState, uint32_t(rs), value);
}
void RecordingDevice3D::SetTextureStage0(const TextureStage0& stage) {
    Device3D::SetTextureStage0(stage);
    // Of the stage, only these two fields reach the log.
    calls.emplace_back(Kind::Stage0, stage.colorOp, stage.minFilter);
}
void RecordingDevice3D::SetMaterial(const Material& m) {
    Device3D::SetMaterial(m);
    calls.emplace_back(Kind::Material).material = m;
}
void RecordingDevice3D::SetLight(int index, const Light& l) {
    Device3D::SetLight(index, l);
    // The light's values are not logged, only which one was set.
    calls.emplace_back(Kind::Light, uint32_t(index));
}
void RecordingDevice3D::LightEnable(int index, bool on) {
    Device3D::LightEnable(index, on);
    calls.emplace_back(Kind::LightEnable, uint32_t(index), on);
}
void RecordingDevice3D::SetTexture(int stage, TextureHandle t) {
    Device3D::SetTexture(stage, t);
    calls.emplace_back(Kind::Texture, uint32_t(stage), t);
}
void RecordingDevice3D::SetTransform(TransformType t, const Mat4& m) {
    Device3D::SetTransform(t, m);
    calls.emplace_back(Kind::Transform, uint32_t(t)).matrix = m;
}
void RecordingDevice3D::DrawIndexedTriangles(const Vertex*, int vertexCount, const uint16_t*,
                                             int indexCount) {
    // The matrix is copied, so later transforms leave this entry as it was at the draw.
    calls.emplace_back(Kind::Triangles, uint32_t(vertexCount), uint32_t(indexCount)).matrix = state_.world;
}
void RecordingDevice3D::DrawTriangleStrip(const Vertex* vertices, int vertexCount) {
    Call& c = calls.emplace_back(Kind::Strip, uint32_t(vertexCount));
    // An empty strip keeps a zeroed first vertex, and its pointer is not read.
    if (vertexCount > 0) c.first = vertices[0];
}
TextureHandle RecordingDevice3D::CreateTexture(const Image555& image) {
    textures.push_back(TextureInfo{image.Width(), image.Height(), true});
    // Slot 0 is a placeholder, so the first texture gets handle 1.
    TextureHandle h = TextureHandle(textures.size() - 1);
    calls.emplace_back(Kind::CreateTexture, h);
    return h;
}
void RecordingDevice3D::UpdateTexture(TextureHandle t, const Image555& image) {
    // An unknown or destroyed handle changes no size but is still logged.
    if (t < textures.size() && textures[t].live) {
        textures[t].width = image.Width();
        textures[t].height = image.Height();
    }
    calls.emplace_back(Kind::UpdateTexture, t);
}
void RecordingDevice3D::DestroyTexture(TextureHandle t) {
    // The slot is kept, so handles are not reused.
    if (t < textures.size()) textures[t].live = false;
    calls.emplace_back(Kind::DestroyTexture, t);
}
void RecordingDevice3D::OnModel(int modelNo, const Mat4& placement) {
    calls.emplace_back(Kind::Model, uint32_t(modelNo)).matrix = placement;
}
int RecordingDevice3D::LiveTextures() const {
    int n = 0;
    for (const auto& t : textures)
        n += t.live;
    return n;
}

} // namespace plat
