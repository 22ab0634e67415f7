/*
 * Writes particle systems and their renderers from JSON and checks them after loading, both as
 * plain fields and by evaluating their curves and gradients. Several inputs are out of range on
 * purpose, to show that loading corrects them: a zero length, fractional cycles, a reversed speed
 * range, too large a normal direction and unknown render modes. Systems and renderers are loaded
 * from "mainData", and the material and mesh a renderer uses from "sharedassets0.assets".
 */
#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"

using nlohmann::json;

namespace
{
// A cone emitter with a rate curve, a burst and a two-key gradient, each field through the
// system's stored form; a damaged length is clamped on load.
TEST_F(ContentTest, ParticleSystemsAreWrittenWithTheirCurvesGradientsAndBursts)
{
    json description = MinimalDescription();
    // Curves hold shape and "scalar" multiplies them: the rate curve rises from 0 to 2 and is
    // scaled by 20. Gradient times are 16-bit, so 0 and 65535 are the two ends of the range. cnt0
    // and time0 describe the first burst, and m_BurstCount says how many of the bursts count.
    description["levels"][0]["objects"] = json::parse(R"([
        {"name": "Fountain", "components": [
            {"class": "ParticleSystem", "pathID": 50,
             "fields": {
                "lengthInSec": 0, "randomSeed": 9, "looping": true,
                "InitialModule": {
                    "startLifetime": {"scalar": 10},
                    "startSpeed": {"scalar": 3, "minMaxState": 3,
                                   "minCurve": {"m_Curve": [{"time": 0, "value": 0.5, "inSlope": 0, "outSlope": 0}]},
                                   "maxCurve": {"m_Curve": [{"time": 0, "value": 1, "inSlope": 0, "outSlope": 0}]}},
                    "startColor": {"minMaxState": 1,
                                   "maxGradient": {"key0": {"rgba": 4278190335}, "key1": {"rgba": 4294901760},
                                                   "ctime0": 0, "ctime1": 65535, "m_NumColorKeys": 2,
                                                   "atime0": 0, "atime1": 65535, "m_NumAlphaKeys": 2}}},
                "ShapeModule": {"type": 4, "radius": 0.5, "angle": 15},
                "EmissionModule": {
                    "rate": {"scalar": 20, "minMaxState": 1,
                             "maxCurve": {"m_Curve": [{"time": 0, "value": 0, "inSlope": 2, "outSlope": 2},
                                                      {"time": 1, "value": 2, "inSlope": 2, "outSlope": 2}]}},
                    "cnt0": 30, "time0": 0, "m_BurstCount": 1}}}]}
    ])");
    ASSERT_TRUE(Build(description));

    ParticleSystem* system = CheckedObjectCast<ParticleSystem>(Load("mainData", 50));
    ASSERT_NE(nullptr, system);
    // Described as 0, raised to 0.1 on load.
    EXPECT_EQ(0.1f, system->GetSettings().lengthInSec);
    EXPECT_EQ(9u, system->GetSettings().randomSeed);
    InitialModule& initial = system->GetInitialModule();
    // With no minMaxState given the value is constant, so neither the time 0.3 nor the random
    // factor 0.7 affects it.
    EXPECT_EQ(10.0f, initial.startLifetime.Evaluate(0.3f, 0.7f));
    // The second argument blends between the minimum curve (0.5) and the maximum curve (1):
    // halfway is 0.75, and times the scalar 3 that makes 2.25.
    EXPECT_FLOAT_EQ(3.0f * (1.0f * 0.5f + 0.5f * 0.5f), initial.startSpeed.Evaluate(0.0f, 0.5f));
    // Colours are packed with red in the lowest byte. 4278190335 is 0xFF0000FF, opaque red, at the
    // start; 4294901760 is 0xFFFF0000, opaque blue, at the end.
    EXPECT_EQ(255, initial.startColor.Evaluate(0.0f, 0).r);
    EXPECT_EQ(255, initial.startColor.Evaluate(1.0f, 0).b);
    EXPECT_EQ(0.5f, system->GetShapeModule().radius);
    EXPECT_EQ(15.0f, system->GetShapeModule().angle);
    const ParticleSystemEmissionData& emission = system->GetEmissionModule().GetData();
    EXPECT_EQ(1, emission.burstCount);
    EXPECT_EQ(30, emission.burstParticleCount[0]);
    EXPECT_TRUE(emission.rate.isOptimized);
    EXPECT_NEAR(20.0f, emission.rate.Evaluate(0.5f, 1.0f), 1e-4f);
    EXPECT_NEAR(40.0f, emission.rate.Evaluate(1.0f, 1.0f), 1e-4f);
}
}  // namespace

