// Every model number drawn by the game's own device as the game draws it (material, tint and
// composite parts), one cell each, written as render-contact-sheet.png in the build folder.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/png_codec.h"
#include "render/model_drawing.h"
#include "render_fixture.h"

namespace {

constexpr int kCellW = 160, kCellH = 120, kCols = 10, kRows = 10;
constexpr uint32_t kBackground = 0x283040;

enum class Pose { World, Ship, FacesEye, FacesAway };

Pose PoseOf(int model) {
    switch (model) {
    case 0:
    case 17:
    case 18:
    case 94:
    case 53:
    case 54:
    case 55:
    case 95:
    case 57:
    case 58:
    case 59:
    case 96:
    case 65:
    case 66:
    case 97:
    case 27:
    case 29:
    case 87:
    case 88:
    case 89:
    case 90:
    case 91:
    case 92:
    case 93:
    case 69:
    case 70:
    case 76:
    case 77:
    case 78:
        return Pose::Ship;
    case 5:
    case 15:
    case 16:
    case 44:
    case 67:
    case 19:
    case 7:
    case 9:
    case 11:
    case 13:
    case 26:
    case 41:
    case 42:
    case 43:
        return Pose::FacesEye;
    case 98:
        return Pose::FacesAway;
    default:
        return Pose::World;
    }
}

// The parts a model's composite draws with it, for the framing.
std::vector<int> PartsOf(int model) {
    switch (model) {
    case 0:
        return {0, 17, 18};
    case 1:
        return {1, 2};
    case 3:
        return {3, 4};
    case 33:
        return {33, 14};
    case 35:
        return {35, 31};
    case 47:
        return {47, 48, 49, 50, 51};
    case 20:
        return {20, 21};
    case 37:
        return {37, 38};
    case 39:
        return {39, 40};
    case 45:
        return {45, 46};
    case 27:
        return {27, 29};
    case 53:
    case 55:
        return {model, 54};
    case 57:
        return {57, 58, 59};
    case 65:
        return {65, 66};
    case 63:
        return {63, 64};
    case 68:
        return {68, 69, 70, 71, 79};
    case 72:
        return {72, 73};
    case 87:
        return {87, 88, 89};
    default:
        return {model};
    }
}

// What the scene that draws a model selects before it when the model leaves the material to
// its caller, and whether it is drawn additively.
void CallerMaterial(int model, bool& additive) {
    additive = false;
    switch (model) {
    case 6:
    case 8:
    case 10:
    case 12:
        kv::SelectMaterialAndTexture(-1, 16 + (model - 6) / 2, 0, 0, 0, 0);
        break;
    case 7:
    case 9:
    case 11:
    case 13:
        kv::SelectMaterialAndTexture(0, -1, 0, 120, 170, 255);
        additive = true;
        break;
    case 26:
        kv::SelectMaterialAndTexture(0, -1, 0, 255, 0, 0);
        additive = true;
        break;
    case 64:
    case 88:
    case 89:
    case 90:
    case 91:
    case 92:
    case 93:
    case 94:
    case 95:
    case 96:
    case 97:
        additive = true;
        break;
    default:
        kv::SelectMaterialAndTexture(1, -1, 0, 255, 255, 0);
        break; // the sky ring's yellow for 56
    }
}

// Pictures with a visible pattern, as long as the real collection is not part of the build.
void LoadPictures() {
    std::string real = kvtest::SystemDir() + "/GFX/SystemGFX.dat";
    if (std::filesystem::exists(real)) {
        try {
            kv::SystemGFX.LoadFromFile(real);
            if (kv::SystemGFX.Count() > 162) return;
        } catch (const kv::GameError&) {
        }
    }
    kvtest::MakeCheckerPictures();
}

TEST(ContactSheet, EveryModelNumberShowsInItsCell) {
    kvtest::UseBuiltGame();
    kv::Settings.TextureLevel = 2;
    kv::Settings.TerrainLevel = 2;
    kv::Settings.DrawParticles = 1;
    kv::Settings.DrawParticleShadows = 0;
    kv::Settings.ShieldLevel = 2;
    kv::Ships.assign(1, kv::TShip{});
    LoadPictures();
    kvtest::GLScope gl(kCellW, kCellH);
    kv::LoadGraphics3D();
    plat::Device3D& dev = plat::Device();

    std::vector<uint32_t> sheet(size_t(kCellW) * kCols * kCellH * kRows, 0x101418);
    for (int model = 0; model < kv::kModelCount; ++model) {
        // Frame the model by the bounding spheres of its own meshes.
        float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
        for (int part : PartsOf(model))
            for (const auto& mesh : kv::Models[part].ModelFile->Meshes()) {
                const float c[3] = {mesh.centre.x, mesh.centre.y, mesh.centre.z};
                for (int k = 0; k < 3; ++k) {
                    lo[k] = std::min(lo[k], c[k] - mesh.radius);
                    hi[k] = std::max(hi[k], c[k] + mesh.radius);
                }
            }
        Pose pose = PoseOf(model);
        double rx = 0, ry = 0;
        if (pose == Pose::Ship) {
            rx = -M_PI / 2; // at rest: model +Z up, the nose toward world +Z
            ry = M_PI + 0.6;
        }
        // Centre of the model in the world once turned (the ship pose maps (x, y, z) to (x, z, -y)).
        double cx = (lo[0] + hi[0]) / 2, cy = (lo[1] + hi[1]) / 2, cz = (lo[2] + hi[2]) / 2;
        if (pose == Pose::Ship) {
            double y = cz, z = -cy;
            double c = std::cos(ry), s = std::sin(ry);
            cx = cx * c + z * s;
            cz = -cx * s + z * c;
            cy = y;
        }
        double radius = 0.5 * std::sqrt(double(hi[0] - lo[0]) * (hi[0] - lo[0]) +
                                        double(hi[1] - lo[1]) * (hi[1] - lo[1]) +
                                        double(hi[2] - lo[2]) * (hi[2] - lo[2]));
        double dist = std::min(std::max(radius, 0.5) * 1.7, 9000.0);
        double dx = 0.45, dy = 0.55, dz = -0.70, dl = std::sqrt(dx * dx + dy * dy + dz * dz);
        double ex = cx + dist * dx / dl, ey = cy + dist * dy / dl, ez = cz + dist * dz / dl;
        if (pose == Pose::FacesEye || pose == Pose::FacesAway) {
            // +Z toward the eye (or away): the angles of the game's turn-toward rule.
            double sgn = pose == Pose::FacesEye ? 1 : -1;
            double ux = sgn * dx / dl, uy = sgn * dy / dl, uz = sgn * dz / dl;
            rx = -std::asin(uy);
            ry = std::atan2(ux, uz);
        }
        plat::Display::Get().Clear(int(kBackground >> 16), int((kBackground >> 8) & 255),
                                   int(kBackground & 255));
        kv::SetupCamera(ex, ey, ez, cx, cy, cz);
        dev.SetTransform(plat::TransformType::View, kv::ViewMatrix);
        kv::DisableFog();
        {
            plat::Batch3D batch;
            bool additive = false;
            CallerMaterial(model, additive);
            if (additive) kv::SetAdditiveBlending(true);
            kv::DrawModel(model, true, 0, 0, 0, 0, rx, ry, 0);
            if (additive) kv::SetAdditiveBlending(false);
        }
        std::vector<uint32_t> cell = plat::Display::Get().ReadBackBuffer();
        int shown = 0;
        for (uint32_t p : cell)
            shown += (p & 0xFFFFFF) != kBackground;
        EXPECT_GT(shown, 20) << "model " << model << " draws nothing visible";
        int col = model % kCols, row = model / kCols;
        for (int y = 1; y < kCellH; ++y)
            for (int x = 1; x < kCellW; ++x)
                sheet[size_t(row * kCellH + y) * (kCellW * kCols) + size_t(col * kCellW + x)] =
                    cell[size_t(y) * kCellW + x];
    }
    std::string path = kvtest::ReviewPicture("render-contact-sheet");
    plat::WritePngFile(path, kCellW * kCols, kCellH * kRows, sheet.data());
    EXPECT_TRUE(std::filesystem::exists(path));
}

} // namespace
