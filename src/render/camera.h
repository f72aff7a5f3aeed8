#pragma once
#include <cstddef>

#include "core/checked.h"
#include "platform/device3d.h"
#include "world/camera_records.h"
#include "world/main_state.h"

namespace kv {

// The view of the last successful SetupCamera; identity until then.
extern plat::Mat4 ViewMatrix;

void UpdateCamera(bool snap);
// Hands ViewMatrix to the device as its view transform.
void SetViewTransform();
void SetupCamera(f64 eyeX, f64 eyeY, f64 eyeZ, f64 atX, f64 atY, f64 atZ);
// The left-handed look-at from eye moved offset units to the viewer's left; false (and ViewMatrix
// untouched) when the view has no horizontal direction or the moved eye sits on the target.
bool ComputeViewMatrices(f64 eyeX, f64 eyeY, f64 eyeZ, f64 atX, f64 atY, f64 atZ, f64 upX, f64 upY, f64 upZ,
                         f64 offset);
plat::Mat4 ProjectionMatrix(f64 aspect);
void UpdateCameraTarget(i32 ship);
void FocusSpaceMapCamera(const TSpaceMapSelection& selection, TCamera& cam);
i32 GetCameraHeadingDegrees();
f64 GetCameraHeadingRadians();

void ResetCamera();

} // namespace kv
