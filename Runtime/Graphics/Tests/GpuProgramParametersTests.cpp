/*
 * Checks how shader parameters are registered, sized, sorted and written into a byte buffer. The
 * tests add parameters to one fixture object, then look at its size, status and tables, or hand it
 * a fake property sheet and let PrepareValues fill a buffer. The sheet answers a lookup with a
 * value, a location and a source pointer, and the tests compare these with the bytes written and
 * the usage recorded. The sums rest on 16 bytes for a vector, 4 + 64 for a matrix, 80 for a
 * texture and 4 for a buffer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "Runtime/Graphics/GpuProgramParameters.h"

namespace
{
// A property sheet with a few properties of each kind; missing ones answer zero.
class FakePropertySource : public ShaderPropertySource
{
public:
    // GetFloat reads the first value and GetVector the first four without checking the length, so
    // a property has to be filled to suit the getter that will read it. Only GetFloatArray copes
    // with other lengths.
    struct Property
    {
        std::vector<float> values;
        ShaderPropertyLocation location;
    };

    // Map elements stay where they are when others are inserted, so source pointers handed out
    // earlier remain valid while a test adds more entries.
    std::map<int, Property> properties;
    std::map<int, TextureID> textures;
    std::map<int, ComputeBufferID> buffers;

    float GetFloat(int nameID, ShaderPropertyLocation& outLocation, const void*& outSource) const override
    {
        const Property* p = Find(nameID, outLocation, outSource);
        return p ? p->values[0] : 0.0f;
    }
    Vector4f GetVector(int nameID, ShaderPropertyLocation& outLocation, const void*& outSource) const override
    {
        const Property* p = Find(nameID, outLocation, outSource);
        if (!p)
            return Vector4f{0, 0, 0, 0};
        return Vector4f{p->values[0], p->values[1], p->values[2], p->values[3]};
    }
    int GetFloatArray(int nameID, float* destination, int maxCount, ShaderPropertyLocation& outLocation,
                      const void*& outSource) const override
    {
        const Property* p = Find(nameID, outLocation, outSource);
        if (!p)
            return 0;
        // The copy is limited by the caller's room: a property of 40 values asked for with a
        // maxCount of 16 copies 16 and returns 16.
        const int count = std::min(int(p->values.size()), maxCount);
        std::memcpy(destination, p->values.data(), sizeof(float) * count);
        return count;
    }
    bool ResolveTexEnv(int nameID, TextureDimension dimension, TexEnvData& outData,
                       ShaderPropertyLocation& outLocation, const void*& outSource) const override
    {
        const auto it = textures.find(nameID);
        outLocation = it == textures.end() ? kShaderPropertyNotFound : kShaderPropertyInMaterial;
        outSource = it == textures.end() ? nullptr : &it->second;
        // On a miss outData is left untouched, so a caller has to go by the return value before
        // using it.
        if (it == textures.end())
            return false;
        outData.matrix = Matrix4x4f::identity;
        outData.textureID = it->second;
        // The dimension fills the low bits and bit 8 is set on top, a pattern the layout test
        // looks for again in the buffer.
        outData.packedState = uint32_t(dimension) | (1u << 8);
        outData.mipBias = 0;
        return true;
    }
    ComputeBufferID GetBuffer(int nameID, ShaderPropertyLocation& outLocation, const void*& outSource) const override
    {
        const auto it = buffers.find(nameID);
        outLocation = it == buffers.end() ? kShaderPropertyNotFound : kShaderPropertyGlobal;
        // A buffer is reported as global and still comes with a source pointer. The layout test
        // can therefore tell that the null source in the usage record is made by PrepareValues.
        outSource = it == buffers.end() ? nullptr : &it->second;
        return it == buffers.end() ? 0 : it->second;
    }

private:
    // Sets both outputs on a hit and on a miss, so the getters need only test the returned
    // pointer. The source is the address of the first float, which the layout test compares with
    // the recorded one.
    const Property* Find(int nameID, ShaderPropertyLocation& outLocation, const void*& outSource) const
    {
        const auto it = properties.find(nameID);
        outLocation = it == properties.end() ? kShaderPropertyNotFound : it->second.location;
        outSource = it == properties.end() ? nullptr : it->second.values.data();
        return it == properties.end() ? nullptr : &it->second;
    }
};

class GpuProgramParametersTest : public testing::Test
{
protected:
    // Runs once before the first test of the suite, so the built-in names are set up by the time
    // parameters such as orvun_Scale are registered.
    static void SetUpTestSuite() { InitBuiltinParamNames(); }

    // Copies the bytes out instead of casting the pointer, because an offset into a byte vector
    // promises no alignment for T. T has to be trivially copyable and lie wholly inside the
    // buffer, as nothing checks the range.
    template <class T>
    static T Read(const std::vector<uint8_t>& buffer, size_t offset)
    {
        T value;
        std::memcpy(&value, buffer.data() + offset, sizeof(T));
        return value;
    }

    GpuProgramParameters params;
};

// Three floats still take a full 16-byte vector, and the matrix takes a 4-byte count word plus 16
// floats: 16 + 4 + 64 = 84.
TEST_F(GpuProgramParametersTest, VectorAndMatrixTakeSixteenAndSixtyEightBytes)
{
    params.AddVectorParam(4, kShaderParamFloat, 3, "_Color", 100, nullptr);
    params.AddMatrixParam(2, "_MyMatrix", 101, 4, 4, nullptr);
    EXPECT_EQ(84u, params.GetValuesSize());
    EXPECT_EQ(GpuProgramParameters::kChanged, params.GetStatus());
    params.AddTextureParam(0, -1, "_MainTex", 102, kTexDim2D, nullptr);
    params.AddBufferParam(1, "_Data", 103, nullptr);
    EXPECT_EQ(84u + 80u + 4u, params.GetValuesSize());
    // A 3x3 matrix has the room of a 4x4 one.
    params.AddMatrixParam(5, "_Rotation", 104, 3, 3, nullptr);
    EXPECT_EQ(84u + 80u + 4u + 68u, params.GetValuesSize());
}

// A recognised built-in name leaves its index and dimension in the built-in table and nothing
// else: the value size stays 0, the value list empty and the status kEmpty.
TEST_F(GpuProgramParametersTest, BuiltinsGoToTheBuiltinTable)
{
    params.AddVectorParam(9, kShaderParamFloat, 4, "orvun_Scale", 500, nullptr);
    params.AddMatrixParam(3, "glstate_matrix_mvp", 501, 4, 4, nullptr);
    EXPECT_EQ(0u, params.GetValuesSize());
    EXPECT_TRUE(params.GetValueParams().empty());
    EXPECT_EQ(GpuProgramParameters::kEmpty, params.GetStatus());
    EXPECT_EQ(9, params.GetBuiltinParams().vec[kShaderScaleVector].gpuIndex);
    EXPECT_EQ(4, params.GetBuiltinParams().vec[kShaderScaleVector].dim);
    EXPECT_EQ(3, params.GetBuiltinParams().mat[kShaderMatMVP].gpuIndex);
    // A stored matrix is an ordinary parameter of the program.
    params.AddMatrixParam(4, "orvun_MatrixV", 502, 4, 4, nullptr);
    EXPECT_EQ(68u, params.GetValuesSize());
}

TEST_F(GpuProgramParametersTest, PropertySetCountsEachNameOnceAndSkipsRuntimeBuiltins)
{
    PropertyNamesSet names;
    params.AddVectorParam(0, kShaderParamFloat, 4, "_Color", 10, &names);
    // The same name ID a second time adds neither a name nor bytes, although the parameter itself
    // has another index.
    params.AddVectorParam(1, kShaderParamFloat, 4, "_Color", 10, &names);
    params.AddTextureParam(0, -1, "_MainTex", 11, kTexDim2D, &names);
    params.AddVectorParam(2, kShaderParamFloat, 4, "_Time", GpuProgramParameters::kFirstBuiltinNameID + 63, &names);
    // This one is left out because of its name; its ID, 12, is an ordinary one.
    params.AddVectorParam(3, kShaderParamFloat, 4, "orvun_Scale", 12, &names);
    // Matrix and texture built-ins sit at 0x80000000 and above.
    params.AddMatrixParam(5, "_CameraToWorld", static_cast<int>(0x80000000u + 2), 4, 4, &names);
    EXPECT_EQ((std::set<int>{10, 11}), names.names);
    // Only the first _Color, 16 bytes, and _MainTex, 80 bytes, are counted.
    EXPECT_EQ(16u + 80u, names.valueSize);
}

// Lookup is what triggers the sorting: after the adds the order is 30, 10, 20, and the first
// FindValueParam turns it into 10, 20, 30 and the status into kPrepared.
TEST_F(GpuProgramParametersTest, PrepareSortsByNameAndFindsParameters)
{
    params.AddVectorParam(0, kShaderParamFloat, 4, "c", 30, nullptr);
    params.AddVectorParam(1, kShaderParamFloat, 4, "a", 10, nullptr);
    params.AddMatrixParam(2, "b", 20, 4, 4, nullptr);
    params.AddTextureParam(0, -1, "t", 40, kTexDim2D, nullptr);
    // Shares name ID 40 with the texture before it, so a lookup has to match the dimension as well
    // as the name.
    params.AddTextureParam(1, -1, "t", 40, kTexDimCube, nullptr);

    const GpuProgramParameters::ValueParameter* b = params.FindValueParam(20);
    EXPECT_EQ(GpuProgramParameters::kPrepared, params.GetStatus());
    ASSERT_NE(nullptr, b);
    // Index 2 is the one given at registration, not the position after sorting, which is 1.
    EXPECT_EQ(2, b->index);
    EXPECT_EQ(4, b->rows);
    EXPECT_EQ(nullptr, params.FindValueParam(99));
    ASSERT_EQ(3u, params.GetValueParams().size());
    EXPECT_EQ(10, params.GetValueParams()[0].nameID);
    EXPECT_EQ(20, params.GetValueParams()[1].nameID);
    EXPECT_EQ(30, params.GetValueParams()[2].nameID);

    ASSERT_NE(nullptr, params.FindTextureParam(40, kTexDimCube));
    EXPECT_EQ(1, params.FindTextureParam(40, kTexDimCube)->index);
    EXPECT_EQ(nullptr, params.FindTextureParam(40, kTexDim3D));

    // A later registration needs the index rebuilt, which the next lookup does.
    params.AddVectorParam(3, kShaderParamFloat, 4, "0", 5, nullptr);
    EXPECT_EQ(GpuProgramParameters::kChanged, params.GetStatus());
    ASSERT_NE(nullptr, params.FindValueParam(5));
    EXPECT_EQ(3, params.FindValueParam(5)->index);
}

// The expected offsets follow registration order within each kind: vectors at 0 and 16, the matrix
// count at 32 and its floats at 36, the missing vector at 100, the texture at 116 and the buffer
// at 196, ending at 200.
TEST_F(GpuProgramParametersTest, ValuesAreLaidOutInTheBuffer)
{
    params.AddVectorParam(0, kShaderParamFloat, 1, "_Cutoff", 1, nullptr);
    params.AddVectorParam(1, kShaderParamFloat, 4, "_Color", 2, nullptr);
    params.AddMatrixParam(2, "_Matrix", 3, 4, 4, nullptr);
    params.AddVectorParam(3, kShaderParamFloat, 4, "_Missing", 4, nullptr);
    params.AddTextureParam(0, -1, "_MainTex", 5, kTexDim2D, nullptr);
    params.AddBufferParam(0, "_Buffer", 6, nullptr);

    FakePropertySource sheet;
    sheet.properties[1] = {{0.5f}, kShaderPropertyInSheet};
    sheet.properties[2] = {{1, 2, 3, 4}, kShaderPropertyInMaterial};
    std::vector<float> matrix(16);
    for (int i = 0; i < 16; ++i)
        matrix[i] = float(i);
    sheet.properties[3] = {matrix, kShaderPropertyGlobal};
    sheet.textures[5] = 42;
    sheet.buffers[6] = 7;

    // The filler is not zero, so the zeros read back below must have been written by
    // PrepareValues.
    std::vector<uint8_t> buffer(params.GetValuesSize(), 0xCD);
    GpuProgramParameterUsage usage;
    bool error = false;
    uint8_t* end = params.PrepareValues(sheet, buffer.data(), buffer.data(), &usage, error);
    EXPECT_FALSE(error);
    // The returned pointer is one past the last byte written; here all parameters take their full
    // room, so it meets the end of the buffer.
    ASSERT_EQ(buffer.data() + buffer.size(), end);

    EXPECT_EQ(0.5f, Read<float>(buffer, 0));
    // A one-float vector has its other three components cleared.
    EXPECT_EQ(0.0f, Read<float>(buffer, 4));
    EXPECT_EQ(0.0f, Read<float>(buffer, 12));
    EXPECT_EQ(1.0f, Read<float>(buffer, 16));
    EXPECT_EQ(4.0f, Read<float>(buffer, 28));
    EXPECT_EQ(16, Read<int32_t>(buffer, 32));
    // Element 15 of the matrix lies 15 * 4 = 60 bytes after the first float.
    EXPECT_EQ(15.0f, Read<float>(buffer, 36 + 60));
    EXPECT_EQ(0.0f, Read<float>(buffer, 100)); // a missing vector still takes its 16 bytes
    const TexEnvData texture = Read<TexEnvData>(buffer, 116);
    EXPECT_EQ(42, texture.textureID);
    EXPECT_EQ(uint32_t(kTexDim2D) | (1u << 8), texture.packedState);
    EXPECT_EQ(7, Read<int32_t>(buffer, 196));

    ASSERT_EQ(3u, usage.values.size()); // the missing one is not recorded
    EXPECT_EQ(0u, usage.values[0].bufferOffset);
    EXPECT_EQ(sheet.properties[1].values.data(), usage.values[0].source);
    EXPECT_EQ(16u, usage.values[1].bufferOffset);
    EXPECT_EQ(36u, usage.values[2].bufferOffset); // after the count word
    EXPECT_EQ(nullptr, usage.values[2].source); // global properties have no source
    ASSERT_EQ(1u, usage.textures.size());
    EXPECT_EQ(116u, usage.textures[0].bufferOffset);
    ASSERT_EQ(1u, usage.buffers.size());
    EXPECT_EQ(196u, usage.buffers[0].bufferOffset);
    EXPECT_EQ(nullptr, usage.buffers[0].source);
}

// A 3x3 matrix is given the room of 16 floats but the sheet supplies nine, and the texture is not
// on the sheet at all. The missing texture raises the error flag, yet its 80 bytes are still
// passed over.
TEST_F(GpuProgramParametersTest, ShortArraysAndUnresolvedTextures)
{
    params.AddMatrixParam(0, "_Rotation", 1, 3, 3, nullptr);
    params.AddTextureParam(0, -1, "_Gone", 2, kTexDim2D, nullptr);
    FakePropertySource sheet;
    sheet.properties[1] = {{1, 2, 3, 4, 5, 6, 7, 8, 9}, kShaderPropertyInSheet};

    std::vector<uint8_t> buffer(params.GetValuesSize());
    bool error = false;
    uint8_t* end = params.PrepareValues(sheet, buffer.data(), buffer.data(), nullptr, error);
    EXPECT_TRUE(error);
    EXPECT_EQ(9, Read<int32_t>(buffer, 0));
    EXPECT_EQ(9.0f, Read<float>(buffer, 4 + 32));
    // The texture follows the nine values written.
    EXPECT_EQ(buffer.data() + 4 + 36 + 80, end);
    // Written are 4 + 36 + 80 = 120 bytes of the 148 reserved, so the reserved size is an upper
    // bound and not the exact length.
    EXPECT_LE(size_t(end - buffer.data()), buffer.size());
}

// Forty values meet a matrix with room for 16. The count word has to say 16, and the end has to
// stay at 4 + 64 = 68 bytes, or the write would run past the buffer.
TEST_F(GpuProgramParametersTest, AnOverlongArrayIsCutToItsRoom)
{
    params.AddMatrixParam(0, "_M", 1, 4, 4, nullptr);
    FakePropertySource sheet;
    sheet.properties[1] = {std::vector<float>(40, 1.0f), kShaderPropertyInSheet};
    std::vector<uint8_t> buffer(params.GetValuesSize());
    bool error = false;
    uint8_t* end = params.PrepareValues(sheet, buffer.data(), buffer.data(), nullptr, error);
    EXPECT_EQ(16, Read<int32_t>(buffer, 0));
    EXPECT_EQ(buffer.data() + buffer.size(), end);
}
}
