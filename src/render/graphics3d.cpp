/*
 * Owns the textures and models that drawing code picks by number, and sets the device's fixed
 * lighting and blending state. LoadGraphics3D frees what is loaded, sets up the device, then
 * appends pictures and models in a fixed order, because a position in Textures, TextureImages or
 * Models is the number used to find the entry later. SelectMaterialAndTexture then prepares a
 * draw, using TextureSlotFor to turn a texture number and level into a slot. Adding, dropping or
 * reordering a load step shifts the numbers after it.
 */
#include "render/graphics3d.h"

#include "gui/settings_record.h"
#include "render/camera.h"
#include "render/shadows.h"
#include "render/terrain.h"
#include "world/main_state.h"

namespace kv {

std::vector<TModel> Models;
std::vector<plat::TextureHandle> Textures;
std::vector<std::unique_ptr<plat::Image555>> TextureImages;

// The position is the model number, so the order must match the kModel constants: entry 14,
// palmburned, is kModelBurnedPalmCrown. A stem may appear several times, as palm does at 1 and 33,
// and is then loaded as separate models. A list shorter than kModelCount would still compile and
// leave null pointers for LoadModel.
const char* const kModelStems[kModelCount] = {"fightera",
                                              "palm",
                                              "palmleaves",
                                              "spruce",
                                              "spruceleaves",
                                              "pelletlight",
                                              "planetsmall",
                                              "planetsmallatmosphere",
                                              "planetmedium",
                                              "planetmediumatmosphere",
                                              "planetlarge",
                                              "planetlargeatmosphere",
                                              "planetenormous",
                                              "planetenormousatmosphere",
                                              "palmburned",
                                              "pelletlight",
                                              "pelletlight",
                                              "fighterb",
                                              "fighterc",
                                              "pelletshadow",
                                              "radar",
                                              "radarplanes",
                                              "radardestroyed",
                                              "sprucedestroyed",
                                              "palmdestroyed",
                                              "planetstar",
                                              "planetstaratmosphere",
                                              "missilea",
                                              "radius400",
                                              "missileb",
                                              "radius600",
                                              "spruceburned",
                                              "radius800",
                                              "palm",
                                              "radius1000",
                                              "spruce",
                                              "radius1200",
                                              "selectora",
                                              "selectorb",
                                              "selector2a",
                                              "selector2b",
                                              "motheralien",
                                              "alienmotherlefteye",
                                              "alienmotherrighteye",
                                              "pelletlight",
                                              "targeta",
                                              "targetb",
                                              "buildinga",
                                              "buildingb",
                                              "buildingc",
                                              "buildingd",
                                              "buildinge",
                                              "buildingdestroyed",
                                              "dropshipa",
                                              "dropshipb",
                                              "dropshipam",
                                              "pellet",
                                              "mothershipa",
                                              "mothershipb",
                                              "mothershipc",
                                              "simplemapbackground",
                                              "simplemapbackground",
                                              "simplemapbackground",
                                              "mothershipbeama",
                                              "mothershipbeamb",
                                              "scouta",
                                              "scoutb",
                                              "pelletlight",
                                              "transmitter0",
                                              "transmitter1",
                                              "transmitter2",
                                              "transmitter3",
                                              "aliencity",
                                              "aliencityinside",
                                              "aliencitydestroyed",
                                              "aliencityshield",
                                              "power0",
                                              "power1",
                                              "power2",
                                              "transmitter4",
                                              "transmitter5",
                                              "transmitter6",
                                              "transmitter7",
                                              "transmitter8",
                                              "transmitter9",
                                              "transmitter10",
                                              "transmitterdestroyed",
                                              "transportbeama",
                                              "transportbeamb",
                                              "transportbeamc0",
                                              "transportbeamc1",
                                              "transportbeamc2",
                                              "transportbeamc3",
                                              "transportbeamc4",
                                              "hovershipshield",
                                              "dropshipshield",
                                              "mothershipshield",
                                              "scoutshield",
                                              "fullscalemapbackground"};

namespace {

// Each byte is 0x33, 51 of 255, which is a fifth of full strength.
constexpr uint32_t kAmbient = 0x33333333;

// The texture colour is multiplied by the lit diffuse colour, with linear filtering both ways.
// SelectMaterialAndTexture sets this again on each call, so changes made to the stage in between
// do not carry over.
void SetFixedStage0() {
    plat::TextureStage0 st;
    st.colorArg1 = plat::kTaTexture;
    st.colorArg2 = plat::kTaDiffuse;
    st.colorOp = plat::kTopModulate;
    st.minFilter = plat::kTexFilterLinear;
    st.magFilter = plat::kTexFilterLinear;
    plat::Device().SetTextureStage0(st);
}

// The slot being made: planet-map slots keep their full size whatever the texture level.
bool IsPlanetMapSlot(size_t slot) {
    // These are the slots that texture numbers 16 to 20 lead to in TextureSlotFor, filled from
    // pictures 90 to 94.
    return slot >= 51 && slot <= 55;
}

// Takes ownership of the picture and appends to both lists, which keeps a slot's picture and
// handle at the same index. The picture outlives the upload because RefreshTexture sends it again.
plat::TextureHandle AddImage(std::unique_ptr<plat::Image555> image) {
    // Has to come before the move below, which leaves image null.
    plat::TextureHandle t = plat::Device().CreateTexture(*image);
    TextureImages.push_back(std::move(image));
    Textures.push_back(t);
    return t;
}

} // namespace

// SelectMaterialAndTexture overwrites the diffuse and emissive colours in modes 0 and 1; the
// diffuse alpha of 0.5 and the ambient and specular parts stay as set here.
plat::Material GreyMaterial() {
    plat::Material m;
    m.diffuse = {0.5f, 0.5f, 0.5f, 0.5f};
    m.ambient = {0.5f, 0.5f, 0.5f, 0.0f};
    m.specular = {0.5f, 0.5f, 0.5f, 0.0f};
    m.emissive = {0.5f, 0.5f, 0.5f, 0.0f};
    m.power = 0;
    return m;
}

// The picture lands in the next free slot, and that slot number decides its size, so the result
// depends on how many textures were added before. The texture level is read here and nowhere
// later, so a changed setting shows after the next LoadGraphics3D.
plat::TextureHandle AddTexture(const TPicture& picture) {
    size_t slot = Textures.size();
    int size = 256;
    bool stretch = false;
    if (!IsPlanetMapSlot(slot)) {
        // Level 0 gives 64 by 64 and level 1 gives 128 by 128; other levels keep 256.
        if (Settings.TextureLevel == 0) {
            size = 64;
            stretch = true;
        } else if (Settings.TextureLevel == 1) {
            size = 128;
            stretch = true;
        }
    }
    auto image = std::make_unique<plat::Image555>(size, size);
    // A reduced slot gets the whole picture scaled to its size, while a full-size slot gets it
    // drawn from the top left corner at the picture's own dimensions.
    if (stretch)
        image->StretchDraw(0, 0, size, size, picture.Width, picture.Height, picture.Pixels.data());
    else
        image->Draw(0, 0, picture.Width, picture.Height, picture.Pixels.data());
    return AddImage(std::move(image));
}

// The size does not depend on the texture level. The image joins the same lists as the others and
// so takes up a slot number too.
plat::TextureHandle AddFullScreenTexture(const TPicture& picture) {
    auto image = std::make_unique<plat::Image555>(1024, 768);
    image->Draw(0, 0, picture.Width, picture.Height, picture.Pixels.data());
    return AddImage(std::move(image));
}

void LoadModel(const std::string& name) {
    TModel m;
    m.ModelFile = std::make_unique<plat::XModel>();
    m.ModelFile->SetTextureSearchPath(DataFolder + "textures/");
    // The name is cut to 255 characters, and the cut form is also the one used for the file path.
    m.Name = name.substr(0, 255);
    // A file that does not load leaves an empty model, which draws nothing.
    m.ModelFile->Load(DataFolder + "3dobjects/" + m.Name + ".x");
    // Added whether or not the load succeeded. Skipping a failed file would move the later models
    // down by one, and their numbers would then draw the wrong shapes.
    Models.push_back(std::move(m));
}

// Works on empty lists as well, as on the first LoadGraphics3D. The lists can be filled again from
// slot 0 afterwards.
void FreeGraphics3D() {
    plat::Device3D& dev = plat::Device();
    // The device is flushed while the texture handles are still live.
    dev.Flush();
    // Clearing the list would only forget the handles, so the device textures are destroyed one by
    // one first. The pictures and models are held by unique_ptr and go with their lists.
    for (plat::TextureHandle t : Textures)
        dev.DestroyTexture(t);
    Textures.clear();
    TextureImages.clear();
    Models.clear();
    FreeShadowTextures();
}

void LoadGraphics3D() {
    FlyByActive = 0;
    // Makes a repeated call start from empty lists, without which the new textures and models
    // would be appended behind the old ones and keep the wrong numbers.
    FreeGraphics3D();
    TerrainTiles.clear();
    CreateShadowTextures();

    plat::Device3D& dev = plat::Device();
    plat::Light light;
    light.diffuse = {1, 1, 1, 0};
    light.specular = {1, 1, 1, 0};
    // The light adds no ambient of its own; that comes from the Ambient render state below.
    light.ambient = {0, 0, 0, 0};
    // Straight down, so upward faces are lit the most.
    light.direction = {0, -100, 0};
    light.range = 3.4028235e38f; // the largest range
    light.attenuation0 = 1;
    dev.SetLight(0, light);
    dev.LightEnable(0, true);
    dev.SetRenderState(plat::RenderState::Lighting, 1);
    dev.SetRenderState(plat::RenderState::Ambient, kAmbient);

    // Eye and target coincide, so ComputeViewMatrices refuses and ViewMatrix stays as it was. What
    // the call achieves is an identity world transform and a projection that fits the current
    // viewport.
    SetupCamera(0, 0, 0, 0, 0, 0);

    SetFixedStage0();
    dev.SetRenderState(plat::RenderState::DitherEnable, 1);
    dev.SetRenderState(plat::RenderState::SpecularEnable, 0);
    dev.SetRenderState(plat::RenderState::ZEnable, 1);
    // Culling off from the start, so drawing never depends on whether additive blending was used yet.
    dev.SetRenderState(plat::RenderState::CullMode, plat::kCullNone);
    DisableFog();

    auto add = [](i32 picture) { AddTexture(SystemGFX.Item(picture)); };
    // Fifteen pictures for slots 0 to 14, which texture numbers 0 to 14 reach directly at level 0.
    for (i32 p = 38; p <= 52; ++p)
        add(p);
    // Fills slots 15 to 60. The first 35, up to slot 49, are the levelled variants, five for each
    // of seven texture numbers.
    for (i32 p = 54; p <= 99; ++p)
        add(p);
    // Twenty pictures for slots 61 to 80.
    for (i32 p :
         {105, 110, 111, 123, 124, 125, 126, 133, 134, 135, 136, 137, 138, 142, 143, 147, 148, 149, 161, 162})
        add(p);
    // Takes slot 81, the last of kTextureSlotCount, and is reached as texture number 46.
    AddFullScreenTexture(SystemGFX.Item(106));

    // Leaves the device with the plain grey material and no texture.
    SelectMaterialAndTexture(-1, -1, 0, 0, 0, 0);

    // Models is empty at this point, so stem i becomes model number i.
    for (i32 i = 0; i < kModelCount; ++i)
        LoadModel(kModelStems[i]);
}

// Number 6 at level 3 gives slot 17, and at level 9 it is capped to 5 and gives 19. At level 0 or
// below, or for a number under 15 without variants such as 8, the slot is the number itself.
i32 TextureSlotFor(i32 texNo, i32 level) {
    i32 slot = texNo;
    if (level >= 1) {
        if (level > 5) level = 5;
        switch (texNo) {
        case 6:
            slot = 14 + level;
            break;
        case 7:
            slot = 19 + level;
            break;
        case 2:
            slot = 24 + level;
            break;
        case 4:
            slot = 29 + level;
            break;
        case 1:
            slot = 34 + level;
            break;
        case 5:
            slot = 39 + level;
            break;
        case 3:
            slot = 44 + level;
            break;
        default:
            break;
        }
    }
    // Numbers from 15 up skip the 35 variant slots, so 15 becomes 50. The level has no effect on
    // them.
    if (texNo >= 15) slot = texNo + 35;
    return texNo == -1 ? -1 : slot;
}

// Sets the stage, material and texture together, so a draw does not inherit them from the one
// before. Blending and culling are left alone; SetAdditiveBlending handles those.
void SelectMaterialAndTexture(i32 mode, i32 texNo, i32 level, u8 r, u8 g, u8 b) {
    plat::Device3D& dev = plat::Device();
    SetFixedStage0();
    dev.SetRenderState(plat::RenderState::Ambient, kAmbient);
    plat::Material m = GreyMaterial();
    if (mode == 0 || mode == 1) {
        // Mode 0 divides by three times 255, so a channel of 153 becomes 0.2, while mode 1 makes
        // it 0.6. Other modes, such as -1, keep the grey and ignore r, g and b.
        double div = mode == 0 ? 765.0 : 255.0;
        m.diffuse.r = m.emissive.r = float(r / div);
        m.diffuse.g = m.emissive.g = float(g / div);
        m.diffuse.b = m.emissive.b = float(b / div);
    }
    dev.SetMaterial(m);
    dev.SetRenderState(plat::RenderState::Ambient, kAmbient);
    dev.SetRenderState(plat::RenderState::AmbientMaterialSource, plat::kColor1);
    i32 slot = TextureSlotFor(texNo, level);
    // Handle 0 unbinds the texture.
    if (slot == -1)
        dev.SetTexture(0, 0);
    else
        dev.SetTexture(0, At(Textures, slot));
}

// Source and destination are added at full weight: 50 drawn over 100 gives 150, and black changes
// nothing. Turning it off clears just the enable flag; the factors stay at one and culling stays
// off in both cases.
void SetAdditiveBlending(bool on) {
    plat::Device3D& dev = plat::Device();
    dev.SetRenderState(plat::RenderState::AlphaBlendEnable, on ? 1 : 0);
    dev.SetRenderState(plat::RenderState::SrcBlend, plat::kBlendOne);
    dev.SetRenderState(plat::RenderState::DestBlend, plat::kBlendOne);
    dev.SetRenderState(plat::RenderState::CullMode, plat::kCullNone);
}

void DisableFog() {
    plat::Device().SetRenderState(plat::RenderState::FogEnable, 0);
}

// Takes a slot, not a texture number, so number 16 has to go through TextureSlotFor and arrive as
// 51. The handle stays the same, and repainting the picture does not show on the device until this
// runs.
void RefreshTexture(i32 slot) {
    plat::Device().UpdateTexture(At(Textures, slot), *At(TextureImages, slot));
}

} // namespace kv
