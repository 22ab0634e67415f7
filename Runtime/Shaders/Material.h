#pragma once
// The asset that binds a shader to property values: the shader, the values saved with the asset
// (colours in gamma space), keywords and a render-queue override. At run time it keeps a property
// sheet that starts from the shader's defaults overwritten by the saved values, activates the
// shader's passes with it, and keeps the hashes the render loop groups draws by. Main thread.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Serialize/SerializeTraits.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Objects/ListNode.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Shaders/ShaderLab/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/PropertySheet.h"
#include "Runtime/Shaders/ShaderLab/ShaderKeywords.h"

class Shader;
class VertexChannelBindings;

struct OrvunTexEnv
{
    PPtr<Texture> m_Texture;
    Vector2f m_Scale{1.0f, 1.0f};
    Vector2f m_Offset{0.0f, 0.0f};

    static const char* GetTypeString() { return "OrvunTexEnv"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Texture);
        TRANSFER(m_Scale);
        TRANSFER(m_Offset);
    }
};

template <class Value>
struct SavedProperty
{
    FastPropertyName first;
    Value second;

    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(first);
        TRANSFER(second);
    }
};

// Saved values by property, ordered by property ID, one per ID.
template <class Value>
class SavedPropertyMap : public std::vector<SavedProperty<Value>>
{
public:
    Value* Find(int id);
    const Value* Find(int id) const { return const_cast<SavedPropertyMap*>(this)->Find(id); }
    // False when the ID has a value already; it is kept.
    bool Insert(int id, const Value& value);
    // After reading: stored order, the first value of a repeated ID kept.
    void Normalize();
};
template <class Value>
struct SerializeTraits<SavedPropertyMap<Value>> : SerializeTraitsArray<SavedPropertyMap<Value>>
{
    static const char* GetTypeString() { return "map"; }
};

struct OrvunPropertySheet
{
    SavedPropertyMap<OrvunTexEnv> m_TexEnvs;
    SavedPropertyMap<float> m_Floats;
    SavedPropertyMap<ColorRGBA> m_Colors;

    static const char* GetTypeString() { return "OrvunPropertySheet"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        TRANSFER(m_TexEnvs);
        TRANSFER(m_Floats);
        TRANSFER(m_Colors);
        if (transfer.IsReading())
        {
            m_TexEnvs.Normalize();
            m_Floats.Normalize();
            m_Colors.Normalize();
        }
    }
};

namespace Orvun
{
class Material : public NamedObject, public ShaderLab::PropertySheetOwner
{
public:
    typedef NamedObject Super;
    static constexpr int kClassID = ClassID::Material;
    // The hide flags of the engine's own hidden materials.
    static constexpr int kHiddenFlags = 13;

    explicit Material(MemoryLabel label);
    ~Material() override;

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE(Material)

    void OnLoaded(int mode) override;
    void ResetDefaults() override;
    int GetRuntimeMemorySize() const override;
    void SetTextureSettingsChanged() override { UpdateHashes(); }
    // The shader parsed its text again: its new passes hold no device states for this material's
    // values yet, and would draw with their first ones.
    void OnShaderParsed() { UpdateHashes(); }

    static Material* CreateWithShader(Shader* shader, int hideFlags);
    static Material* CreateWithMaterial(Material* source, int hideFlags);
    static Material* CreateWithShaderText(const std::string& text, int hideFlags);
    // Both made on first use and again once destroyed.
    static Material* GetDefaultMaterial();
    static Material* GetFallbackMaterial();
    // The owner's own copy of the source (null: the default material), made once.
    static Material* GetInstantiatedMaterial(Material* source, Object* owner, bool quiet);

    // The default shader when the material's does not resolve.
    Shader* GetShader() const;
    PPtr<Shader> GetShaderPPtr() const { return m_Shader; }
    void SetShader(Shader* shader);
    int GetActualRenderQueue() const;
    int GetCustomRenderQueue() const { return m_CustomRenderQueue; }
    void SetCustomRenderQueue(int queue) { m_CustomRenderQueue = queue; }
    int GetPassCount() const;
    std::string GetTag(const std::string& tagName, bool activeSubShaderOnly, const std::string& defaultValue) const;

    // Each answers the bindings to draw with, or null.
    const VertexChannelBindings* SetPass(int passIndex, int subShaderIndex);
    const VertexChannelBindings* SetPassWithShader(int passIndex, Shader* shader, int subShaderIndex);
    const VertexChannelBindings* SetShadowCasterPass(int subShaderIndex);
    const VertexChannelBindings* SetShadowCollectorPass(int subShaderIndex);
    const VertexChannelBindings* SetShadowCasterPassWithShader(Shader* shader, int subShaderIndex);
    const VertexChannelBindings* SetShadowCollectorPassWithShader(Shader* shader, int subShaderIndex);

