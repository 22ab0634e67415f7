/*
 * Drives a material whose textures are computed from named inputs by the Substance kit. A setter
 * checks the name and hands the value to the substance system's queue; SetInputValue writes a
 * value into m_Inputs and flags it, and ComputeOutputs pushes flagged inputs and the outputs they
 * alter to the kit, then stores the results. BuildTextureLists has to run first, on load or after
 * m_Textures changes, because it resolves the package, the image input slots and the raw texture
 * pointers the other methods walk. A clone begins by listing its source's textures and makes its
 * own at its first rebuild. Once the broken flag is set, setters and ComputeOutputs do nothing.
 */
#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"

#include <algorithm>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/Image/ImageView.h"
#include "Runtime/Graphics/Image/PixelBlitter.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Shaders/Procedural/ProceduralOutputCache.h"
#include "Runtime/Shaders/Procedural/ProceduralPreset.h"
#include "Runtime/Shaders/Procedural/ProceduralTexture.h"
#include "Runtime/Shaders/Procedural/SubstanceArchive.h"
#include "Runtime/Shaders/Procedural/SubstanceLinking.h"
#include "Runtime/Shaders/Procedural/SubstanceSystem.h"

// One lock shared by all procedural materials. It has to be recursive: SetProceduralEnum holds it
// while calling QueueValue, which without a substance system calls SetInputValue, and that locks
// again on the same thread.
std::recursive_mutex& ProceduralInputLock()
{
    // A function-local static is built on first use, so the lock also works for callers that run
    // during static initialisation.
    static std::recursive_mutex lock;
    return lock;
}

template <class TransferFunction>
void SubstanceEnumItem::Transfer(TransferFunction& transfer)
{
    TRANSFER(value);
    TRANSFER(text);
}

template <class TransferFunction>
void SubstanceValue::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(scalar[0], "scalar[0]");
    transfer.Transfer(scalar[1], "scalar[1]");
    transfer.Transfer(scalar[2], "scalar[2]");
    transfer.Transfer(scalar[3], "scalar[3]");
    // The record holds a bare instance ID, so it travels through a temporary PPtr and is stored as
    // an object reference. Copying the ID back afterwards lets the same body serve reading and
    // writing.
    PPtr<Texture2D> texture(textureInstanceID);
    transfer.Transfer(texture, "texture");
    textureInstanceID = texture.GetInstanceID();
}

template <class TransferFunction>
void SubstanceInput::Transfer(TransferFunction& transfer)
{
    TRANSFER(name);
    TRANSFER(label);
    TRANSFER(group);
    TRANSFER(type);
    TRANSFER(value);
    TRANSFER(internalType);
    TRANSFER(internalIndex);
    TRANSFER(internalIdentifier);
    TRANSFER(minimum);
    TRANSFER(maximum);
    TRANSFER(step);
    // The flags are read and stored through accessors, so they pass through a plain integer. On
    // reading, the cached mark is dropped and the needs-apply mark added, because a freshly loaded
    // input has not been given to the kit yet; on writing, the same bits are stored back.
    uint32_t storedFlags = flags.Get();
    transfer.Transfer(storedFlags, "flags");
    if (transfer.IsReading())
        storedFlags = (storedFlags & ~uint32_t(kSubstanceInputCached)) | kSubstanceInputNeedsApply;
    flags.Store(storedFlags);
    TRANSFER(alteredTexturesUID);
    TRANSFER(enumValues);
}

// Gives the hash a serialized form of sixteen separately named byte fields. It holds a reference,
// so reading writes straight into the caller's hash.
struct ProceduralHash128Transfer
{
    ProceduralHash128& hash;
    static const char* GetTypeString() { return "Hash128"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[16] = {"bytes[0]",  "bytes[1]",  "bytes[2]",  "bytes[3]", "bytes[4]",  "bytes[5]",
                                               "bytes[6]",  "bytes[7]",  "bytes[8]",  "bytes[9]", "bytes[10]", "bytes[11]",
                                               "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]"};
        for (int i = 0; i < 16; ++i)
        {
            UInt8 byte = hash.bytes[i];
            transfer.Transfer(byte, kNames[i]);
            hash.bytes[i] = byte;
        }
    }
};

// Defined here rather than left implicit, so the smart pointers to Image are destroyed where Image
// is a complete type.
TextureInputSlot::TextureInputSlot() = default;
TextureInputSlot::~TextureInputSlot() = default;

ProceduralMaterial::ProceduralMaterial(MemoryLabel label) : Super(label)
{
    if (SubstanceSystem* system = GetSubstanceSystem())
        m_SystemStamp = system->GetLoadStamp();
}

ProceduralMaterial::~ProceduralMaterial()
{
    // The system is told while the package link and texture list still stand; then the package is
    // released, and last the textures drop their pointers to this object, which would otherwise
    // dangle.
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->OnMaterialDestroyed(this);
    ReleaseLinkedPackage(*this);
    LetGoOfTextures();
}

// Undoes what BuildTextureLists registered with each texture. Null entries are normal here:
// ForgetTexture leaves them, and so does a build that stopped at an unresolved texture.
void ProceduralMaterial::LetGoOfTextures()
{
    for (ProceduralTexture* texture : m_TexturePointers)
    {
        if (!texture)
            continue;
        texture->ForgetMaterial(this);
        texture->RemoveLister(this);
    }
    m_TexturePointers.clear();
}

