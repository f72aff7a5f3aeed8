#include "world/pending_seams.h"

namespace kv {

namespace pending {
TSeamLog Log;
f64 CameraEyeX = 0.0, CameraEyeZ = 0.0;
} // namespace pending

#define KV_PENDING __attribute__((weak))

KV_PENDING TPendingGameSetup& GameRules() {
    static TPendingGameSetup rules;
    return rules;
}
KV_PENDING void GetCameraEye(f64& x, f64& z) {
    x = pending::CameraEyeX;
    z = pending::CameraEyeZ;
}
KV_PENDING void CreateShadowTextures() {
    ++pending::Log.ShadowTextureCalls;
}
KV_PENDING void QueuePlanetMapCell(i32 planet, i32 cellX, i32 cellZ) {
    pending::Log.MapCells.push_back({planet, cellX, cellZ});
}
KV_PENDING void EmitShipExhaust(i32 ship) {
    pending::Log.Exhausts.push_back(ship);
}
KV_PENDING void ShowProgressStep(i32 position) {
    pending::Log.ProgressSteps.push_back(position);
}
KV_PENDING void AddMessage(const std::string& text, bool) {
    pending::Log.Messages.push_back(text);
}
KV_PENDING void DestroyCraftsInCell(i32 planet, i32 cellX, i32 cellZ) {
    pending::Log.CraftsDowned.push_back({planet, cellX, cellZ});
}
KV_PENDING void RepelFromAlienCity(i32 ship) {
    pending::Log.Repels.push_back(ship);
}

} // namespace kv
