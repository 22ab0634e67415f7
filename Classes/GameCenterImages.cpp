/*
 * Turns PNG bytes into engine textures with managed wrappers, and makes a plain texture for a
 * player without a photo. The size is read from the PNG header first, so the texture is
 * initialised at the image's dimensions before the decoder fills it. Photo results settle their
 * error case here and then take the same path as other images.
 */
#include "Classes/GameCenterImages.h"

#include <cstdint>

#include "Kits/Host/GameCenterService.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/Image/ImageDecoding.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/Object.h"

namespace
{
constexpr int kBlankImageSide = 76;

Texture2D* NewTexture(int width, int height)
{
    Texture2D* texture =
        static_cast<Texture2D*>(CreateObjectFromClassId(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
    if (!texture)
        return nullptr;
    texture->ResetDefaults();
    if (!texture->InitTexture(width, height, kTexFormatARGB32, 0, 1, 0))
    {
        // The object already exists when its storage fails, so returning null alone would leave it
        // behind.
        DestroyObjectLocked(texture);
        return nullptr;
    }
    texture->OnLoaded(kLoadModeCreatedByCode);
    return texture;
}

// The width and height of a PNG's header chunk; false for anything else.
bool ReadPngSize(const std::string& png, int& width, int& height)
{
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    // Twenty-four bytes reach the end of the height: signature 0-7, chunk length 8-11, IHDR 12-15,
    // width 16-19, height 20-23.
    if (png.size() < 24 || png.compare(0, 8, kSignature, 8) != 0 || png.compare(12, 4, "IHDR") != 0)
        return false;
    const auto word = [&](size_t at) {
        uint32_t value = 0;
        // Big-endian; the cast keeps bytes of 0x80 and above from sign-extending. Bytes 00 00 01
        // 2C give 300.
        for (size_t i = 0; i < 4; ++i)
            value = value << 8 | static_cast<uint8_t>(png[at + i]);
        return value;
    };
    const uint32_t w = word(16);
    const uint32_t h = word(20);
    // Compared while unsigned, so 0x80000000 is refused instead of turning negative.
    if (w == 0 || h == 0 || w > uint32_t(Texture2D::kMaxSide) || h > uint32_t(Texture2D::kMaxSide))
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}
}  // namespace

Texture2D* MakeBlankPlayerImage()
{
    return NewTexture(kBlankImageSide, kBlankImageSide);
}

MonoObject* TextureFromImage(const std::string& png)
{
    int width = 0;
    int height = 0;
    if (!ReadPngSize(png, width, height))
    {
        LogString("Game Center image is not a PNG image");
        return nullptr;
    }
    Texture2D* texture = NewTexture(width, height);
    if (!texture)
        return nullptr;
    LoadMemoryImageIntoTexture(*texture, png.data(), png.size(), false, false);
    return NativeObjectToManaged(texture);
}

MonoObject* TextureFromPhotoResult(const std::string& png, const GameCenterError& error)
{
    if (error.IsError())
    {
        LogString("Failed to download image: " + error.description);
        if (error.code == GameCenterError::kNoPhoto)
            LogString("The user probably does not have a profile photo set up");
        // An error can still come with bytes; only an empty image falls back to the blank one.
        if (png.empty())
            return NativeObjectToManaged(MakeBlankPlayerImage());
        ConsolePrintf("Using cached image\n");
    }
    return TextureFromImage(png);
}
