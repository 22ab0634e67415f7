/*
 * Links the packages of one or more materials into a single kit handle that they share.
 * PackSubstances pushes each package, lets ShuffleOutputs wrap the outputs, selects and links
 * them, then finds each input's index in the result. Identifiers may be renamed during a push, and
 * OnIdentifierCollision records the new ones on the material named by gMaterialBeingLinked. The
 * resulting record counts its users, and ReleaseLinkedPackage frees it with the last one. A
 * material that fails is marked broken and left out, while the others go on where the failure is
 * its own.
 */
#include "Runtime/Shaders/Procedural/SubstanceLinking.h"

#include <cstring>
#include <mutex>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"
#include "Runtime/Shaders/Procedural/ProceduralTexture.h"
#include "Runtime/Shaders/Procedural/SubstanceArchive.h"

namespace
{
using namespace Substance;

// The collision callback has no user data: it works on the material being pushed.
ProceduralMaterial* gMaterialBeingLinked = nullptr;

// One lock for all runs, because a run keeps state outside its own locals: gMaterialBeingLinked,
// the push state of the archives and m_LinkRunOutputID of the textures.
std::recursive_mutex& LinkRunLock()
{
    static std::recursive_mutex lock;
    return lock;
}

// Finds the item by its original identifier and stores the new one beside it, so the original
// stays available for the next run. The first match ends the search. Without a current material
// the call is ignored.
void OnIdentifierCollision(uint32_t kind, uint32_t previous, uint32_t now)
{
    ProceduralMaterial* material = gMaterialBeingLinked;
    if (!material)
        return;
    if (kind == kCollisionOutput)
    {
        for (ProceduralTexture* texture : material->GetTextures())
        {
            if (texture && texture->GetPackageOutputID() == previous)
            {
                texture->SetLinkedOutputID(now);
                return;
            }
        }
    }
    else if (kind == kCollisionInput)
    {
        for (SubstanceInput& input : material->GetInputs())
        {
            if (input.internalIdentifier == previous)
            {
                input.linkedIdentifier = now;
                return;
            }
        }
    }
}

void Fail(ProceduralMaterial& material, const char* message)
{
    ErrorStringObject(FormatString("%s (material '%s')", message, material.GetName()), material.GetInstanceID());
    material.SetFlag(kProceduralBroken, true);
}

void FailAll(const std::vector<ProceduralMaterial*>& materials, const char* message)
{
    for (ProceduralMaterial* material : materials)
        Fail(*material, message);
}

// Links the material's package alone in a temporary linker, just to read the identifier behind
// each input's internalIndex. This has to happen before the main run ends, since PackSubstances
// then overwrites internalIndex with positions in the new package.
bool FetchInputIdentifiers(Context* context, ProceduralMaterial& material)
{
    SubstanceArchive* archive = material.GetArchive();
    LinkerContext* linkerContext = nullptr;
    LinkerHandle* linker = nullptr;
    const uint8_t* data = nullptr;
    size_t length = 0;
    bool ok = LinkerContextInit(&linkerContext, kLinkerVersion, 19) == kOK &&
              LinkerHandleInit(&linker, linkerContext) == kOK &&
              LinkerHandlePushAssemblyMemory(linker, archive->GetPackageData(), archive->GetPackageDataSize()) == kOK;
    // Linking needs a selection: every output of the package, found through their identifiers.
    if (ok)
        for (ProceduralTexture* texture : material.GetTextures())
            LinkerHandleSelectOutputs(linker, kSelectSelect, texture->GetPackageOutputID());
    ok = ok && LinkerHandleLink(linker, &data, &length) == kOK;
    if (!ok)
    {
        Fail(material, "Failed to initialize substance linker");
    }
    else
    {
        Handle* handle = nullptr;
        if (HandleInit(&handle, context, data, length, nullptr) == kOK)
        {
            for (SubstanceInput& input : material.GetInputs())
            {
                InputDesc desc;
                if (HandleGetInputDesc(handle, input.internalIndex, &desc) == kOK)
                    input.internalIdentifier = desc.identifier;
            }
            // The handle was set up on data that the linker produced, so it is released before the
            // linker.
            HandleRelease(handle);
        }
    }
    if (linker)
        LinkerHandleRelease(linker);
    if (linkerContext)
        LinkerContextRelease(linkerContext);
    return ok;
}

// Replaces each output by a composed one whose four channels are picked from the package's
// outputs. It must run after the push, when collisions have already settled the linked IDs it
// reads. It stops at the first output the linker refuses.
bool ShuffleOutputs(LinkerHandle* linker, ProceduralMaterial& material)
{
    const std::vector<ProceduralTexture*>& textures = material.GetTextures();
    for (ProceduralTexture* texture : textures)
    {
        uint32_t I = texture->GetLinkedOutputID();
        // SetLinkedOutputID below replaces this ID with the composed one, but the selection in
        // PackSubstances goes by the ID from before, so it is kept here.
        texture->m_LinkRunOutputID = I;
        // Destination position of each source channel (red, green, blue, alpha).
        int position[4] = {0, 1, 2, 3};
        // This format puts alpha first: source red goes to slot 1, green to 2, blue to 3 and alpha
        // to 0.
        if (texture->GetGeneratedFormat() == kTexFormatARGB32)
        {
            position[0] = 1;
            position[1] = 2;
            position[2] = 3;
            position[3] = 0;
        }
        ChannelSource source[4];
        ComposedChannels channels = {};
        switch (texture->GetLightmapFormat())
        {
        case 4:
            // The last two numbers are the low and high level. Channel 1 has them swapped (1, 0),
            // which inverts it, while the other channels keep the plain 0 to 1 range.
            source[0] = {I, 0, 0, 1};
            source[1] = {I, 1, 1, 0};
            source[2] = {I, 2, 0, 1};
            source[3] = {I, 3, 0, 1};
            channels.levelsUsed = 1;
            break;
        case 3:
            // The first three channels all take the inverted channel 1, and the fourth takes
            // channel 0.
            source[0] = source[1] = source[2] = {I, 1, 1, 0};
            source[3] = {I, 0, 0, 1};
            channels.levelsUsed = 1;
            break;
        default:
            // levelsUsed stays 0 from the initialiser, so the zero levels in these entries are not
            // in use.
            source[0] = {I, 0, 0, 0};
            source[1] = {I, 1, 0, 0};
            source[2] = {I, 2, 0, 0};
            source[3] = {I, texture->GetOutputType() == 5 ? 0u : 3u, 0, 0};
            break;
        }
        ProceduralTexture* alphaSource = nullptr;
        if (texture->GetAlphaSource() != 0)
        {
            for (ProceduralTexture* other : textures)
            {
                if (other != texture && other->GetOutputType() == texture->GetAlphaSource())
                {
                    alphaSource = other;
                    // Alpha comes from the first channel of the first other output with the wanted
                    // type. The levels chosen by the switch are kept. If no output matches, the
                    // texture's own alpha source stays.
                    source[3] = {other->GetLinkedOutputID(), 0, source[3].levelLow, source[3].levelHigh};
                    break;
                }
            }
        }
        for (int c = 0; c < 4; ++c)
            channels.channels[position[c]] = source[c];
        uint32_t format = 0;
        switch (texture->GetGeneratedFormat())
        {
        case 12: format = 17; break;
        case 33: format = 7; break;
        case 34: format = 11; break;
        default: format = 0; break;
        }
        uint32_t composed = 0;
        if (LinkerHandleCreateComposedOutput(linker, &composed, format, 0, 2, &channels) != kOK)
            return false;
        texture->SetLinkedOutputID(composed);
        // This texture now also depends on whatever changes its alpha source. If an input alters
        // only the alpha source, this adds the texture to that input's set too; otherwise its
        // alpha could go stale.
        if (alphaSource)
            for (SubstanceInput& input : material.GetInputs())
                if (input.alteredTexturesUID.count(alphaSource->GetPackageOutputID()))
                    input.alteredTexturesUID.insert(texture->GetPackageOutputID());
    }
    return true;
}

// These inputs are turned into constants before linking, so the linked package may no longer have
// them and their absence is not an error.
bool IsBakedSizeOrSeed(const ProceduralMaterial& material, const SubstanceInput& input)
{
    return material.HasFlag(kProceduralBakedSizeAndSeed) &&
           (input.name == "$outputsize" || input.name == "$randomseed");
}

// Does not release the kit handle; callers do that first, because the handle works on the data
// freed here. The record was built by placement new, so its destructor is called explicitly before
// the memory is freed, and the ownership flag is read before that.
void FreeRecord(LinkedSubstancePackage* record)
{
    if (!record->dataOwnedByArchive)
        FreeWithLabel(record->data, kMemSubstance);
    record->~LinkedSubstancePackage();
    FreeWithLabel(record, kMemSubstance);
}
}

