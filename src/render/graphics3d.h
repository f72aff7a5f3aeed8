#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/checked.h"
#include "gui/picture_collection.h"
#include "platform/device3d.h"
#include "platform/xmodel.h"

namespace kv {

// One loaded model: the .x object and the stem it came from, whose frame receives the placement.
struct TModel {
    std::unique_ptr<plat::XModel> ModelFile;
    std::string Name;
};

constexpr i32 kModelCount = 99;
constexpr i32 kTextureSlotCount = 82;

// Index = model number = load order.
extern std::vector<TModel> Models;
// Parallel lists: slot i's 5-5-5 picture and the device texture made from it.
extern std::vector<plat::TextureHandle> Textures;
extern std::vector<std::unique_ptr<plat::Image555>> TextureImages;

// The file stem of each model number.
extern const char* const kModelStems[kModelCount];

// Rebuilds every texture slot, model and fixed device state from scratch.
void LoadGraphics3D();
plat::TextureHandle AddTexture(const TPicture& picture);
plat::TextureHandle AddFullScreenTexture(const TPicture& picture);
void LoadModel(const std::string& name);
void SelectMaterialAndTexture(i32 mode, i32 texNo, i32 level, u8 r, u8 g, u8 b);
void SetAdditiveBlending(bool on);
void DisableFog();

// The slot a texture number (with a contamination level for terrain types) selects; -1 none.
i32 TextureSlotFor(i32 texNo, i32 level);
// Uploads a slot's picture again after it was repainted.
void RefreshTexture(i32 slot);
// The grey material every selection starts from.
plat::Material GreyMaterial();
// Frees everything (end of run, tests).
void FreeGraphics3D();

} // namespace kv
