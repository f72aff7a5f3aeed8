// The own rasteriser's fast fragment paths against its plain per-pixel path: random triangles in
// every state the device can hand on (depth functions, writes, blends, culling, fog, textures of
// odd and even sizes, clipping at the near plane and the guard band), drawn one batch after the
// other into the same target, must give the same colour and depth bits either way.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "platform/device3d.h"
#include "platform/soft_raster.h"

namespace {

constexpr int W = 300, H = 200; // not whole tiles, so the edge tiles are cut

std::vector<plat::SoftTexture> MakeTextures(std::mt19937& rng) {
    std::vector<plat::SoftTexture> out;
    for (auto [w, h] : {std::pair{64, 64}, {256, 128}, {48, 36}, {3, 5}, {1, 1}}) {
        plat::SoftTexture t;
        t.width = w;
        t.height = h;
        t.texels.resize(size_t(w) * size_t(h));
        for (uint32_t& p : t.texels)
            p = rng() | 0xFF000000u;
        out.push_back(std::move(t));
    }
    return out;
}

// One batch: triangles of one state, some textured, some huge or crossing the near plane.
struct Batch {
    plat::SoftState state;
    std::vector<plat::SoftVertex> vertices;
    std::vector<std::vector<uint32_t>> indices;
    std::vector<const plat::SoftTexture*> textures;
};

Batch RandomBatch(std::mt19937& rng, const std::vector<plat::SoftTexture>& textures, int triangles) {
    std::uniform_real_distribution<float> unit(0, 1), sym(-1, 1);
    auto pick = [&](std::initializer_list<uint32_t> l) { return *(l.begin() + rng() % l.size()); };
    Batch b;
    plat::SoftState& s = b.state;
    s.zEnable = rng() % 6 != 0;
    s.zWrite = rng() % 4 != 0;
    s.zFunc =
        pick({plat::kCmpLessEqual, plat::kCmpLessEqual, plat::kCmpLess, plat::kCmpNever, plat::kCmpEqual,
              plat::kCmpGreater, plat::kCmpNotEqual, plat::kCmpGreaterEqual, plat::kCmpAlways});
    s.blend = rng() % 3 == 0;
    if (rng() % 3 == 0) {
        s.srcBlend =
            pick({plat::kBlendZero, plat::kBlendSrcColor, plat::kBlendInvSrcColor, plat::kBlendSrcAlpha});
        s.destBlend =
            pick({plat::kBlendOne, plat::kBlendZero, plat::kBlendInvSrcAlpha, plat::kBlendInvSrcColor});
    } else {
        s.srcBlend = s.destBlend = plat::kBlendOne;
    }
    s.cullMode = pick({plat::kCullNone, plat::kCullNone, plat::kCullCW, plat::kCullCCW});
    if (rng() % 2) {
        s.fogR = unit(rng);
        s.fogG = unit(rng);
        s.fogB = unit(rng);
    }
    s.guard = rng() % 2 ? 4.0f : 1.0f;
    const int parts = 1 + int(rng() % 3);
    for (int p = 0; p < parts; ++p) {
        b.indices.emplace_back();
        b.textures.push_back(rng() % 4 == 0 ? nullptr : &textures[rng() % textures.size()]);
    }
    for (int i = 0; i < triangles; ++i) {
        // Mostly small triangles about the view, some as wide as the guard band and beyond.
        const float size = rng() % 64 == 0 ? 6.0f : 0.15f;
        const float cx = sym(rng), cy = sym(rng);
        const float z = unit(rng);
        for (int k = 0; k < 3; ++k) {
            plat::SoftVertex v;
            v.w = 0.5f + 3 * unit(rng);
            v.x = (cx + size * sym(rng)) * v.w;
            v.y = (cy + size * sym(rng)) * v.w;
            // Now and then behind the eye or past the far plane, to be clipped.
            v.z = (rng() % 16 == 0 ? 1.4f * sym(rng) : z + 0.05f * sym(rng)) * v.w;
            v.u = 4 * sym(rng);
            v.v = 4 * sym(rng);
            v.r = 1.2f * unit(rng) - 0.1f;
            v.g = unit(rng);
            v.b = unit(rng);
            v.fog = unit(rng);
            b.vertices.push_back(v);
        }
        const uint32_t first = uint32_t(b.vertices.size() - 3);
        auto& l = b.indices[rng() % b.indices.size()];
        l.insert(l.end(), {first, first + 1, first + 2});
        // Some draws repeat a triangle with its corners turned the other way, as two-sided parts do,
        // or at the same depth in another colour, where the depth function decides.
        if (rng() % 8 == 0) l.insert(l.end(), {first, first + 2, first + 1});
        if (rng() % 8 == 0) {
            for (int k = 0; k < 3; ++k) {
                plat::SoftVertex v = b.vertices[first + k];
                v.r = unit(rng);
                b.vertices.push_back(v);
            }
            l.insert(l.end(), {first + 3, first + 4, first + 5});
        }
    }
    return b;
}

// How many colour and depth values of the two targets differ.
std::pair<int, int> Differences(plat::SoftRaster& a, plat::SoftRaster& b) {
    const uint32_t *ca = a.Colour(), *cb = b.Colour();
    const float *da = a.Depth(), *db = b.Depth();
    int colour = 0, depth = 0;
    for (size_t i = 0; i < size_t(W) * H; ++i) {
        colour += ca[i] != cb[i];
        depth += std::memcmp(&da[i], &db[i], sizeof(float)) != 0;
    }
    return {colour, depth};
}

TEST(SoftRaster, FastFragmentsGiveThePlainPathsBits) {
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        std::mt19937 rng(seed);
        const std::vector<plat::SoftTexture> textures = MakeTextures(rng);
        plat::SoftRaster plain, fast;
        plain.SetPlainFragments(true);
        for (plat::SoftRaster* r : {&plain, &fast}) {
            r->SetSize(W, H);
            r->Clear(0x203040, true, 1.0f, true);
        }
        int drawn = 0;
        for (int n = 0; n < 40; ++n) {
            // A few batches big enough to be set up and drawn on all threads.
            const Batch b = RandomBatch(rng, textures, n % 10 == 9 ? 2500 : 1 + int(rng() % 60));
            std::vector<plat::SoftPart> parts;
            for (size_t p = 0; p < b.indices.size(); ++p)
                parts.push_back(
                    plat::SoftPart{b.textures[p], b.indices[p].data(), uint32_t(b.indices[p].size())});
            const bool clearDepth = rng() % 2 == 0;
            for (plat::SoftRaster* r : {&plain, &fast}) {
                r->Draw(b.state, b.vertices.data(), parts.data(), int(parts.size()));
                if (n == 20) r->Clear(0x102030, true, 0.7f, clearDepth);
            }
            const auto [colour, depth] = Differences(plain, fast);
            const plat::SoftState& s = b.state;
            ASSERT_EQ(colour + depth, 0)
                << "seed " << seed << " batch " << n << ": " << colour << " colours, " << depth
                << " depths differ; z " << s.zEnable << s.zWrite << " func " << s.zFunc << " blend "
                << s.blend << " " << s.srcBlend << "/" << s.destBlend << " cull " << s.cullMode;
            if (n < 20) {
                drawn = 0;
                for (size_t i = 0; i < size_t(W) * H; ++i)
                    drawn += plain.Colour()[i] != 0x203040;
            }
        }
        EXPECT_GT(drawn, W * H / 2) << "seed " << seed << ": the batches should cover the target";
    }
}

// Matrix products sum each entry in the order of the plain loop, so every placement and vertex
// lands on the same bits: random entries with zeros of both signs among them.
TEST(SoftRaster, MatrixProductsSumInThePlainOrder) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> any(-1000, 1000);
    auto entry = [&] {
        switch (rng() % 4) {
        case 0:
            return 0.0f;
        case 1:
            return -0.0f;
        default:
            return any(rng);
        }
    };
    for (int n = 0; n < 1000; ++n) {
        plat::Mat4 a, b;
        for (int i = 0; i < 16; ++i) {
            a.m[i / 4][i % 4] = entry();
            b.m[i / 4][i % 4] = entry();
        }
        const plat::Mat4 got = a * b;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                float want = 0;
                for (int k = 0; k < 4; ++k)
                    want += a.m[i][k] * b.m[k][j];
                ASSERT_EQ(std::memcmp(&got.m[i][j], &want, sizeof(float)), 0) << n << ": " << i << "," << j;
            }
    }
}

} // namespace