template <class TransferFunction>
void ProceduralMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Width);
    TRANSFER(m_Height);
    TRANSFER(m_Textures);
    TRANSFER(m_Flags);
    if (transfer.IsReading())
        m_Flags &= ~uint32_t(kProceduralClearedOnRead);
    // The behaviour is stored in an atomic, which cannot be bound to the transfer's plain
    // reference, hence the local int.
    int loadingBehavior = m_LoadingBehavior;
    transfer.Transfer(loadingBehavior, "m_LoadingBehavior");
    m_LoadingBehavior = loadingBehavior;
    TRANSFER(m_SubstancePackage);
    TRANSFER(m_Inputs);
    TRANSFER(m_PrototypeName);
    // Runs on writing as well as reading, so an asset without a prototype name is saved under its
    // own name.
    if (m_PrototypeName.empty())
        m_PrototypeName = GetName();
    TRANSFER(m_AnimationUpdateRate);
    ProceduralHash128Transfer hash = {m_Hash};
    transfer.Transfer(hash, "m_Hash");
}

IMPLEMENT_OBJECT_SERIALIZE(ProceduralMaterial)

void ProceduralMaterial::MarkBroken(const std::string& reason)
{
    // Only the first reason is logged. Later calls find the flag set and stay silent, so one bad
    // asset does not flood the log.
    if (!IsBroken())
        ErrorStringObject(FormatString("ProceduralMaterial '%s' cannot be generated: %s", GetName(), reason.c_str()),
                          GetInstanceID());
    SetFlag(kProceduralBroken, true);
}

// Sets the serialized reference and the resolved pointer together. BuildTextureLists derives
// m_Archive from m_SubstancePackage again, so changing just the pointer would be undone by the
// next build.
void ProceduralMaterial::SetPackage(SubstanceArchive* archive)
{
    m_SubstancePackage = archive;
    m_Archive = archive;
}

Texture2D* ProceduralMaterial::GetTextureInputSlotSource(size_t slot) const
{
    return slot < m_TextureInputSlots.size() ? m_TextureInputSlots[slot].Get() : nullptr;
}

// Resolves everything the other methods use unchecked. A failure marks the material broken and
// returns early, which may leave the lists partly filled; the broken flag is what keeps
// ComputeOutputs away from them.
void ProceduralMaterial::BuildTextureLists()
{
    // Textures this material no longer lists must not point back at it (a clone's first rebuild
    // swaps its outputs for its own).
    LetGoOfTextures();
    if (m_Textures.empty())
    {
        MarkBroken("it has no generated textures");
        return;
    }
    // Also run on the loading thread, where a referenced object must not be awoken.
    m_Archive = m_SubstancePackage.GetThreadSafe();
    // A baked-only material can do without its package, since it shows stored textures and
    // computes nothing. Any other behaviour needs the package and breaks without it.
    if (!m_Archive)
    {
        m_SubstancePackage = nullptr;
        if (m_LoadingBehavior != kProceduralLoadBakedOnly)
        {
            MarkBroken("its package is missing");
            return;
        }
    }
    // A slot number is the position of an image input among the image inputs, not its index in
    // m_Inputs. With inputs float, image, float, image the images get slots 0 and 1. ApplyInputs
    // and ApplyTextureInput count the same way, so reordering m_Inputs calls for a new build.
    size_t slot = 0;
    for (SubstanceInput& input : m_Inputs)
    {
        if (input.internalType != 5)
            continue;
        // Slots are added but not removed, so a second build reuses them. Each image slot is
        // allocated on its own because the kit is given the address of its record, which must not
        // move when the vector grows.
        if (slot >= m_TextureInputSlots.size())
        {
            m_TextureInputSlots.emplace_back();
            m_TextureInputImages.push_back(std::make_unique<TextureInputSlot>());
        }
        PPtr<Texture2D> source(input.value.textureInstanceID);
        // A reference that no longer resolves becomes 0, so the slot counts as unset and is later
        // filled with white instead of being reported as unreadable.
        if (!source.GetThreadSafe())
            input.value.textureInstanceID = 0;
        m_TextureInputSlots[slot] = PPtr<Texture2D>(input.value.textureInstanceID);
        TakeSourcePixels(slot++);
    }
    // Sized up front to match m_Textures index for index; entries after a failed one stay null.
    m_TexturePointers.assign(m_Textures.size(), nullptr);
    for (size_t i = 0; i < m_Textures.size(); ++i)
    {
        ProceduralTexture* texture = m_Textures[i].GetThreadSafe();
        if (!texture)
        {
            m_Textures[i] = nullptr;
            MarkBroken(FormatString("its generated texture %d is missing", int(i)));
            return;
        }
        m_TexturePointers[i] = texture;
        // Set only if the texture has no material yet, so a clone that still lists its source's
        // textures does not take them over. It is registered as a lister all the same, and
        // LetGoOfTextures removes that registration.
        texture->SetMaterialIfUnset(this);
        texture->AddLister(this);
    }
}

