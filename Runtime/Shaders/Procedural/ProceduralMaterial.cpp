#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Shaders/Procedural/ProceduralPreset.h"
#include "Runtime/Shaders/Procedural/ProceduralTexture.h"
#include "Runtime/Shaders/Procedural/SubstanceArchive.h"
#include "Runtime/Shaders/Procedural/SubstanceLinking.h"

std::recursive_mutex& ProceduralInputLock()
{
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
    uint32_t storedFlags = flags.Get();
    transfer.Transfer(storedFlags, "flags");
    if (transfer.IsReading())
        storedFlags = (storedFlags & ~uint32_t(kSubstanceInputCached)) | kSubstanceInputNeedsApply;
    flags.Store(storedFlags);
    TRANSFER(alteredTexturesUID);
    TRANSFER(enumValues);
}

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

ProceduralMaterial::ProceduralMaterial(MemoryLabel label) : Super(label)
{
}

ProceduralMaterial::~ProceduralMaterial()
{
    ReleaseLinkedPackage(*this);
    for (ProceduralTexture* texture : m_TexturePointers)
        if (texture)
            texture->ForgetMaterial(this);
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
    TRANSFER(m_LoadingBehavior);
    TRANSFER(m_SubstancePackage);
    TRANSFER(m_Inputs);
    TRANSFER(m_PrototypeName);
    if (m_PrototypeName.empty())
        m_PrototypeName = GetName();
    TRANSFER(m_AnimationUpdateRate);
    ProceduralHash128Transfer hash = {m_Hash};
    transfer.Transfer(hash, "m_Hash");
}

IMPLEMENT_OBJECT_SERIALIZE(ProceduralMaterial)

void ProceduralMaterial::MarkBroken(const std::string& reason)
{
    if (!IsBroken())
        ErrorStringObject(FormatString("ProceduralMaterial '%s' cannot be generated: %s", GetName(), reason.c_str()),
                          GetInstanceID());
    SetFlag(kProceduralBroken, true);
}

void ProceduralMaterial::SetPackage(SubstanceArchive* archive)
{
    m_SubstancePackage = archive;
    m_Archive = archive;
}

Texture2D* ProceduralMaterial::GetTextureInputSlotSource(size_t slot) const
{
    return slot < m_TextureInputSlots.size() ? m_TextureInputSlots[slot].Get() : nullptr;
}

void ProceduralMaterial::BuildTextureLists()
{
    if (m_Textures.empty())
    {
        MarkBroken("it has no generated textures");
        return;
    }
    m_Archive = m_SubstancePackage.Get();
    if (!m_Archive)
    {
        m_SubstancePackage = nullptr;
        if (m_LoadingBehavior != kProceduralLoadBakedOnly)
        {
            MarkBroken("its package is missing");
            return;
        }
    }
    size_t slot = 0;
    for (SubstanceInput& input : m_Inputs)
    {
        if (input.internalType != 5)
            continue;
        if (slot >= m_TextureInputSlots.size())
            m_TextureInputSlots.emplace_back();
        PPtr<Texture2D> source(input.value.textureInstanceID);
        if (!source.Get())
            input.value.textureInstanceID = 0;
        m_TextureInputSlots[slot++] = PPtr<Texture2D>(input.value.textureInstanceID);
    }
    m_TexturePointers.assign(m_Textures.size(), nullptr);
    for (size_t i = 0; i < m_Textures.size(); ++i)
    {
        ProceduralTexture* texture = m_Textures[i].Get();
        if (!texture)
        {
            m_Textures[i] = nullptr;
            MarkBroken(FormatString("its generated texture %d is missing", int(i)));
            return;
        }
        m_TexturePointers[i] = texture;
        texture->SetMaterialIfUnset(this);
    }
}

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
        int count = SubstanceComponentCount(input->internalType);
        for (int i = 0; i < count; ++i)
            input->value.scalar[i] = value[i];
    }
    input->flags.Set(kSubstanceInputModified);
}

void ProceduralMaterial::QueueInputByName(const std::string& name, const float value[4])
{
    std::lock_guard<std::recursive_mutex> lock(ProceduralInputLock());
    if (!FindSubstanceInput(m_Inputs, name) || IsBroken())
        return;
    SetInputValue(name, value, 0);
}

bool ProceduralMaterial::HasProceduralProperty(const std::string& name) const
{
    std::lock_guard<std::recursive_mutex> lock(ProceduralInputLock());
    return FindSubstanceInput(m_Inputs, name) != nullptr;
}

bool ProceduralMaterial::GetProceduralBoolean(const std::string& name) const
{
    std::lock_guard<std::recursive_mutex> lock(ProceduralInputLock());
    const SubstanceInput* input = FindSubstanceInput(m_Inputs, name);
    return input && input->value.scalar[0] > 0.5f;
}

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

int ProceduralMaterial::GetProceduralEnum(const std::string& name) const
{
    std::lock_guard<std::recursive_mutex> lock(ProceduralInputLock());
    const SubstanceInput* input = FindSubstanceInput(m_Inputs, name);
    if (!input)
        return -1;
    float v = input->value.scalar[0];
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

void ProceduralMaterial::SetProceduralEnum(const std::string& name, int index)
{
    std::lock_guard<std::recursive_mutex> lock(ProceduralInputLock());
    const SubstanceInput* input = FindSubstanceInput(m_Inputs, name);
    if (!input || index < 0 || size_t(index) >= input->enumValues.size() || IsBroken())
        return;
    const float v[4] = {float(input->enumValues[size_t(index)].value), 0, 0, 0};
    SetInputValue(name, v, 0);
}

void ProceduralMaterial::SetProceduralTexture(const std::string& name, Texture2D* texture)
{
    std::lock_guard<std::recursive_mutex> lock(ProceduralInputLock());
    size_t slot = 0;
    for (const SubstanceInput& input : m_Inputs)
    {
        if (input.name != name)
        {
            slot += input.type == kSubstanceInputKindTexture ? 1 : 0;
            continue;
        }
        if (input.type != kSubstanceInputKindTexture || slot >= m_TextureInputSlots.size() || IsBroken())
            return;
        m_TextureInputSlots[slot] = texture;
        const float zero[4] = {0, 0, 0, 0};
        SetInputValue(name, zero, texture ? texture->GetInstanceID() : 0);
        return;
    }
}

bool ProceduralMaterial::IsProceduralPropertyCached(const std::string& name) const
{
    const SubstanceInput* input = FindSubstanceInput(m_Inputs, name);
    return input && input->flags.Has(kSubstanceInputCached);
}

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
    clone->m_LoadingBehavior = source.m_LoadingBehavior;
    clone->m_Flags = (source.m_Flags & ~uint32_t(kProceduralPendingCloneSetup | kProceduralBakedSizeAndSeed |
                                                 kProceduralSharedLinkedData)) |
                     kProceduralPendingCloneSetup | kProceduralSharedLinkedData;
    clone->BuildTextureLists();
    return clone;
}
