/*
 * Checks how bound shader values resolve: a fixed number, a property of the given sheet, one of
 * the global sheet or a built-in parameter, for single floats and for vectors built from
 * components or taken whole.
 */
#include <gtest/gtest.h>

#include "Runtime/Shaders/ShaderLab/BoundValue.h"
#include "Runtime/Shaders/ShaderLab/PropertySheet.h"
#include "ShaderLabFixture.h"

namespace
{
using namespace ShaderLab;

class BoundValueTest : public ShaderLabTest
{
};

TEST_F(BoundValueTest, FixedValuesStandAndBoundOnesReadSheetGlobalAndBuiltins)
{
    PropertySheet* sheet = new PropertySheet();
    sheet->SetFloat(ID("_Cutoff"), 0.25f);
    sheet->SetVector(ID("_Tint"), Vector4f(1, 2, 3, 4));
    GetGlobalPropertySheet()->SetFloat(ID("_GlobalCutoff"), 0.75f);
    m_Device->GetBuiltinParamValues().SetVectorParam(kShaderVecTime, Vector4f(9, 8, 7, 6));

    // Each property exists in one place only, so the result shows which source was read. The fixed
    // 0.5 differs from every bound result, which proves that a bound name replaces it, even when
    // the name is found nowhere. A vector built-in read as a float gives its x, here 9.
    const struct
    {
        const char* name;
        BoundFloat value;
        float expected;
    } floats[] = {
        {"fixed", {0.5f, -1}, 0.5f},
        {"the sheet", {0.5f, ID("_Cutoff")}, 0.25f},
        {"the global sheet", {0.5f, ID("_GlobalCutoff")}, 0.75f},
        {"a built-in", {0.5f, ID("_Time")}, 9.0f},
        {"nowhere reads 0", {0.5f, ID("_Missing")}, 0.0f},
    };
    for (const auto& c : floats)
    {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(c.expected, ResolveFloatValue(c.value, sheet));
    }

    BoundVector mixed;
    mixed.x = {1, -1};
    mixed.y = {0, ID("_Cutoff")};
    mixed.z = {0, ID("_GlobalCutoff")};
    mixed.w = {4, -1};
    const Vector4f resolved = ResolveVectorValue(mixed, sheet);
    EXPECT_FLOAT_EQ(1, resolved.x);
    EXPECT_FLOAT_EQ(0.25f, resolved.y);
    EXPECT_FLOAT_EQ(0.75f, resolved.z);
    EXPECT_FLOAT_EQ(4, resolved.w);

    BoundVector whole = mixed;
    whole.nameID = ID("_Tint");
    const Vector4f tint = ResolveVectorValue(whole, sheet);
    EXPECT_FLOAT_EQ(1, tint.x);
    EXPECT_FLOAT_EQ(4, tint.w) << "the whole-vector property replaces the components";
    sheet->Release();
}
}  // namespace
