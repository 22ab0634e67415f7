/*
 * Links procedural materials against a small text package and checks the shared record, the
 * remapped inputs and the computed pixels. Each test builds materials on one archive, runs
 * PackSubstances, then looks at the linked package or renders through its handle. Linking rewrites
 * the materials' input indices and linked identifiers, so later steps read those back instead of
 * the values given at creation. The failure tests count log messages and check that the material
 * is marked broken.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"
#include "Runtime/Shaders/Procedural/ProceduralTexture.h"
#include "Runtime/Shaders/Procedural/SubstanceArchive.h"
#include "Runtime/Shaders/Procedural/SubstanceLinking.h"
#include "ShaderLabFixture.h"

namespace
{
// The number after "input" or "output" is the identifier that the materials below must repeat: 1
// and 2 for wood's inputs, 3 for stone's, 10 and 11 for the outputs. After an input's name come
// its type and default values.
const char kPackage[] = "orvun-package 1\n"
                        "graph wood\n"
                        "input 1 $outputsize 8 2 1\n"
                        "input 2 tint 3 1 0.5 0 1\n"
                        "output 10 diffuse gradient tint tint\n"
                        "graph stone\n"
                        "input 3 grey 2 0.25 0.25 0.25\n"
                        "output 11 albedo fill grey\n";

class SubstanceLinkingTest : public ShaderLabTest
{
protected:
    void SetUp() override
    {
        ShaderLabTest::SetUp();
        ASSERT_EQ(Substance::kOK, Substance::ContextInit(&m_Context, nullptr, Substance::kContextVersion, 0));
        m_Archive = Create<SubstanceArchive>();
        m_Archive->SetPackageData(reinterpret_cast<const uint8_t*>(kPackage), strlen(kPackage));
    }
    // The base teardown runs before the context is released, so whatever it tears down still has a
    // live context.
    void TearDown() override
    {
        ShaderLabTest::TearDown();
        Substance::ContextRelease(m_Context);
    }

    // The index is the position within the material's own graph; packing may replace it with the
    // position in the shared handle.
    SubstanceInput Input(const char* name, int internalType, uint32_t index, uint32_t identifier)
    {
        SubstanceInput input;
        input.name = name;
        input.internalType = internalType;
        input.internalIndex = index;
        input.internalIdentifier = identifier;
        return input;
    }

    // Passing 0 leaves both identifiers at zero, which is how a test asks for them to be filled in
    // from the package.
    ProceduralMaterial* Wood(uint32_t firstIdentifier = 1)
    {
        return Make("wood", 10, {Input("$outputsize", 8, 0, firstIdentifier), Input("tint", 3, 1, firstIdentifier ? 2 : 0)});
    }
    ProceduralMaterial* Stone() { return Make("stone", 11, {Input("grey", 2, 0, 3)}); }

    // The texture must be in the reference list before BuildTextureLists runs, since the tests
    // reach it through GetTextures. The output number has to belong to the named graph.
    ProceduralMaterial* Make(const char* prototype, uint32_t output, std::vector<SubstanceInput> inputs)
    {
        ProceduralTexture* texture = Create<ProceduralTexture>();
        texture->SetPackageOutputID(output);
        texture->SetFormat(1);
        ProceduralMaterial* material = Create<ProceduralMaterial>();
        material->SetName(prototype);
        material->SetPrototypeName(prototype);
        material->SetPackage(m_Archive);
        material->GetTextureReferences().push_back(texture);
        material->GetInputs() = std::move(inputs);
        material->BuildTextureLists();
        return material;
    }

    // Computes the material's texture through its linked handle: the first pixel, RGBA bytes.
    uint32_t FirstPixel(ProceduralMaterial& material, size_t texture = 0, uint32_t x = 0)
    {
        // Outputs are requested by linked identifier, which can differ from the package's own
        // number when a graph is pushed twice. The order matters: push the output, start the
        // computation, then fetch the pixels.
        Substance::Handle* handle = material.GetLinkedPackage()->handle;
        uint32_t output = material.GetTextures()[texture]->GetLinkedOutputID();
        EXPECT_EQ(Substance::kOK, Substance::HandlePushOutputs(handle, Substance::kOutputsByIdentifier, &output, 1, nullptr));
        EXPECT_EQ(Substance::kOK, Substance::HandleStart(handle, 0));
        Substance::OutputPixels pixels = {};
        EXPECT_EQ(Substance::kOK, Substance::HandleGetOutputs(handle, Substance::kOutputsByIdentifier, output, 1, &pixels));
        // Stays zero when no pixels come back, so the caller's colour comparison fails instead of
        // reading through null.
        uint32_t value = 0;
        if (pixels.pixels)
            memcpy(&value, static_cast<uint8_t*>(pixels.pixels) + x * 4, 4);
        // The fetched buffer belongs to the caller; free accepts null, so the empty case needs no
        // branch.
        std::free(pixels.pixels);
        return value;
    }

    Substance::Context* m_Context = nullptr;
    SubstanceArchive* m_Archive = nullptr;
};

TEST_F(SubstanceLinkingTest, TwoPrototypesOfOnePackageShareOneRecord)
{
    ProceduralMaterial* wood = Wood();
    ProceduralMaterial* stone = Stone();
    PackSubstances(m_Context, {wood, stone});
    ASSERT_NE(nullptr, wood->GetLinkedPackage());
    EXPECT_EQ(wood->GetLinkedPackage(), stone->GetLinkedPackage());
    EXPECT_EQ(2, wood->GetLinkedPackage()->users);
    EXPECT_FALSE(m_Archive->m_AssemblyPushed) << "the run's state is cleared at its end";
    // Each finds its inputs in the shared handle: wood has two, stone's grey comes after them.
    EXPECT_EQ(1u, wood->GetInputs()[1].internalIndex);
    // Wood takes positions 0 and 1 of the handle, so grey moves from its own index 0 to 2.
    EXPECT_EQ(2u, stone->GetInputs()[0].internalIndex);
    EXPECT_EQ(0xFF404040u, FirstPixel(*stone));   // 0.25 * 255 + 0.5 = 64

    // Releasing one user lowers the count from 2 to 1 and leaves the record alive for stone; the
    // second release detaches stone too.
    ReleaseLinkedPackage(*wood);
    EXPECT_EQ(1, stone->GetLinkedPackage()->users);
    EXPECT_TRUE(wood->GetInputs()[0].flags.Has(kSubstanceInputNeedsApply));
    ReleaseLinkedPackage(*stone);
    EXPECT_EQ(nullptr, stone->GetLinkedPackage());
}

TEST_F(SubstanceLinkingTest, AClonePushesThePackageAgainUnderNewIdentifiers)
{
    ProceduralMaterial* wood = Wood();
    ProceduralMaterial* clone = Wood();
    PackSubstances(m_Context, {wood, clone});
    ASSERT_NE(nullptr, clone->GetLinkedPackage());
    EXPECT_FALSE(clone->IsBroken());
    EXPECT_NE(wood->GetInputs()[1].linkedIdentifier, clone->GetInputs()[1].linkedIdentifier);
    EXPECT_NE(wood->GetInputs()[1].internalIndex, clone->GetInputs()[1].internalIndex);
    EXPECT_NE(wood->GetTextures()[0]->GetLinkedOutputID(), clone->GetTextures()[0]->GetLinkedOutputID());
    // A value given to the clone's own input shows in the clone's output only.
    const float blue[4] = {0, 0, 1, 1};
    // The index must be the one packing wrote into the clone, because the original's index
    // addresses a different input.
    Substance::HandleSetInput(clone->GetLinkedPackage()->handle, 0, clone->GetInputs()[1].internalIndex,
                              Substance::kInputFloat4, blue, nullptr);
    // Red is the lowest byte: the default tint (1, 0.5, 0, 1) gives FF, 80, 00, FF, read as
    // 0xFF0080FF. The clone's blue gives 00, 00, FF, FF, read as 0xFFFF0000.
    EXPECT_EQ(0xFF0080FFu, FirstPixel(*wood));
    EXPECT_EQ(0xFFFF0000u, FirstPixel(*clone));
}

TEST_F(SubstanceLinkingTest, SharedLinkedDataIsSavedOnceAndReused)
{
    ProceduralMaterial* wood = Wood();
    wood->SetFlag(kProceduralSharedLinkedData, true);
    PackSubstances(m_Context, {wood});
    ASSERT_NE(nullptr, wood->GetLinkedPackage());
    EXPECT_TRUE(m_Archive->HasLinkedData("wood"));
    EXPECT_EQ(m_Archive->GetLinkedData("wood"), wood->GetLinkedPackage()->data);
    ReleaseLinkedPackage(*wood);
    EXPECT_TRUE(m_Archive->HasLinkedData("wood")) << "the archive owns it";

    // The second run must end up with the data saved by the first, and still render the same
    // colour from it.
    PackSubstances(m_Context, {wood});
    ASSERT_NE(nullptr, wood->GetLinkedPackage());
    EXPECT_EQ(m_Archive->GetLinkedData("wood"), wood->GetLinkedPackage()->data);
    EXPECT_EQ(0xFF0080FFu, FirstPixel(*wood));
}

TEST_F(SubstanceLinkingTest, IdentifiersAreFilledFromThePackageWhenMissing)
{
    ProceduralMaterial* wood = Wood(0);
    PackSubstances(m_Context, {wood});
    EXPECT_EQ(1u, wood->GetInputs()[0].internalIdentifier);
    EXPECT_EQ(2u, wood->GetInputs()[1].internalIdentifier);
    EXPECT_NE(nullptr, wood->GetLinkedPackage());
}

TEST_F(SubstanceLinkingTest, LightmapLayoutsComposeTheirChannels)
{
    // tint (1, 0.5, 0, 1): red FF, green 80, blue 00, alpha FF.
    const struct
    {
        const char* name;
        int lightmapFormat;
        int generatedFormat;   // through Format: 1 RGBA32
        uint32_t expected;
    } cases[] = {
        {"plain", 0, 1, 0xFF0080FFu},
        // green inverted (7F) in red, green and blue, red in alpha.
        {"format 3 reads as 4", 3, 1, 0xFF007FFFu},
        {"format 4 inverts green", 4, 1, 0xFF007FFFu},
    };
    // In 0xFF007FFF red is FF, green 7F, blue 00 and alpha FF: compared with the plain row just
    // green differs, 255 - 128 = 127.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ProceduralMaterial* wood = Wood();
        wood->GetTextures()[0]->SetLightmapFormat(c.lightmapFormat);
        // This load step is what makes format 3 behave as 4; the last part of the test skips it
        // and gets a different layout.
        wood->GetTextures()[0]->OnLoadedOnWorkerThread();
        PackSubstances(m_Context, {wood});
        ASSERT_NE(nullptr, wood->GetLinkedPackage());
        EXPECT_EQ(c.expected, FirstPixel(*wood));
        ReleaseLinkedPackage(*wood);
    }
    // Read straight, format 3 puts inverted green in red, green and blue and red in alpha.
    ProceduralMaterial* wood = Wood();
    wood->GetTextures()[0]->SetLightmapFormat(3);
    PackSubstances(m_Context, {wood});
    ASSERT_NE(nullptr, wood->GetLinkedPackage());
    EXPECT_EQ(0xFF7F7F7Fu, FirstPixel(*wood));
}

TEST_F(SubstanceLinkingTest, BakedSizeMayBeMissingButOtherUnmatchedInputsBreak)
{
    // Identifier 77 is not in the package. The baked flag set next lets $outputsize go unmatched,
    // while grey still links by identifier 3.
    ProceduralMaterial* baked = Make("stone", 11, {Input("$outputsize", 8, 0, 77), Input("grey", 2, 0, 3)});
    baked->SetFlag(kProceduralBakedSizeAndSeed, true);
    LogCapture log;
    PackSubstances(m_Context, {baked});
    EXPECT_NE(nullptr, baked->GetLinkedPackage());
    EXPECT_FALSE(baked->IsBroken());

    ProceduralMaterial* unmatched = Make("stone", 11, {Input("grey", 2, 0, 3), Input("other", 0, 1, 88)});
    PackSubstances(m_Context, {unmatched});
    EXPECT_EQ(nullptr, unmatched->GetLinkedPackage());
    EXPECT_TRUE(unmatched->IsBroken());
    // One capture spans both runs, so a single message also shows that the baked material logged
    // nothing.
    ASSERT_EQ(1u, log.Messages().size()) << log.AllText();
    EXPECT_NE(std::string::npos, log.Messages()[0].find("Failed to pack substances (SubstanceInputDesc)"));
}

TEST_F(SubstanceLinkingTest, ADamagedPackageBreaksItsMaterialsWithAnError)
{
    // The second entry has a good header and graph line, but its output fills from an input the
    // graph does not declare.
    const std::string damaged[] = {"", "orvun-package 1\ngraph g\noutput 10 o fill missing\n", std::string(4096, 'x')};
    for (const std::string& bytes : damaged)
    {
        SCOPED_TRACE(bytes.substr(0, 30));
        m_Archive->SetPackageData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ProceduralMaterial* wood = Wood();
        // Declared inside the loop so that each damaged package is held to exactly one message of
        // its own.
        LogCapture log;
        PackSubstances(m_Context, {wood});
        EXPECT_TRUE(wood->IsBroken());
        EXPECT_EQ(nullptr, wood->GetLinkedPackage());
        ASSERT_EQ(1u, log.Messages().size()) << log.AllText();
        EXPECT_NE(std::string::npos, log.Messages()[0].find("'wood'"));
    }
}

// A run that fails after pushing the package must not leave the archive marked as pushed: the
// next run of another prototype would then link without the package.
TEST_F(SubstanceLinkingTest, AFailedRunLeavesNoPushBehind)
{
    ProceduralMaterial* compressed = Wood();
    compressed->GetTextures()[0]->SetFormat(0);   // a device-compressed output: the kit makes none
    LogCapture log;
    PackSubstances(m_Context, {compressed});
    EXPECT_TRUE(compressed->IsBroken());
    ASSERT_EQ(1u, log.Messages().size()) << log.AllText();
    EXPECT_NE(std::string::npos, log.Messages()[0].find("Failed to pack substance (ShuffleOutputs)"));
    EXPECT_FALSE(m_Archive->m_AssemblyPushed);

    // Stone uses the same archive as the failed run, so its correct pixel shows that the package
    // was pushed again.
    ProceduralMaterial* stone = Stone();
    PackSubstances(m_Context, {stone});
    EXPECT_FALSE(stone->IsBroken()) << log.AllText();
    ASSERT_NE(nullptr, stone->GetLinkedPackage());
    EXPECT_EQ(0xFF404040u, FirstPixel(*stone));
}
}
