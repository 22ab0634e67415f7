/*
 * Stores shader values as small entries that point by offset into one shared array of words.
 * Adding goes through AppendEntry, which grows both arrays together; replacing overwrites words in
 * place, so offsets stay as they are. Textures share the word array and are told apart by a
 * non-zero textureDimension. Colours are converted on the way in and back in GetColor, so the
 * stored words are what the device receives.
 */
#include "Runtime/Graphics/MaterialPropertyBlock.h"

#include <cstring>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/ColorSpaceConversion.h"
#include "Runtime/Graphics/Texture.h"

namespace
{
bool IsLinearSpace()
{
    return GetActiveColorSpace() == 1;
}

void ReportShapeMismatch()
{
    ErrorString("The material property is different from already stored property.");
}

// Copies the bits instead of converting the number, since a float can't hold every integer above
// 2^24 exactly. FindTexture copies them back the same way.
float TextureIDAsWord(TextureID texture)
{
    float word;
    static_assert(sizeof(word) == sizeof(texture), "a texture ID fills one value word");
    memcpy(&word, &texture, sizeof(word));
    return word;
}
}  // namespace

// The returned pointer holds only until the next append, which may move m_Values. A 4 x 4 entry
// with count 2 takes 32 words; a zero or negative count takes none.
float* MaterialPropertyBlock::AppendEntry(int name, int rows, int cols, int count, int textureDimension)
{
    const size_t words = size_t(rows) * size_t(cols) * size_t(count < 0 ? 0 : count);
    Property entry;
    entry.nameID = name;
    entry.rows = uint8_t(rows);
    entry.cols = uint8_t(cols);
    entry.textureDimension = uint8_t(textureDimension);
    entry.reserved = 0;
    entry.count = count;
    // Must be read before m_Values grows: the old size is where the new words begin.
    entry.valueOffset = int32_t(m_Values.size());
    m_Properties.push_back(entry);
    const size_t first = m_Values.size();
    // Exactly the words needed: blocks are filled once and read often.
    m_Values.reserve(first + words);
    // Callers rely on the zeros: AddProperty leaves them when values is null, and
    // ReplacePropertyVectorComponent writes just one component of a new entry.
    m_Values.resize_initialized(first + words, 0.0f);
    return m_Values.data() + first;
}

void MaterialPropertyBlock::AddProperty(int name, const float* values, int rows, int cols, int count)
{
    float* destination = AppendEntry(name, rows, cols, count, 0);
    const size_t words = size_t(rows) * size_t(cols) * size_t(count < 0 ? 0 : count);
    if (words != 0 && values)
        memcpy(destination, values, words * sizeof(float));
}

void MaterialPropertyBlock::AddPropertyFloat(int name, float value)
{
    *AppendEntry(name, 1, 1, 1, 0) = value;
}

void MaterialPropertyBlock::AddPropertyVector(int name, const Vector4f& vector)
{
    float* words = AppendEntry(name, 1, 4, 1, 0);
    words[0] = vector.x;
    words[1] = vector.y;
    words[2] = vector.z;
    words[3] = vector.w;
}

// The result is an ordinary 1 x 4 entry with no mark that it is a colour, so FindVector returns
// the converted values.
void MaterialPropertyBlock::AddPropertyColor(int name, const ColorRGBA& color)
{
    const ColorRGBA value = IsLinearSpace() ? GammaToLinearSpace(color) : color;
    AddPropertyVector(name, Vector4f(value.r, value.g, value.b, value.a));
}

void MaterialPropertyBlock::AddPropertyMatrix(int name, const Matrix4x4f& matrix)
{
    AddProperty(name, matrix.m_Data, 4, 4, 1);
}

void MaterialPropertyBlock::AddPropertyTexture(int name, int dimension, TextureID texture)
{
    *AppendEntry(name, 1, 1, 1, dimension) = TextureIDAsWord(texture);
}

// Matches by name alone, unlike FindProperty. If a float and then a vector share a name, replacing
// the vector reports a mismatch although FindVector would find it. The pointer is valid until the
// next append.
MaterialPropertyBlock::Property* MaterialPropertyBlock::FindEntry(int name)
{
    for (Property& entry : m_Properties)
        if (entry.nameID == name)
            return &entry;
    return nullptr;
}

