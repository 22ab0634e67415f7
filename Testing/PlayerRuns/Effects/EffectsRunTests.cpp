// Particle systems as the player runs them (EffectsGame/Game.json). The fountain is a cone pointing
// up, 20 particles a second and a burst of 30 at each 5 s cycle's start, each living 10 s at speed 3
// under a fifth of gravity, in its transform's space; the sparkles are born on a 2 x 1 slab at rest
// in world space while a script drifts their emitter along +x; the glitter and its twin (same seed)
// are born on the slab in their own space. A camera draws them all. The native test hook reads every
// scheduled system after each frame and prints its count and bounds, and switches the glitter's
// renderer off from frame 100 to 160. The player takes screenshots at frames 60, 90 and 120, which
// must show the fountain's particles in the colours and sizes of their ages. Above them a 16 x 16
// white banner hangs from two small box colliders at its top corners under a random acceleration.
// To the right a dancer's hips sway from a script; its skinned skirt, held at the waist, trails them.
// Below, the sparks fall onto the floor and burst where they die; far behind, the character game's
// walker climbs its ramp. Each effect has a run of its own, and one run judges them all together.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Testing/PlayerRuns/Character/CharacterSteps.h"
#include "Testing/PlayerRuns/Effects/EffectsRunTest.h"
#include "Testing/PlayerRuns/Effects/LegacyPuffWatch.h"
#include "Classes/OrvunPlayer.h"
#include "Testing/PlayerRuns/PlayerRunTest.h"
#include "Kits/Host/Tests/ReadPng.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Kits/Physics/NxCloth.h"
#include "Kits/Physics/NxScene.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Particles/ParticleSystemScheduler.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/InteractiveCloth.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/SkinnedCloth.h"
#include "Runtime/Rendering/SkinnedMeshRenderer.h"
#include "Runtime/Rendering/CameraRegistry.h"

namespace
{
constexpr float kSpeed = 3.0f;
constexpr float kConeRadius = 0.5f;
constexpr float kConeAngle = 15.0f * 3.14159265f / 180.0f;
// 9.81 times the fountain's gravity modifier 0.2.
constexpr float kFountainGravity = 1.962f;
// Gravity acts on the velocity before each step moves the particle, which puts it half a step of
// gravity (0.5 x 1.962 / 60) per second of age below the exact parabola.
constexpr float kIntegrationSlack = 0.02f;

std::string HookLines(const std::string& output)
{
    return LinesStartingWith(output, "effects:");
}

ParticleSystem* Find(const char* name)
{
    for (ParticleSystem* system : GetScheduledParticleSystems())
        if (std::string(system->GetGameObject()->GetName()) == name)
            return system;
    return nullptr;
}

void Print(int frame, ParticleSystem& system)
{
    const ParticleSystemPlayState& s = system.GetPlayState();
    std::printf("effects: frame %d %s count %zu bounds %.6g %.6g %.6g %.6g %.6g %.6g\n", frame,
                system.GetGameObject()->GetName(), system.GetParticles().array_size(), s.boundsMin.x, s.boundsMin.y,
                s.boundsMin.z, s.boundsMax.x, s.boundsMax.y, s.boundsMax.z);
}

// In the fountain's space its axis is +z and gravity pulls along -z.
void CheckFountain(int frame, ParticleSystem& fountain)
{
    const ParticleSystemPlayState& s = fountain.GetPlayState();
    const float played = s.cycleTime + 5.0f * float(s.cycleCount);
    // Nothing has lived out its 10 s yet.
    ASSERT_LT(played, 9.9f);
    const float expected = 30.0f * float(s.cycleCount + 1) + 20.0f * played;
    const ParticleBuffer& p = fountain.GetParticles();
    EXPECT_NEAR(expected, float(p.array_size()), 1.0f) << "frame " << frame;
    for (size_t i = 0; i < p.array_size(); ++i)
    {
        const float age = p.startLifetime[i] - p.lifetime[i];
        const Vector3f at = p.position[i];
        const float fall = 0.5f * kFountainGravity * age * age;
        const float slack = kIntegrationSlack * age + 1e-3f;
        ASSERT_LE(std::hypot(at.x, at.y), kConeRadius + kSpeed * std::sin(kConeAngle) * age + 1e-3f)
            << "frame " << frame << " particle " << i;
        ASSERT_LE(at.z, kSpeed * age - fall + 1e-3f) << "frame " << frame << " particle " << i;
        ASSERT_GE(at.z, kSpeed * std::cos(kConeAngle) * age - fall - slack) << "frame " << frame << " particle " << i;
        // Bounds hold the particle.
        ASSERT_LE(s.boundsMin.z, at.z);
        ASSERT_GE(s.boundsMax.z, at.z);
    }
}

const Shots kShotFrames = {60, 90, 120};

// The walker's transform: its capsule's foot.
const Transform* FindWalker()
{
    std::vector<Object*> transforms;
    Object::FindObjectsOfType(ClassID::Transform, &transforms, false);
    for (Object* object : transforms)
    {
        const Transform* transform = static_cast<const Transform*>(object);
        if (transform->GetGameObject() && std::string(transform->GetGameObject()->GetName()) == "Walker")
            return transform;
    }
    return nullptr;
}

const Camera& OnscreenCamera()
{
    const Camera* camera = PPtr<Camera>(GetCameraRegistry().GetOnscreenCameras()[0]).Get();
    EXPECT_NE(nullptr, camera);
    return *camera;
}

// A particle's quad on the screen: its centre, half its side in pixels, its turn and its colour.
struct ScreenQuad
{
    float x, y, half, rotation;
    float r, g, b;

