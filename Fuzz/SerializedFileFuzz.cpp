// Feeds arbitrary bytes to the serialized-file reader as a file held in memory, then reads every
// object it lists; the textures among them (plain, cube and volume) also copy their pixels out
// (decoding compressed ones), and render textures are created on a recording device, rendered
// into, grabbed into and released. Whatever the bytes, opening and reading must end cleanly (a
// reported failure at worst). Half the inputs are raw files; the other half damage a valid written
// file, so that the run reaches past the header checks without a seed corpus.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target SerializedFileFuzz
//   mkdir -p build/fuzz/corpus-files && build/fuzz/Fuzz/SerializedFileFuzz build/fuzz/corpus-files -max_total_time=600

#include <cstdint>
#include <cstring>
#include <vector>

#include "Fuzz/FuzzSetup.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Core/Serialize/MemoryCacheWriter.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/Image/ImageView.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Loading/PathNamePersistentManager.h"
#include "Runtime/Loading/SerializedFileWriter.h"
#include "Runtime/Loading/Testing/LoadingTestClasses.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/EventManager.h"
#include "Runtime/Objects/InstanceIdMap.h"

namespace
{
const char kName[] = "fuzz.assets";
std::vector<UInt8> s_ValidFile;

void UnloadAllObjects()
{
    std::vector<Object*> live;
    for (const auto& entry : *GetInstanceIdMap())
        live.push_back(entry.second);
    for (Object* object : live)
        DestroyObjectLocked(object);
}

// Assets that refer to each other and to another file, and a manager.
std::vector<UInt8> WriteValidFile()
{
    PersistentManager& manager = *ORVUN_NEW(kMemManager, PathNamePersistentManager, 2);
    std::vector<Object*> objects;
    for (int pathID = 1; pathID <= 4; ++pathID)
    {
        const int id = manager.InstanceIdForPathAndPathId(kName, pathID);
        TestAsset* asset = static_cast<TestAsset*>(
            CreateObjectFromClassId(TestAsset::kClassID, id, kMemBaseObject, kCreateObjectDefault));
        asset->m_Value = pathID;
        asset->m_Name = "asset";
        asset->m_Values.assign(pathID * 3, pathID);
        asset->m_Other = PPtr<Object>(manager.InstanceIdForPathAndPathId("other.assets", pathID));
        asset->m_Refs = {PPtr<Object>(id), PPtr<Object>(manager.InstanceIdForPathAndPathId(kName, 5))};
        objects.push_back(asset);
    }
    objects.push_back(CreateObjectFromClassId(TestManager::kClassID, manager.InstanceIdForPathAndPathId(kName, 5),
                                              kMemBaseObject, kCreateObjectDefault));
    // A mip-mapped plain texture and a compressed one.
    const TextureFormat formats[] = {kTexFormatRGBA32, kTexFormatETC2_RGBA8};
    for (int i = 0; i < 2; ++i)
    {
        Texture2D* texture = static_cast<Texture2D*>(CreateObjectFromClassId(
            Texture2D::kClassID, manager.InstanceIdForPathAndPathId(kName, 6 + i), kMemBaseObject, kCreateObjectDefault));
        texture->InitTexture(8, 8, formats[i], Texture2D::kMipMapFlag, 1, 0);
        for (int j = 0; j < texture->GetCompleteImageSize(); ++j)
            texture->GetImageData()[j] = uint8_t(j * 37);
        objects.push_back(texture);
    }
    // A cube map and a volume, whose readers check their faces and slices against the sizes.
    Cubemap* cube = static_cast<Cubemap*>(CreateObjectFromClassId(
        Cubemap::kClassID, manager.InstanceIdForPathAndPathId(kName, 9), kMemBaseObject, kCreateObjectDefault));
    cube->InitCubemap(4, 4, kTexFormatRGBA32, Texture2D::kMipMapFlag);
    objects.push_back(cube);
    Texture3D* volume = static_cast<Texture3D*>(CreateObjectFromClassId(
        Texture3D::kClassID, manager.InstanceIdForPathAndPathId(kName, 10), kMemBaseObject, kCreateObjectDefault));
    volume->InitTexture(4, 2, 2, kTexFormatRGBA32, true);
    objects.push_back(volume);
    // A multisampled render texture with a depth buffer.
    RenderTexture* target = static_cast<RenderTexture*>(CreateObjectFromClassId(
        RenderTexture::kClassID, manager.InstanceIdForPathAndPathId(kName, 8), kMemBaseObject, kCreateObjectDefault));
    target->SetWidth(64);
    target->SetHeight(32);
    target->SetAntiAliasing(4);
    target->SetDepthFormat(1);
    objects.push_back(target);
    dynamic_array<UInt8> bytes;
    MemoryCacheWriter sink(bytes);
    SerializedFileWriter(manager, 9).WriteFile(kName, objects, sink);
    UnloadAllObjects();
    DeletePersistentManager();
    return std::vector<UInt8>(bytes.begin(), bytes.end());
}

// Only render textures see a device, a fresh one each time so that its records do not pile up:
// the other classes' loading stays as it is without one.
void UseRenderTexture(RenderTexture& texture)
{
    RecordingGfxDevice device;
    SetCurrentGfxDevice(&device);
    texture.GetRuntimeMemorySize();
    RenderTexture::SetActive(&texture);
    texture.GrabPixels(-3, 5, texture.GetWidth(), texture.GetHeight() + 7);
    RenderTexture::SetActive(nullptr);
    texture.Release();
    SetCurrentGfxDevice(nullptr);
}

// Damage: the input's bytes XORed into the valid file from an offset its first two bytes give.
std::vector<UInt8> Damage(const uint8_t* data, size_t size)
{
    std::vector<UInt8> bytes = s_ValidFile;
    const size_t offset = size >= 2 ? (size_t(data[0]) << 8 | data[1]) % bytes.size() : 0;
    for (size_t i = 2; i < size && offset + i - 2 < bytes.size(); ++i)
        bytes[offset + i - 2] ^= data[i];
    return bytes;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzObjectModel();
    RegisterLoadingTestClasses();
    RegisterListedClasses<Texture2D, Cubemap, Texture3D, RenderTexture>();
    ClassRegistry::InitializeAllClasses();
    // Devices that take render textures up to 2048 pixels, multisampled, in every format.
    gGraphicsCaps.hasTextureTargets = true;
    gGraphicsCaps.hasCubeTargets = true;
    gGraphicsCaps.msaaRenderTextures = true;
    gGraphicsCaps.mipmappedRenderTextures = true;
    gGraphicsCaps.maxRenderTextureSize = 2048;
    gGraphicsCaps.npotRenderTargetSupport = kNPOTFull;
    for (bool& supported : gGraphicsCaps.renderTargetFormatSupported)
        supported = true;
    InitializeConversionTables();
    s_ValidFile = WriteValidFile();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<UInt8> bytes = size > 0 && (data[0] & 1) ? Damage(data + 1, size - 1)
                                                         : std::vector<UInt8>(data, data + size);
    // A fresh manager per input, so that names listed by damaged files do not pile up.
    PersistentManager& manager = *ORVUN_NEW(kMemManager, PathNamePersistentManager, 2);
    if (bytes.empty())
        bytes.push_back(0);
    UInt8* blocks[] = {bytes.data()};
    if (bytes.size() <= kMemoryFileBlockSize && manager.AddMemoryFile(kName, blocks, bytes.size(), 0))
    {
        manager.Lock();
        const std::vector<ObjectEntry> entries = manager.OpenFileByName(kName)->GetObjects();
        for (const ObjectEntry& entry : entries)
        {
            Object* object = manager.LoadObjectNow(manager.InstanceIdForPathAndPathId(kName, entry.pathID));
            if (object && (object->IsDerivedFrom(Texture2D::kClassID) || object->IsDerivedFrom(Texture3D::kClassID)))
            {
                Image pixels(16, 16, kTexFormatRGBA32);
                static_cast<Texture*>(object)->CopyPixelsToImage(pixels, 0);
            }
            if (object && object->IsDerivedFrom(RenderTexture::kClassID))
                UseRenderTexture(*static_cast<RenderTexture*>(object));
        }
        manager.Unlock();
    }
    UnloadAllObjects();
    DeletePersistentManager();
    return 0;
}