// Nulls the entry instead of erasing it, so indices still match m_Textures. The broken flag is set
// directly, without MarkBroken's error, and makes ComputeOutputs return before it would
// dereference the null.
void ProceduralMaterial::ForgetTexture(const ProceduralTexture* texture)
{
    std::lock_guard<std::recursive_mutex> lock(ProceduralInputLock());
    for (ProceduralTexture*& listed : m_TexturePointers)
    {
        if (listed != texture)
            continue;
        listed = nullptr;
        SetFlag(kProceduralBroken, true);
    }
}

// Writes a value into the record at once and flags it for the next ComputeOutputs. An unknown name
// is ignored. The candidate is copied first because normalising changes the array in place.
void ProceduralMaterial::SetInputValue(const std::string& name, const float candidate[4], int textureInstanceID)
{
    std::lock_guard<std::recursive_mutex> lock(ProceduralInputLock());
    SubstanceInput* input = FindSubstanceInput(m_Inputs, name);
    if (!input)
        return;
    float value[4] = {candidate[0], candidate[1], candidate[2], candidate[3]};
    NormalizeInputValue(*input, value);
    if (input->type == kSubstanceInputKindTexture)
    {
        input->value.textureInstanceID = textureInstanceID;
    }
    else
    {
        // Only the components the input type has are written; the rest of scalar keeps its
        // contents. A two-component input takes value[0] and value[1] and leaves scalar[2] and
        // scalar[3] alone.
        int count = SubstanceComponentCount(input->internalType);
        for (int i = 0; i < count; ++i)
            input->value.scalar[i] = value[i];
    }
    input->flags.Set(kSubstanceInputModified);
    if (HasFlag(kProceduralBakedSizeAndSeed) && (name == "$outputsize" || name == "$randomseed"))
    {
        // The two were fixed into the linked data: the material is linked again alone, where
        // they are ordinary inputs.
        SetFlag(kProceduralBakedSizeAndSeed, false);
        SubstanceSystem* system = GetSubstanceSystem();
        // With no linked package or no context there is nothing to link again. Clearing the flag
        // is then enough, as it stops ApplyInputs from skipping these two inputs.
        if (m_LinkedPackage && system && system->GetContext())
        {
            ReleaseLinkedPackage(*this);
            PackSubstances(system->GetContext(), {this});
        }
    }
}

// Drops the value without a message when the name is unknown or the material is broken, so a
// script can set properties without checking first.
void ProceduralMaterial::QueueInputByName(const std::string& name, const float value[4])
{
    std::lock_guard<std::recursive_mutex> lock(ProceduralInputLock());
    if (!FindSubstanceInput(m_Inputs, name) || IsBroken())
        return;
    QueueValue(name, value, 0);
}

// Passes the value to the system, or applies it directly when there is none. The queued path does
// not touch m_Inputs here, so a getter called straight after a setter may still see the old value.
void ProceduralMaterial::QueueValue(const std::string& name, const float value[4], int textureInstanceID)
{
    SubstanceSystem* system = GetSubstanceSystem();
    if (!system)
    {
        SetInputValue(name, value, textureInstanceID);
        return;
    }
    SubstanceInputValue queued;
    for (int i = 0; i < 4; ++i)
        queued.value[i] = value[i];
    queued.textureInstanceID = textureInstanceID;
    system->QueueInputValue(this, name, queued);
}

bool ProceduralMaterial::HasProceduralProperty(const std::string& name) const
{
    std::lock_guard<std::recursive_mutex> lock(ProceduralInputLock());
    return FindSubstanceInput(m_Inputs, name) != nullptr;
}

// The setter stores 1 or 0, and the 0.5 threshold splits them without an exact float comparison.
// An unknown name reads as false.
bool ProceduralMaterial::GetProceduralBoolean(const std::string& name) const
{
    std::lock_guard<std::recursive_mutex> lock(ProceduralInputLock());
    const SubstanceInput* input = FindSubstanceInput(m_Inputs, name);
    return input && input->value.scalar[0] > 0.5f;
}

// Returns the first component whatever the input's type is. An unknown name gives 0, which looks
// like a stored 0; HasProceduralProperty tells the two apart.
float ProceduralMaterial::GetProceduralFloat(const std::string& name) const
{
    std::lock_guard<std::recursive_mutex> lock(ProceduralInputLock());
    const SubstanceInput* input = FindSubstanceInput(m_Inputs, name);
    return input ? input->value.scalar[0] : 0.0f;
}

void ProceduralMaterial::GetProceduralVector(const std::string& name, float out[4]) const
{
    std::lock_guard<std::recursive_mutex> lock(ProceduralInputLock());
    const SubstanceInput* input = FindSubstanceInput(m_Inputs, name);
    for (int i = 0; i < 4; ++i)
        out[i] = input ? input->value.scalar[i] : 0.0f;
}

// Answers the position in the enum list, not the stored value. With items valued 10 and 20, a
// stored 20 gives 1. An unknown name or a value that matches no item gives -1.
int ProceduralMaterial::GetProceduralEnum(const std::string& name) const
{
    std::lock_guard<std::recursive_mutex> lock(ProceduralInputLock());
    const SubstanceInput* input = FindSubstanceInput(m_Inputs, name);
    if (!input)
        return -1;
    float v = input->value.scalar[0];
    // Converting a float outside the int range is undefined, so such values, and NaN, which fails
    // both comparisons, become 0. The upper constant rounds to 2147483648 as a float, so the
    // largest value let through is 2147483520.
    int chosen = v > -2147483648.0f && v < 2147483647.0f ? int(v) : 0;
    for (size_t i = 0; i < input->enumValues.size(); ++i)
        if (input->enumValues[i].value == chosen)
            return int(i);
    return -1;
}