    // 1 clearly inside, -1 clearly outside, 0 too near an edge to tell.
    int Holds(float px, float py) const
    {
        // The corners are turned by -rotation on the screen.
        const float dx = px - x, dy = py - y;
        const float u = std::cos(rotation) * dx - std::sin(rotation) * dy;
        const float v = std::sin(rotation) * dx + std::cos(rotation) * dy;
        const float reach = std::max(std::fabs(u), std::fabs(v));
        return reach < half - 1.5f ? 1 : reach > half + 1.5f ? -1 : 0;
    }
};

// Every drawn particle in drawing order as the camera sees it; only the fountain changes colour
// (its gradient from red to blue) and size (1 to 0.2, a straight line) over its life.
std::vector<ScreenQuad> ScreenQuads(const Camera& camera, ParticleSystem& system)
{
    const float pixelsPerUnitAtOne = camera.GetScreenViewportRect().height /
                                     (2.0f * std::tan(camera.GetFov() * 0.5f * 3.14159265f / 180.0f));
    const bool local = system.GetSettings().moveWithTransform;
    const Matrix4x4f toWorld = system.GetGameObject()->GetTransform()->GetLocalToWorldMatrixNoScale();
    const bool overLife = system.GetSizeModule().enabled;
    const ParticleBuffer& p = system.GetParticles();
    std::vector<ScreenQuad> quads;
    for (size_t i = 0; i < p.array_size(); ++i)
    {
        const Vector3f world = local ? toWorld.MultiplyPoint3(p.position[i]) : p.position[i];
        const Vector3f at = camera.WorldToScreenPoint(world);
        const float age = (p.startLifetime[i] - p.lifetime[i]) / p.startLifetime[i];
        const float size = p.size[i] * (overLife ? 1.0f - 0.8f * age : 1.0f);
        // White particles take the gradient's colour at their age.
        const ColorRGBABytes colour =
            overLife ? system.GetColorModule().gradient.Evaluate(age, 0) : ColorRGBABytes(255, 255, 255, 255);
        quads.push_back({at.x, at.y, 0.5f * size * pixelsPerUnitAtOne / at.z, p.rotation[i], float(colour.r),
                         float(colour.g), float(colour.b)});
    }
    return quads;
}

// The floor box's top and the far edge of it, the last thing drawn towards the bottom of the screen.
constexpr float kFloorTop = -7.5f;
constexpr float kFloorFarZ = 4.0f;

// What the screenshot of this frame must show, where it can be told: at each fountain particle's
// centre and just past its right edge, the colour of the last quad drawn over the point, or the
// black of the camera's clear where none is. Points near any quad's edge, under the other systems,
// or down on the floor and its edge's sparks are left out.
void PrintShotExpectations(int frame, const Camera& camera, ParticleSystem& fountain,
                           const std::vector<ParticleSystem*>& others)
{
    const std::vector<ScreenQuad> quads = ScreenQuads(camera, fountain);
    std::vector<ScreenQuad> rest;
    for (ParticleSystem* other : others)
    {
        const std::vector<ScreenQuad> more = ScreenQuads(camera, *other);
        rest.insert(rest.end(), more.begin(), more.end());
    }
    const Rectf screen = camera.GetScreenViewportRect();
    const float floorEdge = camera.WorldToScreenPoint(Vector3f(0.0f, kFloorTop, kFloorFarZ)).y;
    for (const ScreenQuad& quad : quads)
        for (const float px : {quad.x, quad.x + 1.6f * quad.half})
        {
            const float py = quad.y;
            if (px < 0.0f || py < floorEdge + 2.0f || px >= screen.width || py >= screen.height)
                continue;
            bool clear = true;
            for (const ScreenQuad& other : rest)
                clear = clear && other.Holds(px, py) == -1;
            const ScreenQuad* top = nullptr;
            for (const ScreenQuad& q : quads)
            {
                const int holds = q.Holds(px, py);
                clear = clear && holds != 0;
                if (holds == 1)
                    top = &q;
            }
            if (!clear)
                continue;
            if (top)
                std::printf("effects: shot %d colour %d %d %.1f %.1f %.1f\n", frame, int(px), int(py), top->r, top->g,
                            top->b);
            else
                std::printf("effects: shot %d clear %d %d\n", frame, int(px), int(py));
        }
}

// The screenshots show what the hook expected of them, for enough particles of each frame.
void CheckScreenshots(const std::string& hookLines, const std::string& folder, const std::string& prefix,
                      const Shots& shots)
{
    for (int shot : shots)
    {
        SCOPED_TRACE("frame " + std::to_string(shot));
        RgbaImage image;
        ASSERT_TRUE(ReadPng(folder + "/" + prefix + std::to_string(shot) + ".png", image));
        std::istringstream lines(hookLines);
        std::string line;
        int colours = 0, clears = 0;
        while (std::getline(lines, line))
        {
            int frame = 0, x = 0, y = 0;
            float r = 0, g = 0, b = 0;
            const bool colour =
                std::sscanf(line.c_str(), "effects: shot %d colour %d %d %f %f %f", &frame, &x, &y, &r, &g, &b) == 6;
            const bool clear = !colour && std::sscanf(line.c_str(), "effects: shot %d clear %d %d", &frame, &x, &y) == 3;
            // The hook's point is a pixel's corner; its pixel is the one up and right of it.
            if (frame != shot || (!colour && !clear))
                continue;
            ASSERT_TRUE(x >= 0 && y >= 0 && x < image.width && y < image.height) << line;
            // The screenshot's rows run from the top.
            const uint8_t* pixel = image.PixelAt(x, image.height - 1 - y);
            SCOPED_TRACE(line);
            EXPECT_NEAR(r, pixel[0], 3.0f);
            EXPECT_NEAR(g, pixel[1], 3.0f);
            EXPECT_NEAR(b, pixel[2], 3.0f);
            (colour ? colours : clears) += 1;
        }
        EXPECT_GE(colours, 5);
        EXPECT_GE(clears, 3);
    }
}

// World space and at rest: each sparkle stays on the slab where the emitter was at its birth.
void CheckSparkles(int frame, ParticleSystem& sparkles)
{
    const float drift = sparkles.GetGameObject()->GetTransform()->GetPosition().x - 4.0f;
    const ParticleBuffer& p = sparkles.GetParticles();
    for (size_t i = 0; i < p.array_size(); ++i)
    {
        const Vector3f at = p.position[i];
        ASSERT_NEAR(2.0f, at.z, 1e-4f) << "frame " << frame;
        ASSERT_GE(at.y, -1e-4f);
        ASSERT_LE(at.y, 1.0f + 1e-4f);
        // Born within the last 1.5 s (and up to a frame of emitter travel before it).
        ASSERT_GE(at.x, 4.0f + drift - 1.5f - 0.05f) << "frame " << frame;
        ASSERT_LE(at.x, 6.0f + drift + 1e-4f) << "frame " << frame;
    }
    // 40 a second living 1.5 s, once the first have died.
    if (drift > 1.6f)
    {
        EXPECT_NEAR(60.0f, float(p.array_size()), 2.0f) << "frame " << frame;
    }
}
}  // namespace

