/*
 * Generates the default textures in memory, keeps them in one function-local store and hands them
 * to the shader runtime through a hook. CreateBuiltinTextures fills most of them from small
 * per-pixel functions, stores the handles and finishes with BindBuiltinTextures, which pairs
 * textures with shader names. The getters read the same store, so they have something to return
 * only after creation. The handle of the white texture doubles as the mark that the set exists.
 */
#include "Runtime/Graphics/BuiltinTextures.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Utilities/CallService.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/GfxDeviceTypes.h"
#include "Runtime/Graphics/GraphicsHooks.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/PPtr.h"

namespace
{
// Never saved, not shown and not unloaded with the scene.
constexpr int kBuiltinHideFlags = 13;

struct BuiltinTextures
{
    PPtr<Texture2D> flatNormal, white, black, randomRotation, red, grey, greyRamp, attenuationDisc,
        attenuationTable, grey2D;
    PPtr<Texture3D> greyVolume, ditherMask;
    PPtr<Cubemap> greyCube;
};

BuiltinTextures& Builtins()
{
    static BuiltinTextures s_Textures;
    return s_Textures;
}

// The shared first step for 2D, volume and cube textures. The hide flags go on straight after
// creation, so a texture whose later initialisation fails still carries them. Gives null when no
// object was created.
template <class T>
T* CreateTextureObject()
{
    T* texture = static_cast<T*>(CreateObjectFromClassId(T::kClassID, 0, kMemTexture, kCreateObjectDefault));
    if (texture)
        texture->SetHideFlags(kBuiltinHideFlags);
    return texture;
}

// The colour is captured by value because the generator is used after this call returns. It writes
// four bytes, so it suits formats with four bytes a pixel, such as RGBA32.
std::function<void(int, int, uint8_t*)> Solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    return [=](int, int, uint8_t* p) {
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = a;
    };
}

// xorshift-128 from a fixed state, so every run makes the same pattern.
class RotationRandom
{
public:
    float Next()
    {
        // On the first call m_X is 0, so t is 0 and m_W becomes 0x714ACB3F ^ 0xE29 = 0x714AC516.
        const uint32_t t = m_X ^ (m_X << 11);
        m_X = m_Y;
        m_Y = m_Z;
        m_Z = m_W;
        m_W = m_W ^ (m_W >> 19) ^ t ^ (t >> 8);
        // Keeps the low 23 bits, 0 to 8388607, which a float holds exactly, and scales them to the
        // range from 0 to about 1.
        return float(m_W & 0x7FFFFF) * 1.1920930e-07f;
    }

private:
    // The four words must not all be zero, or the generator would give zero for ever. Changing one
    // changes the random rotation texture.
    uint32_t m_X = 0;
    uint32_t m_Y = 1;
    uint32_t m_Z = 0x6C078966;
    uint32_t m_W = 0x714ACB3F;
};

