/*
 * Reads text .x models into a tree of frames with meshes and draws that tree on the 3D device.
 * Load fetches the file and passes its text to LoadText, where XTextReader walks it by recursive
 * descent and fills the model through AddFrame, SetFrameMatrix and AddMesh. Frames and meshes lie
 * in flat vectors and refer to each other by index, so a model can be copied whole, which Load's
 * cache of parsed files relies on. Any error in the text is thrown by the reader and caught in
 * LoadText, which leaves the model empty. Render then walks the tree from the root, opaque meshes
 * first and translucent ones second.
 */
#include "platform/xmodel.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <unordered_map>

namespace plat {

namespace {

// The reader of the .x text subset: frames with names and matrices, meshes with positions, faces,
// normals, texture coordinates and material lists, materials with texture file names.
class XTextReader {
  public:
    // Keeps pointers into the text without copying it, so the text must outlive the reader.
    explicit XTextReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    // Goes over the top level twice: first to count frames and meshes, skipping their contents,
    // then to read them. The count must come first because it decides whether an extra root is
    // needed before any frame is added.
    void Read(XModel& model) {
        // The header is 16 bytes long. Only "xof " at its start and "txt" at byte 8 are checked.
        if (Left() < 16 || std::string_view(p_, 4) != "xof " || std::string_view(p_ + 8, 3) != "txt")
            Fail("not a .x text file");
        p_ += 16;
        // Top-level meshes, or more than one top-level frame, hang below a root of their own.
        std::vector<std::pair<std::string, std::string>> heads;
        const char* bodyStart = p_;
        int topFrames = 0, topMeshes = 0;
        // Space is skipped before the end is tested, so trailing blanks or comments do not look
        // like another item.
        while (SkipSpace(), p_ < end_) {
            std::string kind = Name("a frame or a mesh"), name = OptionalName();
            if (kind == "Frame")
                ++topFrames;
            else if (kind == "Mesh")
                ++topMeshes;
            else
                Fail("unexpected " + kind + " at the top level");
            Expect('{');
            SkipBlock();
        }
        if (topFrames + topMeshes == 0) Fail("no frame and no mesh");
        p_ = bodyStart;
        int parent = -1;
        // A single top-level frame keeps parent -1 and becomes the root itself. One frame beside
        // one mesh would both hang below the added root.
        if (topFrames != 1 || topMeshes != 0) parent = model.AddFrame("$dummy_root", Mat4::Identity(), -1);
        while (SkipSpace(), p_ < end_) {
            std::string kind = Name("a frame or a mesh"), name = OptionalName();
            Expect('{');
            // The first pass refused every other kind, so what is not a frame here is a mesh.
            if (kind == "Frame")
                ReadFrame(model, name, parent, 1);
            else
                ReadMesh(model, parent);
        }
    }

    // Does not return. The position reported is where reading stood, which for a bad index is just
    // after its number.
    [[noreturn]] void Fail(const std::string& why) const {
        throw std::runtime_error(why + " (byte " + std::to_string(Offset()) + ")");
    }

  private:
    // Limits the recursion of ReadFrame, and with it the stack a file can use. Top-level frames
    // have depth 1, so 64 levels are accepted.
    static constexpr int kMaxDepth = 64;

    // Starts after the frame's '{' and reads through its '}'. The frame is added before its
    // contents so that children have an index to attach to; it keeps the identity matrix unless
    // the file gives one.
    void ReadFrame(XModel& model, const std::string& name, int parent, int depth) {
        if (depth > kMaxDepth) Fail("frames nested too deep");
        int frame = model.AddFrame(name, Mat4::Identity(), parent);
        bool haveMatrix = false;
        while (!Accept('}')) {
            std::string kind = Name("a frame element"), inner = OptionalName();
            Expect('{');
            if (kind == "FrameTransformMatrix") {
                if (haveMatrix) Fail("two matrices in one frame");
                haveMatrix = true;
                Mat4 m;
                for (int r = 0; r < 4; ++r)
                    for (int c = 0; c < 4; ++c)
                        m.m[r][c] = Float();
                Expect('}');
                model.SetFrameMatrix(frame, m);
            } else if (kind == "Frame") {
                ReadFrame(model, inner, frame, depth + 1);
            } else if (kind == "Mesh") {
                ReadMesh(model, frame);
            } else {
                Fail("unexpected " + kind + " in a frame");
            }
        }
    }

    struct TMaterial {
        float alpha = 1.0f;
    };

