#pragma once
// Small worlds for the simulation tests: flat planets, the planet view of planet 0, every setting
// on, no GUI window, and the recording device in place of the renderer with empty models.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/settings.h"
#include "gui/gui_objects.h"
#include "platform/device3d_recorder.h"
#include "render/graphics3d.h"
#include "screens/message_ticker.h"
#include "shell/game_window.h"
#include "simulation/alien_city.h"
#include "world/test_world.h"

namespace kvtest {

class SimTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetWorldState();
        kv::ResetGameWindow();
        kv::GameState = 2;
        kv::SetDefaultSettings(kv::Settings);
        kv::Settings.DrawParticles = 1;
        kv::Settings.ParticleLevel = 3;
        kv::Settings.TerrainLevel = 2;
        kv::ClearGUI();
        kv::ResetMessageTicker();
        kv::ResetAlienCity();
        kv::Models.clear();
        kv::Models.resize(kv::kModelCount);
        kv::Textures.assign(kv::kTextureSlotCount + 64, 0);
        device.Clear();
        plat::SetDevice(&device);
        MakeFlatWorld(30, 10);
        kv::CurrentPlanet = 0;
        kv::SetRandSeed(12345);
    }
    void TearDown() override {
        plat::SetDevice(nullptr);
        kv::ClearGUI();
        kv::Models.clear();
        kv::Textures.clear();
    }
    // The model numbers placed, in order.
    std::vector<int> Drawn() const {
        std::vector<int> out;
        for (const auto& c : device.calls)
            if (c.kind == plat::RecordingDevice3D::Kind::Model) out.push_back(int(c.a));
        return out;
    }
    int DrawnCount(int model) const {
        int n = 0;
        for (int m : Drawn())
            n += m == model;
        return n;
    }
    // The ticker's waiting messages, in order.
    static std::vector<std::string> Queued() {
        std::vector<std::string> out;
        for (const auto& q : kv::MessageTicker.Queue)
            if (!q.Empty()) out.push_back(q.Str());
        return out;
    }
    static void OpenWindow() {
        kv::CreateGUIObject(kv::KindWindow, "TESTWINDOW", 0, 0, "", "", "", "", false, 100, 100);
    }
    static int CountKind(kv::i32 kind) {
        int n = 0;
        for (const kv::TParticle& p : kv::Particles)
            n += p.Kind == kind;
        return n;
    }
    plat::RecordingDevice3D device;
};

} // namespace kvtest
