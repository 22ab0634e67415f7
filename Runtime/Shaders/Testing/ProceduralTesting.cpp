/*
 * Starts the object model and the procedural system on the caller's device, then builds the
 * archive, outputs, inputs and material that a procedural test puts together.
 * StartProceduralEngine comes first, since the factories create their objects by class ID. The
 * factories hand out plain pointers and nothing here destroys the objects.
 */
#include "Runtime/Shaders/Testing/ProceduralTesting.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GraphicsClasses.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Objects/EventManager.h"
#include "Runtime/Shaders/Procedural/SubstanceSystem.h"
#include "Runtime/Shaders/ShaderClasses.h"

namespace
{
// The cast is unchecked, so T::kClassID must be the ID under which T itself is registered.
template <class T>
T* New()
{
    T* object = static_cast<T*>(CreateObjectFromClassId(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    object->ResetDefaults();
    return object;
}
}  // namespace

void StartProceduralEngine(GfxDevice& device)
{
    // The calling thread becomes the main thread, so call this from the one that will use the
    // objects.
    Thread::RecordMainThread();
    ThreadInitializeAllocators();
    Object::StaticInitialize();
    EventManager::StaticInitialize();
    // The classes are made known before the registry initialises them and runs their callbacks;
    // the procedural system is created last, with the device already current.
    AnnounceGraphicsClasses();
    AnnounceShaderClasses();
    RegisterCoreClasses();
    ClassRegistry::InitializeAllClasses();
    ClassRegistry::CallInitializeCallbacks();
    SetCurrentGfxDevice(&device);
    CreateSubstanceSystem();
}

SubstanceArchive* NewSubstanceArchive(const std::string& package)
{
    SubstanceArchive* archive = New<SubstanceArchive>();
    archive->SetPackageData(reinterpret_cast<const uint8_t*>(package.data()), package.size());
    return archive;
}

ProceduralTexture* NewProceduralOutput(uint32_t packageOutputID)
{
    ProceduralTexture* texture = New<ProceduralTexture>();
    texture->SetPackageOutputID(packageOutputID);
    texture->SetFormat(1);
    return texture;
}

ProceduralMaterial* NewProceduralMaterial(const std::string& prototype, SubstanceArchive* archive,
                                          const std::vector<ProceduralTexture*>& outputs,
                                          std::vector<SubstanceInput> inputs)
{
    ProceduralMaterial* material = New<ProceduralMaterial>();
    material->SetName(prototype.c_str());
    material->SetPrototypeName(prototype);
    material->SetPackage(archive);
    // Outputs are referenced in the order given, and their pointers are not checked for null.
    for (ProceduralTexture* output : outputs)
        material->GetTextureReferences().push_back(output);
    material->GetInputs() = std::move(inputs);
    return material;
}

SubstanceInput MakeSubstanceInput(const std::string& name, int internalType, uint32_t index, uint32_t identifier,
                                  std::set<uint32_t> altered, const std::vector<float>& value)
{
    SubstanceInput input;
    input.name = name;
    input.internalType = internalType;
    input.internalIndex = index;
    input.internalIdentifier = identifier;
    input.alteredTexturesUID = std::move(altered);
    // At most four components are kept: two floats set scalars 0 and 1, a fifth is dropped, and an
    // empty list leaves the input's initial value.
    for (size_t i = 0; i < value.size() && i < 4; ++i)
        input.value.scalar[i] = value[i];
    return input;
}