    // Gathers the whole mesh before making anything, since normals, texture coordinates and
    // materials may follow the faces in any order. Each of the three may occur once; a repeat
    // falls through to the final failure.
    void ReadMesh(XModel& model, int frame) {
        if (frame < 0) frame = model.AddFrame("", Mat4::Identity(), -1);
        // A position takes at least 6 bytes: three numbers of one digit, each with a separator.
        const size_t vertexCount = Count(6);
        std::vector<Vertex> verts(vertexCount, Vertex{});
        for (Vertex& v : verts) {
            v.x = Float();
            v.y = Float();
            v.z = Float();
        }
        std::vector<std::vector<uint32_t>> faces = Faces(vertexCount);
        std::vector<std::vector<uint32_t>> normalFaces;
        std::vector<Vec3f> normals;
        std::vector<uint32_t> faceMaterial;
        std::vector<TMaterial> materials;
        bool haveNormals = false, haveUV = false, haveMaterials = false;
        while (!Accept('}')) {
            std::string kind = Name("a mesh element");
            OptionalName();
            Expect('{');
            if (kind == "MeshNormals" && !haveNormals) {
                haveNormals = true;
                normals.resize(Count(6));
                for (Vec3f& n : normals) {
                    n.x = Float();
                    n.y = Float();
                    n.z = Float();
                }
                normalFaces = Faces(normals.size());
                // Normals have their own indexes, paired with the faces corner by corner. Both the
                // number of faces and the corners of each must agree, or the lookup below would
                // run out of range.
                if (normalFaces.size() != faces.size()) Fail("normal faces do not match the faces");
                for (size_t f = 0; f < faces.size(); ++f)
                    if (normalFaces[f].size() != faces[f].size()) Fail("a normal face has other corners");
                Expect('}');
            } else if (kind == "MeshTextureCoords" && !haveUV) {
                haveUV = true;
                if (Count(4) != vertexCount) Fail("texture coordinates do not match the vertices");
                for (Vertex& v : verts) {
                    v.tu = Float();
                    v.tv = Float();
                }
                Expect('}');
            } else if (kind == "MeshMaterialList" && !haveMaterials) {
                haveMaterials = true;
                const size_t materialCount = Count(2);
                const size_t indexCount = Count(2);
                // A single index stands for all faces.
                if (indexCount != faces.size() && indexCount != 1)
                    Fail("material indexes do not match the faces");
                faceMaterial.resize(indexCount);
                for (uint32_t& m : faceMaterial)
                    m = Index(materialCount);
                while (!Accept('}')) {
                    std::string mk = Name("a material");
                    OptionalName();
                    Expect('{');
                    if (mk != "Material") Fail("unexpected " + mk + " in a material list");
                    materials.push_back(ReadMaterial());
                }
                if (materials.size() != materialCount) Fail("material count does not match the materials");
            } else {
                Fail("unexpected " + kind + " in a mesh");
            }
        }
        // One mesh a material, in material order, as the faces use them.
        const size_t pieces = materials.empty() ? 1 : materials.size();
        for (size_t mat = 0; mat < pieces; ++mat) {
            std::vector<Vertex> corners;
            for (size_t f = 0; f < faces.size(); ++f) {
                // With indexes 0, 1, 0, faces 0 and 2 go to the first material's mesh and face 1
                // to the second's.
                uint32_t used = faceMaterial.empty() ? 0 : faceMaterial[faceMaterial.size() == 1 ? 0 : f];
                if (used != mat) continue;
                if (faces[f].size() != 3) continue; // triangles only
                // Corners in reverse: the winding the device culls by.
                for (int k = 2; k >= 0; --k) {
                    // A copy, because one position may need a different normal in each face that
                    // uses it. A face 4, 5, 6 is stored as 6, 5, 4, and each normal is taken from
                    // the same corner k.
                    Vertex v = verts[faces[f][size_t(k)]];
                    if (haveNormals) {
                        const Vec3f& n = normals[normalFaces[f][size_t(k)]];
                        v.nx = n.x, v.ny = n.y, v.nz = n.z;
                    }
                    corners.push_back(v);
                }
            }
            // A material that no triangle uses adds no mesh.
            if (corners.empty()) continue;
            model.AddMesh(frame, materials.empty() ? 1.0f : materials[mat].alpha, corners);
        }
    }