void PackSubstances(Context* context, const std::vector<ProceduralMaterial*>& materials)
{
    if (materials.empty())
        return;
    std::lock_guard<std::recursive_mutex> runLock(LinkRunLock());
    LinkerContext* linkerContext = nullptr;
    LinkerHandle* linker = nullptr;
    if (LinkerContextInit(&linkerContext, kLinkerVersion, 19) != kOK ||
        LinkerContextSetCallback(linkerContext, kLinkerCallbackCollision,
                                 reinterpret_cast<void*>(&OnIdentifierCollision)) != kOK ||
        LinkerHandleInit(&linker, linkerContext) != kOK)
    {
        FailAll(materials, "Failed to initialize substance linker");
        if (linkerContext)
            LinkerContextRelease(linkerContext);
        return;
    }
    std::vector<ProceduralMaterial*> linked;
    for (ProceduralMaterial* material : materials)
    {
        if (material->IsBroken())
            continue;
        SubstanceArchive* archive = material->GetArchive();
        if (!archive)
        {
            Fail(*material, "Failed to initialize substance linker");
            continue;
        }
        // Has to be set before the push below, during which the collision callback looks for it.
        gMaterialBeingLinked = material;
        // Linked IDs start again from the package's own, discarding those of an earlier run. The
        // callback then changes just the ones that collide.
        for (ProceduralTexture* texture : material->GetTextures())
            texture->SetLinkedOutputID(texture->GetPackageOutputID());
        std::vector<SubstanceInput>& inputs = material->GetInputs();
        // A zero identifier on the first input means they have not been read yet. Once read they
        // stay on the material, so later runs skip the extra link.
        if (!inputs.empty() && inputs[0].internalIdentifier == 0 && !FetchInputIdentifiers(context, *material))
            continue;
        for (SubstanceInput& input : inputs)
            input.linkedIdentifier = input.internalIdentifier;
        // Materials of one archive share a pushed assembly as long as their prototypes differ. If
        // A and B both have prototype P, A pushes the package and B finds P in the set, so it is
        // pushed again. B then has outputs and inputs of its own, under identifiers that the
        // callback renames.
        if (!archive->m_AssemblyPushed || archive->m_PushedPrototypes.count(material->GetPrototypeName()))
        {
            if (LinkerHandlePushAssemblyMemory(linker, archive->GetPackageData(), archive->GetPackageDataSize()) != kOK)
            {
                Fail(*material, "Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)");
                continue;
            }
            archive->m_AssemblyPushed = true;
        }
        archive->m_PushedPrototypes.insert(material->GetPrototypeName());
        if (!ShuffleOutputs(linker, *material))
        {
            Fail(*material, "Failed to pack substance (ShuffleOutputs)");
            continue;
        }
        if (material->HasFlag(kProceduralBakedSizeAndSeed))
        {
            for (const SubstanceInput& input : inputs)
            {
                if (!IsBakedSizeOrSeed(*material, input))
                    continue;
                int32_t values[4];
                for (int i = 0; i < 4; ++i)
                {
                    float v = input.value.scalar[i];
                    // Converting a float outside the int range is undefined, so such values, and
                    // NaN, become 0.
                    values[i] = v > -2147483648.0f && v < 2147483647.0f ? int32_t(v) : 0;
                }
                if (LinkerHandleSetConstantInput(linker, input.linkedIdentifier, values) != kOK)
                    break;
            }
        }
        linked.push_back(material);
    }
    gMaterialBeingLinked = nullptr;

    LinkedSubstancePackage* record = nullptr;
    const uint8_t* linkedData = nullptr;
    size_t linkedLength = 0;
    // The run state of the archives ends with the run, whichever way it ends: a run that failed
    // after a push would otherwise keep the next run from pushing the package at all.
    auto finish = [&]() {
        for (ProceduralMaterial* material : materials)
        {
            if (SubstanceArchive* archive = material->GetArchive())
            {
                archive->m_AssemblyPushed = false;
                archive->m_PushedPrototypes.clear();
            }
        }
        LinkerHandleRelease(linker);
        LinkerContextRelease(linkerContext);
    };
    // The selection starts empty, so assemblies pushed for materials that failed afterwards add no
    // outputs to the link.
    if (!linked.empty() && LinkerHandleSelectOutputs(linker, kSelectClear, 0) != kOK)
    {
        FailAll(linked, "Failed to pack substances (substanceLinkerHandleSelectOutputs)");
        finish();
        return;
    }
    // Walking backwards keeps erase from shifting entries not yet visited: after removing index 1
    // of 3, the next index is still 0. The break is required because linked[i] no longer names the
    // same material.
    for (size_t i = linked.size(); i-- > 0;)
    {
        for (ProceduralTexture* texture : linked[i]->GetTextures())
        {
            if (LinkerHandleSelectOutputs(linker, kSelectSelect, texture->m_LinkRunOutputID) != kOK)
            {
                Fail(*linked[i], "Failed to pack substance (Substance_Linker_Select_Select)");
                linked.erase(linked.begin() + long(i));
                break;
            }
        }
    }
    if (linked.empty())
    {
        finish();
        return;
    }
    void* memory = AllocateWithOptions(sizeof(LinkedSubstancePackage), 32, kMemSubstance,
                                       kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (!memory)
    {
        FailAll(linked, "Could not allocate memory for Substance data (PackSubstances)");
        finish();
        return;
    }
    record = new (memory) LinkedSubstancePackage;
    ProceduralMaterial& first = *linked[0];
    SubstanceArchive* firstArchive = first.GetArchive();
    // The archive stores data under one prototype name, so sharing is possible only when the run
    // links a single material.
    bool shared = linked.size() == 1 && first.HasFlag(kProceduralSharedLinkedData);
    bool reuse = shared && firstArchive->HasLinkedData(first.GetPrototypeName());
    // When the archive already holds linked data for this prototype, the link is skipped and
    // linkedData stays null; the reuse path below does not read it.
    if (!reuse && LinkerHandleLink(linker, &linkedData, &linkedLength) != kOK)
    {
        FailAll(linked, "Failed to pack substances (substanceLinkerHandleLink)");
        FreeRecord(record);
        finish();
        return;
    }
    bool ownCopy = !shared;
    // Failing to save is not fatal: the material gets a private copy instead, which the record
    // owns.
    if (shared && !reuse && !firstArchive->SaveLinkedData(first.GetPrototypeName(), linkedData, linkedLength))
    {
        WarningStringObject(FormatString("Failed to save SBSBIN data for material %s", first.GetName()),
                            first.GetInstanceID());
        ownCopy = true;
    }
    if (ownCopy)
    {
        record->data = static_cast<uint8_t*>(AllocateWithOptions(linkedLength, 32, kMemSubstance,
                                                                 kAllocateOptionReturnNullIfOutOfMemory, __FILE__,
                                                                 __LINE__));
        if (!record->data)
        {
            FailAll(linked, "Could not allocate memory for Substance linked data");
            FreeRecord(record);
            finish();
            return;
        }
        memcpy(record->data, linkedData, linkedLength);
    }
    else
    {
        // The record only borrows the archive's block. The flag keeps FreeRecord from freeing
        // memory that the archive will free itself.
        record->data = const_cast<uint8_t*>(firstArchive->GetLinkedData(first.GetPrototypeName()));
        record->dataOwnedByArchive = true;
        linkedLength = reuse ? 0 : linkedLength;
    }
    // Comes after the linked bytes have been copied into the record or the archive, since it
    // releases the linker that produced them.
    finish();

    // The archive keeps no length beside its linked data, so 0 is passed for it. On failure there
    // is no handle to release and only the record is freed.
    if (HandleInit(&record->handle, context, record->data, ownCopy ? linkedLength : 0, nullptr) != kOK)
    {
        FailAll(linked, "Failed to pack substances (substanceHandleInit)");
        FreeRecord(record);
        return;
    }
    for (ProceduralMaterial* material : linked)
    {
        bool ok = true;
        for (SubstanceInput& input : material->GetInputs())
        {
            // Positions in the linked package differ from those in the source package, so each
            // input is looked up again by its linked identifier. The loop ends when the kit has no
            // description for the index, and 0xFFFFFFFF then marks an input that was not found.
            input.internalIndex = 0xFFFFFFFFu;
            InputDesc desc;
            for (uint32_t index = 0; HandleGetInputDesc(record->handle, index, &desc) == kOK; ++index)
            {
                if (desc.identifier == input.linkedIdentifier)
                {
                    input.internalIndex = index;
                    break;
                }
            }
            if (input.internalIndex == 0xFFFFFFFFu && !IsBakedSizeOrSeed(*material, input))
                ok = false;
        }
        if (!ok)
        {
            Fail(*material, "Failed to pack substances (SubstanceInputDesc)");
            continue;
        }
        material->SetLinkedPackage(record);
        // One count for each material that accepted the record. If three were linked and one
        // failed the input check, users is 2 and the second release frees it.
        ++record->users;
    }
    // No material took the record, so no ReleaseLinkedPackage call will ever free it.
    if (record->users == 0)
    {
        HandleRelease(record->handle);
        FreeRecord(record);
    }
}

void ReleaseLinkedPackage(ProceduralMaterial& material)
{
    LinkedSubstancePackage* record = material.GetLinkedPackage();
    if (record)
    {
        // The last user releases the handle before FreeRecord frees the data under it. The
        // material's pointer is cleared in either case, so a second call does not lower the count
        // again.
        if (--record->users <= 0)
        {
            HandleRelease(record->handle);
            FreeRecord(record);
        }
        material.SetLinkedPackage(nullptr);
    }
    // Values were applied to the handle just given up, so every input is marked to be applied
    // again to the next one. This happens even when the material had no record.
    for (SubstanceInput& input : material.GetInputs())
        input.flags.Set(kSubstanceInputNeedsApply);
}