TEST_F(PlayerRunTest, ThePlayerStepsParticleSystemsByTheirRatesBurstsSpeedsAndGravity)
{
    if (!InChild())
    {
        ExpectChildPassed();
        const std::string first = HookLines(m_Output);
        const std::string firstFolder = m_Folder;
        CheckScreenshots(first, firstFolder, "shot", kShotFrames);
        ASSERT_FALSE(InChild());
        ExpectChildPassed();
        EXPECT_NE("", first);
        EXPECT_EQ(first, HookLines(m_Output)) << "two runs of one bundle simulate alike";
        ExpectShotsAlike(firstFolder, m_Folder, "shot", kShotFrames);
        // Reading a system on the loading thread must not resolve its game object.
        EXPECT_EQ(std::string::npos, m_Output.find("Internal thread activation error")) << m_Output;
        return;
    }
    OrvunPlayer player;
    // 9 1/3 s at the player's 30 frames a second: past the second cycle's start, short of the first
    // particles' death.
    std::vector<std::string> arguments = {"--frames", "280", "-batchmode"};
    AddScreenshots(arguments, GetChildFolder(), "shot", kShotFrames);
    Start(player, arguments, ORVUN_EFFECTS_GAME_BUNDLE);
    int frame = 0, checked = 0, culledFrames = 0, comparedAfter = 0;
    ParticleSystem* glitter = nullptr;
    while (player.RunFrame())
    {
        ++frame;
        ParticleSystem* fountain = Find("Fountain");
        ParticleSystem* sparkles = Find("Sparkles");
        ParticleSystem* twin = Find("Glitter Twin");
        if (!glitter)
            glitter = Find("Glitter");
        ASSERT_NE(nullptr, fountain) << "frame " << frame;
        ASSERT_NE(nullptr, sparkles) << "frame " << frame;
        ASSERT_NE(nullptr, twin) << "frame " << frame;
        ASSERT_NE(nullptr, glitter) << "frame " << frame;
        Print(frame, *fountain);
        Print(frame, *sparkles);
        Print(frame, *glitter);
        CheckFountain(frame, *fountain);
        CheckSparkles(frame, *sparkles);
        checked += fountain->GetPlayState().cycleCount > 0 ? 1 : 0;
        // Unseen, the glitter leaves the update; seen again, it comes back fast-forwarded.
        const bool off = frame > 100 && frame < 160;
        if (off)
        {
            EXPECT_TRUE(glitter->GetPlayState().culled) << "frame " << frame;
            EXPECT_LT(glitter->scheduledIndex, 0) << "frame " << frame;
            EXPECT_EQ(0u, glitter->GetParticles().array_size()) << "frame " << frame;
            ++culledFrames;
        }
        else if (frame < 100 || frame > 162)
        {
            EXPECT_NEAR(double(twin->GetParticles().array_size()), double(glitter->GetParticles().array_size()), 1.0)
                << "frame " << frame;
            comparedAfter += frame > 162 ? 1 : 0;
        }
        // The screenshot the player names frame N is drawn from the particles this loop (counting
        // from 1) read after its frame N - 2.
        if (Shows(kShotFrames, frame + 2))
            PrintShotExpectations(frame + 2, OnscreenCamera(), *fountain, {sparkles, twin, glitter});
        if (frame == 100 || frame == 160)
            RendererOf(*glitter)->SetEnabled(frame == 160);
        if (HasFatalFailure())
            return;
    }
    // The run passed a cycle's end, so the second burst was counted too.
    EXPECT_GT(checked, 0);
    EXPECT_EQ(59, culledFrames);
    EXPECT_GT(comparedAfter, 100);
    EXPECT_EQ(0, player.Finish());
}

