/*
 * Checks how a Program collects variants, picks the one that suits the global keyword set and
 * gives them up on release, and how a SubProgram arranges its parameter blocks and texture
 * coordinate bindings. The matching tests build a program, change the global set and ask again for
 * the matching variant. That set is shared by the whole process, so the fixture resets it after
 * each test. Variants added to a program go with its Release, while a SubProgram used alone is
 * handed back to the recording device.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Shaders/ShaderLab/PropertySheet.h"
#include "Runtime/Shaders/ShaderLab/Program.h"
#include "Runtime/Shaders/ShaderLab/SubProgram.h"
#include "ShaderLabFixture.h"

namespace
{
using namespace ShaderLab;

// The smallest text the fixture's device accepts. The texts starting with "vs_2_0" further down
// are the counterpart that it refuses.
const char kProgramText[] = "!!GLES\n#ifdef VERTEX\nvoid main(){}\n#endif\n";

class ProgramTest : public ShaderLabTest
{
protected:
    void TearDown() override
    {
        // Keywords left enabled here would change which variant a later test matches.
        GetGlobalShaderKeywordSet().Reset();
        ShaderLabTest::TearDown();
    }

    static ShaderKeywordSet Keywords(std::initializer_list<const char*> names)
    {
        ShaderKeywordSet set;
        for (const char* name : names)
            set.Enable(CreateShaderKeyword(name));
        return set;
    }

    // A program whose variants are made from usable program text, one per keyword set.
    Program* Make(std::initializer_list<ShaderKeywordSet> variants)
    {
        // Variants are added in argument order, so GetSubProgram(i) is the one made from the i-th
        // keyword set. The caller has to Release the result.
        Program* program = new Program(int(variants.size()));
        for (const ShaderKeywordSet& keywords : variants)
        {
            std::vector<std::string> messages;
            program->AddSubProgram(new SubProgram(kProgramText, messages), keywords);
        }
        return program;
    }
};

TEST_F(ProgramTest, TheVariantWithoutMissingKeywordsThatUsesTheMostEnabledOnesWins)
{
    Program* program = Make({Keywords({}), Keywords({"SHADOWS_DEPTH"})});
    ASSERT_EQ(2, program->GetSubProgramCount());
    EXPECT_TRUE(program->IsValid());
    ShaderKeywordSet& global = GetGlobalShaderKeywordSet();
    // A keyword that a variant needs but the global set lacks costs 16, and one that is enabled
    // and used earns 1. With nothing enabled the plain variant scores 0 and the shadow one -16;
    // with SHADOWS_DEPTH enabled they score 0 and 1.
    EXPECT_EQ(program->GetSubProgram(0), program->GetMatchingSubProgram()) << "0 against -16";
    global.Enable(CreateShaderKeyword("SHADOWS_DEPTH"));
    EXPECT_EQ(program->GetSubProgram(1), program->GetMatchingSubProgram()) << "1 against 0";
    global.Reset();
    EXPECT_EQ(program->GetSubProgram(0), program->GetMatchingSubProgram()) << "recomputed when the set changes back";
    program->Release();
    EXPECT_EQ(2, m_Device->CountCalls("DestroySubProgram")) << "the device destroys the variants";

    // Neither lightmap keyword is enabled, so both variants miss one and score the same -16. A
    // program with variants thus still returns one, even when none fits completely.
    Program* lightmaps = Make({Keywords({"LIGHTMAP_OFF"}), Keywords({"LIGHTMAP_ON"})});
    EXPECT_EQ(lightmaps->GetSubProgram(0), lightmaps->GetMatchingSubProgram()) << "a tie keeps the first";
    lightmaps->Release();
}

TEST_F(ProgramTest, AnUnchangedKeywordSetReturnsTheCachedChoiceWithoutRescanning)
{
    // A variant added after the choice would win a rescan; only a changed set makes one.
    std::vector<std::string> messages;
    Program* program = new Program(2);
    program->AddSubProgram(new SubProgram(kProgramText, messages), Keywords({"LIGHTMAP_ON"}));
    // The sole variant is chosen although LIGHTMAP_ON is not enabled, which leaves it a score that
    // the plain variant added next would beat.
    SubProgram* cached = program->GetMatchingSubProgram();
    program->AddSubProgram(new SubProgram(kProgramText, messages), Keywords({}));
    EXPECT_EQ(cached, program->GetMatchingSubProgram());
    // No variant uses SPOT, so the scores stay at -16 and 0. The answer changes only because the
    // set did, which forces the rescan.
    GetGlobalShaderKeywordSet().Enable(CreateShaderKeyword("SPOT"));
    EXPECT_EQ(program->GetSubProgram(1), program->GetMatchingSubProgram());
    program->Release();
}

TEST_F(ProgramTest, AProgramWhoseOnlyVariantWasRefusedIsInvalid)
{
    Program* program = new Program(1);
    std::vector<std::string> messages;
    // The device refuses this text, so the variant is not counted and the program has nothing to
    // match.
    program->AddSubProgram(new SubProgram("vs_2_0\nmov oPos, v0", messages), Keywords({}));
    EXPECT_EQ(0, program->GetSubProgramCount());
    EXPECT_FALSE(program->IsValid());
    EXPECT_EQ(nullptr, program->GetMatchingSubProgram());
    program->Release();

    Program* empty = new Program(1);
    // A null variant is accepted by the call and leaves the program as empty as before.
    empty->AddSubProgram(nullptr, Keywords({}));
    EXPECT_FALSE(empty->IsValid()) << "no variants at all";
    empty->Release();

    RecordingGfxDevice keepsEverything(4);
    // The same refused text is tried on another device, to show that the verdict depends on the
    // device that is current when the variant is added.
    SetCurrentGfxDevice(&keepsEverything);
    Program* kept = new Program(1);
    kept->AddSubProgram(new SubProgram("vs_2_0\nmov oPos, v0", messages), Keywords({}));
    EXPECT_TRUE(kept->IsValid()) << "renderer 4 keeps every variant";
    kept->Release();
    // Restores the fixture's device before the local one goes out of scope, so the current pointer
    // never outlives its object.
    SetCurrentGfxDevice(m_Device.get());
}

TEST_F(ProgramTest, ShadowKeywordsAreDetectedInAnyVariant)
{
    // The shadow keyword sits in the second variant, so looking only at the first would miss it.
    Program* program = Make({Keywords({"LIGHTMAP_ON"}), Keywords({"SHADOWS_CUBE"})});
    EXPECT_EQ(0u, program->GetChannelsMask()) << "the recording device's programs bind no channels";
    EXPECT_TRUE(program->UsesShadowKeywords());
    program->Release();
    // SHADOWS_SOFT does not count as a shadow keyword here, although SHADOWS_CUBE does, so the
    // shared prefix is not what decides.
    Program* plain = Make({Keywords({"SHADOWS_SOFT"})});
    plain->DetectShadowKeywords();
    EXPECT_FALSE(plain->UsesShadowKeywords());
    plain->Release();
}

TEST_F(ProgramTest, ParameterBlocksAreSharedUnlessTheyDifferPerFogMode)
{
    // The list starts with an entry so that both clearing it and adding to it would be noticed.
    std::vector<std::string> messages = {"stale"};
    SubProgram* subProgram = new SubProgram(kProgramText, messages);
    EXPECT_EQ(std::vector<std::string>{"stale"}, messages) << "no device messages leave the set alone";
    EXPECT_EQ(&subProgram->GetParams(0), &subProgram->GetParams(3));
    // Passing true gives the fog modes separate blocks and false goes back to a shared one. The
    // blocks are fetched again after each call, because references taken earlier belong to the old
    // layout.
    subProgram->RecreateParameterBlocks(true);
    EXPECT_NE(&subProgram->GetParams(0), &subProgram->GetParams(1));
    subProgram->RecreateParameterBlocks(false);
    EXPECT_EQ(&subProgram->GetParams(1), &subProgram->GetParams(2));
    m_Device->DestroySubProgram(subProgram);
}

TEST_F(ProgramTest, TexGenModesOfTheSheetBindNormalsOrTextureCoordinates)
{
    std::vector<std::string> messages;
    SubProgram* subProgram = new SubProgram(kProgramText, messages);
    GpuProgramParameters& params = subProgram->GetParams(0);
    // Three textures on units 0, 1 and 2, one for each case: sphere map, object space, and a name
    // the sheet does not hold.
    params.AddTextureParam(0, 0, "_Sphere", ID("_Sphere"), kTexDim2D, nullptr);
    params.AddTextureParam(1, 1, "_Object", ID("_Object"), kTexDim2D, nullptr);
    params.AddTextureParam(2, 2, "_Plain", ID("_Plain"), kTexDim2D, nullptr);
    PropertySheet* sheet = new PropertySheet();
    // Setting a null texture still creates the environment, so this has to come before FindTexEnv,
    // whose result is used directly.
    sheet->SetTexture(ID("_Sphere"), nullptr);
    sheet->FindTexEnv(ID("_Sphere"))->SetTexGenMode(kTexGenSphereMap);
    sheet->SetTexture(ID("_Object"), nullptr);
    sheet->FindTexEnv(ID("_Object"))->SetTexGenMode(kTexGenObject);

    VertexChannelBindings bindings;
    subProgram->BindTexGenChannels(bindings, sheet);
    // The sphere map makes the normal channel a source. Unit 1 generates its coordinates from the
    // object and binds nothing, while unit 2 has no mode set and falls back to the first texture
    // coordinate.
    EXPECT_EQ(kShaderChannelNormal, bindings.GetSourceForTarget(kVertexCompNormal));
    EXPECT_EQ(kShaderChannelNone, bindings.GetSourceForTarget(kVertexCompTexCoord1));
    EXPECT_EQ(kShaderChannelTexCoord0, bindings.GetSourceForTarget(kVertexCompTexCoord2));
    sheet->Release();
    m_Device->DestroySubProgram(subProgram);
}
}  // namespace