    void SetFloat(FastPropertyName name, float value);
    float GetFloat(FastPropertyName name);
    void SetColor(FastPropertyName name, const ColorRGBA& color);
    void SetColorIndexed(FastPropertyName name, int component, float value);
    ColorRGBA GetColor(FastPropertyName name);
    void SetMatrix(FastPropertyName name, const Matrix4x4f& matrix);
    Matrix4x4f GetMatrix(FastPropertyName name);
    void SetTexture(FastPropertyName name, Texture* texture);
    Texture* GetTexture(FastPropertyName name) const;
    void SetTextureOffset(FastPropertyName name, const Vector2f& offset);
    void SetTextureScale(FastPropertyName name, const Vector2f& scale);
    void SetTextureScaleOffsetComponent(FastPropertyName name, int component, float value);
    Vector2f GetTextureOffset(FastPropertyName name);
    Vector2f GetTextureScale(FastPropertyName name);
    void SetBuffer(FastPropertyName name, ComputeBufferID buffer);
    bool HasProperty(FastPropertyName name);

    void SetShaderKeywords(const std::vector<std::string>& keywords);
    const std::vector<std::string>& GetShaderKeywords() const { return m_ShaderKeywords; }
    void EnableKeyword(const std::string& keyword);
    void DisableKeyword(const std::string& keyword);
    const ShaderKeywordSet& GetKeywordMask() const { return m_KeywordMask; }

    void CopyPropertiesFromMaterial(Material& other);
    void BuildProperties();
    void ClearRuntimeProperties();
    // Null until built.
    ShaderLab::PropertySheet* GetRuntimeProperties() const { return m_Properties; }
    ShaderLab::PropertySheet& GetProperties();

    OrvunPropertySheet& GetSavedProperties() { return m_SavedProperties; }
    const OrvunPropertySheet& GetSavedProperties() const { return m_SavedProperties; }
    uint32_t GetStateHash() const { return m_StateHash; }
    uint32_t GetShadowCasterHash() const { return m_ShadowCasterHash; }
    uint32_t GetShadowCollectorHash() const { return m_ShadowCollectorHash; }
    int GetOwnerInstanceID() const { return m_OwnerInstanceID; }

private:
    void BuildKeywordMask();
    void UpdateHashes();
    void UpdateHashesForProperty(int id);
    void UnlinkFromShader() { m_ShaderUserNode.RemoveFromList(); }
    const VertexChannelBindings* ApplyPassWithKeywords(Shader& shader, int subShaderIndex, int passIndex);
    const VertexChannelBindings* ApplyShadowPass(Shader& shader, int subShaderIndex, bool caster);
    bool UsesColorRule(int id) const;
    // The sheet, built when missing; null when the shader has no runtime shader to build from.
    ShaderLab::PropertySheet* EnsureProperties();

    PPtr<Shader> m_Shader;
    ShaderLab::PropertySheet* m_Properties = nullptr;
    int m_CustomRenderQueue = -1;
    int m_OwnerInstanceID = 0;
    OrvunPropertySheet m_SavedProperties;
    ListNode<Material> m_ShaderUserNode;
    std::vector<std::string> m_ShaderKeywords;
    ShaderKeywordSet m_KeywordMask;
    uint32_t m_ShadowCollectorHash = 0;
    uint32_t m_ShadowCasterHash = 0;
    uint32_t m_StateHash = 0;
};
}  // namespace Orvun

template <class Value>
Value* SavedPropertyMap<Value>::Find(int id)
{
    for (SavedProperty<Value>& entry : *this)
        if (entry.first.index == id)
            return &entry.second;
    return nullptr;
}

template <class Value>
bool SavedPropertyMap<Value>::Insert(int id, const Value& value)
{
    typename std::vector<SavedProperty<Value>>::iterator at = this->begin();
    while (at != this->end() && at->first.index < id)
        ++at;
    if (at != this->end() && at->first.index == id)
        return false;
    SavedProperty<Value> entry;
    entry.first.index = id;
    entry.second = value;
    this->insert(at, entry);
    return true;
}

template <class Value>
void SavedPropertyMap<Value>::Normalize()
{
    std::vector<SavedProperty<Value>> stored;
    stored.swap(*this);
    for (const SavedProperty<Value>& entry : stored)
        Insert(entry.first.index, entry.second);
}
