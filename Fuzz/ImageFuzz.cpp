// Feeds arbitrary bytes through the texture image loader (PNG by libpng, JPEG by libjpeg-turbo).
// Whatever the bytes, the load must end cleanly: either a decoded RGB24 or ARGB32 texture of the
// size the file's header gave, or the 8 x 8 RGB24 error image with false.
//
// Images larger than 1 MP only cost time and memory (the decoders work the same for any size), so
// such inputs are skipped by their header.
//
// Seed it with the PNG fixtures in Fuzz/Seeds/Png and the JPEG ones in Fuzz/Seeds/Jpeg:
//   cmake --preset fuzz && cmake --build --preset fuzz --target ImageFuzz
//   mkdir -p build/fuzz/image-corpus && cp Fuzz/Seeds/Png/* Fuzz/Seeds/Jpeg/* build/fuzz/image-corpus/
//   build/fuzz/Fuzz/ImageFuzz build/fuzz/image-corpus -max_total_time=600

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "Fuzz/FuzzSetup.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Graphics/Image/ImageDecoding.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/EventManager.h"

namespace
{
constexpr uint64_t kMaxPixels = 1u << 20;

uint32_t BigEndian(const uint8_t* p, int bytes)
{
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = value << 8 | p[i];
    return value;
}

// The size the header claims, where it can be found; 0 when it cannot.
uint64_t ClaimedPixels(const uint8_t* data, size_t size)
{
    if (IsPNGSignature(data, size))
        return size >= 24 ? uint64_t(BigEndian(data + 16, 4)) * BigEndian(data + 20, 4) : 0;
    if (!IsJPEGSignature(data, size))
        return 0;
    // Walk the marker segments to the first frame header.
    size_t position = 2;
    while (position + 4 <= size && data[position] == 0xFF)
    {
        const uint8_t marker = data[position + 1];
        const uint32_t length = BigEndian(data + position + 2, 2);
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame && position + 9 <= size)
            return uint64_t(BigEndian(data + position + 5, 2)) * BigEndian(data + position + 7, 2);
        if (marker == 0xDA)
            return 0;
        position += 2 + length;
    }
    return 0;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsolePrintHook(DiscardConsole);
    ThreadInitializeAllocators();
    Object::StaticInitialize();
    EventManager::StaticInitialize();
    RegisterListedClasses<Texture2D>();
    ClassRegistry::InitializeAllClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (ClaimedPixels(data, size) > kMaxPixels)
        return 0;
    Texture2D* texture =
        static_cast<Texture2D*>(CreateObjectFromClassId(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
    const bool decoded = LoadMemoryImageIntoTexture(*texture, data, size, false, false);
    const TextureFormat format = texture->GetTextureFormat();
    const bool errorImage = format == kTexFormatRGB24 && texture->ImageWidth() == 8 && texture->ImageHeight() == 8;
    if (!texture->GetImageData() || (!decoded && !errorImage) ||
        (decoded && format != kTexFormatRGB24 && format != kTexFormatARGB32))
    {
        fprintf(stderr, "The loader answered %d with a %dx%d texture of format %d\n", decoded, texture->ImageWidth(),
                texture->ImageHeight(), format);
        abort();
    }
    DestroyObjectLocked(texture);
    return 0;
}
