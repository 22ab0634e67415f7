#pragma once
// What the device side needs of the shader runtime's property sheets: values by property name
// ID, with where each was found. The shader runtime's sheet implements this interface.

#include <cstdint>
#include <set>

#include "Runtime/Graphics/GfxDeviceTypes.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector4f.h"

// Where a property's value came from; usage records keep only found properties.
enum ShaderPropertyLocation
{
    kShaderPropertyNotFound = 0,
    kShaderPropertyInSheet = 1,
    kShaderPropertyInMaterial = 2,
    kShaderPropertyGlobal = 4,
};

// A texture environment resolved for drawing: the record every texture parameter occupies in a
// parameter value buffer.
struct TexEnvData
{
    Matrix4x4f matrix;
    TextureID textureID;
    uint32_t packedState; // bits 0-3 dimension, bits 4-7 texture generation mode, bit 8 identity matrix
    float mipBias;
    uint32_t reserved; // the texture property's name ID when a property sheet prepared the record
};
static_assert(sizeof(TexEnvData) == 80, "parameter buffers reserve 80 bytes per texture");

class ShaderPropertySource
{
public:
    virtual ~ShaderPropertySource() = default;

    // Each getter answers the value (the source's default when the property is missing) and sets
    // outLocation; outSource is the value's address in the sheet or material, null otherwise.
    virtual float GetFloat(int nameID, ShaderPropertyLocation& outLocation, const void*& outSource) const = 0;
    virtual Vector4f GetVector(int nameID, ShaderPropertyLocation& outLocation,
                                  const void*& outSource) const = 0;
    // Writes at most maxCount values and answers how many it wrote.
    virtual int GetFloatArray(int nameID, float* destination, int maxCount, ShaderPropertyLocation& outLocation,
                              const void*& outSource) const = 0;
    // False when the texture cannot be resolved; missing names fall back to the built-in texture
    // of the same name.
    virtual bool ResolveTexEnv(int nameID, TextureDimension dimension, TexEnvData& outData,
                               ShaderPropertyLocation& outLocation, const void*& outSource) const = 0;
    virtual ComputeBufferID GetBuffer(int nameID, ShaderPropertyLocation& outLocation,
                                      const void*& outSource) const = 0;

    // For callers that gather the same names from the same source draw after draw: the address
    // GetFloat (single) or GetVector reads the name's value from, valid for as long as
    // GetLookupStamp answers the same. A stamp of 0 promises nothing.
    virtual uint64_t GetLookupStamp() const { return 0; }
    virtual const float* FindValueAddress(int /*nameID*/, bool /*single*/) const { return nullptr; }
};

// The property names programs read, with the bytes their values need, gathered while programs
// are created.
struct PropertyNamesSet
{
    std::set<int> names;
    uint32_t valueSize = 0;
};