Texture2D* ProceduralMaterial::GetProceduralTexture(const std::string& name) const
{
    std::lock_guard<std::recursive_mutex> lock(ProceduralInputLock());
    const SubstanceInput* input = FindSubstanceInput(m_Inputs, name);
    if (!input || input->internalType != 5)
        return nullptr;
    // Reads the ID in the record, not the slot. After SetProceduralTexture the slot changes at
    // once, while this ID waits for the queued value to be applied.
    return PPtr<Texture2D>(input->value.textureInstanceID).Get();
}

void ProceduralMaterial::SetProceduralBoolean(const std::string& name, bool value)
{
    const float v[4] = {value ? 1.0f : 0.0f, 0, 0, 0};
    QueueInputByName(name, v);
}

void ProceduralMaterial::SetProceduralFloat(const std::string& name, float value)
{
    const float v[4] = {value, 0, 0, 0};
    QueueInputByName(name, v);
}

void ProceduralMaterial::SetProceduralVector(const std::string& name, const float value[4])
{
    QueueInputByName(name, value);
}

// Takes a position in the enum list and queues the value behind it, the inverse of
// GetProceduralEnum: with items valued 10 and 20, index 1 queues 20. An index out of range is
// ignored.
void ProceduralMaterial::SetProceduralEnum(const std::string& name, int index)
{
    std::lock_guard<std::recursive_mutex> lock(ProceduralInputLock());
    const SubstanceInput* input = FindSubstanceInput(m_Inputs, name);
    if (!input || index < 0 || size_t(index) >= input->enumValues.size() || IsBroken())
        return;
    const float v[4] = {float(input->enumValues[size_t(index)].value), 0, 0, 0};
    QueueValue(name, v, 0);
}

// Swaps the slot's source and copies its pixels at once, then queues the new ID so the input is
// flagged when the value is applied. A null texture empties the slot and queues ID 0.
void ProceduralMaterial::SetProceduralTexture(const std::string& name, Texture2D* texture)
{
    std::lock_guard<std::recursive_mutex> lock(ProceduralInputLock());
    size_t slot = 0;
    for (const SubstanceInput& input : m_Inputs)
    {
        if (input.name != name)
        {
            // Slots are counted here by the input's kind, while BuildTextureLists numbers them by
            // internalType 5. The two have to agree for the right slot to be changed.
            slot += input.type == kSubstanceInputKindTexture ? 1 : 0;
            continue;
        }
        if (input.type != kSubstanceInputKindTexture || slot >= m_TextureInputSlots.size() || IsBroken())
            return;
        m_TextureInputSlots[slot] = texture;
        TakeSourcePixels(slot);
        const float zero[4] = {0, 0, 0, 0};
        QueueValue(name, zero, texture ? texture->GetInstanceID() : 0);
        return;
    }
}

bool ProceduralMaterial::IsProceduralPropertyCached(const std::string& name) const
{
    const SubstanceInput* input = FindSubstanceInput(m_Inputs, name);
    return input && input->flags.Has(kSubstanceInputCached);
}

// Only marks the input. The mark takes effect in pass 1 of ApplyInputs, where it takes part in
// choosing the inputs pushed as hints; it is dropped on load and by ClearCache.
void ProceduralMaterial::CacheProceduralProperty(const std::string& name, bool cached)
{
    SubstanceInput* input = FindSubstanceInput(m_Inputs, name);
    if (!input)
        return;
    if (cached)
        input->flags.Set(kSubstanceInputCached);
    else
        input->flags.Clear(kSubstanceInputCached);
}

std::string ProceduralMaterial::GetPreset() const
{
    return WritePreset(m_Inputs);
}

bool ProceduralMaterial::SetPreset(const std::string& text)
{
    // The reader walks a copy of the records: the queued setter takes the input lock itself.
    std::vector<SubstanceInput> inputs;
    {
        std::lock_guard<std::recursive_mutex> lock(ProceduralInputLock());
        inputs = m_Inputs;
    }
    // Values go through the queued setter, so they are normalised and applied like any scripted
    // change, and a broken material ignores them.
    return ReadPresetValues(text, inputs,
                            [this](const std::string& name, const float value[4]) { SetProceduralVector(name, value); });
}

ProceduralTexture* ProceduralMaterial::GetGeneratedTextureByName(const std::string& name) const
{
    for (const PPtr<ProceduralTexture>& reference : m_Textures)
    {
        ProceduralTexture* texture = reference.Get();
        if (texture && name == texture->GetName())
            return texture;
    }
    return nullptr;
}

