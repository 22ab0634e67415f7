/*
 * Keeps the list of values, textures and buffers a GPU program needs and packs their current
 * contents from a property source into one byte buffer. The Add methods register parameters and
 * sum the room they need; Prepare then orders the values by name ID before a lookup or fill.
 * PrepareValues writes values, then textures, then buffers, back to back without names, so a
 * reader must walk the same lists in the same order. Vectors are copied through cached addresses
 * where possible, otherwise through a full lookup that can also record where each one was found.
 */
#include "Runtime/Graphics/GpuProgramParameters.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int kMinArrayValues = 16;

uint32_t Offset(const uint8_t* bufferStart, const uint8_t* position)
{
    return uint32_t(position - bufferStart);
}

bool IsFound(ShaderPropertyLocation location)
{
    return location != kShaderPropertyNotFound;
}

// Usage entries keep no source pointer for a global property, whatever the lookup reported.
const void* RecordedSource(ShaderPropertyLocation location, const void* source)
{
    return location == kShaderPropertyGlobal ? nullptr : source;
}
}

// One count word, then room for at least 16 floats: a 3x3 matrix reserves 4 + 4 * 16 = 68 bytes,
// the same as a 4x4.
uint32_t GpuProgramArrayValueBytes(int elementCount)
{
    return 4u + 4u * uint32_t(std::max(elementCount, kMinArrayValues));
}

// names may be null. A name adds its bytes only when first inserted, so a set shared by several
// parameters counts each name once, at the size first registered.
void GpuProgramParameters::AddToSet(PropertyNamesSet* names, int nameID, uint32_t bytes)
{
    // Built-in IDs use the high bits, which are negative as int: compare them unsigned.
    if (names && static_cast<uint32_t>(nameID) < static_cast<uint32_t>(kFirstBuiltinNameID) &&
        names->names.insert(nameID).second)
        names->valueSize += bytes;
}

void GpuProgramParameters::AddVectorParam(int location, ShaderParamType type, int columns, const char* name,
                                          int nameID, PropertyNamesSet* names)
{
    // A parameter claimed as a built-in gets no entry and no room in the value buffer.
    if (SetBuiltinScaleParamLocation(m_BuiltinParams, name, location, columns))
        return;
    m_ValueParams.push_back(ValueParameter{nameID, location, 1, type, 1, uint8_t(columns)});
    m_ValuesSize += kVectorBytes;
    m_Status = kChanged;
    AddToSet(names, nameID, kVectorBytes);
}

void GpuProgramParameters::AddMatrixParam(int location, const char* name, int nameID, int rows, int columns,
                                          PropertyNamesSet* names)
{
    if (SetBuiltinMatrixParamLocation(m_BuiltinParams, name, location, rows, columns))
        return;
    m_ValueParams.push_back(ValueParameter{nameID, location, 1, kShaderParamFloat, uint8_t(rows), uint8_t(columns)});
    const uint32_t bytes = GpuProgramArrayValueBytes(rows * columns);
    m_ValuesSize += bytes;
    m_Status = kChanged;
    AddToSet(names, nameID, bytes);
}

void GpuProgramParameters::AddTextureParam(int unit, int sampler, const char*, int nameID,
                                           TextureDimension dimension, PropertyNamesSet* names)
{
    m_TextureParams.push_back(TextureParameter{nameID, unit, sampler, dimension});
    m_ValuesSize += kTextureBytes;
    m_Status = kChanged;
    AddToSet(names, nameID, kTextureBytes);
}

void GpuProgramParameters::AddBufferParam(int index, const char*, int nameID, PropertyNamesSet* names)
{
    m_BufferParams.push_back(BufferParameter{nameID, index});
    m_ValuesSize += kBufferBytes;
    m_Status = kChanged;
    AddToSet(names, nameID, kBufferBytes);
}

void GpuProgramParameters::Prepare()
{
    if (m_Status != kChanged)
        return;
    m_NamedParams.clear();
    // Cached addresses are held by index into m_ValueParams, which the sort below reorders;
    // keeping them would pair parameters with each other's values.
    m_Resolved.clear();
    // Stable, so parameters sharing a name ID keep their registration order and FindValueParam
    // returns the first registered.
    std::stable_sort(m_ValueParams.begin(), m_ValueParams.end(),
                     [](const ValueParameter& a, const ValueParameter& b) { return a.nameID < b.nameID; });
    for (size_t i = 0; i < m_ValueParams.size(); ++i)
        m_NamedParams.push_back(NameToValueIndex{m_ValueParams[i].nameID, 0xFFFF, uint16_t(i)});
    std::stable_sort(m_NamedParams.begin(), m_NamedParams.end(),
                     [](const NameToValueIndex& a, const NameToValueIndex& b) { return a.nameID < b.nameID; });
    m_Status = kPrepared;
}

// The result points into m_ValueParams, so a later Add call can invalidate it.
const GpuProgramParameters::ValueParameter* GpuProgramParameters::FindValueParam(int nameID)
{
    Prepare();
    for (const NameToValueIndex& named : m_NamedParams)
        if (named.nameID == nameID)
            return &m_ValueParams[named.valueIndex];
    return nullptr;
}

const GpuProgramParameters::TextureParameter* GpuProgramParameters::FindTextureParam(int nameID,
                                                                                   TextureDimension dimension) const
{
    // One name may be registered for several dimensions, so both must match.
    for (const TextureParameter& texture : m_TextureParams)
        if (texture.nameID == nameID && texture.dim == dimension)
            return &texture;
    return nullptr;
}