namespace
{
// Colour and size over the life and a texture sheet, through the module nodes after the emission.
TEST_F(ContentTest, ParticleSystemsAreWrittenWithTheirLifetimeModulesAndSheet)
{
    json description = MinimalDescription();
    // The size slopes of -0.8 match the fall from 1 to 0.2 over one unit of time, which makes that
    // curve a straight line too. The cycles of 2.7 and the speed range from 5 down to 1 are there
    // to be corrected on load.
    description["levels"][0]["objects"] = json::parse(R"([
        {"name": "Fountain", "components": [
            {"class": "ParticleSystem", "pathID": 51,
             "fields": {
                "ColorModule": {"enabled": true, "gradient": {"minMaxState": 1,
                    "maxGradient": {"key0": {"rgba": 4278190335}, "key1": {"rgba": 4294901760},
                                    "ctime0": 0, "ctime1": 65535, "m_NumColorKeys": 2,
                                    "atime0": 0, "atime1": 65535, "m_NumAlphaKeys": 2}}},
                "SizeModule": {"enabled": true, "curve": {"scalar": 1, "minMaxState": 1,
                    "maxCurve": {"m_Curve": [{"time": 0, "value": 1, "inSlope": -0.8, "outSlope": -0.8},
                                             {"time": 1, "value": 0.2, "inSlope": -0.8, "outSlope": -0.8}]}}},
                "UVModule": {"enabled": true, "tilesX": 4, "tilesY": 2, "cycles": 2.7},
                "ColorBySpeedModule": {"range": {"x": 5, "y": 1}}}}]}
    ])");
    ASSERT_TRUE(Build(description));

    ParticleSystem* system = CheckedObjectCast<ParticleSystem>(Load("mainData", 51));
    ASSERT_NE(nullptr, system);
    EXPECT_TRUE(system->GetColorModule().enabled);
    EXPECT_EQ(255, system->GetColorModule().gradient.Evaluate(0.0f, 0).r);
    EXPECT_EQ(255, system->GetColorModule().gradient.Evaluate(1.0f, 0).b);
    // Halfway along the line: 1 - 0.8 x 0.5 = 0.6.
    EXPECT_NEAR(0.6f, system->GetSizeModule().curve.Evaluate(0.5f, 1.0f), 1e-4f);
    int x = 0, y = 0;
    system->GetNumTiles(x, y);
    EXPECT_EQ(4, x);
    EXPECT_EQ(2, y);
    // Loading applies the checks: whole cycles and an ordered speed range.
    EXPECT_EQ(2.0f, system->GetUVModule().cycles);
    // The lower end 5 was above the upper end 1, so it is brought to just under it: 1 - 0.001.
    EXPECT_FLOAT_EQ(0.999f, system->GetColorBySpeedModule().range.x);
    // A module that the description leaves out stays off.
    EXPECT_FALSE(system->GetVelocityModule().enabled);
}
}  // namespace