namespace
{
// The sparks fall from (0, -6, 2) onto the floor box, whose top lies at y -7.5 (drawn dark grey),
// below everything else the camera sees; each of the six dies after 1.5 s and bursts twelve slow
// particles where it died, which the burst's script logs.
constexpr int kSparkCount = 6;
constexpr int kBurstPerDeath = 12;
// Frames after its death that a burst's particles still cover the death point.
constexpr int kBurstGatheredFrames = 60;

std::string CollisionLines(const std::string& output)
{
    return LinesStartingWith(output, "OnParticleCollision");
}

// The messages of one receiver, in the order they came: the events each read.
std::vector<int> EventCounts(const std::string& lines, const std::string& receiver)
{
    std::vector<int> counts;
    std::istringstream in(lines);
    std::string line;
    while (std::getline(in, line))
    {
        char name[32] = {};
        int frame = 0, events = 0;
        if (std::sscanf(line.c_str(), "OnParticleCollision %31s from %*s frame %d events %d", name, &frame, &events) ==
                3 &&
            receiver == name)
            counts.push_back(events);
    }
    return counts;
}

std::vector<int> HookEventCounts(const std::string& hookLines)
{
    std::vector<int> counts;
    std::istringstream in(hookLines);
    std::string line;
    while (std::getline(in, line))
    {
        int frame = 0, sparks = 0, events = 0, bursts = 0;
        if (std::sscanf(line.c_str(), "effects: collision frame %d sparks %d events %d bursts %d", &frame, &sparks,
                        &events, &bursts) == 4 &&
            events > 0)
            counts.push_back(events);
    }
    return counts;
}

// Brighter than the dark floor: a particle drawn there.
bool IsLit(const uint8_t* pixel)
{
    return pixel[0] + pixel[1] + pixel[2] > 150;
}

// A lit pixel within the reach of a screen point (y up from the bottom row).
bool LitNear(const RgbaImage& image, int x, int y, int reach)
{
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
        {
            const int px = x + dx, py = image.height - 1 - (y + dy);
            if (px >= 0 && py >= 0 && px < image.width && py < image.height && IsLit(image.PixelAt(px, py)))
                return true;
        }
    return false;
}

struct DeathPoint
{
    int frame;
    float x, y;  // on the screen
};

// The script's "DeathLog frame F death at X,Y screen SX,SY" lines.
std::vector<DeathPoint> DeathPoints(const std::string& lines)
{
    std::vector<DeathPoint> points;
    std::istringstream in(lines);
    std::string line;
    while (std::getline(in, line))
    {
        DeathPoint point;
        float worldX = 0, worldY = 0;
        if (std::sscanf(line.c_str(), "DeathLog frame %d death at %f,%f screen %f,%f", &point.frame, &worldX, &worldY,
                        &point.x, &point.y) == 5)
            points.push_back(point);
    }
    return points;
}

// Where a burst particle started: it moves in a straight line from there.
Vector3f Origin(const ParticleBuffer& p, size_t i)
{
    return p.position[i] - p.velocity[i] * (p.startLifetime[i] - p.lifetime[i]);
}

// The sparks and their bursts as a run reads them after each frame.
class SparkWatch
{
public:
    SparkWatch(Shots shots, std::string prefix) : m_Shots(std::move(shots)), m_Prefix(std::move(prefix)) {}

    // No spark below the floor's top; prints the frame's counts and events ("effects: collision");
    // each new burst starts where a spark was the frame before.
    void Observe(int frame)
    {
        m_Sparks = m_Sparks ? m_Sparks : Find("Sparks");
        m_Burst = m_Burst ? m_Burst : Find("Burst");
        ASSERT_NE(nullptr, m_Sparks) << "frame " << frame;
        const ParticleBuffer& p = m_Sparks->GetParticles();
        for (size_t i = 0; i < p.array_size(); ++i)
        {
            ASSERT_GE(p.position[i].y, kFloorTop - 1e-4f) << "frame " << frame << " spark " << i;
            m_Bounced += p.velocity[i].y > 0.0f ? 1 : 0;
        }
        const size_t bursts = m_Burst ? m_Burst->GetParticles().array_size() : 0;
        std::printf("effects: collision frame %d sparks %zu events %d bursts %zu\n", frame, p.array_size(),
                    m_Sparks->GetSafeCollisionEventSize(), bursts);
        // Every new cluster starts where a spark of the frame before was, give or take its last
        // step and the burst's small sphere.
        ASSERT_EQ(0u, (bursts - m_LastBursts) % kBurstPerDeath) << "frame " << frame;
        for (size_t i = m_LastBursts; i < bursts; ++i)
        {
            const Vector3f origin = Origin(m_Burst->GetParticles(), i);
            float nearest = 1e9f;
            for (const Vector3f& spark : m_LastSparks)
                nearest = std::min(nearest, Magnitude(origin - spark));
            EXPECT_LT(nearest, 0.3f) << "frame " << frame << " burst particle " << i;
        }
        m_LastBursts = bursts;
        m_LastSparks.assign(p.position.begin(), p.position.end());
        if (!Shows(m_Shots, frame + 2))
            return;
        std::vector<Vector3f> centres;
        for (ParticleSystem* system : {m_Sparks, m_Burst})
            if (system)
                for (const ScreenQuad& quad : ScreenQuads(OnscreenCamera(), *system))
                    centres.push_back(Vector3f(quad.x, quad.y, quad.half));
        m_Drawn.push_back({frame + 2, centres});
    }

