/*
 * These tests pin down how a material property block keeps its data: a list of property entries
 * plus one shared run of float words that the entries point into by offset. Adding appends without
 * looking for duplicates, finding takes the first entry whose name and shape match, and replacing
 * writes into the stored entry or creates one when the name is absent. Colours pass through the
 * active colour space on the way in and out. The last test hands the block to a recording device
 * and checks what the device holds before and after a clear.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Core/Math/ColorSpaceConversion.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Graphics/MaterialPropertyBlock.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/Player/Testing/PlayerFixture.h"

namespace
{
const char kShapeMessage[] = "The material property is different from already stored property.";
constexpr int kColor = 3;
constexpr int kMainTex = 7;

// GoogleTest builds a new fixture object for each test, so entries and log messages never carry
// over from one test to the next.
class MaterialPropertyBlockTest : public PlayerTest
{
protected:
    MaterialPropertyBlock m_Block;
    LogCapture m_Log;
};

TEST_F(MaterialPropertyBlockTest, RepeatedNamesKeepEveryEntryAndLookupsTakeTheFirst)
{
    m_Block.AddPropertyVector(kColor, Vector4f(1, 2, 3, 4));
    m_Block.AddPropertyVector(kColor, Vector4f(5, 6, 7, 8));
    ASSERT_EQ(2u, m_Block.GetProperties().size());
    const float* first = m_Block.FindVector(kColor);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(1.0f, first[0]);
    // The first vector fills words 0 to 3 of the shared values, so the second starts at word 4.
    EXPECT_EQ(4, m_Block.GetProperties()[1].valueOffset);
    EXPECT_EQ(nullptr, m_Block.FindFloat(kColor)) << "shape is part of the lookup";
    EXPECT_EQ(nullptr, m_Block.FindMatrix(kColor));
}

TEST_F(MaterialPropertyBlockTest, ShapesOfTheAddersAndTheValueRun)
{
    Matrix4x4f matrix;
    for (int i = 0; i < 16; ++i)
        matrix[i] = float(i);
    m_Block.AddPropertyFloat(1, 0.5f);
    m_Block.AddPropertyMatrix(2, matrix);
    m_Block.AddPropertyTexture(kMainTex, kTexDimCube, 42);
    const auto& properties = m_Block.GetProperties();
    ASSERT_EQ(3u, properties.size());
    EXPECT_EQ(1, properties[0].rows);
    EXPECT_EQ(1, properties[0].cols);
    EXPECT_EQ(4, properties[1].rows);
    EXPECT_EQ(4, properties[1].cols);
    EXPECT_EQ(1, properties[1].valueOffset);
    EXPECT_EQ(kTexDimCube, properties[2].textureDimension);
    EXPECT_EQ(0, properties[1].textureDimension);
    // One word for the float, 16 for the matrix and one for the texture make 18, so a texture
    // takes room in the value run as well.
    EXPECT_EQ(18u, m_Block.GetValues().size()) << "values reserved to exactly the words added";
    EXPECT_EQ(18u, m_Block.GetValues().capacity());
    EXPECT_EQ(15.0f, m_Block.FindMatrix(2)[15]);
    EXPECT_EQ(42, m_Block.FindTexture(kMainTex));
}

TEST_F(MaterialPropertyBlockTest, ReplacingChecksTheShapeOfTheFirstEntry)
{
    m_Block.AddPropertyVector(kColor, Vector4f(1, 2, 3, 4));
    // A float is 1 by 1 while the stored vector has four columns, so the call logs the mismatch
    // and neither changes the entry nor adds a second one.
    m_Block.ReplacePropertyFloat(kColor, 9.0f);
    EXPECT_EQ(1, m_Log.Count(kShapeMessage));
    EXPECT_EQ(1u, m_Block.GetProperties().size());
    EXPECT_EQ(1.0f, m_Block.FindVector(kColor)[0]);

    m_Block.ReplacePropertyVector(kColor, Vector4f(5, 6, 7, 8));
    EXPECT_EQ(8.0f, m_Block.FindVector(kColor)[3]);
    // The arguments after the value are the column count and the component index. Four columns
    // match the stored vector, so component 1 is overwritten in place.
    m_Block.ReplacePropertyVectorComponent(kColor, 0.25f, 4, 1);
    EXPECT_EQ(0.25f, m_Block.FindVector(kColor)[1]);
    EXPECT_EQ(1u, m_Block.GetProperties().size());

    m_Block.ReplacePropertyTexture(kMainTex, kTexDim2D, 11);
    // The first call added the texture as entry 1, behind the vector. This one changes its
    // dimension and its ID in place: another texture dimension is no shape mismatch, so the
    // message count stays at 1.
    m_Block.ReplacePropertyTexture(kMainTex, kTexDim3D, 12);
    EXPECT_EQ(12, m_Block.FindTexture(kMainTex));
    EXPECT_EQ(kTexDim3D, m_Block.GetProperties()[1].textureDimension);
    EXPECT_EQ(1, m_Log.Count(kShapeMessage));
}

TEST_F(MaterialPropertyBlockTest, AComponentOfAnAbsentNameMakesAnEntryOfZeros)
{
    // With no entry to update, the column count of 4 sets the size of the new one, and the
    // components that were not given read as zero.
    m_Block.ReplacePropertyVectorComponent(kColor, 3.0f, 4, 2);
    const float* words = m_Block.FindVector(kColor);
    ASSERT_NE(nullptr, words);
    EXPECT_EQ(0.0f, words[0]);
    EXPECT_EQ(0.0f, words[1]);
    EXPECT_EQ(3.0f, words[2]);
    EXPECT_EQ(0.0f, words[3]);
    m_Block.ReplacePropertyFloat(1, 2.5f);
    EXPECT_EQ(2.5f, *m_Block.FindFloat(1));
}

TEST_F(MaterialPropertyBlockTest, AComponentOutsideTheColumnsIsRefusedInsteadOfWritingPastTheEntry)
{
    m_Block.AddPropertyFloat(1, 1.0f);
    m_Block.AddPropertyFloat(2, 2.0f);
    struct Case
    {
        const char* name;
        int cols;
        int component;
    };
    // The two floats sit side by side at words 0 and 1. Component 1 of a one-column entry would
    // land on the value of name 2, and component -1 would fall before the start of the run.
    const Case cases[] = {{"component equal to cols", 1, 1}, {"negative", 1, -1}, {"cols above 4", 5, 4},
                          {"no columns", 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Without this the count would grow from case to case, and the expected 1 would hold only
        // for the first.
        m_Log.Clear();
        m_Block.ReplacePropertyVectorComponent(1, 7.0f, c.cols, c.component);
        EXPECT_EQ(1, m_Log.Count(kShapeMessage));
        EXPECT_EQ(2u, m_Block.GetProperties().size());
        EXPECT_EQ(1.0f, *m_Block.FindFloat(1));
        EXPECT_EQ(2.0f, *m_Block.FindFloat(2));
    }
}

TEST_F(MaterialPropertyBlockTest, FindTextureSkipsEntriesThatAreNoTextures)
{
    m_Block.AddPropertyFloat(kMainTex, 5.0f);
    EXPECT_EQ(0, m_Block.FindTexture(kMainTex));
    m_Block.AddPropertyTexture(kMainTex, kTexDim2D, 21);
    EXPECT_EQ(21, m_Block.FindTexture(kMainTex));
}

TEST_F(MaterialPropertyBlockTest, ColoursGoLinearInLinearSpaceAndComeBackAsGiven)
{
    const ColorRGBA gamma(0.5f, 0.25f, 0.75f, 0.5f);
    m_Block.AddPropertyColor(kColor, gamma);
    EXPECT_EQ(0.5f, m_Block.FindVector(kColor)[0]) << "gamma space stores the colour as given";

    UseLinearColorSpace();
    // Adding keeps duplicates and lookups take the first, so without this the search below would
    // still return the colour stored in gamma space.
    m_Block.Clear();
    m_Block.AddPropertyColor(kColor, gamma);
    const float* stored = m_Block.FindVector(kColor);
    EXPECT_FLOAT_EQ(GammaToLinearSpace(0.5f), stored[0]);
    EXPECT_FLOAT_EQ(GammaToLinearSpace(0.75f), stored[2]);
    EXPECT_EQ(0.5f, stored[3]) << "alpha stays";
    ColorRGBA back;
    ASSERT_TRUE(m_Block.GetColor(kColor, back));
    EXPECT_NEAR(gamma.r, back.r, 1e-5f);
    EXPECT_NEAR(gamma.g, back.g, 1e-5f);
    EXPECT_NEAR(gamma.b, back.b, 1e-5f);
    EXPECT_EQ(gamma.a, back.a);
    EXPECT_FALSE(m_Block.GetColor(1, back));
}

TEST_F(MaterialPropertyBlockTest, ColourComponentsConvertButAlphaNever)
{
    UseLinearColorSpace();
    m_Block.ReplacePropertyColorComponent(kColor, 0.5f, 4, 0);
    // This call finds the entry made by the one before and fills its last component. The same
    // input of 0.5 is stored unchanged here because component 3 is alpha.
    m_Block.ReplacePropertyColorComponent(kColor, 0.5f, 4, 3);
    const float* stored = m_Block.FindVector(kColor);
    EXPECT_FLOAT_EQ(GammaToLinearSpace(0.5f), stored[0]);
    EXPECT_EQ(0.5f, stored[3]);
}

TEST_F(MaterialPropertyBlockTest, ClearKeepsCapacityAndTheDeviceCopiesTheEntries)
{
    m_Block.AddPropertyVector(kColor, Vector4f(1, 2, 3, 4));
    m_Block.AddPropertyFloat(1, 1.0f);
    RecordingGfxDevice device;
    m_Block.ApplyTo(device);
    ASSERT_EQ(2u, device.GetMaterialPropertyEntries().size());
    EXPECT_EQ(kColor, device.GetMaterialPropertyEntries()[0].nameID);
    const size_t capacity = m_Block.GetProperties().capacity();
    m_Block.Clear();
    EXPECT_TRUE(m_Block.IsEmpty());
    EXPECT_EQ(capacity, m_Block.GetProperties().capacity());
    // Applying an empty block is not a no-op: it replaces the two entries the device held with
    // none.
    m_Block.ApplyTo(device);
    EXPECT_TRUE(device.GetMaterialPropertyEntries().empty());
}
}  // namespace