// Copies the source's settings into a new object that still points at the source's textures. The
// pending-setup flag makes the first RebuildTextures give it textures of its own.
ProceduralMaterial* ProceduralMaterial::CloneProceduralMaterial(const ProceduralMaterial& source)
{
    ProceduralMaterial* clone = static_cast<ProceduralMaterial*>(
        CreateObjectFromClassId(kClassID, 0, kMemShader, kCreateObjectDefault));
    if (!clone)
        return nullptr;
    clone->ResetDefaults();
    clone->OnLoaded(kLoadModeCreatedByCode);
    clone->m_SubstancePackage = source.m_SubstancePackage;
    clone->m_PrototypeName = source.m_PrototypeName;
    clone->m_Width = source.m_Width;
    clone->m_Height = source.m_Height;
    clone->m_Textures = source.m_Textures;
    clone->m_AnimationUpdateRate = source.m_AnimationUpdateRate;
    clone->m_Inputs = source.m_Inputs;
    // An atomic cannot be copied, so the value is loaded explicitly.
    clone->m_LoadingBehavior = source.m_LoadingBehavior.load();
    // Assigned outright after OnLoaded, so flags set on the clone during that call are replaced.
    // The baked size-and-seed mark describes the source's linking and is left behind, while a
    // broken mark carries over: a broken source gives a broken clone.
    clone->m_Flags = (source.m_Flags & ~uint32_t(kProceduralPendingCloneSetup | kProceduralBakedSizeAndSeed |
                                                 kProceduralSharedLinkedData)) |
                     kProceduralPendingCloneSetup | kProceduralSharedLinkedData;
    clone->BuildTextureLists();
    return clone;
}

void ProceduralMaterial::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    SubstanceSystem* system = GetSubstanceSystem();
    // Bit 1: the loading thread's step ran already.
    if (!(mode & 2))
    {
        BuildTextureLists();
        if (system && m_LoadingBehavior != kProceduralLoadNothing)
            system->QueueForGeneration(this);
    }
    if (system)
        system->RegisterAnimated(this);
}

// Builds the lists off the main thread and queues linking early. Three loading behaviours queue
// nothing here: load nothing, baked only, and generate on the main thread.
void ProceduralMaterial::OnLoadedOnWorkerThread()
{
    BuildTextureLists();
    SubstanceSystem* system = GetSubstanceSystem();
    if (system && m_LoadingBehavior != kProceduralLoadNothing &&
        m_LoadingBehavior != kProceduralLoadGenerateOnMainThread && m_LoadingBehavior != kProceduralLoadBakedOnly)
        system->QueueForLinking(this);
}

// The returned address is given to the kit as the input's value, and ApplyTextureInput later fills
// that same record with size, format and pixels.
Substance::TextureInput* ProceduralMaterial::GetTextureInputRecord(size_t slot)
{
    return slot < m_TextureInputImages.size() ? &m_TextureInputImages[slot]->record : nullptr;
}

// Takes a private RGBA32 copy of the source's top level, so later requests need not touch the
// texture. It leaves one of three states for ApplyTextureInput: no source, source with pixels, or
// source set but without pixels because the copy failed.
void ProceduralMaterial::TakeSourcePixels(size_t slot)
{
    TextureInputSlot& image = *m_TextureInputImages[slot];
    Texture2D* source = m_TextureInputSlots[slot].GetThreadSafe();
    image.sourceSet = source != nullptr;
    image.sourceInstanceID = source ? source->GetInstanceID() : 0;
    image.sourcePixels.reset();
    if (!source)
        return;
    auto pixels = std::make_unique<Image>(source->ImageWidth(), source->ImageHeight(), kTexFormatRGBA32);
    if (source->CopyPixelsToImage(*pixels, 0))
    {
        // Flipped once on the copy, so requests for different sizes can all start from the same
        // rows.
        pixels->FlipVertically();
        image.sourcePixels = std::move(pixels);
    }
}

Substance::Handle* ProceduralMaterial::GetKitHandle() const
{
    // The member is read once into a local, so the test and the use see the same package. The
    // result is null until the material has been linked.
    LinkedSubstancePackage* package = m_LinkedPackage;
    return package ? package->handle : nullptr;
}

// A clone that is still pending takes the one-time setup path, which queues linking; otherwise the
// material is queued for generation. A baked-only material is left as it is while the world plays.
void ProceduralMaterial::RebuildTextures()
{
    if (HasFlag(kProceduralPendingCloneSetup))
    {
        InstantiateTextures();
        return;
    }
    SubstanceSystem* system = GetSubstanceSystem();
    if (!system || (IsWorldPlaying() && m_LoadingBehavior == kProceduralLoadBakedOnly))
        return;
    system->QueueForGeneration(this);
}

void ProceduralMaterial::InstantiateTextures()
{
    // Cleared before the early return below, so the setup is tried once. A clone that returns
    // there goes on listing its source's textures.
    SetFlag(kProceduralPendingCloneSetup, false);
    // A broken clone is never generated: it makes no textures of its own either.
    if (IsBroken() || (IsWorldPlaying() && m_LoadingBehavior == kProceduralLoadBakedOnly))
        return;
    for (PPtr<ProceduralTexture>& reference : m_Textures)
        if (ProceduralTexture* source = reference.Get())
            reference = ProceduralTexture::CreateForMaterial(*source, *this);
    {
        std::lock_guard<std::recursive_mutex> lock(ProceduralInputLock());
        // The flags were copied from the source, where the values may have been applied already.
        // The clone gets its own linking, so each value has to be pushed again.
        for (SubstanceInput& input : m_Inputs)
            input.flags.Set(kSubstanceInputNeedsApply);
    }
    // The references now name new textures, so the lists are rebuilt: this unregisters the clone
    // from the source's textures and registers it with its own.
    BuildTextureLists();
    // This behaviour generates nothing on load. Reaching this point means a rebuild was asked for,
    // and the flag records that for the generation step.
    if (m_LoadingBehavior == kProceduralLoadNothing)
        SetFlag(kProceduralGenerationRequested, true);
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->QueueForLinking(this);
}