    // After the run: some sparks rose again off the floor, all died, each death burst its twelve,
    // and each shot has the drawn particles' centres lit: the sparks while they live, the bursts
    // after.
    void Finish(const std::string& folder) const
    {
        EXPECT_GT(m_Bounced, 0) << "some sparks rose again off the floor";
        // The player's world is gone once it has finished: its last frame's sparks are all dead.
        EXPECT_EQ(0u, m_LastSparks.size());
        EXPECT_EQ(size_t(kSparkCount * kBurstPerDeath), m_LastBursts) << "each death bursts its twelve";
        ASSERT_EQ(m_Shots.size(), m_Drawn.size());
        for (const auto& shot : m_Drawn)
        {
            RgbaImage image;
            ASSERT_TRUE(ReadPng(folder + "/" + m_Prefix + std::to_string(shot.first) + ".png", image));
            int lit = 0;
            for (const Vector3f& centre : shot.second)
            {
                const int x = int(centre.x), y = int(centre.y);
                if (centre.z < 1.5f || x < 0 || y < 0 || x >= image.width || y >= image.height)
                    continue;
                lit += IsLit(image.PixelAt(x, image.height - 1 - y)) ? 1 : 0;
            }
            // The six sparks die after frame 45; the bursts live on.
            EXPECT_GE(lit, shot.first < 45 ? kSparkCount : kBurstPerDeath) << "frame " << shot.first;
        }
    }

private:
    Shots m_Shots;
    std::string m_Prefix;
    int m_Bounced = 0;
    std::vector<Vector3f> m_LastSparks;
    size_t m_LastBursts = 0;
    std::vector<std::pair<int, std::vector<Vector3f>>> m_Drawn;
    ParticleSystem* m_Sparks = nullptr;
    ParticleSystem* m_Burst = nullptr;
};

// Judged from a run's output and screenshots: one pair of messages a frame the floor is hit, each
// side reading the frame's events, each event's point on the floor's top on both sides; the script
// logs six deaths, and each burst is drawn at its logged point while it is still gathered there.
void JudgeSparks(const std::string& output, const std::string& folder, const std::string& prefix, const Shots& shots)
{
    const std::string messages = CollisionLines(output);
    const std::vector<int> hits = HookEventCounts(HookLines(output));
    EXPECT_FALSE(hits.empty());
    EXPECT_EQ(hits, EventCounts(messages, "Floor")) << messages;
    EXPECT_EQ(hits, EventCounts(messages, "Sparks")) << messages;
    int points = 0;
    for (size_t at = messages.find(",-7.500"); at != std::string::npos; at = messages.find(",-7.500", at + 1))
        ++points;
    int events = 0;
    for (int hit : hits)
        events += hit;
    EXPECT_EQ(2 * events, points) << messages;
    const std::string deathLines = LinesStartingWith(output, "DeathLog");
    const std::vector<DeathPoint> deaths = DeathPoints(deathLines);
    EXPECT_EQ(size_t(kSparkCount), deaths.size()) << deathLines;
    for (int shot : shots)
    {
        RgbaImage image;
        ASSERT_TRUE(ReadPng(folder + "/" + prefix + std::to_string(shot) + ".png", image));
        for (const DeathPoint& death : deaths)
        {
            // A burst spreads at 0.3 a second: two seconds on, its particles have left the point.
            if (death.frame >= shot || shot - death.frame > kBurstGatheredFrames)
                continue;
            EXPECT_TRUE(LitNear(image, int(death.x), int(death.y), 4))
                << "frame " << shot << ": no burst at " << death.x << ", " << death.y;
        }
    }
}

const Shots kCollisionShotFrames = {40, 60, 80, 100};
}  // namespace

TEST_F(EffectsRunTest, SparksBounceOffTheFloorAndBurstWhereTheyDie)
{
    if (!InChild())
    {
        ExpectChildPassed();
        JudgeSparks(m_Output, m_Folder, "spark", kCollisionShotFrames);
        ExpectASecondRunAlike({"effects:", "OnParticleCollision", "DeathLog"}, "spark", kCollisionShotFrames);
        return;
    }
    OrvunPlayer player;
    SparkWatch watch(kCollisionShotFrames, "spark");
    if (!PlayEffects(player, 120, "spark", kCollisionShotFrames, [&](int frame) { watch.Observe(frame); }))
        return;
    EXPECT_EQ(0, player.Finish());
    watch.Finish(GetChildFolder());
}

namespace
{
// The banner's mesh: 16 x 16 vertices 0.2 apart, its top row first.
constexpr int kBannerSide = 16;

// A white pixel within two pixels of the hook's point (a pixel corner).
bool WhiteNear(const RgbaImage& image, int x, int y)
{
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
        {
            const int px = x + dx, py = image.height - 1 - (y + dy);
            if (px < 0 || py < 0 || px >= image.width || py >= image.height)
                continue;
            const uint8_t* pixel = image.PixelAt(px, py);
            if (pixel[0] > 200 && pixel[1] > 200 && pixel[2] > 200)
                return true;
        }
    return false;
}
}  // namespace

namespace
{
// The banner as a run reads it after each frame: its vertex trace ("cloth: frame"), where its posts
// lie on the screen in each shot ("cloth: shot") and, at the end, the box its lower half swept on the
// screen over the shots ("cloth: lower").
class BannerWatch
{
public:
    explicit BannerWatch(Shots shots) : m_Shots(std::move(shots)) {}

