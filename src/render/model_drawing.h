#pragma once
#include "core/checked.h"
#include "platform/device3d.h"

namespace kv {

// Draws model number `model` at (x, y, z) turned by rotZ, then rotX, then rotY, with the
// material, tint, detail gates and composite parts its number calls for.
void DrawModel(i32 model, bool setMaterial, i32 ship, f64 x, f64 y, f64 z, f64 rotX, f64 rotY, f64 rotZ);

struct TTint {
    i32 R, G, B;
};
TTint BlendTint(i32 r, i32 g, i32 b, f64 fade, bool hit, i32 hitLevel);

// M = Rz * Rx * Ry * T for row vectors, in single precision.
plat::Mat4 PlacementMatrix(f64 x, f64 y, f64 z, f64 rotX, f64 rotY, f64 rotZ);

// Detail gate of a model number: whether the current settings let it be drawn.
bool ModelPassesGate(i32 model);

// The material table: how a model number picks its material when SetMaterial is true.
enum class MatKind : uint8_t {
    None,       // the caller's material stays
    Grey,       // grey, texture
    Colour,     // mode 1 with a fixed colour, texture (or -1)
    Ship,       // ship table
    Particle15, // yellow or red by Random(100)
    Splash16,   // green on planet 4, else blue
    Puff44,     // texture 1, white or pink by Random(100)
    Eye,        // 42 and 43 by the eye's state
    Yellow200,  // (200 + Random(50), 200 + Random(50), 0)
    ChaseLight, // 80..85 by AlienCityFrame
    Beam87,     // (0, 0, 200 + Random(50))
    Shield75,   // grey texture 0, additive on
};
struct TModelMaterial {
    MatKind Kind;
    i32 TexNo;
    u8 R, G, B;
};
extern const TModelMaterial kModelMaterials[99];

struct TShipMaterial {
    i32 Model;
    u8 R, G, B;
    i32 TexNo;         // -1 none
    bool UntintedGrey; // untinted: grey with the texture, else the base colour
};
extern const TShipMaterial kShipMaterials[11];

} // namespace kv
