// Feeds bytes to the stored-form readers of a procedural material, its generated texture and its
// package, then links what was read and generates it once on the procedural worker, uploading to
// a recording device. Whatever the bytes, nothing may crash or hang: a damaged material is marked
// broken and never generated. Inputs whose first byte has bit 2 damage a valid stored object, so
// the run reaches linking and generation without a corpus.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target ProceduralMaterialReadFuzz
//   mkdir -p build/fuzz/corpus-procedural && build/fuzz/Fuzz/ProceduralMaterialReadFuzz build/fuzz/corpus-procedural -max_total_time=600

#include <chrono>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "Fuzz/DamageBytes.h"
#include "Fuzz/FuzzSetup.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Serialize/TransferUtility.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Shaders/Procedural/SubstanceSystem.h"
#include "Runtime/Shaders/Testing/ProceduralTesting.h"

namespace
{
const char kPackage[] = "orvun-package 1\n"
                        "graph tile\n"
                        "input 1 tint 3 1 0 0 1\n"
                        "input 2 shade 2 0 0 1\n"
                        "input 3 cell 4 2\n"
                        "input 4 $outputsize 8 3 3\n"
                        "input 5 $randomseed 4 7\n"
                        "image 6 photo 16 8 8\n"
                        "output 10 diffuse checker tint shade cell\n"
                        "output 11 grain noise\n"
                        "output 12 shown image photo\n";

enum Kind
{
    kMaterial,
    kTexture,
    kArchive,
    kKinds
};

RecordingGfxDevice* s_Device = nullptr;
SubstanceArchive* s_Archive = nullptr;
ProceduralTexture* s_Texture = nullptr;
std::vector<UInt8> s_Valid[kKinds];

std::vector<UInt8> Write(Object& object)
{
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(object, bytes, 0);
    return std::vector<UInt8>(bytes.begin(), bytes.end());
}

template <class T>
T* Read(const std::vector<UInt8>& input)
{
    dynamic_array<UInt8> bytes(kMemSerialization);
    bytes.assign(input.data(), input.data() + input.size());
    T* object = static_cast<T*>(CreateObjectFromClassId(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    object->ResetDefaults();
    ReadObjectFromMemory(*object, bytes, 0);
    return object;
}

void WriteValid()
{
    s_Archive = NewSubstanceArchive(kPackage);
    s_Texture = NewProceduralOutput(10);
    ProceduralMaterial* material = NewProceduralMaterial(
        "tile", s_Archive, {s_Texture},
        {MakeSubstanceInput("tint", 3, 0, 1, {10}, {1}), MakeSubstanceInput("shade", 2, 1, 2, {10}, {1}),
         MakeSubstanceInput("cell", 4, 2, 3, {10}, {1}), MakeSubstanceInput("$outputsize", 8, 3, 4, {10, 11, 12}, {1}),
         MakeSubstanceInput("$randomseed", 4, 4, 5, {11}, {1}), MakeSubstanceInput("photo", 5, 5, 6, {12})});
    material->GetInputs()[5].type = kSubstanceInputKindTexture;
    material->SetFlag(kProceduralReadable, true);
    s_Valid[kMaterial] = Write(*material);
    s_Valid[kTexture] = Write(*s_Texture);
    s_Valid[kArchive] = Write(*s_Archive);
    DestroyObjectLocked(material);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsolePrintHook(DiscardConsole);
    s_Device = new RecordingGfxDevice();
    StartProceduralEngine(*s_Device);
    WriteValid();
    return 0;
}

// data[0]: which object the bytes are (and bit 2: damage its valid form from the offset in
// data[1..2]); the other two objects are read from their valid forms.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int kind = data[0] % kKinds;
    std::vector<UInt8> input(data + 1, data + size);
    if ((data[0] & 4) && size >= 3)
        input = XorInto(s_Valid[kind], size_t(data[1]) << 8 | data[2], data + 3, size - 3);
    SubstanceArchive* archive = kind == kArchive ? Read<SubstanceArchive>(input) : nullptr;
    ProceduralTexture* texture = kind == kTexture ? Read<ProceduralTexture>(input) : nullptr;
    ProceduralMaterial* material = Read<ProceduralMaterial>(kind == kMaterial ? input : s_Valid[kMaterial]);
    // As the loading does: every object read is repaired before it is told it is ready.
    material->CheckConsistency();
    if (archive)
    {
        archive->CheckConsistency();
        material->SetPackage(archive);
    }
    if (texture)
    {
        texture->CheckConsistency();
        texture->OnLoaded(0);
        material->GetTextureReferences().assign(1, texture);
    }
    material->BuildTextureLists();
    material->RebuildTextures();
    SubstanceSystem& system = *GetSubstanceSystem();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (system.IsMaterialQueued(material))
    {
        if (std::chrono::steady_clock::now() > end)
            __builtin_trap();   // the worker never finished
        system.Integrate(false);
        Thread::Sleep(0.0001);
    }
    if (material->IsBroken() && texture && texture->GetUploadState() == ProceduralTexture::kUploadGenerated)
        __builtin_trap();   // a broken material is never generated
    for (ProceduralTexture* generated : material->GetTextures())
        if (generated && generated->GetUploadState() == ProceduralTexture::kUploadGenerated &&
            generated->GetUploadedWidth() <= 0)
            __builtin_trap();
    // A material set up as a clone made outputs of its own.
    std::set<ProceduralTexture*> made;
    for (ProceduralTexture* generated : material->GetTextures())
        if (generated && generated != s_Texture && generated != texture)
            made.insert(generated);
    DestroyObjectLocked(material);
    for (ProceduralTexture* generated : made)
        DestroyObjectLocked(generated);
    if (texture)
        DestroyObjectLocked(texture);
    if (archive)
        DestroyObjectLocked(archive);
    s_Device->ClearCalls();
    return 0;
}