    void Observe(int frame)
    {
        NxScene* scene = GetPhysicsScene();
        ASSERT_NE(nullptr, scene);
        ASSERT_EQ(1u, scene->getNbCloths()) << "frame " << frame;
        const InteractiveCloth* cloth = static_cast<const InteractiveCloth*>(scene->getCloths()[0]->userData());
        const dynamic_array<Vector3f>& at = cloth->GetSimulationPositions();
        ASSERT_GE(at.size(), size_t(kBannerSide * kBannerSide));
        // The vertex trace: every tenth vertex each frame.
        std::string trace = "cloth: frame " + std::to_string(frame);
        char number[48];
        for (int i = 0; i < kBannerSide * kBannerSide; i += 10)
        {
            std::snprintf(number, sizeof(number), " %.6g %.6g %.6g", at[i].x, at[i].y, at[i].z);
            trace += number;
        }
        std::printf("%s\n", trace.c_str());
        if (!Shows(m_Shots, frame + 2))
            return;
        const Camera& camera = OnscreenCamera();
        // The posts are where their colliders' transforms are, whatever the cloth does.
        ASSERT_EQ(2u, cloth->GetAttachedColliders().size());
        for (const ClothAttachment& attachment : cloth->GetAttachedColliders())
        {
            const Collider* post = attachment.m_Collider;
            ASSERT_NE(nullptr, post);
            const Vector3f centre = camera.WorldToScreenPoint(post->GetGameObject()->GetTransform()->GetPosition());
            std::printf("cloth: shot %d post %d %d\n", frame + 2, int(centre.x), int(centre.y));
        }
        for (int i = kBannerSide * kBannerSide / 2 + kBannerSide; i < kBannerSide * kBannerSide; ++i)
        {
            const Vector3f p = camera.WorldToScreenPoint(at[i]);
            m_LowX0 = std::min(m_LowX0, p.x), m_LowY0 = std::min(m_LowY0, p.y);
            m_LowX1 = std::max(m_LowX1, p.x), m_LowY1 = std::max(m_LowY1, p.y);
        }
    }

    void Finish() const
    {
        std::printf("cloth: lower %d %d %d %d\n", int(m_LowX0), int(m_LowY0), int(m_LowX1), int(m_LowY1));
    }

private:
    Shots m_Shots;
    float m_LowX0 = 1e9f, m_LowY0 = 1e9f, m_LowX1 = -1e9f, m_LowY1 = -1e9f;
};

// Judged from a run's output and screenshots: in each shot a white pixel at each post, and pixels of
// the lower half's box changing from each shot to the next.
void JudgeBanner(const std::string& output, const std::string& folder, const std::string& prefix, const Shots& shots)
{
    const std::string lines = LinesStartingWith(output, "cloth:");
    std::vector<RgbaImage> images;
    for (int shot : shots)
    {
        SCOPED_TRACE("frame " + std::to_string(shot));
        RgbaImage image;
        ASSERT_TRUE(ReadPng(folder + "/" + prefix + std::to_string(shot) + ".png", image));
        std::istringstream in(lines);
        std::string line;
        int posts = 0;
        while (std::getline(in, line))
        {
            int frame = 0, x = 0, y = 0;
            if (std::sscanf(line.c_str(), "cloth: shot %d post %d %d", &frame, &x, &y) == 3 && frame == shot)
            {
                ++posts;
                EXPECT_TRUE(WhiteNear(image, x, y)) << line;
            }
        }
        EXPECT_EQ(posts, 2);
        images.push_back(std::move(image));
    }
    const size_t lower = lines.find("cloth: lower");
    ASSERT_NE(std::string::npos, lower) << lines;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_EQ(std::sscanf(lines.substr(lower).c_str(), "cloth: lower %d %d %d %d", &x0, &y0, &x1, &y1), 4);
    for (size_t a = 0; a + 1 < images.size(); ++a)
    {
        int changed = 0;
        for (int y = std::max(y0, 0); y <= std::min(y1, images[a].height - 1); ++y)
            for (int x = std::max(x0, 0); x <= std::min(x1, images[a].width - 1); ++x)
            {
                const int row = images[a].height - 1 - y;
                changed += images[a].PixelAt(x, row)[0] != images[a + 1].PixelAt(x, row)[0];
            }
        EXPECT_GT(changed, 50) << "the lower half stood still between shots " << a << " and " << a + 1;
    }
}
}  // namespace

TEST_F(EffectsRunTest, ThePlayerHangsTheBannerFromItsCollidersWhileItsLowerHalfMoves)
{
    if (!InChild())
    {
        ExpectChildPassed();
        JudgeBanner(m_Output, m_Folder, "shot", kShotFrames);
        ExpectASecondRunAlike({"cloth:"}, "shot", kShotFrames);
        return;
    }
    OrvunPlayer player;
    BannerWatch watch(kShotFrames);
    if (!PlayEffects(player, 125, "shot", kShotFrames, [&](int frame) { watch.Observe(frame); }))
        return;
    watch.Finish();
    EXPECT_EQ(0, player.Finish());
}

namespace
{
// The dancer's skirt: 16 vertices a ring around the hips, 6 rings, the top one held on its skin.
constexpr int kSkirtColumns = 16;
constexpr int kSkirtRows = 6;
constexpr float kSkirtRadius = 0.5f;
constexpr float kSkirtReach = 0.2f;

float RingMeanX(const std::vector<uint8_t>& copy, size_t stride, int row)
{
    float sum = 0.0f;
    for (int column = 0; column < kSkirtColumns; ++column)
    {
        Vector3f at;
        std::memcpy(&at, copy.data() + size_t(row * kSkirtColumns + column) * stride, sizeof(at));
        sum += at.x;
    }
    return sum / kSkirtColumns;
}

// The skirt as a run reads it after each frame: the hips, their speed and the top and hem rings'
// mean x ("skirt: frame"), and in each shot where the rest outline's trailing edge lies at the hem
// ("skirt: shot").
class SkirtWatch
{
public:
    explicit SkirtWatch(Shots shots) : m_Shots(std::move(shots)) {}