void ProceduralMaterial::ClearCache()
{
    for (SubstanceInput& input : m_Inputs)
        input.flags.Clear(kSubstanceInputCached);
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->QueueWithBudgetReset(this);
}

// Refreshes all procedural materials. Those that cannot be regenerated, being baked only, and all
// of them on a pure unload, have their textures unloaded or uploaded directly; the others go
// through RebuildTextures.
void ProceduralMaterial::ReloadAll(bool unload, bool load)
{
    std::vector<int> materials;
    Object::FindAllDerivedObjects(kClassID, &materials, true);
    SubstanceSystem* system = GetSubstanceSystem();
    if (materials.empty() || !system)
        return;
    // Pending work is waited for before textures are touched, and again at the end so the queued
    // rebuilds are waited for before returning.
    system->WaitForLoadStamp(nullptr);
    for (int instanceID : materials)
    {
        // Materials are collected as instance IDs and looked up one by one, so an object that no
        // longer exists comes back null and is skipped.
        ProceduralMaterial* material = static_cast<ProceduralMaterial*>(Object::IDToPointer(instanceID));
        if (!material)
            continue;
        for (ProceduralTexture* texture : material->m_TexturePointers)
            if (texture)
                texture->ForgetDeviceParameters();
        if (material->m_LoadingBehavior == kProceduralLoadBakedOnly || (unload && !load))
        {
            for (ProceduralTexture* texture : material->m_TexturePointers)
            {
                if (!texture)
                    continue;
                if (unload)
                    texture->UnloadFromGfxDevice(false);
                if (load)
                    texture->UploadToGfxDevice();
            }
        }
        else
        {
            material->RebuildTextures();
        }
    }
    // The scope lasts until the end of the function, so its processor setting covers the wait
    // below.
    ProcessorUsageScope allCores(*system, 3);
    system->WaitForLoadStamp(nullptr);
}

void ProceduralMaterial::RebuildTexturesImmediately()
{
    RebuildTextures();
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->WaitForMaterial(this);
}

// The level is kept on the linked package, so a call made before linking has no effect.
void ProceduralMaterial::SetCacheSize(int size)
{
    LinkedSubstancePackage* package = m_LinkedPackage;
    if (!package)
        return;
    package->requestedCacheLevel = size;
    // Turns the requested size into a working level: 0 gives 1, 1 gives 2, 2 and 3 both give 3,
    // and a value outside 0 to 3 gives 0.
    static const int kWorkingLevel[4] = {1, 2, 3, 3};
    package->workingCacheLevel = size >= 0 && size <= 3 ? kWorkingLevel[size] : 0;
}

int ProceduralMaterial::GetWorkingCacheLevel() const
{
    LinkedSubstancePackage* package = m_LinkedPackage;
    // Without a package the answer is 4, which SetCacheSize never stores.
    return package ? package->workingCacheLevel : 4;
}

void ProceduralMaterial::UpdateAnimation(float time)
{
    const int rate = m_AnimationUpdateRate;
    if (rate <= 0)
        return;
    // The rate is in milliseconds. At 40, with the last update at 2.00 s, 2.03 does nothing and
    // 2.05 queues $time and rebuilds. A time that ran backwards also updates, otherwise a
    // restarted clock would freeze the animation until it caught up.
    if (time < m_LastAnimationTime || time > m_LastAnimationTime + float(rate) / 1000.0f)
    {
        m_LastAnimationTime = time;
        const float value[4] = {time, 0, 0, 0};
        QueueInputByName("$time", value);
        RebuildTextures();
    }
}

// Returns false only when nothing needed computing; broken, served from the cache and computed all
// give true. The substance system must exist, as it is dereferenced unchecked. The four apply
// calls must keep their order: values, outputs, then the hints for both.
bool ProceduralMaterial::ComputeOutputs(std::map<ProceduralTexture*, Substance::OutputPixels>& results)
{
    if (IsBroken())
        return true;
    SubstanceSystem& system = *GetSubstanceSystem();
    system.SetWorkingBudget();
    std::set<uint32_t> cached;
    if (ReadCachedOutputs(*this, cached))
        return true;
    std::set<uint32_t> outputs;
    bool changed = false;
    ApplyInputs(changed, 0, outputs);
    // A readable material asks for all its outputs, not just those altered by an input, and is
    // computed below even when nothing changed.
    if (IsReadable())
        for (ProceduralTexture* texture : m_TexturePointers)
            outputs.insert(texture->GetPackageOutputID());
    ApplyOutputs(changed, 0, outputs, cached);
    ApplyInputs(changed, 1, outputs);
    ApplyOutputs(changed, 1, outputs, cached);
    Substance::Handle* handle = GetKitHandle();
    if (IsReadable() || changed)
    {
        // A failed start is logged, but the flush and the write of results still follow.
        if (Substance::HandleStart(handle, 0) != Substance::kOK)
            ErrorStringObject("Failed to start substance computation", GetInstanceID());
        Substance::HandleFlush(handle);
        WriteCachedOutputs(*this, results, cached);
        return true;
    }
    Substance::HandleFlush(handle);
    return false;
}

