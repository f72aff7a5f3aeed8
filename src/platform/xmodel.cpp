#include "platform/xmodel.h"

#include <algorithm>
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <cctype>
#include <cmath>
#include <functional>
#include <unordered_map>

namespace plat {

namespace {

// Assimp keeps column-vector matrices; the game's are row-vector, so the transpose.
Mat4 FromAssimp(const aiMatrix4x4& a) {
    Mat4 m;
    const float* src = &a.a1;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m.m[c][r] = src[r * 4 + c];
    return m;
}

} // namespace

void XModel::Clear() {
    frames_.clear();
    meshes_.clear();
    root_ = -1;
}

bool XModel::Load(const std::string& path) {
    Clear();
    Assimp::Importer importer;
    // The importer turns the file into right-handed space; this turns it back into the file's own
    // left-handed coordinates. Nothing else that changes geometry.
    const aiScene* scene = importer.ReadFile(path, aiProcess_MakeLeftHanded);
    if (!scene || !scene->mRootNode || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE)) return false;

    std::vector<int> meshBase(scene->mNumMeshes);
    std::vector<int> meshCount(scene->mNumMeshes);
    for (unsigned mi = 0; mi < scene->mNumMeshes; ++mi) {
        const aiMesh* am = scene->mMeshes[mi];
        float alpha = 1.0f;
        if (am->mMaterialIndex < scene->mNumMaterials) {
            const aiMaterial* mat = scene->mMaterials[am->mMaterialIndex];
            aiColor4D diffuse;
            if (mat->Get(AI_MATKEY_COLOR_DIFFUSE, diffuse) == AI_SUCCESS) alpha = diffuse.a;
            float opacity = 1.0f;
            if (mat->Get(AI_MATKEY_OPACITY, opacity) == AI_SUCCESS && opacity < alpha) alpha = opacity;
        }
        meshBase[mi] = int(meshes_.size());
        // Corners that agree in position, normal and texture coordinate share one vertex (the
        // importer hands every face its own), and pieces stay addressable by 16-bit indices.
        Mesh cur;
        cur.alpha = alpha;
        std::unordered_map<std::string, uint16_t> shared;
        auto flushPiece = [&] {
            if (!cur.indices.empty()) meshes_.push_back(std::move(cur));
            cur = Mesh{};
            cur.alpha = alpha;
            shared.clear();
        };
        for (unsigned f = 0; f < am->mNumFaces; ++f) {
            const aiFace& face = am->mFaces[f];
            if (face.mNumIndices != 3) continue; // triangles only
            if (cur.vertices.size() + 3 > 65535) flushPiece();
            for (int k = 0; k < 3; ++k) {
                unsigned vi = face.mIndices[k];
                if (vi >= am->mNumVertices) continue;
                Vertex v{};
                v.x = am->mVertices[vi].x;
                v.y = am->mVertices[vi].y;
                v.z = am->mVertices[vi].z;
                if (am->mNormals) {
                    v.nx = am->mNormals[vi].x;
                    v.ny = am->mNormals[vi].y;
                    v.nz = am->mNormals[vi].z;
                }
                if (am->mTextureCoords[0]) {
                    v.tu = am->mTextureCoords[0][vi].x;
                    // The importer stores v upward; the file's runs down the picture.
                    v.tv = 1.0f - am->mTextureCoords[0][vi].y;
                }
                std::string key(reinterpret_cast<const char*>(&v), sizeof v);
                auto [it, added] = shared.emplace(key, uint16_t(cur.vertices.size()));
                if (added) cur.vertices.push_back(v);
                cur.indices.push_back(it->second);
            }
        }
        flushPiece();
        meshCount[mi] = int(meshes_.size()) - meshBase[mi];
        for (int k = meshBase[mi]; k < int(meshes_.size()); ++k) {
            Mesh& m = meshes_[size_t(k)];
            float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
            for (const Vertex& v : m.vertices) {
                lo[0] = std::min(lo[0], v.x), hi[0] = std::max(hi[0], v.x);
                lo[1] = std::min(lo[1], v.y), hi[1] = std::max(hi[1], v.y);
                lo[2] = std::min(lo[2], v.z), hi[2] = std::max(hi[2], v.z);
            }
            m.centre = {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
            float r2 = 0;
            for (const Vertex& v : m.vertices) {
                float dx = v.x - m.centre.x, dy = v.y - m.centre.y, dz = v.z - m.centre.z;
                r2 = std::max(r2, dx * dx + dy * dy + dz * dz);
            }
            m.radius = std::sqrt(r2);
        }
    }

    std::function<int(const aiNode*)> addNode = [&](const aiNode* n) -> int {
        int idx = int(frames_.size());
        frames_.push_back(Frame{});
        frames_[idx].name = n->mName.C_Str();
        frames_[idx].matrix = FromAssimp(n->mTransformation);
        for (unsigned i = 0; i < n->mNumMeshes; ++i) {
            unsigned mi = n->mMeshes[i];
            if (mi >= scene->mNumMeshes) continue;
            for (int k = 0; k < meshCount[mi]; ++k)
                frames_[idx].meshes.push_back(meshBase[mi] + k);
        }
        for (unsigned c = 0; c < n->mNumChildren; ++c) {
            int child = addNode(n->mChildren[c]);
            frames_[idx].children.push_back(child);
        }
        return idx;
    };
    root_ = addNode(scene->mRootNode);
    return true;
}

XModel::Frame* XModel::FindFrame(const std::string& name) {
    auto same = [&](const std::string& a) {
        if (a.size() != name.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::toupper(static_cast<unsigned char>(a[i])) !=
                std::toupper(static_cast<unsigned char>(name[i])))
                return false;
        return true;
    };
    for (Frame& f : frames_)
        if (same(f.name)) return &f;
    return nullptr;
}

void XModel::Walk(Device3D& device, int frame, const Mat4& parent, bool translucent) const {
    const Frame& f = frames_[frame];
    Mat4 world = f.matrix * parent;
    // The largest stretch of the frame's matrix, for the bounding spheres.
    float stretch = 0;
    for (int r = 0; r < 3; ++r)
        stretch = std::max(stretch, std::sqrt(world.m[r][0] * world.m[r][0] + world.m[r][1] * world.m[r][1] +
                                              world.m[r][2] * world.m[r][2]));
    bool any = false;
    for (int mi : f.meshes) {
        const Mesh& m = meshes_[mi];
        if ((m.alpha < 1.0f) != translucent) continue;
        Vec3f c{m.centre.x * world.m[0][0] + m.centre.y * world.m[1][0] + m.centre.z * world.m[2][0] +
                    world.m[3][0],
                m.centre.x * world.m[0][1] + m.centre.y * world.m[1][1] + m.centre.z * world.m[2][1] +
                    world.m[3][1],
                m.centre.x * world.m[0][2] + m.centre.y * world.m[1][2] + m.centre.z * world.m[2][2] +
                    world.m[3][2]};
        if (!device.IsVisible(c, m.radius * stretch)) continue;
        if (!any) {
            device.SetTransform(TransformType::World, world);
            any = true;
        }
        device.DrawIndexedTriangles(m.vertices.data(), int(m.vertices.size()), m.indices.data(),
                                    int(m.indices.size()));
    }
    for (int c : f.children)
        Walk(device, c, world, translucent);
}

void XModel::Render(Device3D& device) const {
    if (root_ < 0) return;
    const Mat4 world = device.GetTransform(TransformType::World);
    const Material material = device.GetMaterial();
    const TextureHandle texture = device.GetTexture();
    const uint32_t blend = device.GetRenderState(RenderState::AlphaBlendEnable);
    const uint32_t src = device.GetRenderState(RenderState::SrcBlend);
    const uint32_t dst = device.GetRenderState(RenderState::DestBlend);
    Walk(device, root_, world, false);
    bool anyTranslucent = false;
    for (const Mesh& m : meshes_)
        anyTranslucent |= m.alpha < 1.0f;
    if (anyTranslucent) {
        device.SetRenderState(RenderState::AlphaBlendEnable, 1);
        device.SetRenderState(RenderState::SrcBlend, kBlendSrcAlpha);
        device.SetRenderState(RenderState::DestBlend, kBlendInvSrcAlpha);
        Walk(device, root_, world, true);
        device.SetRenderState(RenderState::AlphaBlendEnable, blend);
        device.SetRenderState(RenderState::SrcBlend, src);
        device.SetRenderState(RenderState::DestBlend, dst);
    }
    device.SetTransform(TransformType::World, world);
    if (device.GetTexture() != texture) device.SetTexture(0, texture);
    (void)material; // meshes never change the material
}

} // namespace plat
