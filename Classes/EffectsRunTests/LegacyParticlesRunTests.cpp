// The legacy particles as the player runs them (EffectsGame/Game.json): a smoke puff of an
// ellipsoid emitter at (4, 5, 0) 1.8 across and 3.6 high, three grey particles a second living 3 s, with its own five
// colour keys (alpha 40, 120, 255, 160, 60) and a 4 x 2 sheet, and a mesh emitter spawning orange
// particles on a strip along the floor's front edge (y -7.5, x from -3 to 3, z 0). The native hook
// reads both emitters after each frame; the screenshots at frames 60 and 120 must show each lone
// puff particle with the alpha its age gives over the black background, and the edge's particles.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Classes/OrvunPlayer.h"
#include "Classes/PlayerTests/PlayerRunTest.h"
#include "Kits/Host/Tests/ReadPng.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Particles/Legacy/ParticleAnimator.h"
#include "Runtime/Particles/Legacy/ParticleEmitter.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"

namespace
{
constexpr int kLegacyShotFrames[] = {60, 120};
constexpr int kPuffGrey = 200;
const int kPuffAlphas[] = {40, 120, 255, 160, 60};

ParticleEmitter* FindEmitter(const char* name)
{
    std::vector<Object*> emitters;
    Object::FindObjectsOfType(ClassID::ParticleEmitter, &emitters, true);
    for (Object* object : emitters)
    {
        auto* emitter = static_cast<ParticleEmitter*>(object);
        if (emitter->GetGameObject() && std::string(emitter->GetGameObject()->GetName()) == name)
            return emitter;
    }
    return nullptr;
}

// The alpha the keys give a particle of the age (0 at birth, 1 at death), from the last key back.
float AlphaAt(float age)
{
    const float t = std::min((1.0f - age) * 4.0f, 3.99999f);
    const int k = int(t);
    const float w = t - float(k);
    const int from = kPuffAlphas[4 - k], to = kPuffAlphas[3 - k];
    return float(from) + float(to - from) * w;
}

struct Spot
{
    float x, y, half;
    float value;  // the expected red of the pixel, or -1 for "lit orange"
};

// Where a shot must show what: each puff particle whose quad overlaps no other, and each edge
// particle.
std::vector<Spot> Spots(const Camera& camera, const ParticleEmitter& puff, const ParticleEmitter& edge)
{
    const float pixelsPerUnitAtOne = camera.GetScreenViewportRect().height /
                                     (2.0f * std::tan(camera.GetFov() * 0.5f * 3.14159265f / 180.0f));
    std::vector<Spot> puffs, spots;
    for (const Particle& p : puff.GetParticleArray())
    {
        const Vector3f at = camera.WorldToScreenPoint(p.position);
        const float age = 1.0f - p.energy / p.startEnergy;
        puffs.push_back({at.x, at.y, 0.5f * p.size * pixelsPerUnitAtOne / at.z, kPuffGrey * AlphaAt(age) / 255.0f});
    }
    for (size_t i = 0; i < puffs.size(); ++i)
    {
        bool alone = true;
        for (size_t j = 0; j < puffs.size(); ++j)
            alone = alone && (i == j || std::max(std::fabs(puffs[i].x - puffs[j].x), std::fabs(puffs[i].y - puffs[j].y)) >
                                            puffs[i].half + puffs[j].half + 2.0f);
        if (alone)
            spots.push_back(puffs[i]);
    }
    for (const Particle& p : edge.GetParticleArray())
    {
        const Vector3f at = camera.WorldToScreenPoint(p.position);
        spots.push_back({at.x, at.y, 0.0f, -1.0f});
    }
    return spots;
}
}  // namespace