    // Keeps only the fourth colour value, the alpha. The other numbers are still read, to check
    // them and to reach the elements that follow.
    TMaterial ReadMaterial() {
        TMaterial m;
        float rgba[4];
        for (float& c : rgba)
            c = Float();
        m.alpha = rgba[3];
        Float(); // power
        for (int k = 0; k < 6; ++k)
            Float(); // specular and emissive
        while (!Accept('}')) {
            std::string kind = Name("a material element");
            OptionalName();
            Expect('{');
            if (kind != "TextureFilename") Fail("unexpected " + kind + " in a material");
            String(); // textures named in the files are never drawn
            Expect('}');
        }
        return m;
    }

    std::vector<std::vector<uint32_t>> Faces(size_t vertexCount) {
        std::vector<std::vector<uint32_t>> faces(Count(4));
        for (auto& f : faces) {
            // Corner counts may differ from face to face; larger faces are read in full here and
            // left out by ReadMesh.
            f.resize(Count(2));
            if (f.size() < 3) Fail("a face with fewer than three corners");
            for (uint32_t& i : f)
                i = Index(vertexCount);
        }
        return faces;
    }

    // A count of items that take at least minBytes each: never more than the bytes left allow.
    size_t Count(size_t minBytes) {
        uint64_t n = Integer();
        // Checked before anything is allocated, so a short file cannot ask for a huge vector.
        // Dividing avoids the overflow a product could have: with 20 bytes left and 6 each, 3
        // passes and 4 fails.
        if (n > Left() / minBytes) Fail("a count larger than the file");
        return size_t(n);
    }
    uint32_t Index(size_t limit) {
        uint64_t i = Integer();
        // Compared in 64 bits before narrowing, so a large number cannot wrap into range. A limit
        // of 8 accepts 0 to 7.
        if (i >= limit) Fail("an index out of range");
        return uint32_t(i);
    }

    uint64_t Integer() {
        SkipSeparators();
        uint64_t v = 0;
        // Needs no terminating zero and ignores the locale. A minus sign or a value beyond 64 bits
        // is an error.
        auto [next, ec] = std::from_chars(p_, end_, v);
        if (ec != std::errc() || next == p_) Fail("expected a whole number");
        p_ = next;
        return v;
    }
    float Float() {
        SkipSeparators();
        double v = 0;
        auto [next, ec] = std::from_chars(p_, end_, v);
        // from_chars also accepts "inf" and "nan", which are refused here. The bound keeps the
        // later conversion to float finite.
        if (ec != std::errc() || next == p_ || !std::isfinite(v) || std::fabs(v) > 3.0e38)
            Fail("expected a number");
        p_ = next;
        return float(v);
    }
    // Moves past a quoted string without keeping it. The next quote ends it; there are no escapes.
    void String() {
        SkipSeparators();
        if (p_ >= end_ || *p_ != '"') Fail("expected a file name");
        const char* close = static_cast<const char*>(std::memchr(p_ + 1, '"', size_t(end_ - p_ - 1)));
        if (!close) Fail("a file name without its end");
        p_ = close + 1;
    }

    std::string Name(const char* what) {
        SkipSpace();
        const char* b = p_;
        while (p_ < end_ && IsNameChar(*p_))
            ++p_;
        if (p_ == b) Fail(std::string("expected ") + what);
        return std::string(b, p_);
    }
    std::string OptionalName() {
        SkipSpace();
        return (p_ < end_ && IsNameChar(*p_)) ? Name("a name") : std::string();
    }
    // Separators before the character are skipped, so a closing "};" or ";;}" needs no special
    // handling.
    void Expect(char c) {
        SkipSeparators();
        if (p_ >= end_ || *p_ != c) Fail(std::string("expected '") + c + "'");
        ++p_;
    }
    // Consumes the character only if it is next. Failing at the end of the text is what stops the
    // callers' loops when a closing brace is missing.
    bool Accept(char c) {
        SkipSeparators();
        if (p_ >= end_) Fail("the file ends inside a block");
        if (*p_ != c) return false;
        ++p_;
        return true;
    }
    // Over a balanced block whose '{' was read; names and numbers inside are not looked at.
    void SkipBlock() {
        int depth = 1;
        while (depth > 0) {
            if (p_ >= end_) Fail("the file ends inside a block");
            if (*p_ == '{') ++depth;
            if (*p_ == '}') --depth;
            // Quoted text is skipped as a whole so that braces in a file name do not count. String
            // already stands past the closing quote, hence no further step.
            if (*p_ == '"') {
                String();
                continue;
            }
            ++p_;
        }
    }

