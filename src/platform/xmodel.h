#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/device3d.h"

namespace plat {

// A model from a DirectX .x text file: a frame hierarchy with names and matrices (row-vector form),
// and meshes of 32-byte vertices drawn with whatever material and texture the device holds. Our own
// strict reader takes the subset the game's files use; anything else, or any count or index that
// does not fit, makes the load fail with an empty model.
class XModel {
  public:
    struct Mesh {
        std::vector<Vertex> vertices;
        std::vector<uint16_t> indices;
        float alpha = 1.0f; // diffuse alpha of the file's material: below 1 draws in the blended pass
        Vec3f centre;       // bounding sphere in the frame's space
        float radius = 0;
    };
    struct Frame {
        std::string name;
        Mat4 matrix = Mat4::Identity();
        std::vector<int> meshes;
        std::vector<int> children;
    };

    // Replaces the content with the file's; false (and an empty model) when it cannot be read.
    bool Load(const std::string& path);
    // The same from the file's text; why it failed goes to *error when given.
    bool LoadText(std::string_view text, std::string* error = nullptr);

    // How a reader hands its scene over. The first frame added without a parent is the root.
    int AddFrame(const std::string& name, const Mat4& matrix, int parent);
    void SetFrameMatrix(int frame, const Mat4& matrix);
    // Triangles, three corners each: corners that agree in every field share one vertex, and
    // pieces are split to stay addressable by 16-bit indices.
    void AddMesh(int frame, float alpha, const std::vector<Vertex>& corners);
    // Textures named in the files are never drawn, so the folder is only remembered.
    void SetTextureSearchPath(const std::string& dir) { textureDir_ = dir; }
    void Clear();
    bool Empty() const { return frames_.empty(); }

    // The frame of that name, compared without regard to case; nullptr when there is none.
    Frame* FindFrame(const std::string& name);
    static void SetMatrix(Frame& frame, const Mat4& m) { frame.matrix = m; }

    // Walks the frames onto the device's world transform, opaque meshes first, then the
    // translucent ones blended; puts back blend states, world, texture and material afterwards.
    void Render(Device3D& device) const;

    const std::vector<Frame>& Frames() const { return frames_; }
    const std::vector<Mesh>& Meshes() const { return meshes_; }
    int Root() const { return root_; }

  private:
    void Walk(Device3D& device, int frame, const Mat4& parent, bool translucent) const;
    std::vector<Frame> frames_;
    std::vector<Mesh> meshes_;
    int root_ = -1;
    std::string textureDir_;
    int found_ = -1; // the frame FindFrame found last, for that name
    std::string foundName_;
};

} // namespace plat
