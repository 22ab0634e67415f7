#pragma once
// The uniforms of one GPU program: value, texture and buffer parameters and where the program
// reads the per-draw built-ins. Before a draw PrepareValues gathers the parameters' values from a
// property sheet into one flat buffer:
//   vector parameter   16 bytes (four floats)
//   other value        32-bit element count, then that many 32-bit values
//   texture            80 bytes (TexEnvData)
//   buffer             4 bytes
// in registration order of each kind, values first, then textures, then buffers.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "Runtime/Graphics/BuiltinShaderParams.h"
#include "Runtime/Graphics/GfxDeviceTypes.h"
#include "Runtime/Graphics/ShaderPropertySource.h"

enum ShaderParamType
{
    kShaderParamFloat = 0,
    kShaderParamInt,
    kShaderParamBool,
};

// Where PrepareValues found each value: which property, its address in the sheet (null for
// global ones) and its offset in the value buffer.
struct GpuProgramParameterUsage
{
    struct Entry
    {
        int nameID;
        const void* source;
        uint32_t bufferOffset;
    };
    std::vector<Entry> values;
    std::vector<Entry> textures;
    std::vector<Entry> buffers;
};

class GpuProgramParameters
{
public:
    struct ValueParameter
    {
        int nameID;
        int index; // uniform location
        int arraySize;
        int type; // ShaderParamType
        uint8_t rows;
        uint8_t cols;

        bool IsVector() const { return rows == 1 && arraySize <= 1; }
    };
    struct NameToValueIndex
    {
        int nameID;
        uint16_t stage; // all bits set
        uint16_t valueIndex;
    };
    struct TextureParameter
    {
        int nameID;
        int index; // texture unit
        int samplerIndex;
        TextureDimension dim;
    };
    struct BufferParameter
    {
        int nameID;
        int index;
    };

    enum Status
    {
        kEmpty = 0,
        kChanged, // the name index must be rebuilt
        kPrepared,
    };

    static constexpr uint32_t kVectorBytes = 16;
    static constexpr uint32_t kTextureBytes = sizeof(TexEnvData);
    static constexpr uint32_t kBufferBytes = 4;
    // Name IDs from here on are the shader runtime's own built-in names; property sets skip them.
    static constexpr int kFirstBuiltinNameID = 1 << 30;

    // `name` is the uniform's name, `nameID` its interned property name.
    void AddVectorParam(int location, ShaderParamType type, int columns, const char* name, int nameID,
                        PropertyNamesSet* names);
    void AddMatrixParam(int location, const char* name, int nameID, int rows, int columns,
                        PropertyNamesSet* names);
    void AddTextureParam(int unit, int sampler, const char* name, int nameID, TextureDimension dimension,
                         PropertyNamesSet* names);
    void AddBufferParam(int index, const char* name, int nameID, PropertyNamesSet* names);

    // Rebuilds the name index after registrations.
    void Prepare();

    // Prepares first when registrations changed the parameters.
    const ValueParameter* FindValueParam(int nameID);
    const TextureParameter* FindTextureParam(int nameID, TextureDimension dimension) const;

    // Writes the values into destination, which has room for GetValuesSize bytes; offsets in
    // usage count from bufferStart. A texture that cannot be resolved sets outError.
    uint8_t* PrepareValues(const ShaderPropertySource& properties, uint8_t* bufferStart, uint8_t* destination,
                           GpuProgramParameterUsage* usage, bool& outError);

    const std::vector<ValueParameter>& GetValueParams() const { return m_ValueParams; }
    const std::vector<TextureParameter>& GetTextureParams() const { return m_TextureParams; }
    const std::vector<BufferParameter>& GetBufferParams() const { return m_BufferParams; }
    const BuiltinShaderParamIndices& GetBuiltinParams() const { return m_BuiltinParams; }
    uint32_t GetValuesSize() const { return m_ValuesSize; }
    Status GetStatus() const { return m_Status; }

private:
    void AddToSet(PropertyNamesSet* names, int nameID, uint32_t bytes);
    uint8_t* PrepareValueParam(const ValueParameter& param, const ShaderPropertySource& properties,
                               uint8_t* bufferStart, uint8_t* destination, GpuProgramParameterUsage* usage);
    // Where each vector parameter's value lies in the source (null for the others), or null when
    // the source does not keep its addresses.
    const std::vector<const float*>* ResolvedAddresses(const ShaderPropertySource& properties);

    std::vector<ValueParameter> m_ValueParams;
    std::vector<NameToValueIndex> m_NamedParams;
    std::vector<TextureParameter> m_TextureParams;
    std::vector<BufferParameter> m_BufferParams;
    BuiltinShaderParamIndices m_BuiltinParams;
    uint32_t m_ValuesSize = 0;
    Status m_Status = kEmpty;
    // By source, under one lookup stamp: a pass set gathers the same names from the same
    // material draw after draw.
    std::unordered_map<const ShaderPropertySource*, std::vector<const float*>> m_Resolved;
    uint64_t m_ResolvedStamp = 0;
};

// Bytes a non-vector value parameter of this many elements takes: the count word and at least 16
// values, the room a 4x4 matrix needs.
uint32_t GpuProgramArrayValueBytes(int elementCount);
