/*
 * Checks how a texture environment stores a texture with its scale, offset and matrix, and what it
 * prepares from them for the device. An environment registers itself with the texture it holds, so
 * later changes to the texture, and its destruction, reach every linked environment and the owner
 * of its property sheet. With no texture of its own it falls back to a default that depends on the
 * declared name or dimension. The built-in textures behind those defaults are shared state, so the
 * tests that need them create or bind them first. The last test stands apart and decodes the
 * default combiners of a texture stage.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Utilities/CallService.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/TextureCombiner.h"
#include "Runtime/Shaders/ShaderLab/PropertySheet.h"
#include "Runtime/Shaders/ShaderLab/TextureStage.h"
#include "ShaderLabFixture.h"

namespace
{
using namespace ShaderLab;

class TexEnvTest : public ShaderLabTest
{
};

// Records the owner's changed flag.
struct FlagOwner : PropertySheetOwner
{
    int changes = 0;
    void SetTextureSettingsChanged() override { ++changes; }
};

// A difference of 0.0000005 is treated as rounding and stored as exactly 1 or 0, which keeps the
// identity mark. The matrix is stored by columns: element 0 is the scale in x and element 12 the
// offset in x.
TEST_F(TexEnvTest, AScaleNearOneSnapsAndKeepsTheIdentityWhileAnotherClearsItForGood)
{
    TexEnv environment;
    environment.SetTextureScale(1.0000005f, 1.0f);
    EXPECT_EQ(1.0f, environment.GetScaleOffset().x);
    EXPECT_EQ(1.0f, environment.GetMatrix().m_Data[0]);
    EXPECT_TRUE(environment.IsIdentity());
    environment.SetTextureOffset(0.0000005f, 0.0f);
    EXPECT_EQ(0.0f, environment.GetMatrix().m_Data[12]);
    EXPECT_TRUE(environment.IsIdentity());

    environment.SetTextureScale(2.0f, 1.0f);
    EXPECT_EQ(2.0f, environment.GetMatrix().m_Data[0]);
    EXPECT_FALSE(environment.IsIdentity());
    // The matrix is the identity again, but the mark is not worked out anew; a real scale clears
    // it once and setting 1 does not bring it back.
    environment.SetTextureScale(1.0f, 1.0f);
    EXPECT_FALSE(environment.IsIdentity()) << "cleared for good";
}

TEST_F(TexEnvTest, TheUVScaleScalesTheFirstTwoRowsOfThePreparedMatrix)
{
    PropertySheet* sheet = new PropertySheet();
    Texture2D* texture = MakeTexture(4, 4);
    texture->SetUVScale(0.5f, 1.0f);
    sheet->SetTexture(ID("_MainTex"), texture);
    float matrix[16];
    // Sixteen different values, so an element that is scaled by mistake or moved to another place
    // is noticed.
    for (int i = 0; i < 16; ++i)
        matrix[i] = float(i + 1);
    TexEnv& environment = *sheet->FindTexEnv(ID("_MainTex"));
    environment.SetMatrix(matrix);

    TexEnvData data;
    environment.PrepareData(ID("_MainTex"), -1, sheet, data);
    // Elements 0, 4, 8 and 12 form the first row and take the U scale: element 4 goes from 5 to
    // 2.5. The second row is multiplied by the V scale of 1 and so keeps its values.
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(i % 4 == 0 ? matrix[i] * 0.5f : matrix[i], data.matrix.m_Data[i]) << "element " << i;
    EXPECT_EQ(0u, data.packedState & (1u << 8)) << "the identity bit is cleared";
    EXPECT_EQ(uint32_t(ID("_MainTex")), data.reserved);
    EXPECT_EQ(texture->GetTextureID(), data.textureID);
    // The low four bits of the packed state hold the texture's dimension, and bit 8 tells whether
    // the matrix is the identity.
    EXPECT_EQ(uint32_t(kTexDim2D), data.packedState & 0xF);

    // A matrix property replaces the environment's matrix.
    float projector[16] = {};
    projector[0] = 3;
    sheet->SetArray(ID("_ProjectorMatrix"), 16, projector);
    // The earlier call passed -1, meaning no matrix property. Here the sheet's array is used
    // instead, and the UV scale still applies to it: 3 * 0.5 = 1.5.
    environment.PrepareData(ID("_MainTex"), ID("_ProjectorMatrix"), sheet, data);
    EXPECT_FLOAT_EQ(1.5f, data.matrix.m_Data[0]);
    EXPECT_FLOAT_EQ(0.0f, data.matrix.m_Data[5]);
    sheet->Release();
}

TEST_F(TexEnvTest, AnEmptyEnvironmentPreparesTheGreyDefaultOfItsDeclaredDimension)
{
    // Has to come before the built-in textures are created, because this part checks the result
    // while there are none.
    TexEnv before;
    TexEnvData data;
    before.PrepareData(ID("_Empty"), -1, nullptr, data);
    EXPECT_EQ(0, data.textureID) << "texture 0 while no built-in textures exist";
    EXPECT_EQ(uint32_t(kTexDim2D), data.packedState & 0xF);

    // Without volume textures there is no 3D default, so the 3D row expects texture 0 but keeps
    // its own dimension. Undeclared and any-dimension environments use the 2D default.
    gGraphicsCaps.hasVolumeTextures = false;
    CreateBuiltinTextures();
    // The table below dereferences the defaults, so a missing one must end the test here.
    ASSERT_NE(nullptr, GetDefaultTextureForDimension(kTexDim2D));
    const struct
    {
        int declared;
        TextureID texture;
        int dimension;
    } cases[] = {
        {kTexDimNone, GetDefaultTextureForDimension(kTexDim2D)->GetTextureID(), kTexDim2D},
        {kTexDimAny, GetDefaultTextureForDimension(kTexDim2D)->GetTextureID(), kTexDim2D},
        {kTexDim2D, GetDefaultTextureForDimension(kTexDim2D)->GetTextureID(), kTexDim2D},
        {kTexDimCube, GetDefaultTextureForDimension(kTexDimCube)->GetTextureID(), kTexDimCube},
        {kTexDim3D, 0, kTexDim3D},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.declared);
        ParserTextureData declaration;
        declaration.dimension = c.declared;
        TexEnv environment(declaration);
        environment.PrepareData(ID("_Empty"), -1, nullptr, data);
        EXPECT_EQ(c.texture, data.textureID);
        EXPECT_EQ(uint32_t(c.dimension), data.packedState & 0xF);
        // Nothing has set a scale or matrix, so the identity bit stays set in every row.
        EXPECT_NE(0u, data.packedState & (1u << 8));
    }
}

TEST_F(TexEnvTest, TheBuiltinTexturesBindToTheBuiltinEnvironmentsWithTheirTexelSizes)
{
    gGraphicsCaps.hasVolumeTextures = false;
    CreateBuiltinTextures();
    const struct
    {
        const char* name;
        Texture* texture;
    } cases[] = {
        {"white", GetBuiltinWhiteTexture()},
        {"black", GetBuiltinBlackTexture()},
        {"orvun_Lightmap", GetBuiltinBlackTexture()},
        {"_DitherMaskLOD", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const TexEnv* environment = GetBuiltinTexEnvOfProperty(ID(c.name));
        ASSERT_NE(nullptr, environment);
        // The dither mask has a built-in environment but no texture bound to it, which shows as ID
        // 0 and not as a missing environment.
        EXPECT_EQ(c.texture ? c.texture->GetTextureID() : 0, environment->GetTextureID());
    }
    const Vector4f& whiteTexelSize =
        m_Device->GetBuiltinParamValues().GetVectorParam(GetShaderPropertyBuiltinIndex(ID("white_TexelSize")));
    // A texel size holds 1/width, 1/height, width and height. The white texture is 4 pixels wide,
    // so x is 0.25 and z is 4.
    EXPECT_FLOAT_EQ(0.25f, whiteTexelSize.x);
    EXPECT_FLOAT_EQ(4.0f, whiteTexelSize.z);
    EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();
}

TEST_F(TexEnvTest, TextureChangesReachLinkedEnvironmentsAndTheOwnersFlag)
{
    PropertySheet* sheet = new PropertySheet();
    FlagOwner owner;
    sheet->SetOwner(&owner);
    Texture2D* texture = MakeTexture(4, 4);
    sheet->SetTexture(ID("_MainTex"), texture);
    sheet->SetTextureScale(ID("_MainTex"), 2, 2);
    TexEnv standalone;
    // An environment outside any sheet, with an empty vector slot. It counts as a second user of
    // the texture beside the sheet's own.
    standalone.SetTexture(texture->GetTextureID(), kTexDim2D, texture, VectorSlot());
    EXPECT_EQ(2u, texture->GetTexEnvUserCount());

    texture->SetMipMapBias(-0.5f);
    texture->SetUVScale(0.5f, 0.25f);
    // The new UV scale is passed on by this call, whereas the mip bias above needs no separate
    // one.
    texture->NotifyUVScaleChanged();
    const TexEnv& linked = *sheet->FindTexEnv(ID("_MainTex"));
    EXPECT_FLOAT_EQ(-0.5f, linked.GetMipBias());
    EXPECT_FLOAT_EQ(-0.5f, standalone.GetMipBias());
    EXPECT_FLOAT_EQ(0.25f, standalone.GetUVScaleY());
    // The count runs from SetOwner on, so the two expected changes cover everything done to the
    // sheet and its texture since then.
    EXPECT_EQ(2, owner.changes);
    const Vector4f& st = sheet->GetVectors().at(ID("_MainTex_ST"));
    // The stored scale of 2 is multiplied by the texture's UV scale: 2 * 0.5 = 1 and 2 * 0.25 =
    // 0.5.
    EXPECT_FLOAT_EQ(1.0f, st.x);
    EXPECT_FLOAT_EQ(0.5f, st.y);
    sheet->Release();
    EXPECT_EQ(1u, texture->GetTexEnvUserCount()) << "the sheet's environment left the texture";
}

// The link between texture and environment runs both ways, so each side has to undo it when it
// goes first.
TEST_F(TexEnvTest, DestroyingEitherSideLeavesNoDanglingLink)
{
    Texture2D* texture = MakeTexture(4, 4);
    {
        TexEnv environment;
        environment.SetTexture(texture->GetTextureID(), kTexDim2D, texture, VectorSlot());
        // Copying must register the copy with the texture as well. Otherwise the texture would not
        // know of it, and the count would be 1.
        TexEnv copy(environment);
        EXPECT_EQ(texture, copy.GetTexture());
        EXPECT_EQ(2u, texture->GetTexEnvUserCount());
    }
    EXPECT_EQ(0u, texture->GetTexEnvUserCount());

    TexEnv survivor;
    survivor.SetTexture(texture->GetTextureID(), kTexDim2D, texture, VectorSlot());
    DestroyAndDeleteObject(texture);
    EXPECT_EQ(nullptr, survivor.GetTexture());
    // Assigning again makes the environment leave its former texture. The pointer was cleared when
    // that was destroyed, so there is nothing left to unregister from.
    survivor.SetTexture(0, kTexDimNone, nullptr, VectorSlot());
    EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();
}

TEST_F(TexEnvTest, AMismatchedAssignmentOutsideASheetLogsTheEnvironmentsMessage)
{
    ParserTextureData declaration;
    declaration.dimension = kTexDimCube;
    TexEnv environment(declaration);
    Texture2D* texture = MakeTexture(4, 4);
    EXPECT_EQ(0, environment.SetTexture(texture->GetTextureID(), kTexDim2D, texture, VectorSlot()));
    EXPECT_EQ(1, m_Log.Count("Error assigning 2D texture to cubemap texture property: Dimensions must match"));
    // The mismatch is only reported; the 2D texture is assigned to the cube environment all the
    // same.
    EXPECT_EQ(texture->GetTextureID(), environment.GetTextureID());
}

TEST_F(TexEnvTest, BuiltinTexturesBindThroughTheSlotAndWriteTheirTexelSize)
{
    Texture2D* white = MakeTexture(4, 2);
    CallService(GetGraphicsHooks().setBuiltinTexture, "white", "white_TexelSize", static_cast<Texture*>(white));
    EXPECT_EQ(white->GetTextureID(), GetBuiltinTexEnv(kShaderTexEnvWhite)->GetTextureID());
    const Vector4f& written =
        m_Device->GetBuiltinParamValues().GetVectorParam(GetShaderPropertyBuiltinIndex(ID("white_TexelSize")));
    EXPECT_FLOAT_EQ(0.25f, written.x);
    EXPECT_FLOAT_EQ(2.0f, written.w);
    // The count itself is one past the last valid index and gives null.
    EXPECT_EQ(nullptr, GetBuiltinTexEnv(kShaderTexEnvCount));
    EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();

    // Each pair has one name that fits and one that does not. Either mistake alone must prevent
    // the binding.
    for (const auto& names : {std::make_pair("_MainTex", "white_TexelSize"), std::make_pair("white", "_MainTex_ST")})
    {
        SCOPED_TRACE(names.first);
        // Cleared for each pair, so the expected count of one belongs to that pair alone.
        m_Log.Clear();
        SetBuiltinTexture(names.first, names.second, white);
        EXPECT_EQ(1, m_Log.Count("names no built-in texture and texel size; the texture is not bound"));
    }
    SetBuiltinTexture("black", "black_TexelSize", nullptr);
    EXPECT_FALSE(GetBuiltinTexEnv(kShaderTexEnvBlack)->HasTexture()) << "bound to no texture";

    // A default texture name reaches the built-in environment.
    ParserTextureData declaration;
    declaration.defaultTextureName = "white";
    TexEnv environment(declaration);
    environment.SetTexture(0, kTexDimNone, nullptr, VectorSlot());
    EXPECT_EQ(white->GetTextureID(), environment.GetTextureID());
    // The environment reports the white texture as the one in use, but remembers that it was given
    // none. The two IDs differ only through this fallback.
    EXPECT_EQ(0, environment.GetGivenTextureID());
}

TEST_F(TexEnvTest, TheDefaultStageCombinersDecodeAsTheTexture)
{
    const TextureStage stage;
    const DecodedTextureCombiner color = DecodeCombiner(stage.colorCombiner, false);
    EXPECT_EQ(kCombReplace, color.operation);
    EXPECT_EQ(kCombSrcTexture, color.sources[0]);
    EXPECT_EQ(kCombModValue, color.modifiers[0]);
    const DecodedTextureCombiner alpha = DecodeCombiner(stage.alphaCombiner, false);
    EXPECT_EQ(kCombReplace, alpha.operation);
    EXPECT_EQ(kCombSrcTexture, alpha.sources[0]);
    EXPECT_EQ(kCombModAlpha, alpha.modifiers[0]);
    EXPECT_EQ(-1, stage.texturePropertyName);
    EXPECT_EQ(-1, stage.constantColor.nameID);

    // One word decoded twice: the second argument alone decides whether it means a signed
    // multiply-add or an interpolation.
    const uint32_t signedMultiplyAdd = 0x01000000u | 0x8000u | (2u << 13);
    EXPECT_EQ(kCombMulAddSigned, DecodeCombiner(signedMultiplyAdd, true).operation);
    EXPECT_EQ(kCombLerp, DecodeCombiner(signedMultiplyAdd, false).operation);
}
}  // namespace