TEST_F(PlayerRunTest, ThePuffFadesByItsKeysAndTheEdgeSpawnsAlongTheFloor)
{
    if (!InChild())
    {
        ExpectChildPassed();
        const std::string first = LinesStartingWith(m_Output, "legacy:");
        const std::string firstFolder = m_Folder;
        ExpectChildPassed();
        EXPECT_NE("", first);
        EXPECT_EQ(first, LinesStartingWith(m_Output, "legacy:")) << "two runs simulate alike";
        for (int shot : kLegacyShotFrames)
        {
            const std::string name = "/legacy" + std::to_string(shot) + ".png";
            EXPECT_EQ(ReadTextFile(firstFolder + name), ReadTextFile(m_Folder + name)) << "two runs draw alike: " << name;
        }
        return;
    }
    OrvunPlayer player;
    std::vector<std::string> arguments = {"--frames", "120", "-batchmode"};
    for (int shot : kLegacyShotFrames)
    {
        arguments.push_back("--screenshot");
        arguments.push_back(std::to_string(shot) + ":" + GetChildFolder() + "/legacy" + std::to_string(shot) + ".png");
    }
    Start(player, arguments, ORVUN_EFFECTS_GAME_BUNDLE);
    int frame = 0;
    std::vector<std::pair<int, std::vector<Spot>>> shots;
    while (player.RunFrame())
    {
        ++frame;
        const ParticleEmitter* puff = FindEmitter("Puff");
        const ParticleEmitter* edge = FindEmitter("Floor Edge Sparks");
        ASSERT_NE(nullptr, puff);
        ASSERT_NE(nullptr, edge);
        for (const Particle& p : edge->GetParticleArray())
        {
            ASSERT_NEAR(-7.475f, p.position.y, 0.0251f) << "frame " << frame;
            ASSERT_LE(std::fabs(p.position.x), 3.0f) << "frame " << frame;
            ASSERT_EQ(0.0f, p.position.z) << "frame " << frame;
        }
        std::printf("legacy: frame %d puff %zu edge %zu\n", frame, puff->GetParticleArray().size(),
                    edge->GetParticleArray().size());
        // As for the particle systems, the shot named frame N shows what is read after frame N - 2.
        const int shown = frame + 2;
        if (std::find(std::begin(kLegacyShotFrames), std::end(kLegacyShotFrames), shown) != std::end(kLegacyShotFrames))
        {
            const Camera* camera = PPtr<Camera>(GetCameraRegistry().GetOnscreenCameras()[0]).Get();
            ASSERT_NE(nullptr, camera);
            shots.push_back({shown, Spots(*camera, *puff, *edge)});
            for (const Spot& spot : shots.back().second)
                if (spot.value >= 0.0f)
                    std::printf("legacy: shot %d puff %.1f %.1f half %.1f red %.1f\n", shown, spot.x, spot.y, spot.half,
                                spot.value);
        }
        if (HasFatalFailure())
            return;
    }
    EXPECT_EQ(0, player.Finish());
    ASSERT_EQ(2u, shots.size());
    for (const auto& shot : shots)
    {
        SCOPED_TRACE("frame " + std::to_string(shot.first));
        RgbaImage image;
        ASSERT_TRUE(ReadPng(GetChildFolder() + "/legacy" + std::to_string(shot.first) + ".png", image));
        int puffs = 0, edges = 0;
        for (const Spot& spot : shot.second)
        {
            const int x = int(spot.x), y = int(spot.y);
            if (x < 0 || y < 0 || x >= image.width || y >= image.height)
                continue;
            const uint8_t* pixel = image.PixelAt(x, image.height - 1 - y);
            if (spot.value < 0.0f)
            {
                ++edges;
                EXPECT_GT(pixel[0], 200) << x << " " << y;
                EXPECT_GT(pixel[0], pixel[2] + 100) << x << " " << y;
            }
            else
            {
                ++puffs;
                EXPECT_NEAR(spot.value, pixel[0], 6.0f) << x << " " << y;
                EXPECT_EQ(pixel[0], pixel[2]) << "grey at " << x << " " << y;
            }
        }
        EXPECT_GE(puffs, 2);
        EXPECT_GE(edges, 10);
    }
}