// Rounds to nearest: 0.5 gives 128 and 1 gives 255. The clamp matters because converting a float
// outside the byte range is undefined.
uint8_t UnitToByte(float value)
{
    return uint8_t(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

float LightAttenuation(float t)
{
    const float near = 1.0f / (25.0f * t + 1.0f);
    if (t < 0.64000005f)
        return near;
    if (t <= 1.0f)
        return near * (1.0f - (t - 0.64000005f) / 0.35999995f);
    return 0.0f;
}

Texture2D* MakeAttenuationTable()
{
    // Sixteen bits keep the faint tail: the last entry, x = 1023, is about 0.0001, which rounds to
    // 0 in a byte but to 7 out of 65535.
    const bool wide = gGraphicsCaps.textureFormatSupported[kTexFormatAlpha16];
    Texture2D* table = CreateBuiltinTexture2D(
        1024, 1, wide ? kTexFormatAlpha16 : kTexFormatAlpha8,
        [wide](int x, int, uint8_t* p) {
            const float f = LightAttenuation(x / 1024.0f);
            if (!wide)
            {
                p[0] = uint8_t(std::floor(f * 255.0f + 0.5f));
                return;
            }
            const uint32_t value = uint32_t(std::floor(f * 65535.0f + 0.5f));
            // Low byte first, the layout of a 16-bit value on a little-endian machine.
            p[0] = uint8_t(value);
            p[1] = uint8_t(value >> 8);
        },
        false);
    return table;
}

// Slices below 8 open pixel j once the slice passes its order; the upper slices mirror them.
uint8_t DitherMaskValue(int j, int z)
{
    // The eight entries of 9 never pass the test below slice 8, so slice z opens z pixels: none in
    // slice 0, seven in slice 7.
    static const int kOrder[16] = {0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5};
    if (z < 8)
        return kOrder[j] < z ? 255 : 0;
    // Inverts slice 15 - z, which is at most 7 for z from 8 to 15, so the recursion goes one level
    // deep. Slice 8 is the inverse of slice 7 and has nine open pixels; slice 15 inverts the empty
    // slice 0 and is fully open.
    return uint8_t(255 - DitherMaskValue(j, 15 - z));
}

// Sets all bytes of a pixel to the one value the callback returns, so it can make only grey or
// single-channel content. If initialisation fails, the unfilled object is still returned; null
// means there is no object.
Texture3D* MakeVolume(int width, int height, int depth, TextureFormat format,
                      const std::function<uint8_t(int x, int y, int z)>& value)
{
    Texture3D* volume = CreateTextureObject<Texture3D>();
    if (!volume || !volume->InitTexture(width, height, depth, format, false))
        return volume;
    uint8_t* data = const_cast<uint8_t*>(volume->GetImageData());
    const int pixelBytes = TextureFormatBytesPerPixel(format);
    // Pixels are packed x first, then y, then z. In the 4 x 4 x 16 dither mask, (1, 2, 3) lands at
    // (3 * 4 + 2) * 4 + 1 = 57.
    for (int z = 0; z < depth; ++z)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                std::fill_n(data + ((size_t(z) * height + y) * width + x) * pixelBytes, pixelBytes, value(x, y, z));
    volume->Apply(false);
    return volume;
}

Cubemap* MakeGreyCube()
{
    Cubemap* cube = CreateTextureObject<Cubemap>();
    if (!cube || !cube->InitCubemap(1, 1, kTexFormatRGBA32, 0))
        return cube;
    // The image size counts one face, so it is multiplied by the face count to fill all six.
    std::fill_n(cube->GetImageData(), size_t(cube->GetCompleteImageSize()) * Cubemap::kFaceCount, uint8_t(128));
    cube->SetWrapMode(kTexWrapClamp);
    cube->UpdateImageData();
    return cube;
}
}  // namespace

// Returns null when no object could be created, and an unfilled texture when InitTexture fails, so
// a non-null result alone doesn't prove that the pixels were written.
Texture2D* CreateBuiltinTexture2D(int width, int height, TextureFormat format, const BuiltinPixelGenerator& generator,
                                  bool mipMap)
{
    Texture2D* texture = CreateTextureObject<Texture2D>();
    if (!texture || !texture->InitTexture(width, height, format, mipMap ? Texture2D::kMipMapFlag : 0, 1, 0))
        return texture;
    texture->SetAnisoLevel(0);
    const int pixelBytes = TextureFormatBytesPerPixel(format);
    // Rows are stepped by the format's own row size instead of width * pixelBytes, so the
    // generator gets the right address even if the two differ.
    const int rowBytes = TextureFormatRowBytes(width, format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            generator(x, y, texture->GetImageData() + size_t(y) * rowBytes + size_t(x) * pixelBytes);
    texture->UpdateImageData();
    return texture;
}

void CreateBuiltinTextures()
{
    BuiltinTextures& b = Builtins();
    if (b.white.Get())
        return;
    b.flatNormal = CreateBuiltinTexture2D(4, 4, kTexFormatRGBA32, Solid(127, 127, 255, 127), false);
    b.white = CreateBuiltinTexture2D(4, 4, kTexFormatRGBA32, Solid(255, 255, 255, 255), false);
    b.black = CreateBuiltinTexture2D(4, 4, kTexFormatRGBA32, Solid(0, 0, 0, 0), false);
    // Captured by reference below, which works because the generator runs only inside
    // CreateBuiltinTexture2D. Pixels draw from it row by row, so the visiting order is part of the
    // pattern.
    RotationRandom random;
    b.randomRotation = CreateBuiltinTexture2D(
        16, 16, kTexFormatRGBA32,
        [&random](int, int, uint8_t* p) {
            // Stores the 2 x 2 rotation (cos, -sin, sin, cos) moved from -1..1 to 0..1. Angle 0
            // gives the bytes 255, 128, 128, 255.
            const float angle = 6.2831855f * random.Next();
            const float c = 0.5f + 0.5f * std::cos(angle);
            p[0] = UnitToByte(c);
            p[1] = UnitToByte(0.5f - 0.5f * std::sin(angle));
            p[2] = UnitToByte(0.5f + 0.5f * std::sin(angle));
            p[3] = UnitToByte(c);
        },
        false);
    b.red = CreateBuiltinTexture2D(4, 4, kTexFormatRGBA32, Solid(255, 0, 0, 0), true);
    b.grey = CreateBuiltinTexture2D(4, 4, kTexFormatRGBA32, Solid(127, 127, 127, 127), false);
    // Each column holds its own x, 0 to 255, in all four channels. Clamping keeps filtering at one
    // end from mixing in the other.
    Texture2D* ramp = CreateBuiltinTexture2D(
        256, 2, kTexFormatRGBA32, [](int x, int, uint8_t* p) { std::fill_n(p, 4, uint8_t(x)); }, false);
    if (ramp)
        ramp->SetWrapMode(kTexWrapClamp);
    b.greyRamp = ramp;
    Texture2D* disc = CreateBuiltinTexture2D(
        64, 64, kTexFormatAlpha8,
        [](int x, int y, uint8_t* p) {
            // Distance is measured from pixel (32, 32), which gets 255. Pixel (48, 32) has u = 0.5
            // and gets 191. The min keeps corners, where the sum reaches 2, at 0 instead of below.
            const float u = float(x - 32) / 32.0f;
            const float v = float(y - 32) / 32.0f;
            p[0] = uint8_t(std::floor(255.0f * (1.0f - std::min(1.0f, u * u + v * v)) + 0.5f));
        },
        false);
    if (disc)
        disc->SetWrapMode(kTexWrapClamp);
    b.attenuationDisc = disc;
    Texture2D* table = MakeAttenuationTable();
    if (table)
        table->SetWrapMode(kTexWrapClamp);
    b.attenuationTable = table;
    // Separate from b.grey: this one holds 128 and is returned by GetDefaultTextureForDimension,
    // while b.grey holds 127 and is bound by name.
    b.grey2D = CreateBuiltinTexture2D(16, 16, kTexFormatRGBA32, Solid(128, 128, 128, 128), false);
    if (gGraphicsCaps.hasVolumeTextures)
        b.greyVolume = MakeVolume(1, 1, 1, kTexFormatRGBA32, [](int, int, int) { return uint8_t(128); });
    b.greyCube = MakeGreyCube();
    if (gGraphicsCaps.hasVolumeTextures)
    {
        Texture3D* dither = MakeVolume(4, 4, 16, kTexFormatAlpha8,
                                       [](int x, int y, int z) { return DitherMaskValue(y * 4 + x, z); });
        if (dither)
        {
            // Nearest filtering keeps each sample fully open or fully closed; blending would give
            // values in between.
            dither->SetFilterMode(kTexFilterNearest);
            dither->SetAnisoLevel(0);
        }
        b.ditherMask = dither;
    }
    // Has to come last, because the binding table reads the handles assigned above.
    BindBuiltinTextures();
}

void BindBuiltinTextures()
{
    const BuiltinTextures& b = Builtins();
    struct Binding
    {
        const char* name;
        const char* texelSizeName;
        Texture* texture;
    };
    // One texture may serve several names: black stands in for the four lightmap entries, and both
    // spellings of grey share one. Without volume textures _DitherMaskLOD is passed as null.
    const Binding bindings[] = {
        {"white", "white_TexelSize", b.white.Get()},
        {"black", "black_TexelSize", b.black.Get()},
        {"lightmap", "lightmap_TexelSize", b.black.Get()},
        {"orvun_Lightmap", "orvun_Lightmap_TexelSize", b.black.Get()},
        {"orvun_LightmapInd", "orvun_LightmapInd_TexelSize", b.black.Get()},
        {"orvun_LightmapThird", "orvun_LightmapThird_TexelSize", b.black.Get()},
        {"red", "red_TexelSize", b.red.Get()},
        {"gray", "gray_TexelSize", b.grey.Get()},
        {"grey", "grey_TexelSize", b.grey.Get()},
        {"bump", "bump_TexelSize", b.flatNormal.Get()},
        {"grayscaleRamp", "grayscaleRamp_TexelSize", b.greyRamp.Get()},
        {"greyscaleRamp", "greyscaleRamp_TexelSize", b.greyRamp.Get()},
        {"orvun_RandomRotation16", "orvun_RandomRotation16_TexelSize", b.randomRotation.Get()},
        {"_DitherMaskLOD", "_DitherMaskLOD_TexelSize", b.ditherMask.Get()},
    };
    for (const Binding& binding : bindings)
        CallService(GetGraphicsHooks().setBuiltinTexture, binding.name, binding.texelSizeName, binding.texture);
}

Texture2D* GetBuiltinWhiteTexture()
{
    return Builtins().white.Get();
}

Texture2D* GetBuiltinBlackTexture()
{
    return Builtins().black.Get();
}

// Gives 0 while there is no black texture.
int GetBuiltinBlackTextureID()
{
    const Texture2D* black = GetBuiltinBlackTexture();
    return black ? int(black->GetTextureID()) : 0;
}

Texture2D* GetAttenuationTableTexture()
{
    return Builtins().attenuationTable.Get();
}

Texture2D* GetAttenuationDiscTexture()
{
    return Builtins().attenuationDisc.Get();
}

// kTexDimAny gets the 2D grey, and a dimension outside the cases gets null.
Texture* GetDefaultTextureForDimension(int dimension)
{
    switch (dimension)
    {
    case kTexDim2D:
    case kTexDimAny:
        return Builtins().grey2D.Get();
    case kTexDim3D:
        return Builtins().greyVolume.Get();
    case kTexDimCube:
        return Builtins().greyCube.Get();
    default:
        return nullptr;
    }
}