    static bool IsNameChar(char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
    }
    void SkipSpace() {
        while (p_ < end_) {
            if (std::isspace(static_cast<unsigned char>(*p_))) {
                ++p_;
            } else if (*p_ == '#' || (*p_ == '/' && p_ + 1 < end_ && p_[1] == '/')) {
                while (p_ < end_ && *p_ != '\n')
                    ++p_;
            } else {
                break;
            }
        }
    }
    // Treats any run of ';' and ',' as blank, so the exact punctuation between numbers and lists
    // is not checked.
    void SkipSeparators() {
        while (SkipSpace(), p_ < end_ && (*p_ == ';' || *p_ == ','))
            ++p_;
    }

    size_t Left() const { return size_t(end_ - p_); }
    size_t Offset() const { return size_t(p_ - begin_); }

    const char* p_;
    const char* end_;
    // Initialised from p_, so it must stay declared after it.
    const char* begin_ = p_;
};

// 64 MiB; Load refuses larger files before allocating memory for them.
constexpr size_t kMaxModelFile = 64u << 20;

} // namespace

// Leaves textureDir_ alone. Resetting found_ matters, as FindFrame would otherwise index into the
// emptied frames.
void XModel::Clear() {
    found_ = -1;
    frames_.clear();
    meshes_.clear();
    root_ = -1;
}

// Reads the file each time but parses only text that differs from the last one seen under this
// path. The cache is static, shared by all models, and unlocked, so loads must not overlap.
bool XModel::Load(const std::string& path) {
    Clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // A failed tellg gives -1, which must be caught before the conversion to an unsigned size.
    if (size < 0 || size_t(size) > kMaxModelFile) return false;
    std::string text(size_t(size), '\0');
    in.seekg(0);
    if (!in.read(text.data(), size)) return false;
    // Every new game reloads all models; a file read before with the same text is not parsed again.
    struct Parsed {
        std::string text;
        XModel model;
        bool ok = false;
    };
    static std::unordered_map<std::string, Parsed> parsed;
    Parsed& last = parsed[path];
    // A new entry has empty text, which an empty file would match without ever being parsed; the
    // second test prevents that. Failed parses are remembered like good ones.
    if (last.text != text || text.empty()) {
        // Parses into this object and then copies it to the cache. The text is moved last because
        // LoadText reads from it.
        last.ok = LoadText(text);
        last.model = *this;
        last.text = std::move(text);
    }
    // The directory belongs to this object, not to the file's contents. The assignment would
    // replace it with that of whichever model was parsed first, so it is put back.
    const std::string dir = textureDir_;
    *this = last.model;
    textureDir_ = dir;
    return last.ok;
}

// Either fills the model completely or leaves it empty; frames added before an error are cleared
// again. The error pointer may be null.
bool XModel::LoadText(std::string_view text, std::string* error) {
    Clear();
    try {
        XTextReader reader(text);
        reader.Read(*this);
        return true;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        Clear();
        return false;
    }
}

// Returns the new frame's index. A negative parent makes the first such frame the root; later ones
// are stored but Render does not reach them. The vector may move as it grows, so pointers from
// FindFrame do not survive this call.
int XModel::AddFrame(const std::string& name, const Mat4& matrix, int parent) {
    found_ = -1;
    const int idx = int(frames_.size());
    frames_.push_back(Frame{});
    frames_.back().name = name;
    frames_.back().matrix = matrix;
    if (parent >= 0)
        frames_.at(size_t(parent)).children.push_back(idx);
    else if (root_ < 0)
        root_ = idx;
    return idx;
}

void XModel::SetFrameMatrix(int frame, const Mat4& matrix) {
    frames_.at(size_t(frame)).matrix = matrix;
}

// Takes three corners per triangle, merges equal ones into indexed vertices, and splits the result
// where 16-bit indexes would run out. One call may therefore add several meshes to the frame, or
// none for empty input.
void XModel::AddMesh(int frame, float alpha, const std::vector<Vertex>& corners) {
    Frame& owner = frames_.at(size_t(frame));
    const size_t first = meshes_.size();
    Mesh cur;
    cur.alpha = alpha;
    std::unordered_map<std::string, uint16_t> shared;
    // Stores the current piece unless it is empty and starts a new one. The shared map must be
    // emptied too, since its indexes refer to the old piece's vertices.
    auto flushPiece = [&] {
        if (!cur.indices.empty()) meshes_.push_back(std::move(cur));
        cur = Mesh{};
        cur.alpha = alpha;
        shared.clear();
    };
    for (size_t c = 0; c + 2 < corners.size(); c += 3) {
        // Assumes the worst case of three new vertices, so that a triangle is never split. At
        // 65532 it still fits; at 65533 a new piece begins.
        if (cur.vertices.size() + 3 > 65535) flushPiece();
        for (size_t k = 0; k < 3; ++k) {
            const Vertex& v = corners[c + k];
            // Vertices are compared byte by byte, so 0.0 and -0.0 count as different.
            std::string key(reinterpret_cast<const char*>(&v), sizeof v);
            // Offers the next free index; if the vertex is already known, emplace keeps and
            // returns the earlier one.
            auto [it, added] = shared.emplace(key, uint16_t(cur.vertices.size()));
            if (added) cur.vertices.push_back(v);
            cur.indices.push_back(it->second);
        }
    }
    flushPiece();
    // Gives each new piece its own bounding sphere for the visibility test in Walk: the middle of
    // its box, then the distance to the farthest vertex. With x from -1 to 3 the centre's x is 1.
    for (size_t k = first; k < meshes_.size(); ++k) {
        Mesh& m = meshes_[k];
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
        owner.meshes.push_back(int(k));
    }
}

// Finds the first frame of this name, ignoring case, or returns null. The shortcut compares
// exactly, so asking in another case searches again and replaces the remembered name. A miss is
// not remembered.
XModel::Frame* XModel::FindFrame(const std::string& name) {
    // The game asks for the same frame at every draw of the model.
    if (found_ >= 0 && foundName_ == name) return &frames_[size_t(found_)];
    auto same = [&](const std::string& a) {
        if (a.size() != name.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::toupper(static_cast<unsigned char>(a[i])) !=
                std::toupper(static_cast<unsigned char>(name[i])))
                return false;
        return true;
    };
    for (size_t i = 0; i < frames_.size(); ++i)
        if (same(frames_[i].name)) {
            found_ = int(i);
            foundName_ = name;
            return &frames_[i];
        }
    return nullptr;
}

// Draws one frame and then its children, only the meshes whose translucency matches the pass.
// Vectors are rows here, so the frame's own matrix stands left of its parent's and applies first.
void XModel::Walk(Device3D& device, int frame, const Mat4& parent, bool translucent) const {
    const Frame& f = frames_[frame];
    Mat4 world = f.matrix * parent;
    // The largest stretch of the frame's matrix, for the bounding spheres.
    float stretch = 0;
    // With rows of length 1, 2 and 3 the stretch is 3, and a radius of 2 is tested as 6.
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
        // The transform is set at the first visible mesh, so frames with nothing to draw cost no
        // state change.
        if (!any) {
            device.SetTransform(TransformType::World, world);
            any = true;
        }
        device.DrawIndexedTriangles(m.vertices.data(), int(m.vertices.size()), m.indices.data(),
                                    int(m.indices.size()));
    }
    // Children are visited even when this frame's meshes are out of view, since its spheres do not
    // cover them.
    for (int c : f.children)
        Walk(device, c, world, translucent);
}