// Pass 0 gives the kit the new values and collects the package IDs of the outputs they alter. Pass
// 1 pushes hints, reports the change and clears the flags, which pass 0 still needed.
void ProceduralMaterial::ApplyInputs(bool& changed, int pass, std::set<uint32_t>& outputs)
{
    std::lock_guard<std::recursive_mutex> lock(ProceduralInputLock());
    Substance::Handle* handle = GetKitHandle();
    size_t imageSlot = 0;
    for (SubstanceInput& input : m_Inputs)
    {
        const bool image = input.internalType == Substance::kInputImage;
        if (HasFlag(kProceduralBakedSizeAndSeed) && (input.name == "$outputsize" || input.name == "$randomseed"))
            continue;
        if (pass == 0 && input.flags.Has(kSubstanceInputModified | kSubstanceInputNeedsApply))
        {
            int32_t integers[4];
            const void* value = nullptr;
            const char* failure = nullptr;
            // The kit reads the value through an untyped pointer, so its layout must match the
            // type: floats straight from the record for types 0 to 3, a converted integer array,
            // or the address of an image record.
            if (input.internalType >= 0 && input.internalType <= 3)
            {
                value = input.value.scalar;
            }
            else if (Substance::InputTypeIsInteger(uint32_t(input.internalType)))
            {
                for (int i = 0; i < 4; ++i)
                {
                    float v = input.value.scalar[i];
                    // Same range guard as in GetProceduralEnum: NaN and values outside the int
                    // range become 0.
                    integers[i] = v > -2147483648.0f && v < 2147483647.0f ? int32_t(v) : 0;
                }
                value = integers;
            }
            else if (image)
            {
                value = GetTextureInputRecord(imageSlot);
                if (!value)
                    failure = "failed to apply substance input image";
            }
            else
            {
                failure = "unsupported substance input type";
            }
            if (!failure && Substance::HandleSetInput(handle, 0, input.internalIndex, uint32_t(input.internalType), value,
                                                      nullptr) != Substance::kOK)
                failure = "Failed to apply substance input";
            if (failure)
                ErrorStringObject(FormatString("%s '%s'", failure, input.name.c_str()), GetInstanceID());
            // The altered outputs are added even when setting the input failed; the error is only
            // logged.
            outputs.insert(input.alteredTexturesUID.begin(), input.alteredTexturesUID.end());
        }
        else if (pass == 1)
        {
            if (input.flags.Has(kSubstanceInputModified | kSubstanceInputCached))
            {
                // A hint carries no value, hence the null pointer. An input can opt out of the
                // hint and still count as changed.
                if (!input.flags.Has(kSubstanceInputHintSuppressed) &&
                    Substance::HandleSetInput(handle, Substance::kSetInputHint, input.internalIndex,
                                              uint32_t(input.internalType), nullptr, nullptr) != Substance::kOK)
                    ErrorStringObject("Failed to apply substance input as hint", GetInstanceID());
                changed = true;
                input.flags.Clear(kSubstanceInputModified);
            }
            if (input.flags.Has(kSubstanceInputNeedsApply))
            {
                changed = true;
                input.flags.Clear(kSubstanceInputNeedsApply);
            }
        }
        // Counts images whether or not they were pushed, so the number stays in step with the
        // slots made by BuildTextureLists.
        if (image)
            ++imageSlot;
    }
}

// Pushes the wanted outputs that the cache did not supply. Both passes build the same list, since
// ApplyInputs adds no outputs in pass 1; the second push is only a hint.
void ProceduralMaterial::ApplyOutputs(bool& changed, int pass, std::set<uint32_t>& outputs,
                                      const std::set<uint32_t>& cached)
{
    if (pass == 0)
    {
        for (ProceduralTexture* texture : m_TexturePointers)
        {
            // A texture with nothing uploaded is wanted even if no input touched it, which is how
            // the first generation starts.
            if (texture->GetUploadedWidth() == 0)
            {
                outputs.insert(texture->GetPackageOutputID());
                changed = true;
            }
        }
    }
    std::map<uint32_t, ProceduralTexture*>& pushed = GetSubstanceSystem()->GetOutputTextures();
    pushed.clear();
    std::vector<uint32_t> list;
    for (ProceduralTexture* texture : m_TexturePointers)
    {
        const uint32_t id = texture->GetPackageOutputID();
        if (!outputs.count(id) || cached.count(id))
            continue;
        // Wanted and cached sets use package output IDs, whereas the kit uses linked ones. The
        // shared map leads from a linked ID back to its texture, and is cleared on each call so it
        // describes only the material being computed.
        pushed[texture->GetLinkedOutputID()] = texture;
        list.push_back(texture->GetLinkedOutputID());
    }
    // With nothing to push, a change has no visible effect. Say an input alters only output 7 and
    // the cache held 7: pass 0 empties the set, pass 1 of ApplyInputs may set changed again, and
    // the second call finds the set still empty and resets it.
    if (list.empty())
    {
        outputs.clear();
        changed = false;
        return;
    }
    const uint32_t flags = pass == 0 ? Substance::kOutputsByIdentifier
                                     : (Substance::kOutputsByIdentifier | Substance::kOutputsHint);
    if (Substance::HandlePushOutputs(GetKitHandle(), flags, list.data(), uint32_t(list.size()), nullptr) !=
        Substance::kOK)
        ErrorStringObject("Failed to apply substance texture outputs", GetInstanceID());
}