namespace
{
// The renderer beside the system: its materials, settings and the four mesh slots, a damaged
// normal bending clamped on load and the meshes cached, packed past the empty first slot.
TEST_F(ContentTest, ParticleSystemRenderersAreWrittenWithTheirMaterialsAndMeshes)
{
    const std::string shader = "Shader \"Plain\" { SubShader { Pass { } } }";
    // The shader asset names its source file, so the file has to be in the content folder before
    // Build runs.
    ASSERT_TRUE(WriteBytesToFile(shader.data(), shader.size(), m_Folder / "Plain.shader"));
    json description = MinimalDescription();
    description["levels"][0]["assets"] = json::parse(R"([
        {"class": "Shader", "id": "plain", "pathID": 3, "source": "Plain.shader"},
        {"class": "Material", "id": "spark", "pathID": 4, "shader": {"ref": "plain"}, "fields": {"m_Name": "Spark"}},
        {"class": "Mesh", "id": "quad", "pathID": 2,
         "fields": {"m_Name": "Quad", "vertices": [[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0]],
                    "subMeshes": [{"topology": 0, "indices": [0, 2, 1, 0, 3, 2]}]}}
    ])");
    // Just the third mesh slot, m_Mesh2, is filled, which lets the checks tell slot numbers from
    // positions in the packed cache. m_NormalDirection is 4 in order to be clamped.
    description["levels"][0]["objects"] = json::parse(R"([
        {"name": "Fountain", "components": [
            {"class": "ParticleSystem", "pathID": 50},
            {"class": "ParticleSystemRenderer", "pathID": 51,
             "fields": {"m_Materials": [{"ref": "spark"}], "m_RenderMode": 4, "m_SortMode": 1,
                        "m_LengthScale": 3, "m_NormalDirection": 4, "m_SortingFudge": 2,
                        "m_Mesh2": {"ref": "quad"}}}]}
    ])");
    ASSERT_TRUE(Build(description));

    auto* renderer = CheckedObjectCast<ParticleSystemRenderer>(Load("mainData", 51));
    ASSERT_NE(nullptr, renderer);
    // Must stop the test on a wrong count, because MaterialAt(0) follows.
    ASSERT_EQ(1, renderer->MaterialCount());
    EXPECT_EQ(Load("sharedassets0.assets", 4)->GetInstanceID(), renderer->MaterialAt(0).GetInstanceID());
    EXPECT_EQ(kRenderMesh, renderer->GetRenderMode());
    EXPECT_EQ(kSortByDepth, renderer->GetSortMode());
    EXPECT_EQ(3.0f, renderer->GetLengthScale());
    // 4 is brought down to 1.
    EXPECT_EQ(1.0f, renderer->GetNormalDirection());
    EXPECT_EQ(2.0f, renderer->GetSortingFudge());
    Mesh* quad = CheckedObjectCast<Mesh>(Load("sharedassets0.assets", 2));
    EXPECT_EQ(quad->GetInstanceID(), renderer->GetMesh(2).GetInstanceID());
    // GetMesh takes the slot, here 2, while GetCachedMesh takes the packed position, here 0; both
    // lead to the same quad.
    EXPECT_EQ(quad, renderer->GetCachedMesh(0));
    // Two triangles of three indices each.
    EXPECT_EQ(6u, renderer->GetCachedIndices(0).size());
}

// A render mode the drawing does not know is named on load and draws billboards; a known one loads
// without a word.
TEST_F(ContentTest, AnUnknownParticleRenderModeIsNamedOnLoadAndDrawsBillboards)
{
    // Far above the range, below it, the first value past its end, and one valid mode. Entry i
    // gets path ID 50 + 2i for its system and 51 + 2i for its renderer, so the last pair is 56 and
    // 57.
    const int modes[] = {127, -1, 5, 1};
    json description = MinimalDescription();
    description["levels"][0]["objects"] = json::array();
    for (int i = 0; i < 4; ++i)
        description["levels"][0]["objects"].push_back(json{
            {"name", "Fountain" + std::to_string(i)},
            {"components", json::array({json{{"class", "ParticleSystem"}, {"pathID", 50 + 2 * i}},
                                        json{{"class", "ParticleSystemRenderer"}, {"pathID", 51 + 2 * i},
                                             {"fields", {{"m_RenderMode", modes[i]}}}}})}});
    ASSERT_TRUE(Build(description));
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(modes[i]);
        // Opened after Build and before Load, so that it catches what loading this one renderer
        // logs.
        LogCapture log;
        auto* renderer = CheckedObjectCast<ParticleSystemRenderer>(Load("mainData", 51 + 2 * i));
        ASSERT_NE(nullptr, renderer);
        const bool known = modes[i] == 1;
        EXPECT_EQ(known ? kRenderStretchedBillboard : kRenderBillboard, renderer->GetRenderMode());
        // Exactly one message for an unknown mode and none for mode 1. The object's name and the
        // stored number are part of the text, so the warning must report the value as written, not
        // the 0 that replaces it.
        EXPECT_EQ(known ? 0 : 1,
                  log.Count("Particle system renderer 'Fountain" + std::to_string(i) + "' has the render mode " +
                            std::to_string(modes[i]) + ", which is none of 0 to 4: it draws billboards (0)."))
            << log.AllText();
    }
}
}  // namespace