    void Observe(int frame)
    {
        // The skirt is the only skinned cloth, in a cloth scene of its own.
        const SkinnedCloth* cloth = nullptr;
        for (NxScene* scene : GetClothSceneSlots())
            if (scene && scene->getNbCloths() == 1)
                cloth = static_cast<const SkinnedCloth*>(scene->getCloths()[0]->userData());
        ASSERT_NE(nullptr, cloth) << "frame " << frame;
        const SkinnedMeshRenderer* renderer = cloth->GetGameObject()->QueryComponent<SkinnedMeshRenderer>();
        ASSERT_NE(nullptr, renderer);
        const std::vector<uint8_t>& copy = renderer->GetClothCopy();
        // The cloth pass skins it from the frame after it was first seen.
        if (copy.empty())
        {
            ASSERT_LE(frame, 10);
            return;
        }
        const size_t stride = copy.size() / size_t(kSkirtColumns * kSkirtRows);
        const float hips = renderer->GetActualRootBone()->GetPosition().x;
        const float velocity = frame == 1 ? 0.0f : (hips - m_LastHips) * 30.0f;
        m_LastHips = hips;
        const float bottom = RingMeanX(copy, stride, kSkirtRows - 1);
        std::printf("skirt: frame %d hips %.6g velocity %.6g top %.6g bottom %.6g\n", frame, hips, velocity,
                    RingMeanX(copy, stride, 0), bottom);
        if (!Shows(m_Shots, frame + 2))
            return;
        const Camera& camera = OnscreenCamera();
        // The rest outline's edge on the trailing side, at the hem's height and the hips' depth.
        const float side = velocity > 0 ? -1.0f : 1.0f;
        const Vector3f root = renderer->GetActualRootBone()->GetPosition();
        const float hem = root.y - 0.2f * float(kSkirtRows - 1);
        const Vector3f edge = camera.WorldToScreenPoint(Vector3f(root.x + side * kSkirtRadius, hem, root.z));
        const Vector3f above = camera.WorldToScreenPoint(Vector3f(root.x, hem + 0.2f, root.z));
        std::printf("skirt: shot %d outline %d rows %d %d side %d velocity %.6g\n", frame + 2, int(edge.x), int(edge.y),
                    int(above.y), int(side), velocity);
    }

private:
    Shots m_Shots;
    float m_LastHips = 0.0f;
};

// Judged from a run's output and screenshots: the top ring held on its skin, the hem within its
// reach of it and trailing the hips while they move fast, and in each shot of fast hips skirt
// pixels past the rest outline on the trailing side (near the turns the hem hangs in the outline).
void JudgeSkirt(const std::string& output, const std::string& folder, const std::string& prefix, const Shots& shots)
{
    std::istringstream lines(LinesStartingWith(output, "skirt:"));
    std::string line;
    int frames = 0, fast = 0, trailing = 0, seen = 0, fastShots = 0;
    while (std::getline(lines, line))
    {
        int frame = 0;
        float hips = 0, velocity = 0, top = 0, bottom = 0;
        if (std::sscanf(line.c_str(), "skirt: frame %d hips %f velocity %f top %f bottom %f", &frame, &hips,
                        &velocity, &top, &bottom) == 5)
        {
            ++frames;
            EXPECT_NEAR(top, hips, 1e-4f) << line;
            EXPECT_LE(std::fabs(bottom - hips), kSkirtReach + 1e-3f) << line;
            if (frame > 10 && std::fabs(velocity) > 1.0f)
            {
                ++fast;
                // Behind the hips: on the side away from the sway.
                trailing += (velocity > 0 ? hips - bottom : bottom - hips) > 0.02f ? 1 : 0;
            }
            continue;
        }
        int shot = 0, x = 0, y0 = 0, y1 = 0, side = 0;
        float shotVelocity = 0;
        if (std::sscanf(line.c_str(), "skirt: shot %d outline %d rows %d %d side %d velocity %f", &shot, &x, &y0, &y1,
                        &side, &shotVelocity) != 6)
            continue;
        ++seen;
        if (std::fabs(shotVelocity) <= 1.0f)
            continue;
        ++fastShots;
        RgbaImage image;
        ASSERT_TRUE(ReadPng(folder + "/" + prefix + std::to_string(shot) + ".png", image));
        // A skirt pixel past the rest outline's edge, on the trailing side, in the hem's rows.
        int outside = 0;
        for (int y = std::max(y0, 0); y <= std::min(y1, image.height - 1); ++y)
            for (int dx = 2; dx <= 8; ++dx)
            {
                const int px = x + side * dx;
                if (px < 0 || px >= image.width)
                    continue;
                const uint8_t* pixel = image.PixelAt(px, image.height - 1 - y);
                outside += pixel[0] > 200 && pixel[1] > 200 && pixel[2] > 200 ? 1 : 0;
            }
        EXPECT_GT(outside, 0) << line;
    }
    EXPECT_GT(frames, 100);
    EXPECT_EQ(seen, int(shots.size()));
    EXPECT_GE(fastShots, int(shots.size()) / 2) << "shots of fast hips";
    EXPECT_GT(fast, 20);
    EXPECT_GT(trailing, fast * 3 / 4) << "the hem trails the hips in " << trailing << " of " << fast;
}
}  // namespace

TEST_F(EffectsRunTest, TheSkirtTrailsTheSwayingHipsWithinItsReach)
{
    if (!InChild())
    {
        ExpectChildPassed();
        JudgeSkirt(m_Output, m_Folder, "shot", kShotFrames);
        ExpectASecondRunAlike({"skirt:"}, "shot", kShotFrames);
        return;
    }
    OrvunPlayer player;
    SkirtWatch watch(kShotFrames);
    if (!PlayEffects(player, 125, "shot", kShotFrames, [&](int frame) { watch.Observe(frame); }))
        return;
    EXPECT_EQ(0, player.Finish());
}

