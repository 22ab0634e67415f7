/*
 * Checks the tables that turn built-in shader parameter names into indices, and the setters that
 * record a program's locations under those indices. The suite fills the name tables once, and the
 * tests then search them by name, walk them by position and compare single entries with pinned
 * numbers. The lookups share one shape, a name in and a bool with an index out, so the tests run
 * them through function pointers. The last test puts matrices and the scale vector into a fresh
 * index table.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Graphics/BuiltinShaderParams.h"

namespace
{
class BuiltinShaderParamsTest : public testing::Test
{
protected:
    // Runs once before the first test of the suite, not before each one: the names are shared by
    // the tests, which only read them.
    static void SetUpTestSuite() { InitBuiltinParamNames(); }
};

TEST_F(BuiltinShaderParamsTest, NamesAndAliasesFindTheirIndex)
{
    struct Case
    {
        const char* name;
        bool (*find)(const char*, int&);
        int index;
    };
    // The light vectors lie in blocks of eight, one block per property: diffuse from 0, position
    // from 8, spot direction from 16, attenuation from 24. So light 2's position is 8 + 2 = 10 and
    // light 3's attenuation 24 + 3 = 27. The shadow matrices start at 5, which makes number 3 the
    // index 8.
    const Case cases[] = {
        {"glstate_light2_position", FindBuiltinVectorParam, 10},
        {"orvun_LightPosition2", FindBuiltinVectorParam, 10},
        {"glstate_light0_diffuse", FindBuiltinVectorParam, 0},
        {"glstate_light3_attenuation", FindBuiltinVectorParam, 27},
        {"glstate_light1_spotDirection", FindBuiltinVectorParam, 17},
        {"_WorldSpaceCameraPos", FindBuiltinVectorParam, kShaderVecWorldSpaceCameraPos},
        {"_Time", FindBuiltinVectorParam, kShaderVecTime},
        {"orvun_FogColor", FindBuiltinVectorParam, kShaderVecFogColor},
        {"_glesFFColor", FindBuiltinVectorParam, kShaderVecGlesFFColor},
        {"_glesFrontMaterial.shininess", FindBuiltinVectorParam, kShaderVecGlesFrontMaterialShininess},
        {"orvun_World2Shadow", FindBuiltinStoredMatrixParam, 5},
        {"_World2Shadow", FindBuiltinStoredMatrixParam, 5},
        {"orvun_World2Shadow0", FindBuiltinStoredMatrixParam, 5},
        {"orvun_World2Shadow3", FindBuiltinStoredMatrixParam, 8},
        {"_LightMatrix0", FindBuiltinStoredMatrixParam, 14},
        {"glstate_matrix_mvp", FindBuiltinMatrixParam, kShaderMatMVP},
        {"_glesNormalMatrix", FindBuiltinMatrixParam, kShaderMatNormalMatrix},
        {"glstate_matrix_texture3", FindBuiltinMatrixParam, kShaderMatTexture0 + 3},
        {"orvun_Scale", FindBuiltinScaleParam, kShaderScaleVector},
        {"orvun_RandomRotation16", FindBuiltinTexEnvParam, kShaderTexEnvRandomRotation16},
        {"black", FindBuiltinTexEnvParam, kShaderTexEnvBlack},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starts at -1 so that a lookup that returns true without writing the index fails the
        // comparison below.
        int index = -1;
        ASSERT_TRUE(c.find(c.name, index));
        EXPECT_EQ(c.index, index);
    }
}

TEST_F(BuiltinShaderParamsTest, OnlyExactNamesAreFound)
{
    // 42 is a marker: the check at the end proves that a failed lookup, the one for a null name
    // included, leaves the caller's index as it was.
    int index = 42;
    EXPECT_FALSE(FindBuiltinVectorParam("orvun_lightposition2", index));
    EXPECT_FALSE(FindBuiltinVectorParam("_time", index));
    EXPECT_FALSE(FindBuiltinVectorParam("orvun_LightPosition", index));
    EXPECT_FALSE(FindBuiltinVectorParam("glstate_light4_position", index));
    EXPECT_FALSE(FindBuiltinMatrixParam("orvun_MatrixV", index)); // a stored matrix, not a per-draw one
    EXPECT_FALSE(FindBuiltinScaleParam("orvun_scale", index));
    EXPECT_FALSE(FindBuiltinTexEnvParam("White", index));
    EXPECT_FALSE(FindBuiltinTexEnvParam(nullptr, index));
    EXPECT_EQ(42, index);
}

TEST_F(BuiltinShaderParamsTest, EveryListPositionNamesItselfBack)
{
    struct List
    {
        const char* what;
        int count;
        const char* (*name)(int);
        bool (*find)(const char*, int&);
    };
    // The scale has no row here, as it is a single entry and not a list with a count.
    const List lists[] = {
        {"vectors", kShaderVecCount, GetBuiltinVectorParamName, FindBuiltinVectorParam},
        {"matrices", kShaderMatCount, GetBuiltinMatrixParamName, FindBuiltinMatrixParam},
        {"stored matrices", kShaderStoredMatCount, GetBuiltinStoredMatrixParamName, FindBuiltinStoredMatrixParam},
        {"textures", kShaderTexEnvCount, GetBuiltinTexEnvParamName, FindBuiltinTexEnvParam},
    };
    for (const List& list : lists)
    {
        SCOPED_TRACE(list.what);
        for (int i = 0; i < list.count; ++i)
        {
            const char* name = list.name(i);
            ASSERT_NE(nullptr, name);
            int index = -1;
            // The round trip fails if two positions share a name, since the search can give back
            // just one of them, and if a position reports a name the search does not know.
            ASSERT_TRUE(list.find(name, index)) << name;
            EXPECT_EQ(i, index) << name;
        }
        // One past the end and -1 both answer null, so a caller may probe a position without
        // checking it first.
        EXPECT_EQ(nullptr, list.name(list.count));
        EXPECT_EQ(nullptr, list.name(-1));
    }
}

TEST_F(BuiltinShaderParamsTest, NamesAtKnownPositions)
{
    // Literal numbers on purpose: the round trip above would still pass if an entry were inserted
    // and moved those after it, while these lines would fail.
    EXPECT_EQ(std::string("_glesFogParams"), GetBuiltinVectorParamName(117));
    EXPECT_EQ(std::string("orvun_LightAtten7"), GetBuiltinVectorParamName(31));
    EXPECT_EQ(std::string("orvun_CameraWorldClipPlanes5"), GetBuiltinVectorParamName(84));
    EXPECT_EQ(std::string("orvun_RandomRotation16_TexelSize"), GetBuiltinVectorParamName(100));
    EXPECT_EQ(std::string("_World2Shadow"), GetBuiltinStoredMatrixParamName(5)); // not its alias
    EXPECT_EQ(std::string("glstate_matrix_invtrans_modelview0"), GetBuiltinMatrixParamName(kShaderMatInvTransMV));
    EXPECT_EQ(std::string("_DitherMaskLOD"), GetBuiltinTexEnvParamName(12));
}

TEST_F(BuiltinShaderParamsTest, PerDrawMatricesAndTheScaleGoToTheIndexTable)
{
    BuiltinShaderParamIndices table;
    EXPECT_TRUE(SetBuiltinMatrixParamLocation(table, "_Object2World", 7, 4, 4));
    EXPECT_EQ(7, table.mat[kShaderMatWorld].gpuIndex);
    EXPECT_EQ(4, table.mat[kShaderMatWorld].rows);
    EXPECT_EQ(4, table.mat[kShaderMatWorld].cols);
    EXPECT_TRUE(SetBuiltinMatrixParamLocation(table, "_glesNormalMatrix", 3, 3, 3));
    EXPECT_EQ(3, table.mat[kShaderMatNormalMatrix].rows);
    EXPECT_FALSE(SetBuiltinMatrixParamLocation(table, "orvun_MatrixVP", 9, 4, 4));
    // The refused call leaves the entry at the -1 of a fresh table, which marks a parameter
    // without a location.
    EXPECT_EQ(-1, table.mat[kShaderMatMVP].gpuIndex);

    EXPECT_TRUE(SetBuiltinScaleParamLocation(table, "orvun_Scale", 12, 4));
    // The scale is stored among the vectors of the table, although it has its own lookup and
    // setter.
    EXPECT_EQ(12, table.vec[kShaderScaleVector].gpuIndex);
    EXPECT_EQ(4, table.vec[kShaderScaleVector].dim);
    EXPECT_FALSE(SetBuiltinScaleParamLocation(table, "_Time", 1, 4));
}
}