namespace
{
// Pairs a kit pixel format with the 8-bit format an image is drawn in. The 16-bit formats are
// drawn in 8 bits too and then widened into a separate buffer.
struct KitImageFormat
{
    uint8_t code;
    TextureFormat format;
    int wideChannels;   // channels of the 16-bit copy; 0 for none
};
const KitImageFormat kKitImageFormats[] = {
    {Substance::kImageRGBA8, kTexFormatRGBA32, 0}, {Substance::kImageRGB8, kTexFormatRGB24, 0},
    {Substance::kImageL8, kTexFormatAlpha8, 0},    {Substance::kImageRGBA16, kTexFormatRGBA32, 4},
    {Substance::kImageRGB16, kTexFormatRGB24, 3},
};
}

// Answers the kit's request for an image input: finds the slot by the kit's input index, makes its
// memory fit the requested size and format, and fills it from the copied source. An unknown index
// or format is logged and leaves the record untouched.
void ProceduralMaterial::ApplyTextureInput(uint32_t kitInputIndex, const Substance::TextureInput& request)
{
    std::lock_guard<std::recursive_mutex> lock(ProceduralInputLock());
    size_t slotIndex = 0;
    const SubstanceInput* found = nullptr;
    for (const SubstanceInput& input : m_Inputs)
    {
        if (input.internalType != Substance::kInputImage)
            continue;
        if (input.internalIndex == kitInputIndex)
        {
            found = &input;
            break;
        }
        ++slotIndex;
    }
    if (!found || slotIndex >= m_TextureInputImages.size())
    {
        ErrorStringObject("Failed to push Substance texture input", GetInstanceID());
        return;
    }
    // Block formats are not made here: the kit cannot read them either.
    const KitImageFormat* format = nullptr;
    for (const KitImageFormat& candidate : kKitImageFormats)
        if (candidate.code == request.requestedFormat)
            format = &candidate;
    if (!format)
    {
        ErrorStringObject("Failed to push Substance texture input : unsupported format", GetInstanceID());
        return;
    }
    TextureInputSlot& slot = *m_TextureInputImages[slotIndex];
    Substance::TextureInput& record = slot.record;
    // A request for 8192 is served at 4096, which also keeps the size within the record's 16-bit
    // fields.
    const int width = int(std::min<uint32_t>(request.requestedWidth, 4096));
    const int height = int(std::min<uint32_t>(request.requestedHeight, 4096));
    // Compares the sizes as requested, not as clamped. The record keeps 8192 next to its real
    // width of 4096, so the same request matches next time and the memory is reused.
    if (!slot.image || record.requestedWidth != request.requestedWidth ||
        record.requestedHeight != request.requestedHeight || record.requestedFormat != request.requestedFormat)
    {
        record = request;
        record.width = uint16_t(width);
        record.height = uint16_t(height);
        record.format = request.requestedFormat;
        record.zero = 0;
        record.levelCount = request.requestedLevelCount;
        if (!slot.image)
            slot.image = std::make_unique<Image>();
        slot.image->Reformat(width, height, format->format, true);
        // Gives back the old 16-bit memory first, as the new format may need none.
        slot.buffer.clear();
        slot.buffer.shrink_to_fit();
        // Widening to size_t keeps the product from overflowing. The largest case, 4096 by 4096
        // with four channels, is 67108864 values or 128 MiB.
        if (format->wideChannels)
            slot.buffer.resize(size_t(width) * height * size_t(format->wideChannels));
        // Taken last, because both reformatting and resizing can move the memory. The kit reads
        // through this pointer, so the slot has to keep the image and buffer in place until the
        // next change of size or format.
        record.pixels = format->wideChannels ? static_cast<void*>(slot.buffer.data()) : slot.image->GetData();
    }
    Image& image = *slot.image;
    // The fill runs on each call, even when the memory is reused, since the source may have
    // changed. No source gives opaque white.
    if (!slot.sourceSet)
    {
        image.Clear(255, 255, 255, 255, kBlitClearColor | kBlitClearAlpha);
    }
    else if (slot.sourcePixels)
    {
        BlitImage(image, *slot.sourcePixels, 2);
    }
    else
    {
        // A source is set but its pixels could not be copied. The first error points at the
        // material, the second at the texture, and the red fill makes the problem visible in the
        // result.
        ErrorStringObject("Incorrect ProceduralMaterial input", GetInstanceID());
        ErrorStringObject("ProceduralMaterial: Texture input is compressed in undecompressable format, you should "
                          "switch it to RAW, then reimport the material",
                          slot.sourceInstanceID);
        image.Clear(255, 0, 0, 255, kBlitClearColor | kBlitClearAlpha);
    }
    if (format->wideChannels)
    {
        const uint8_t* bytes = image.GetData();
        // Multiplying by 257 repeats the byte in both halves, so the full range is reached
        // exactly: 255 becomes 65535, 128 becomes 32896 and 0 stays 0.
        for (size_t i = 0; i < slot.buffer.size(); ++i)
            slot.buffer[i] = uint16_t(bytes[i] * 257);
    }
}