// Uses the device's current world transform as the root's parent, so the caller places the model
// by setting it first. Opaque meshes go first so that translucent ones blend over them; the latter
// are drawn in tree order, not by distance.
void XModel::Render(Device3D& device) const {
    if (root_ < 0) return;
    const Mat4 world = device.GetTransform(TransformType::World);
    const TextureHandle texture = device.GetTexture();
    Walk(device, root_, world, false);
    bool anyTranslucent = false;
    // Saves the second walk and the blend state changes for fully opaque models.
    for (const Mesh& m : meshes_)
        anyTranslucent |= m.alpha < 1.0f;
    if (anyTranslucent) {
        const uint32_t blend = device.GetRenderState(RenderState::AlphaBlendEnable);
        const uint32_t src = device.GetRenderState(RenderState::SrcBlend);
        const uint32_t dst = device.GetRenderState(RenderState::DestBlend);
        device.SetRenderState(RenderState::AlphaBlendEnable, 1);
        device.SetRenderState(RenderState::SrcBlend, kBlendSrcAlpha);
        device.SetRenderState(RenderState::DestBlend, kBlendInvSrcAlpha);
        Walk(device, root_, world, true);
        device.SetRenderState(RenderState::AlphaBlendEnable, blend);
        device.SetRenderState(RenderState::SrcBlend, src);
        device.SetRenderState(RenderState::DestBlend, dst);
    }
    // Walk leaves the last drawn frame's matrix set; without this the next model would be placed
    // relative to it.
    device.SetTransform(TransformType::World, world);
    if (device.GetTexture() != texture) device.SetTexture(0, texture);
    // Meshes never change the material, so it needs no putting back.
}

} // namespace plat
