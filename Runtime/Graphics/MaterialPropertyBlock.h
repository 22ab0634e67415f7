#pragma once
// Per-object shader property values a renderer carries beside its materials: a flat list of
// entries over one run of 32-bit value words (floats, or a texture ID for a texture). Names may
// repeat; every lookup takes the first matching entry. Only shapes are checked: the block knows no
// shader. Main thread; the managed block's reference count alone is atomic.

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Graphics/GfxDevice.h"

class MaterialPropertyBlock
{
public:
    // The device copies the entries as they are.
    typedef MaterialPropertyEntry Property;

    MaterialPropertyBlock() = default;

    // Appending: always a new entry at the end.
    void AddProperty(int name, const float* values, int rows, int cols, int count);
    void AddPropertyFloat(int name, float value);
    void AddPropertyVector(int name, const Vector4f& vector);
    // r, g and b go to linear space when the project renders in it.
    void AddPropertyColor(int name, const ColorRGBA& color);
    void AddPropertyMatrix(int name, const Matrix4x4f& matrix);
    void AddPropertyTexture(int name, int dimension, TextureID texture);

    // Replacing the first entry of the name, or appending when there is none. An entry of another
    // shape is kept unchanged and the mismatch reported.
    void ReplacePropertyTexture(int name, int dimension, TextureID texture);
    void ReplacePropertyVector(int name, const Vector4f& vector);
    void ReplacePropertyVectorComponent(int name, float value, int cols, int component);
    void ReplacePropertyFloat(int name, float value) { ReplacePropertyVectorComponent(name, value, 1, 0); }
    // r, g and b go to linear space when the project renders in it; alpha is stored as given.
    void ReplacePropertyColorComponent(int name, float value, int cols, int component);

    // The first value word of the first entry of the name and shape; null when none.
    const float* FindProperty(int name, int rows, int cols) const;
    const float* FindFloat(int name) const { return FindProperty(name, 1, 1); }
    const float* FindVector(int name) const { return FindProperty(name, 1, 4); }
    const float* FindMatrix(int name) const { return FindProperty(name, 4, 4); }
    // False without a 1 x 4 entry; r, g and b back in gamma space.
    bool GetColor(int name, ColorRGBA& outColor) const;
    // The texture ID of the first texture entry of the name; 0 when none.
    TextureID FindTexture(int name) const;

    // Appends every entry of the other block, values as they are stored (colours are not
    // converted twice).
    void AddPropertiesFrom(const MaterialPropertyBlock& from);
    // Keeps the capacity.
    void Clear();
    bool IsEmpty() const { return m_Properties.empty(); }
    const dynamic_array<Property>& GetProperties() const { return m_Properties; }
    const dynamic_array<float>& GetValues() const { return m_Values; }
    // Hands the block to the device for the next draw.
    void ApplyTo(GfxDevice& device) const;

    // The managed block's count, from 1; the last release frees the block.
    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();

private:
    Property* FindEntry(int name);
    float* AppendEntry(int name, int rows, int cols, int count, int textureDimension);
    static float ToDeviceColorSpace(float value);

    dynamic_array<Property> m_Properties;
    dynamic_array<float> m_Values;
    std::atomic<int> m_RefCount{1};
};
