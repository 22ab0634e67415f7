#pragma once
// The runtime values of shader properties by property name ID: floats, vectors, runs of floats
// (matrices), textures with their derived "_ST" and "_TexelSize" vectors, compute buffers and the
// IDs declared as colours. A shader keeps its defaults in one, each material a copy, and the
// global sheet holds what scripts set for every shader. Lookups fall back from a sheet to the
// global sheet, to the device's built-in values, then to defaults. Main thread only, apart from
// the reference count.

#include <map>
#include <set>
#include <vector>

#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/Graphics/ShaderPropertySource.h"
#include "Runtime/Shaders/ShaderLab/TexEnv.h"

class Texture;

namespace ShaderLab
{
// Where a lookup found its value.
enum PropertySource
{
    kPropertySourceSheet = 0,
    kPropertySourceGlobal = 1,
    kPropertySourceBuiltin = 2,
    kPropertySourceNoName = 3,
    kPropertySourceDefault = 4,
};

// The material owning a sheet learns through this that a texture's settings changed.
class PropertySheetOwner
{
public:
    virtual void SetTextureSettingsChanged() = 0;

protected:
    ~PropertySheetOwner() = default;
};

class PropertySheet : public ThreadSharedObject, public ShaderPropertySource
{
public:
    struct TexEnvEntry
    {
        TexEnv* texEnv = nullptr; // owned
        VectorSlot scaleOffset; // "_ST"
        VectorSlot texelSize; // "_TexelSize"
    };
    struct ArrayEntry
    {
        int offset;
        int count;
    };

    PropertySheet();
    // Independent environments showing the same textures; no owner.
    PropertySheet(const PropertySheet& other);
    PropertySheet& operator=(const PropertySheet&) = delete;

    size_t GetMemorySize() const;

    void SetOwner(PropertySheetOwner* owner) { m_Owner = owner; }
    PropertySheetOwner* GetOwner() const { return m_Owner; }
    void NotifyTextureSettingsChanged() const;

    void SetFloat(int id, float value) { FloatEntry(id) = value; }
    void SetVector(int id, const Vector4f& value) { VectorEntry(id) = value; }
    void SetVectorXYZW(int id, float x, float y, float z, float w) { VectorEntry(id) = Vector4f(x, y, z, w); }
    void SetVectorComponent(int id, int component, float value);
    void SetArray(int id, int count, const float* values);
    void SetTexture(int id, Texture* texture);
    void SetTextureWithScaleAndOffset(int id, Texture* texture, float scaleX, float scaleY, float offsetX,
                                      float offsetY);
    // A device texture without an object; 0 shows none.
    void SetTextureByID(int id, TextureID textureID, int width, int height, float texelSizeX, float texelSizeY,
                        float uvScaleX, float uvScaleY);
    void SetTextureScale(int id, float x, float y);
    void SetTextureOffset(int id, float x, float y);
    void SetTextureScaleOffsetComponent(int id, int component, float value);
    // Takes the environment (a shader's texture property declaration) as the one of the ID,
    // replacing any earlier one.
    TexEnvEntry& AddTexEnvEntry(int id, TexEnv* texEnv);
    void SetComputeBuffer(int id, ComputeBufferID buffer) { m_Buffers[id] = buffer; }
    void AddColorProperty(int id) { m_ColorIDs.insert(id); }
    bool IsColorProperty(int id) const { return m_ColorIDs.count(id) != 0; }

    bool HasProperty(int id) const;
    TexEnv* FindTexEnv(int id) const;
    const TexEnvEntry* FindTexEnvEntry(int id) const;
    // Null when the sheet holds no array of the ID.
    const float* FindArray(int id, int& outCount) const;
    ComputeBufferID FindComputeBuffer(int id) const;
    const std::map<int, float>& GetFloats() const { return m_Floats; }
    const std::map<int, Vector4f>& GetVectors() const { return m_Vectors; }
    const std::map<int, TexEnvEntry>& GetTexEnvs() const { return m_TexEnvs; }

    // Floats and vectors of a, interpolated towards b's (0 where b lacks them).
    void LerpFrom(const PropertySheet& a, const PropertySheet& b, float t);

    // The lookups with fallback; sheet may be null.
    static const float* GetFloatValuePtr(const PropertySheet* sheet, int id, PropertySource& outSource);
    static const Vector4f* GetVectorValuePtr(const PropertySheet* sheet, int id, PropertySource& outSource);
    // outCount is how many floats the answer holds, at most wanted (16 for matrices).
    static const float* GetValueArrayPtr(const PropertySheet* sheet, int id, int wanted, int& outCount,
                                         PropertySource& outSource);
    // An environment showing a texture of the wanted dimension (any: kTexDimAny), else the
    // default environment of that dimension; null only before InitShaderLab.
    static const TexEnv* GetTexEnv(const PropertySheet* sheet, int id, int wantedDimension,
                                   PropertySource& outSource);
    // -1 and -1 when no environment is found.
    static void GetTextureDimensionAndTexGen(const PropertySheet* sheet, int id, int& outDimension,
                                             int& outTexGen);
    static ComputeBufferID GetComputeBuffer(const PropertySheet* sheet, int id, PropertySource& outSource);

    // ShaderPropertySource: the device's view, located 1 in this sheet, 4 in the global one.
    float GetFloat(int nameID, ShaderPropertyLocation& outLocation, const void*& outSource) const override;
    Vector4f GetVector(int nameID, ShaderPropertyLocation& outLocation, const void*& outSource) const override;
    int GetFloatArray(int nameID, float* destination, int maxCount, ShaderPropertyLocation& outLocation,
                      const void*& outSource) const override;
    bool ResolveTexEnv(int nameID, TextureDimension dimension, TexEnvData& outData,
                       ShaderPropertyLocation& outLocation, const void*& outSource) const override;
    ComputeBufferID GetBuffer(int nameID, ShaderPropertyLocation& outLocation,
                              const void*& outSource) const override;
    // Changes when any sheet gains a float or vector, a sheet comes or goes, or the device does:
    // every other change of a value keeps where lookups find it.
    uint64_t GetLookupStamp() const override;
    const float* FindValueAddress(int nameID, bool single) const override;

protected:
    ~PropertySheet() override;

private:
    // The entries of the ID, made when missing; every float and vector is added through these.
    float& FloatEntry(int id);
    Vector4f& VectorEntry(int id, const Vector4f& initial = Vector4f());
    TexEnvEntry& GetOrCreateTexEnvEntry(int id);
    void EnsureTextureScaleAndTexelSize(int id, TexEnvEntry& entry);
    VectorSlot DerivedVector(int id, const char* suffix, const Vector4f& initial);
    void UpdateScaleOffset(const TexEnvEntry& entry);
    static ShaderPropertyLocation ToLocation(PropertySource source);
    template <class T>
    static const T* FindInSheets(const std::map<int, T> PropertySheet::*values, const PropertySheet* sheet, int id,
                                 PropertySource& outSource);

    std::map<int, float> m_Floats;
    std::map<int, Vector4f> m_Vectors; // nodes never move: texture entries point into it
    std::map<int, ArrayEntry> m_Arrays;
    std::vector<float> m_ArrayValues;
    std::map<int, TexEnvEntry> m_TexEnvs;
    std::set<int> m_ColorIDs;
    std::map<int, ComputeBufferID> m_Buffers;
    PropertySheetOwner* m_Owner = nullptr;
};

}  // namespace ShaderLab
