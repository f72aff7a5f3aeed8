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

// Model numbers as the code draws them: index into kModelStems. A ship's model is its Kind.
constexpr i32 kModelCraftHull = 0;
constexpr i32 kModelPalmTrunk = 1;
constexpr i32 kModelPalmCrown = 2;
constexpr i32 kModelSpruceTrunk = 3;
constexpr i32 kModelSpruceCrown = 4;
constexpr i32 kModelPlayerShot = 5;
constexpr i32 kModelFirstGlobe = 6; // 6 to 13: globe and atmosphere by planet size
constexpr i32 kModelBurnedPalmCrown = 14;
constexpr i32 kModelSpark = 15;
constexpr i32 kModelSplash = 16;
constexpr i32 kModelCraftPartB = 17;
constexpr i32 kModelCraftPartC = 18;
constexpr i32 kModelParticleShadow = 19;
constexpr i32 kModelRadarBase = 20;
constexpr i32 kModelRadarDish = 21;
constexpr i32 kModelDestroyedRadar = 22;
constexpr i32 kModelDestroyedSpruce = 23;
constexpr i32 kModelDestroyedPalm = 24;
constexpr i32 kModelStar = 25;
constexpr i32 kModelStarGlow = 26;
constexpr i32 kModelMissile = 27;
constexpr i32 kModelMissilePart = 29;
constexpr i32 kModelBurnedSpruceCrown = 31;
constexpr i32 kModelBurnedPalmTrunk = 33;
constexpr i32 kModelBurnedSpruceTrunk = 35;
constexpr i32 kModelPointer = 37;
constexpr i32 kModelPointerPart = 38;
constexpr i32 kModelSpaceMarker = 39;
constexpr i32 kModelSpaceMarkerPart = 40;
constexpr i32 kModelMotherAlien = 41;
constexpr i32 kModelLeftEye = 42;
constexpr i32 kModelRightEye = 43;
constexpr i32 kModelPuff = 44;
constexpr i32 kModelTargetMarker = 45;
constexpr i32 kModelTargetMarkerPart = 46;
constexpr i32 kModelBuilding = 47;
constexpr i32 kModelBuildingPartB = 48;
constexpr i32 kModelBuildingPartC = 49;
constexpr i32 kModelBuildingPartD = 50;
constexpr i32 kModelBuildingPartE = 51;
constexpr i32 kModelDestroyedBuilding = 52;
constexpr i32 kModelDrone = 53;
constexpr i32 kModelDronePart = 54;
constexpr i32 kModelDroneInBeam = 55;
constexpr i32 kModelSkyRing = 56;
constexpr i32 kModelDestroyer = 57;
constexpr i32 kModelDestroyerPartB = 58;
constexpr i32 kModelDestroyerPartC = 59;
constexpr i32 kModelDestroyerBeam = 63;
constexpr i32 kModelDestroyerBeamPart = 64;
constexpr i32 kModelInfiltrator = 65;
constexpr i32 kModelInfiltratorPart = 66;
constexpr i32 kModelAlienShot = 67;
constexpr i32 kModelPowerUnit = 68;
constexpr i32 kModelPowerUnitPart1 = 69; // 69 to 71, then 79
constexpr i32 kModelPowerUnitPart2 = 70;
constexpr i32 kModelPowerUnitPart3 = 71;
constexpr i32 kModelAlienCity = 72;
constexpr i32 kModelAlienCityInside = 73;
constexpr i32 kModelAlienCityRuins = 74;
constexpr i32 kModelAlienCityShield = 75;
constexpr i32 kModelFirstEnergyBall = 76; // 76 to 78
constexpr i32 kModelPowerUnitPart4 = 79;
constexpr i32 kModelFirstPowerUnitLight = 80; // 80 to 85
constexpr i32 kModelLastPowerUnitLight = 85;
constexpr i32 kModelDestroyedPowerUnit = 86;
constexpr i32 kModelTransportBeam = 87;
constexpr i32 kModelTransportBeamPart = 88;
constexpr i32 kModelFirstTransportBeamFrame = 89; // 89 to 93
constexpr i32 kModelCraftShield = 94;
constexpr i32 kModelDroneShield = 95;
constexpr i32 kModelDestroyerShield = 96;
constexpr i32 kModelInfiltratorShield = 97;
constexpr i32 kModelSpaceBackground = 98;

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