uint8_t* GpuProgramParameters::PrepareValueParam(const ValueParameter& param, const ShaderPropertySource& properties,
                                                 uint8_t* bufferStart, uint8_t* destination,
                                                 GpuProgramParameterUsage* usage)
{
    ShaderPropertyLocation location = kShaderPropertyNotFound;
    const void* source = nullptr;
    if (param.IsVector())
    {
        Vector4f value;
        if (param.cols == 1)
            value = Vector4f{properties.GetFloat(param.nameID, location, source), 0, 0, 0};
        else
            value = properties.GetVector(param.nameID, location, source);
        std::memcpy(destination, &value, kVectorBytes);
        if (usage && IsFound(location))
            usage->values.push_back({param.nameID, RecordedSource(location, source), Offset(bufferStart, destination)});
        return destination + kVectorBytes;
    }

    // The room reserved at registration bounds what the source may write. Buffers start 16-byte
    // aligned and every record is a multiple of 4 bytes, so the values are float-aligned.
    const int requested = std::max(param.arraySize * param.rows * param.cols, kMinArrayValues);
    float* values = reinterpret_cast<float*>(destination + 4);
    int count = properties.GetFloatArray(param.nameID, values, requested, location, source);
    // A negative count becomes 0 and one above the request is cut, so the stored count and the
    // step at the end stay within the reserved room.
    count = std::min(std::max(count, 0), requested);
    const int32_t countWord = count;
    std::memcpy(destination, &countWord, 4);
    // The recorded offset is that of the first float, past the count word.
    if (usage && IsFound(location))
        usage->values.push_back({param.nameID, RecordedSource(location, source), Offset(bufferStart, destination + 4)});
    // Advances by the floats delivered, not the room reserved: 9 floats take 4 + 36 = 40 of 68
    // bytes. The next record starts right there, so a reader needs the count word to find it.
    return destination + 4 + 4 * count;
}

const std::vector<const float*>* GpuProgramParameters::ResolvedAddresses(const ShaderPropertySource& properties)
{
    const uint64_t stamp = properties.GetLookupStamp();
    // A source with stamp 0 gets no cached addresses, and PrepareValues looks up each of its
    // values.
    if (stamp == 0)
        return nullptr;
    // One stamp covers the whole map, so a new one drops the addresses of all sources.
    if (stamp != m_ResolvedStamp)
    {
        m_Resolved.clear();
        m_ResolvedStamp = stamp;
    }
    std::vector<const float*>& addresses = m_Resolved[&properties];
    // A new map entry is empty and is filled here. Array values store null, which keeps the
    // indices in step with m_ValueParams and sends them to the full lookup.
    if (addresses.size() != m_ValueParams.size())
    {
        addresses.clear();
        for (const ValueParameter& param : m_ValueParams)
            addresses.push_back(param.IsVector() ? properties.FindValueAddress(param.nameID, param.cols == 1) : nullptr);
    }
    return &addresses;
}

uint8_t* GpuProgramParameters::PrepareValues(const ShaderPropertySource& properties, uint8_t* bufferStart,
                                             uint8_t* destination, GpuProgramParameterUsage* usage, bool& outError)
{
    Prepare();
    // Recording usage needs each value's location and source, which a bare address cannot tell, so
    // it takes the full lookup.
    const std::vector<const float*>* addresses = usage ? nullptr : ResolvedAddresses(properties);
    for (size_t i = 0; i < m_ValueParams.size(); ++i)
    {
        const ValueParameter& param = m_ValueParams[i];
        const float* address = addresses ? (*addresses)[i] : nullptr;
        if (!address)
        {
            destination = PrepareValueParam(param, properties, bufferStart, destination, usage);
            continue;
        }
        if (param.cols == 1)
        {
            // A scalar's address vouches for one float only, so the rest of the vector-sized
            // record is filled with zeros rather than read.
            const float value[4] = {*address, 0, 0, 0};
            std::memcpy(destination, value, kVectorBytes);
        }
        else
            std::memcpy(destination, address, kVectorBytes);
        destination += kVectorBytes;
    }

    for (const TextureParameter& texture : m_TextureParams)
    {
        ShaderPropertyLocation location = kShaderPropertyNotFound;
        const void* source = nullptr;
        TexEnvData data = {};
        // outError is set but not cleared here, so the caller must initialise it. The record is
        // still written after a failure, which keeps the later ones in place.
        if (!properties.ResolveTexEnv(texture.nameID, texture.dim, data, location, source))
            outError = true;
        std::memcpy(destination, &data, kTextureBytes);
        if (usage && IsFound(location))
            usage->textures.push_back({texture.nameID, RecordedSource(location, source), Offset(bufferStart, destination)});
        destination += kTextureBytes;
    }

    for (const BufferParameter& buffer : m_BufferParams)
    {
        ShaderPropertyLocation location = kShaderPropertyNotFound;
        const void* source = nullptr;
        const ComputeBufferID handle = properties.GetBuffer(buffer.nameID, location, source);
        std::memcpy(destination, &handle, kBufferBytes);
        if (usage && IsFound(location))
            usage->buffers.push_back({buffer.nameID, RecordedSource(location, source), Offset(bufferStart, destination)});
        destination += kBufferBytes;
    }
    return destination;
}