namespace
{
// The whole game's shots, from the sparks' fall to the walker's rest at the top of its ramp.
const Shots kWholeShotFrames = {40, 60, 80, 100, 120, 150};

// The walker's ramp in the effects game: the character game's wedge moved to (-5, -9, 12), and
// where the walker script stops.
constexpr float kRampX = -5.0f, kRampY = -9.0f;
constexpr float kWalkerStopX = -3.4f;

// What every watch logs, compared between two runs.
const std::vector<std::string> kWholeRunPrefixes = {"effects:", "OnParticleCollision", "DeathLog", "cloth:",
                                                    "skirt:",   "legacy:",             "character:", "walker:"};

// Judged from a run's output and screenshots: the walker stands on the ground or the ramp all the
// way up, stops at the top, and its red body is drawn where it stands in each shot.
void JudgeWalker(const std::string& output, const std::string& folder, const std::string& prefix, const Shots& shots)
{
    const std::vector<CharacterStep> steps = CharacterSteps(output);
    ASSERT_GT(steps.size(), 140u) << output;
    float highest = kRampY;
    bool touchedRamp = false;
    for (const CharacterStep& step : steps)
    {
        SCOPED_TRACE(step.frame);
        EXPECT_TRUE(step.grounded);
        EXPECT_NEAR(kRampY + RampHeight(step.x - kRampX), step.y, 0.05f);
        EXPECT_GE(step.y, highest - 1e-3f);
        highest = std::max(highest, step.y);
        touchedRamp = touchedRamp || step.hits.find("Ramp") != std::string::npos;
    }
    EXPECT_TRUE(touchedRamp);
    EXPECT_GE(steps.back().x, kWalkerStopX);
    EXPECT_LT(steps.back().x, kWalkerStopX + 0.1f);
    std::istringstream lines(LinesStartingWith(output, "walker:"));
    std::string line;
    int seen = 0;
    while (std::getline(lines, line))
    {
        int shot = 0, x = 0, y = 0;
        ASSERT_EQ(3, std::sscanf(line.c_str(), "walker: shot %d at %d %d", &shot, &x, &y)) << line;
        ++seen;
        RgbaImage image;
        ASSERT_TRUE(ReadPng(folder + "/" + prefix + std::to_string(shot) + ".png", image));
        bool red = false;
        // Anywhere on its body, which the fountain's falling particles may cover in part.
        for (int dy = -18; dy <= 18; ++dy)
            for (int dx = -6; dx <= 6; ++dx)
            {
                const int px = x + dx, py = image.height - 1 - (y + dy);
                if (px < 0 || py < 0 || px >= image.width || py >= image.height)
                    continue;
                const uint8_t* pixel = image.PixelAt(px, py);
                red = red || (pixel[0] > 200 && pixel[1] < 60 && pixel[2] < 60);
            }
        EXPECT_TRUE(red) << line;
    }
    EXPECT_EQ(int(shots.size()), seen);
}
}  // namespace

// The whole effects game in one run, screenshots at frames 40 to 150: the particle systems by
// their rates, speeds and gravity and the fountain's colours and sizes in the shots; the sparks
// bouncing on the floor and bursting where they die; the banner hanging from its colliders and
// moving; the skirt trailing the swaying hips; the legacy puff and the floor's edge; the walker on
// its ramp. Each is judged as in its own run, and the log and every shot are alike over two runs.
TEST_F(EffectsRunTest, TheWholeEffectsGameRunsEveryEffectInOneRun)
{
    if (!InChild())
    {
        ExpectChildPassed();
        CheckScreenshots(HookLines(m_Output), m_Folder, "whole", kWholeShotFrames);
        JudgeSparks(m_Output, m_Folder, "whole", kWholeShotFrames);
        JudgeBanner(m_Output, m_Folder, "whole", kWholeShotFrames);
        JudgeSkirt(m_Output, m_Folder, "whole", kWholeShotFrames);
        JudgeWalker(m_Output, m_Folder, "whole", kWholeShotFrames);
        ExpectASecondRunAlike(kWholeRunPrefixes, "whole", kWholeShotFrames);
        return;
    }
    OrvunPlayer player;
    SparkWatch sparks(kWholeShotFrames, "whole");
    BannerWatch banner(kWholeShotFrames);
    SkirtWatch skirt(kWholeShotFrames);
    PuffWatch puff(kWholeShotFrames, "whole");
    const bool played = PlayEffects(player, 152, "whole", kWholeShotFrames, [&](int frame) {
        ParticleSystem* fountain = Find("Fountain");
        ParticleSystem* sparkles = Find("Sparkles");
        ASSERT_NE(nullptr, fountain) << "frame " << frame;
        ASSERT_NE(nullptr, sparkles) << "frame " << frame;
        Print(frame, *fountain);
        Print(frame, *sparkles);
        CheckFountain(frame, *fountain);
        CheckSparkles(frame, *sparkles);
        sparks.Observe(frame);
        banner.Observe(frame);
        skirt.Observe(frame);
        puff.Observe(frame);
        if (Shows(kWholeShotFrames, frame + 2))
        {
            const Camera& camera = OnscreenCamera();
            // The burst is scheduled from the first death on.
            std::vector<ParticleSystem*> others;
            for (const char* name : {"Sparkles", "Glitter", "Glitter Twin", "Sparks", "Burst"})
                if (ParticleSystem* other = Find(name))
                    others.push_back(other);
            PrintShotExpectations(frame + 2, camera, *fountain, others);
            const Transform* walker = FindWalker();
            ASSERT_NE(nullptr, walker);
            const Vector3f body = camera.WorldToScreenPoint(walker->GetPosition() + Vector3f(0, 1, 0));
            std::printf("walker: shot %d at %d %d\n", frame + 2, int(body.x), int(body.y));
        }
    });
    if (!played)
        return;
    banner.Finish();
    EXPECT_EQ(0, player.Finish());
    sparks.Finish(GetChildFolder());
    puff.CheckShots(GetChildFolder());
}
