/*
 * Stores shader property values by ID and resolves lookups against them. For numbers, a built-in
 * ID is read from the current device's table and skips the sheets; another ID is sought in the
 * given sheet, then in the global one, and ends at a zero or identity constant. Setting a texture
 * also writes its derived scale-offset and texel size vectors through slots, which may point into
 * the same sheet's vector map. A shared stamp moves when a float or vector lookup could land on
 * another address, so such addresses can be kept until it changes.
 */
#include "Runtime/Shaders/ShaderLab/PropertySheet.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/BuiltinShaderParams.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/ShaderPropertyNames.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Shaders/ShaderLab/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/ShaderLab.h"

namespace ShaderLab
{
namespace
{
constexpr int kMatrixFloats = 16;
// Lookups that find nothing return the address of this or of kZeroVector, so their callers can
// dereference the result without a null check.
const float kZero[4] = {0, 0, 0, 0};
const Vector4f kZeroVector;

const BuiltinShaderParamValues* DeviceValues()
{
    GfxDevice* device = CurrentGfxDevice();
    return device ? &device->GetBuiltinParamValues() : nullptr;
}

// A built-in vector of the current device; null past the table or without a device.
const Vector4f* BuiltinVector(int id)
{
    const int index = GetShaderPropertyBuiltinIndex(id);
    const BuiltinShaderParamValues* values = DeviceValues();
    return values && index < kShaderVecCount ? &values->GetVectorParam(index) : nullptr;
}

// Laid out as the "_TexelSize" vector: the texel size in x and y, the image width and height in z
// and w.
Vector4f TexelSizeOf(Texture& texture)
{
    float x, y;
    texture.GetTexelSize(x, y);
    return Vector4f(x, y, float(texture.ImageWidth()), float(texture.ImageHeight()));
}

// Counts the changes that move where some lookup lands. Sheets may be made off the main thread
// (loading), so it is atomic.
std::atomic<uint64_t> s_LookupStamp{1};
// The device table seen by the last GetLookupStamp call, compared by address to notice a change of
// device.
const BuiltinShaderParamValues* s_StampedDeviceValues = nullptr;

void MoveLookups()
{
    // Relaxed order is enough: the stamp is only compared with an earlier one and publishes no
    // other data.
    s_LookupStamp.fetch_add(1, std::memory_order_relaxed);
}

bool Matches(const TexEnv* environment, int wantedDimension)
{
    // An environment without a texture never matches, not even for kTexDimAny, so lookups go on to
    // the next candidate.
    return environment && environment->HasTexture() &&
           (environment->GetDimension() == wantedDimension || wantedDimension == kTexDimAny);
}
}  // namespace

PropertySheet::PropertySheet()
{
    MoveLookups();
}

// The maps copied here already hold the "_ST" and "_TexelSize" vectors. m_TexEnvs is left out
// because its entries own their environments and their slots point into the other sheet.
PropertySheet::PropertySheet(const PropertySheet& other)
    : ThreadSharedObject(), ShaderPropertySource(other), m_Floats(other.m_Floats), m_Vectors(other.m_Vectors),
      m_Arrays(other.m_Arrays), m_ArrayValues(other.m_ArrayValues), m_ColorIDs(other.m_ColorIDs),
      m_Buffers(other.m_Buffers)
{
    MoveLookups();
    for (const auto& source : other.m_TexEnvs)
    {
        // Adding the entry makes slots into this sheet's own vectors. VectorEntry finds the copied
        // vector there and keeps it, so the initial value does not overwrite it.
        TexEnvEntry& entry = AddTexEnvEntry(source.first, new TexEnv(*source.second.texEnv));
        if (source.second.scaleOffset.IsSet())
            entry.scaleOffset.Set(source.second.scaleOffset.Get());
        if (source.second.texelSize.IsSet())
            entry.texelSize.Set(source.second.texelSize.Get());
    }
}

PropertySheet::~PropertySheet()
{
    // An address found in this sheet dies with it, so any stamp taken earlier has to stop
    // matching.
    MoveLookups();
    for (auto& entry : m_TexEnvs)
        delete entry.second.texEnv;
}

size_t PropertySheet::GetMemorySize() const
{
    // An estimate: map nodes count only their key and value, and the array storage counts its used
    // size, including runs that SetArray has left behind.
    return sizeof(*this) + m_Floats.size() * sizeof(std::pair<const int, float>) +
           m_Vectors.size() * sizeof(std::pair<const int, Vector4f>) +
           m_Arrays.size() * sizeof(std::pair<const int, ArrayEntry>) +
           m_TexEnvs.size() * (sizeof(std::pair<const int, TexEnvEntry>) + sizeof(TexEnv)) +
           m_ColorIDs.size() * sizeof(int) + m_Buffers.size() * sizeof(std::pair<const int, ComputeBufferID>) +
           m_ArrayValues.size() * sizeof(float);
}

void PropertySheet::NotifyTextureSettingsChanged() const
{
    if (m_Owner)
        m_Owner->SetTextureSettingsChanged();
}

float& PropertySheet::FloatEntry(int id)
{
    // Only an insertion moves the stamp. If ID 7 was answered by the global sheet, adding it here
    // redirects the lookup to this sheet; writing to an existing entry keeps its address, as map
    // nodes stay put.
    const auto entry = m_Floats.try_emplace(id, 0.0f);
    if (entry.second)
        MoveLookups();
    return entry.first->second;
}

Vector4f& PropertySheet::VectorEntry(int id, const Vector4f& initial)
{
    // The initial value counts only for a new ID; an existing vector is returned as it is.
    const auto entry = m_Vectors.try_emplace(id, initial);
    if (entry.second)
        MoveLookups();
    return entry.first->second;
}

void PropertySheet::SetVectorComponent(int id, int component, float value)
{
    // Checked before VectorEntry is called, so a bad component does not leave a new zero vector
    // behind.
    if (component < 0 || component > 3)
        return;
    VectorEntry(id)[component] = value;
}

// Keeps all arrays in one shared vector and remembers offsets rather than pointers, because
// growing the vector can move its storage. For the same reason, values must not point into this
// sheet's own arrays.
void PropertySheet::SetArray(int id, int count, const float* values)
{
    if (count < 0)
        return;
    auto found = m_Arrays.find(id);
    // Room is judged by the current count: 4 floats over an array of 16 reuse its offset and make
    // the count 4, after which 16 floats get a new run at the end.
    if (found == m_Arrays.end() || found->second.count < count)
    {
        // The old room is not reused: offsets of other arrays stay put.
        const size_t offset = m_ArrayValues.size();
        m_ArrayValues.resize(offset + size_t(count));
        found = m_Arrays.insert_or_assign(id, ArrayEntry{int(offset), count}).first;
    }
    found->second.count = count;
    std::copy(values, values + count, m_ArrayValues.begin() + found->second.offset);
}

// Finds the vector that belongs to a texture property by name: "_MainTex" with the suffix "_ST"
// gives "_MainTex_ST". A derived name that is itself a built-in vector gets a slot to that
// built-in, and no entry is made in the sheet.
VectorSlot PropertySheet::DerivedVector(int id, const char* suffix, const Vector4f& initial)
{
    const std::string name = std::string(FastPropertyName::GetName(id)) + suffix;
    const int derived = FastPropertyName(name.c_str()).index;
    if (GetShaderPropertyTag(derived) == kShaderPropertyBuiltinVectorTag)
        return VectorSlot::Builtin(GetShaderPropertyBuiltinIndex(derived));
    return VectorSlot::InSheet(&VectorEntry(derived, initial));
}

// Slots already set are kept, so replacing the environment of an ID leaves its vectors where they
// were. The initial scale of 1 and offset of 0 leave texture coordinates unchanged.
void PropertySheet::EnsureTextureScaleAndTexelSize(int id, TexEnvEntry& entry)
{
    if (!entry.scaleOffset.IsSet())
        entry.scaleOffset = DerivedVector(id, "_ST", Vector4f(1, 1, 0, 0));
    if (!entry.texelSize.IsSet())
        entry.texelSize = DerivedVector(id, "_TexelSize", Vector4f(1, 1, 1, 1));
}

PropertySheet::TexEnvEntry& PropertySheet::GetOrCreateTexEnvEntry(int id)
{
    auto found = m_TexEnvs.find(id);
    if (found != m_TexEnvs.end())
        return found->second;
    return AddTexEnvEntry(id, new TexEnv());
}

// The sheet owns the environment from here on. It must not be null, nor the one the entry already
// holds, since the old one is deleted first.
PropertySheet::TexEnvEntry& PropertySheet::AddTexEnvEntry(int id, TexEnv* texEnv)
{
    // A new ID gets an entry with a null environment, for which the delete below does nothing.
    TexEnvEntry& entry = m_TexEnvs[id];
    delete entry.texEnv;
    entry.texEnv = texEnv;
    texEnv->SetChangeMarker(this);
    EnsureTextureScaleAndTexelSize(id, entry);
    return entry;
}

// Publishes the environment's scale and offset to the "_ST" vector that shaders read. Only the
// scale is multiplied by the UV scale: a scale of 2 with a UV scale of 0.5 gives 1, while the
// offset passes through. Each setter that changes one of these has to call this afterwards.
void PropertySheet::UpdateScaleOffset(const TexEnvEntry& entry)
{
    const TexEnv& environment = *entry.texEnv;
    const Vector4f& scaleOffset = environment.GetScaleOffset();
    entry.scaleOffset.Set(Vector4f(scaleOffset.x * environment.GetUVScaleX(),
                                   scaleOffset.y * environment.GetUVScaleY(), scaleOffset.z, scaleOffset.w));
}

void PropertySheet::SetTexture(int id, Texture* texture)
{
    TexEnvEntry& entry = GetOrCreateTexEnvEntry(id);
    TexEnv& environment = *entry.texEnv;
    if (texture)
    {
        const int dimension = texture->GetTextureDimension();
        // The sheet's message names the property, so the environment's own stays silent.
        if (!environment.AssignTexture(texture->GetTextureID(), dimension, texture, entry.scaleOffset))
            ErrorString(std::string("Error assigning ") + GetTextureDimensionName(dimension) + " texture to " +
                        GetTextureDimensionName(environment.GetDeclaredDimension()) + " texture property '" +
                        FastPropertyName::GetName(id) + "': Dimensions must match");
        entry.texelSize.Set(TexelSizeOf(*texture));
    }
    else
    {
        // Texture ID 0 with no dimension clears the environment; the texel size goes back to the
        // value a new entry starts with.
        environment.AssignTexture(0, kTexDimNone, nullptr, entry.scaleOffset);
        entry.texelSize.Set(Vector4f(1, 1, 1, 1));
    }
    // Done last so that it reads the environment as the assignment has left it.
    UpdateScaleOffset(entry);
}

void PropertySheet::SetTextureWithScaleAndOffset(int id, Texture* texture, float scaleX, float scaleY,
                                                 float offsetX, float offsetY)
{
    TexEnv& environment = *GetOrCreateTexEnvEntry(id).texEnv;
    // Offset and scale go straight to the environment; the UpdateScaleOffset call at the end of
    // SetTexture then publishes them together with the texture.
    environment.SetTextureOffset(offsetX, offsetY);
    environment.SetTextureScale(scaleX, scaleY);
    SetTexture(id, texture);
}

// There is no Texture object to ask, so the caller supplies the size, texel size and UV scale, and
// the texture is taken as 2D. With an ID of 0 those arguments are ignored.
void PropertySheet::SetTextureByID(int id, TextureID textureID, int width, int height, float texelSizeX,
                                   float texelSizeY, float uvScaleX, float uvScaleY)
{
    TexEnvEntry& entry = GetOrCreateTexEnvEntry(id);
    TexEnv& environment = *entry.texEnv;
    if (textureID != 0)
    {
        environment.AssignTexture(textureID, kTexDim2D, nullptr, entry.scaleOffset);
        // Set before UpdateScaleOffset below, which multiplies it into the "_ST" scale.
        environment.SetUVScale(uvScaleX, uvScaleY);
        entry.texelSize.Set(Vector4f(texelSizeX, texelSizeY, float(width), float(height)));
    }
    else
    {
        environment.AssignTexture(0, kTexDimNone, nullptr, entry.scaleOffset);
        entry.texelSize.Set(Vector4f(1, 1, 1, 1));
    }
    UpdateScaleOffset(entry);
}

void PropertySheet::SetTextureScale(int id, float x, float y)
{
    // Makes an environment when the ID has none, so scale and offset can be set before any
    // texture.
    TexEnvEntry& entry = GetOrCreateTexEnvEntry(id);
    entry.texEnv->SetTextureScale(x, y);
    UpdateScaleOffset(entry);
}

void PropertySheet::SetTextureOffset(int id, float x, float y)
{
    TexEnvEntry& entry = GetOrCreateTexEnvEntry(id);
    entry.texEnv->SetTextureOffset(x, y);
    UpdateScaleOffset(entry);
}

void PropertySheet::SetTextureScaleOffsetComponent(int id, int component, float value)
{
    TexEnvEntry& entry = GetOrCreateTexEnvEntry(id);
    entry.texEnv->SetScaleOffsetComponent(component, value);
    UpdateScaleOffset(entry);
}

// Looks at this sheet alone, not at the global one. An environment without a texture counts, and
// so do the derived vectors of a texture property kept in the sheet.
bool PropertySheet::HasProperty(int id) const
{
    return m_Floats.count(id) || m_Vectors.count(id) || m_Arrays.count(id) || m_TexEnvs.count(id) ||
           m_Buffers.count(id);
}

TexEnv* PropertySheet::FindTexEnv(int id) const
{
    const TexEnvEntry* entry = FindTexEnvEntry(id);
    return entry ? entry->texEnv : nullptr;
}

const PropertySheet::TexEnvEntry* PropertySheet::FindTexEnvEntry(int id) const
{
    const auto found = m_TexEnvs.find(id);
    return found == m_TexEnvs.end() ? nullptr : &found->second;
}

const float* PropertySheet::FindArray(int id, int& outCount) const
{
    const auto found = m_Arrays.find(id);
    if (found == m_Arrays.end())
    {
        outCount = 0;
        return nullptr;
    }
    // The pointer lasts only until a SetArray call grows the storage, and the lookup stamp does
    // not tell of that, so it should be used at once.
    outCount = found->second.count;
    return m_ArrayValues.data() + found->second.offset;
}

ComputeBufferID PropertySheet::FindComputeBuffer(int id) const
{
    const auto found = m_Buffers.find(id);
    // 0 stands for no buffer, whether the ID was never set or was set to 0.
    return found == m_Buffers.end() ? ComputeBufferID(0) : found->second;
}

// Walks the IDs of a, so an ID found only in b is left out. With t = 0.25, 2 in a and 6 in b give
// 0.75 * 2 + 0.25 * 6 = 3; without the ID in b the result is 1.5. t is not clamped.
void PropertySheet::LerpFrom(const PropertySheet& a, const PropertySheet& b, float t)
{
    for (const auto& value : a.m_Floats)
    {
        const auto other = b.m_Floats.find(value.first);
        const float target = other == b.m_Floats.end() ? 0.0f : other->second;
        FloatEntry(value.first) = (1.0f - t) * value.second + t * target;
    }
    // "_ST" vectors held in the sheets are blended too, but the environments are not, so a later
    // UpdateScaleOffset replaces the blended value.
    for (const auto& value : a.m_Vectors)
    {
        const auto other = b.m_Vectors.find(value.first);
        const Vector4f target = other == b.m_Vectors.end() ? Vector4f() : other->second;
        Vector4f& result = VectorEntry(value.first);
        for (int i = 0; i < 4; ++i)
            result[i] = (1.0f - t) * value.second[i] + t * target[i];
    }
}

// The member pointer selects which map to search, so floats and vectors share one fallback order.
// The result points at the map node itself and stays valid while that sheet lives.
template <class T>
const T* PropertySheet::FindInSheets(const std::map<int, T> PropertySheet::*values, const PropertySheet* sheet,
                                     int id, PropertySource& outSource)
{
    if (sheet)
    {
        const auto found = (sheet->*values).find(id);
        if (found != (sheet->*values).end())
        {
            outSource = kPropertySourceSheet;
            return &found->second;
        }
    }
    if (const PropertySheet* global = GetGlobalPropertySheet())
    {
        const auto found = (global->*values).find(id);
        if (found != (global->*values).end())
        {
            outSource = kPropertySourceGlobal;
            return &found->second;
        }
    }
    // Null tells the caller to supply its own constant; the source is set on every path.
    outSource = kPropertySourceDefault;
    return nullptr;
}

const float* PropertySheet::GetFloatValuePtr(const PropertySheet* sheet, int id, PropertySource& outSource)
{
    if (id == -1)
    {
        outSource = kPropertySourceNoName;
        return kZero;
    }
    // The built-in test comes before the sheets, so a value set in a sheet under a built-in ID is
    // not found here.
    if (FastPropertyName::IsBuiltin(id))
    {
        // Script IDs are plain integers: one past the table names nothing.
        const Vector4f* builtin = BuiltinVector(id);
        outSource = builtin ? kPropertySourceBuiltin : kPropertySourceDefault;
        // A built-in read as a float gives the x component of its vector.
        return builtin ? &builtin->x : kZero;
    }
    const float* value = FindInSheets(&PropertySheet::m_Floats, sheet, id, outSource);
    return value ? value : kZero;
}

const Vector4f* PropertySheet::GetVectorValuePtr(const PropertySheet* sheet, int id, PropertySource& outSource)
{
    if (id == -1)
    {
        outSource = kPropertySourceNoName;
        return &kZeroVector;
    }
    if (FastPropertyName::IsBuiltin(id))
    {
        const Vector4f* builtin = BuiltinVector(id);
        outSource = builtin ? kPropertySourceBuiltin : kPropertySourceDefault;
        return builtin ? builtin : &kZeroVector;
    }
    const Vector4f* value = FindInSheets(&PropertySheet::m_Vectors, sheet, id, outSource);
    return value ? value : &kZeroVector;
}

// Finds a run of floats, usually a matrix, and never returns null: identity stands in when nothing
// fits.
const float* PropertySheet::GetValueArrayPtr(const PropertySheet* sheet, int id, int wanted, int& outCount,
                                             PropertySource& outSource)
{
    const float* identity = Matrix4x4f::identity.m_Data;
    // The count for built-in and identity answers, which hold 16 floats: wanting 9 gives 9,
    // wanting 64 gives 16. A run found in a sheet sets its own count below.
    outCount = std::min(std::max(wanted, 0), kMatrixFloats);
    if (id == -1)
    {
        outSource = kPropertySourceNoName;
        return identity;
    }
    if (FastPropertyName::IsBuiltin(id))
    {
        const int index = GetShaderPropertyBuiltinIndex(id);
        const BuiltinShaderParamValues* values = DeviceValues();
        // A matrix index beyond the stored ones, or a missing device, ends in identity.
        if (values && index < kShaderStoredMatCount)
        {
            outSource = kPropertySourceBuiltin;
            return values->GetMatrixParam(index).m_Data;
        }
        outSource = kPropertySourceDefault;
        return identity;
    }
    const PropertySheet* sheets[] = {sheet, GetGlobalPropertySheet()};
    const PropertySource sources[] = {kPropertySourceSheet, kPropertySourceGlobal};
    for (int i = 0; i < 2; ++i)
    {
        if (!sheets[i])
            continue;
        int stored;
        const float* values = sheets[i]->FindArray(id, stored);
        // Up to 16 floats are all or nothing: 4 stored floats do not answer a wish for 16, and the
        // search goes on to the global sheet. Beyond 16 a shorter run is accepted, so 20 stored
        // floats answer a wish for 64 with a count of 20.
        if (values && (stored >= wanted || wanted > kMatrixFloats))
        {
            outSource = sources[i];
            outCount = std::min(stored, wanted);
            return values;
        }
    }
    outSource = kPropertySourceDefault;
    return identity;
}

// Tries the built-in environment, the sheet's own, the one named as the own's default, the global
// sheet's, and at last the default of the wanted dimension. Each must show a texture of that
// dimension, so a 2D texture does not answer a cube lookup. Unlike the number lookups, a built-in
// ID without a match still goes on to the sheets.
const TexEnv* PropertySheet::GetTexEnv(const PropertySheet* sheet, int id, int wantedDimension,
                                       PropertySource& outSource)
{
    const PropertySheet* global = GetGlobalPropertySheet();
    if (FastPropertyName::IsBuiltin(id))
    {
        const TexEnv* builtin = GetBuiltinTexEnvOfProperty(id);
        if (Matches(builtin, wantedDimension))
        {
            outSource = kPropertySourceBuiltin;
            return builtin;
        }
    }
    if (const TexEnv* own = sheet ? sheet->FindTexEnv(id) : nullptr)
    {
        if (Matches(own, wantedDimension))
        {
            outSource = kPropertySourceSheet;
            return own;
        }
        // Reached when the sheet declares the property but its texture is missing or of another
        // dimension. The default name may denote a built-in or a texture in the global sheet.
        const int defaultName = own->GetDefaultTextureName();
        if (defaultName != -1)
        {
            const bool builtin = FastPropertyName::IsBuiltin(defaultName);
            const TexEnv* fallback = builtin ? GetBuiltinTexEnvOfProperty(defaultName)
                                             : global ? global->FindTexEnv(defaultName) : nullptr;
            if (Matches(fallback, wantedDimension))
            {
                outSource = builtin ? kPropertySourceBuiltin : kPropertySourceGlobal;
                return fallback;
            }
        }
    }
    if (const TexEnv* shared = global ? global->FindTexEnv(id) : nullptr)
    {
        if (Matches(shared, wantedDimension))
        {
            outSource = kPropertySourceGlobal;
            return shared;
        }
    }
    outSource = kPropertySourceDefault;
    return GetDefaultTexEnv(wantedDimension);
}

void PropertySheet::GetTextureDimensionAndTexGen(const PropertySheet* sheet, int id, int& outDimension,
                                                 int& outTexGen)
{
    const TexEnv* environment = nullptr;
    if (FastPropertyName::IsBuiltin(id))
    {
        environment = GetBuiltinTexEnvOfProperty(id);
    }
    else
    {
        // The first environment found decides, even one without a texture: unlike in GetTexEnv, it
        // hides the global sheet's.
        environment = sheet ? sheet->FindTexEnv(id) : nullptr;
        const PropertySheet* global = GetGlobalPropertySheet();
        if (!environment && global)
            environment = global->FindTexEnv(id);
    }
    outDimension = environment ? environment->GetDimension() : -1;
    outTexGen = environment ? environment->GetTexGenMode() : -1;
}

ComputeBufferID PropertySheet::GetComputeBuffer(const PropertySheet* sheet, int id, PropertySource& outSource)
{
    if (id == -1)
    {
        outSource = kPropertySourceNoName;
        return 0;
    }
    const PropertySheet* sheets[] = {sheet, GetGlobalPropertySheet()};
    const PropertySource sources[] = {kPropertySourceSheet, kPropertySourceGlobal};
    for (int i = 0; i < 2; ++i)
    {
        const ComputeBufferID buffer = sheets[i] ? sheets[i]->FindComputeBuffer(id) : 0;
        // A buffer of 0 in the sheet does not hide the global one, so setting 0 brings the global
        // buffer back into view.
        if (buffer != 0)
        {
            outSource = sources[i];
            return buffer;
        }
    }
    outSource = kPropertySourceDefault;
    return 0;
}

ShaderPropertyLocation PropertySheet::ToLocation(PropertySource source)
{
    switch (source)
    {
    case kPropertySourceSheet:
        return kShaderPropertyInSheet;
    case kPropertySourceGlobal:
        return kShaderPropertyGlobal;
    // Built-in, nameless and default answers all count as not found. The callers then report a
    // null source, though the value they return is still usable.
    default:
        return kShaderPropertyNotFound;
    }
}

float PropertySheet::GetFloat(int nameID, ShaderPropertyLocation& outLocation, const void*& outSource) const
{
    PropertySource source;
    const float* value = GetFloatValuePtr(this, nameID, source);
    outLocation = ToLocation(source);
    outSource = outLocation == kShaderPropertyNotFound ? nullptr : value;
    return *value;
}

Vector4f PropertySheet::GetVector(int nameID, ShaderPropertyLocation& outLocation, const void*& outSource) const
{
    PropertySource source;
    const Vector4f* value = GetVectorValuePtr(this, nameID, source);
    outLocation = ToLocation(source);
    outSource = outLocation == kShaderPropertyNotFound ? nullptr : value;
    return *value;
}

int PropertySheet::GetFloatArray(int nameID, float* destination, int maxCount, ShaderPropertyLocation& outLocation,
                                 const void*& outSource) const
{
    PropertySource source;
    int count = 0;
    const float* values = GetValueArrayPtr(this, nameID, maxCount, count, source);
    // The destination needs room for maxCount floats; when nothing is found it receives the start
    // of the identity matrix.
    std::memcpy(destination, values, sizeof(float) * size_t(count));
    outLocation = ToLocation(source);
    outSource = outLocation == kShaderPropertyNotFound ? nullptr : values;
    return count;
}

bool PropertySheet::ResolveTexEnv(int nameID, TextureDimension dimension, TexEnvData& outData,
                                  ShaderPropertyLocation& outLocation, const void*& outSource) const
{
    PropertySource source;
    const TexEnv* environment = GetTexEnv(this, nameID, dimension, source);
    outLocation = ToLocation(source);
    outSource = outLocation == kShaderPropertyNotFound ? nullptr : environment;
    if (!environment)
    {
        // Cleared so that the caller does not read data left from an earlier call.
        outData = TexEnvData();
        return false;
    }
    environment->PrepareData(nameID, -1, this, outData);
    return true;
}

uint64_t PropertySheet::GetLookupStamp() const
{
    // Built-in values live in the device, so another device moves them.
    const BuiltinShaderParamValues* values = DeviceValues();
    // A device change is noticed only when the stamp is asked for. The first call with a device
    // counts as one too, since the remembered pointer starts null.
    if (values != s_StampedDeviceValues)
    {
        s_StampedDeviceValues = values;
        MoveLookups();
    }
    return s_LookupStamp.load(std::memory_order_relaxed);
}

const float* PropertySheet::FindValueAddress(int nameID, bool single) const
{
    PropertySource source;
    // Never null: without a value it is the address of a zero constant. It holds as long as
    // GetLookupStamp returns the same number; after that the lookup has to be repeated.
    return single ? GetFloatValuePtr(this, nameID, source) : &GetVectorValuePtr(this, nameID, source)->x;
}

ComputeBufferID PropertySheet::GetBuffer(int nameID, ShaderPropertyLocation& outLocation,
                                         const void*& outSource) const
{
    PropertySource source;
    const ComputeBufferID buffer = GetComputeBuffer(this, nameID, source);
    outLocation = ToLocation(source);
    const PropertySheet* holder = source == kPropertySourceSheet ? this : GetGlobalPropertySheet();
    // The holder is used only when a buffer was found, so a missing global sheet is not
    // dereferenced and the find cannot fail.
    outSource = outLocation == kShaderPropertyNotFound ? nullptr : &holder->m_Buffers.find(nameID)->second;
    return buffer;
}

}  // namespace ShaderLab
