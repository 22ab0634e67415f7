/*
 * Predicts from live particle state what later screenshots should show, then checks the saved
 * images against it. Observe runs after a frame, checks the edge particles' positions and, when a
 * screenshot two frames later is wanted, has Spots project both emitters' particles to pixels and
 * keeps the result in m_Seen. CheckShots reads that list once the run is over, so it depends on
 * Observe having been called for the frame two before each shot.
 */
#include "Testing/PlayerRuns/Effects/LegacyPuffWatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Testing/PlayerRuns/Effects/EffectsRunTest.h"
#include "Kits/Host/Tests/ReadPng.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Particles/Legacy/ParticleAnimator.h"
#include "Runtime/Particles/Legacy/ParticleEmitter.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"

namespace
{
constexpr int kPuffGrey = 200;
// Ordered from birth to death, a quarter of the life apart.
const int kPuffAlphas[] = {40, 120, 255, 160, 60};

// Gives the first emitter whose object has exactly this name, or null; emitters without a game
// object are passed over.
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
    // The cap just under 4 keeps a newborn particle inside the table: at age 0, t would be 4 and 3
    // - k would index -1. Age 0.375 gives t 2.5, k 2 and w 0.5, halfway from 255 to 120, so 187.5.
    const float t = std::min((1.0f - age) * 4.0f, 3.99999f);
    const int k = int(t);
    const float w = t - float(k);
    const int from = kPuffAlphas[4 - k], to = kPuffAlphas[3 - k];
    return float(from) + float(to - from) * w;
}

// Where a shot must show what: each puff particle whose quad overlaps no other, and each edge
// particle.
std::vector<PuffWatch::Spot> Spots(const Camera& camera, const ParticleEmitter& puff, const ParticleEmitter& edge)
{
    // Pixels covered by one world unit at distance 1 from the camera; dividing by a particle's
    // depth at.z gives its size on screen.
    const float pixelsPerUnitAtOne = camera.GetScreenViewportRect().height /
                                     (2.0f * std::tan(camera.GetFov() * 0.5f * 3.14159265f / 180.0f));
    std::vector<PuffWatch::Spot> puffs, spots;
    for (const Particle& p : puff.GetParticleArray())
    {
        const Vector3f at = camera.WorldToScreenPoint(p.position);
        // Energy counts down from startEnergy: 1.875 left of 3 is age 0.375, whose alpha 187.5
        // gives a red of 200 * 187.5 / 255, about 147, over black.
        const float age = 1.0f - p.energy / p.startEnergy;
        puffs.push_back({at.x, at.y, 0.5f * p.size * pixelsPerUnitAtOne / at.z, kPuffGrey * AlphaAt(age) / 255.0f});
    }
    for (size_t i = 0; i < puffs.size(); ++i)
    {
        bool alone = true;
        // Two quads count as apart when their centres differ on either axis by more than both
        // halves plus 2 pixels: halves of 20 and 15 need over 37. Overlapping puffs would blend,
        // and the single alpha would no longer predict the pixel.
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

void PuffWatch::Observe(int frame)
{
    const ParticleEmitter* puff = FindEmitter("Puff");
    const ParticleEmitter* edge = FindEmitter("Floor Edge Sparks");
    ASSERT_NE(nullptr, puff);
    ASSERT_NE(nullptr, edge);
    for (const Particle& p : edge->GetParticleArray())
    {
        // A failed assertion returns from Observe before anything is stored, so a shot due on this
        // frame is also missed by the count in CheckShots.
        ASSERT_NEAR(-7.475f, p.position.y, 0.0251f) << "frame " << frame;
        ASSERT_LE(std::fabs(p.position.x), 3.0f) << "frame " << frame;
        ASSERT_EQ(0.0f, p.position.z) << "frame " << frame;
    }
    std::printf("legacy: frame %d puff %zu edge %zu\n", frame, puff->GetParticleArray().size(),
                edge->GetParticleArray().size());
    // As for the particle systems, the shot named frame N shows what is read after frame N - 2.
    const int shown = frame + 2;
    if (!Shows(m_Shots, shown))
        return;
    const Camera* camera = PPtr<Camera>(GetCameraRegistry().GetOnscreenCameras()[0]).Get();
    ASSERT_NE(nullptr, camera);
    // The spots are computed now because the particles will have moved on by the time the images
    // are read.
    m_Seen.push_back({shown, Spots(*camera, *puff, *edge)});
    for (const Spot& spot : m_Seen.back().second)
        if (spot.value >= 0.0f)
            std::printf("legacy: shot %d puff %.1f %.1f half %.1f red %.1f\n", shown, spot.x, spot.y, spot.half,
                        spot.value);
}

void PuffWatch::CheckShots(const std::string& folder) const
{
    ASSERT_EQ(m_Shots.size(), m_Seen.size());
    for (const auto& shot : m_Seen)
    {
        SCOPED_TRACE("frame " + std::to_string(shot.first));
        RgbaImage image;
        ASSERT_TRUE(ReadPng(folder + "/" + m_Prefix + std::to_string(shot.first) + ".png", image));
        int puffs = 0, edges = 0;
        for (const Spot& spot : shot.second)
        {
            const int x = int(spot.x), y = int(spot.y);
            if (x < 0 || y < 0 || x >= image.width || y >= image.height)
                continue;
            // Screen y counts up from the bottom while image rows count down from the top, so y 0
            // reads row height - 1.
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
        // These minimums keep a shot from passing with hardly any pixel compared, since
        // overlapping puffs and spots off the image are left out.
        EXPECT_GE(puffs, 2);
        EXPECT_GE(edges, 10);
    }
}