void MaterialPropertyBlock::ReplacePropertyTexture(int name, int dimension, TextureID texture)
{
    Property* entry = FindEntry(name);
    if (!entry)
    {
        AddPropertyTexture(name, dimension, texture);
        return;
    }
    if (entry->rows != 1 || entry->cols != 1 || entry->count != 1)
    {
        ReportShapeMismatch();
        return;
    }
    m_Values[size_t(entry->valueOffset)] = TextureIDAsWord(texture);
    // The dimension changes along with the ID, so a plain 1 x 1 entry becomes a texture here.
    entry->textureDimension = uint8_t(dimension);
}

void MaterialPropertyBlock::ReplacePropertyVector(int name, const Vector4f& vector)
{
    Property* entry = FindEntry(name);
    if (!entry)
    {
        AddPropertyVector(name, vector);
        return;
    }
    if (entry->rows != 1 || entry->cols != 4 || entry->count != 1)
    {
        ReportShapeMismatch();
        return;
    }
    float* words = m_Values.data() + entry->valueOffset;
    words[0] = vector.x;
    words[1] = vector.y;
    words[2] = vector.z;
    words[3] = vector.w;
}

void MaterialPropertyBlock::ReplacePropertyVectorComponent(int name, float value, int cols, int component)
{
    // A component outside the entry's columns would write into the next entry's words.
    if (cols < 1 || cols > 4 || component < 0 || component >= cols)
    {
        ReportShapeMismatch();
        return;
    }
    Property* entry = FindEntry(name);
    if (!entry)
    {
        // The other components stay 0: setting component 2 of 4 to 0.5 creates (0, 0, 0.5, 0).
        AppendEntry(name, 1, cols, 1, 0)[component] = value;
        return;
    }
    if (entry->rows != 1 || entry->cols != cols || entry->count != 1)
    {
        ReportShapeMismatch();
        return;
    }
    m_Values[size_t(entry->valueOffset + component)] = value;
}

void MaterialPropertyBlock::ReplacePropertyColorComponent(int name, float value, int cols, int component)
{
    // Alpha is coverage, not a colour: only r, g and b convert.
    const float converted = (component < 3 && IsLinearSpace()) ? GammaToLinearSpace(value) : value;
    ReplacePropertyVectorComponent(name, converted, cols, component);
}

// Count is not compared, so for an array this points at its first element. Appending to the block
// may invalidate the pointer.
const float* MaterialPropertyBlock::FindProperty(int name, int rows, int cols) const
{
    for (const Property& entry : m_Properties)
        if (entry.nameID == name && entry.rows == rows && entry.cols == cols)
            return m_Values.data() + entry.valueOffset;
    return nullptr;
}

// outColor is left untouched when the result is false.
bool MaterialPropertyBlock::GetColor(int name, ColorRGBA& outColor) const
{
    const float* words = FindVector(name);
    if (!words)
        return false;
    outColor = ColorRGBA(words[0], words[1], words[2], words[3]);
    if (IsLinearSpace())
        outColor = LinearToGammaSpace(outColor);
    return true;
}

TextureID MaterialPropertyBlock::FindTexture(int name) const
{
    for (const Property& entry : m_Properties)
    {
        // A value entry of the same name is passed over, so a texture stored after it is still
        // found.
        if (entry.nameID != name || entry.textureDimension == 0)
            continue;
        TextureID texture;
        memcpy(&texture, m_Values.data() + entry.valueOffset, sizeof(texture));
        return texture;
    }
    return 0;
}

void MaterialPropertyBlock::AddPropertiesFrom(const MaterialPropertyBlock& from)
{
    for (const Property& entry : from.m_Properties)
    {
        const float* values = from.m_Values.data() + entry.valueOffset;
        // Textures need their own path because AddProperty stores dimension 0, which would hide
        // them from FindTexture. Offsets are not copied either; each append works out its own for
        // this block.
        if (entry.textureDimension != 0)
        {
            TextureID texture;
            memcpy(&texture, values, sizeof(texture));
            AddPropertyTexture(entry.nameID, entry.textureDimension, texture);
        }
        else
        {
            AddProperty(entry.nameID, values, entry.rows, entry.cols, entry.count);
        }
    }
}

// Both arrays must be emptied together, as entry offsets index m_Values.
void MaterialPropertyBlock::Clear()
{
    m_Properties.resize_uninitialized(0);
    m_Values.resize_uninitialized(0);
}

void MaterialPropertyBlock::ApplyTo(GfxDevice& device) const
{
    device.SetMaterialProperties(m_Properties.data(), m_Properties.size(), m_Values.data(), m_Values.size());
}

void MaterialPropertyBlock::Release()
{
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    // The acquire-release order makes writes by other releasing threads visible before the delete,
    // which requires a block created with new.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}
