#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/OrvunPlayer.h"
#include "Testing/PlayerRuns/WindowMouse.h"
#include "Kits/Physics/NxActor.h"
#include "Kits/Physics/NxScene.h"
#include "Kits/Physics/NxShape.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsBody.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsReports.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Player/TimeManager.h"
#include "Testing/PlayerRuns/PlayerRunTest.h"

TEST_F(PlayerRunTest, ThePlayerStepsPhysicsOncePerFixedStepFromTheStoredSettings)
{
    if (!InChild())
    {
        ExpectChildPassed();
        const std::string first = LinesStartingWith(m_Output, "physics:");
        ASSERT_TRUE(InChild() == false);
        ExpectChildPassed();
        EXPECT_NE(first, "");
        EXPECT_EQ(first, LinesStartingWith(m_Output, "physics:")) << "two runs of one bundle step physics alike";
        return;
    }
    OrvunPlayer player;
    // The sample stores its own physics settings (solver count 8).
    Start(player, {"--frames", "40", "-batchmode"}, ORVUN_SAMPLE_BUNDLE);
    // Made at start from the stored settings.
    ASSERT_NE(GetPhysicsSDK(), nullptr);
    NxScene* scene = GetPhysicsScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(GetPhysicsManager().GetSolverIterationCount(), 8);
    EXPECT_FLOAT_EQ(scene->getGravity().y, -9.81f);

    NxShapeDesc ball;
    ball.type = kNxShapeSphere;
    ball.radius = 0.5f;
    NxBodyDesc body;
    NxActorDesc desc;
    desc.globalPose.position = {0, 100, 0};
    desc.shapes.push_back(ball);
    desc.body = &body;
    NxActor* actor = scene->createActor(desc);
    ASSERT_NE(actor, nullptr);

    int frame = 0;
    uint64_t steps = 0;
    for (;;)
    {
        const TimeManager& time = GetTimeManager();
        const double fixedBefore = time.GetFixedTime();
        const uint64_t simulatedBefore = scene->getSimulationCount();
        const float fixedDelta = time.GetFixedDeltaTime();
        if (!player.RunFrame() || !GetPhysicsManagerIfExists())
            break;
        const long fixedSteps = std::lround((GetTimeManager().GetFixedTime() - fixedBefore) / fixedDelta);
        EXPECT_EQ(static_cast<long>(scene->getSimulationCount() - simulatedBefore), fixedSteps) << "frame " << frame;
        steps += static_cast<uint64_t>(fixedSteps);
        std::printf("physics: frame %d steps %ld y %.9g\n", ++frame, fixedSteps, actor->getGlobalPosition().y);
    }
    EXPECT_GT(steps, 20u);
    EXPECT_EQ(0, player.Finish());
}

namespace
{
// The native test hook: the collider of a static kit actor whose game object has the name.
const Collider* FindStaticCollider(const char* name)
{
    NxScene* scene = GetPhysicsScene();
    if (!scene)
        return nullptr;
    for (uint32_t i = 0; i < scene->getNbActors(); ++i)
    {
        NxActor& actor = *scene->getActors()[i];
        if (actor.userData() || actor.getNbShapes() != 1)
            continue;
        const auto* collider = static_cast<const Collider*>(actor.getShapes()[0]->userData());
        if (collider && collider->GetGameObject() && std::string(collider->GetGameObject()->GetName()) == name)
            return collider;
    }
    return nullptr;
}

class FloorColliderRunTest : public PlayerRunTest
{
};
}  // namespace

TEST_F(FloorColliderRunTest, TheStageFloorsBoxColliderAnswersARayFromAbove)
{
    if (!InChild())
    {
        ExpectChildPassed();
        return;
    }
    OrvunPlayer player;
    Start(player, {"--frames", "600", "-batchmode"}, ORVUN_SAMPLE_BUNDLE);
    const Collider* floor = nullptr;
    while (!floor && player.RunFrame())
        floor = FindStaticCollider("Floor");
    ASSERT_NE(floor, nullptr) << "the stage's floor has its own static actor";
    ASSERT_EQ(floor->GetClassID(), ClassID::BoxCollider);
    NxShape& shape = *floor->GetShape();
    EXPECT_EQ(shape.getType(), kNxShapeBox);
    // The unit square's bounds under the floor's scale of 8: an 8 x 8 area without thickness.
    EXPECT_FLOAT_EQ(shape.getDimensions().x, 4.0f);
    EXPECT_FLOAT_EQ(shape.getDimensions().y, 0.0f);
    EXPECT_FLOAT_EQ(shape.getDimensions().z, 4.0f);

    const float floorHeight = floor->GetGameObject()->GetTransform()->GetPosition().y;
    RaycastHit hit;
    ASSERT_TRUE(GetPhysicsManager().Raycast(Ray(Vector3f(1.5f, 20.0f, -2.5f), Vector3f(0, -1, 0)), kInfinity, hit,
                                            0xffffffffu));
    EXPECT_EQ(hit.collider, floor);
    EXPECT_FLOAT_EQ(hit.point.y, floorHeight);
    EXPECT_FLOAT_EQ(hit.distance, 20.0f - floorHeight);
    EXPECT_EQ(hit.normal, Vector3f(0, 1, 0));
    // Beyond its edge the ray finds nothing of the floor.
    EXPECT_FALSE(GetPhysicsManager().Raycast(Ray(Vector3f(4.5f, 20.0f, 0), Vector3f(0, -1, 0)), kInfinity, hit,
                                             0xffffffffu) &&
                 hit.collider == floor);
    RunToTheEnd(player);
}

namespace
{
// The native test hook on the sample's crate: hears its collisions and keeps the frame of its
// first touch and that touch's contact points.
class CrateListener : public Orvun::Component
{
public:
    static constexpr int kClassID = 229;  // free in the engine's table
    static const char* GetTypeString() { return "CrateListener"; }

    explicit CrateListener(MemoryLabel label) : Orvun::Component(label) {}
    int GetClassID() const override { return kClassID; }
    uint32_t GetSupportedMessageMask() const override { return 3; }  // enter/exit and stay

    static void RegisterClass() { RegisterObjectClass<CrateListener, Orvun::Component>(GetTypeString()); }
    static void RegisterHandlers()
    {
        RegisterMessageCallback(kClassID, kOnCollisionEnterMessage, &OnEnter, kMessageCollisionParameter);
    }

    // Kept outside the component, which goes with the level at the player's last frame.
    struct Heard
    {
        int landingFrame = 0;
        size_t landingContacts = 0;
        int touches = 0;
    };
    static Heard& GetHeard()
    {
        static Heard heard;
        return heard;
    }

private:
    static void OnEnter(Object*, int, MessageData& data)
    {
        Heard& heard = GetHeard();
        ++heard.touches;
        if (heard.landingFrame)
            return;
        heard.landingFrame = GetTimeManager().GetFrameCount();
        heard.landingContacts = data.GetObject<ContactRecord>()->points.size();
    }
};

Rigidbody* FindBody(const char* name)
{
    NxScene* scene = GetPhysicsScene();
    if (!scene)
        return nullptr;
    for (uint32_t i = 0; i < scene->getNbActors(); ++i)
    {
        auto* body = static_cast<PhysicsBody*>(scene->getActors()[i]->userData());
        Orvun::Component* component = body ? &body->GetBodyComponent() : nullptr;
        if (component && component->GetClassID() == Rigidbody::kClassID && component->GetGameObject() &&
            std::string(component->GetGameObject()->GetName()) == name)
            return static_cast<Rigidbody*>(component);
    }
    return nullptr;
}

class CrateRunTest : public PlayerRunTest
{
protected:
    void SetUp() override
    {
        ClassRegistry::RegisterClassCallbacks(CrateListener::kClassID, &CrateListener::RegisterClass,
                                              &CrateListener::RegisterHandlers, nullptr, nullptr);
    }
};
}  // namespace

// The sample's crate falls from 3.5 units up onto the floor. Headless runs keep a virtual clock
// and the kit steps in a fixed order, so two runs land it on the same frame with the same
// contacts, rest it in the same pose to the last bit and draw the same frame 152 to the byte.
TEST_F(CrateRunTest, TheSampleCrateLandsAndRestsAlikeOnEveryRun)
{
    if (!InChild())
    {
        ExpectChildPassed();
        const std::string firstLines = LinesStartingWith(m_Output, "crate:");
        const std::string firstFrame = ReadTextFile(m_Folder + "/stage.png");
        ASSERT_TRUE(InChild() == false);
        ExpectChildPassed();
        EXPECT_NE(firstLines, "");
        EXPECT_EQ(firstLines, LinesStartingWith(m_Output, "crate:")) << "the two runs' crates differ";
        ASSERT_FALSE(firstFrame.empty());
        EXPECT_TRUE(firstFrame == ReadTextFile(m_Folder + "/stage.png")) << "the two runs' frames differ";
        return;
    }
    OrvunPlayer player;
    Start(player, {"--frames", "152", "--screenshot", "152:" + GetChildFolder() + "/stage.png"},
          ORVUN_SAMPLE_BUNDLE);
    Rigidbody* crate = nullptr;
    // The last frame's pose: the player's final frame leaves its level.
    Vector3f position;
    Quaternionf rotation;
    bool asleep = false;
    while (player.RunFrame())
    {
        if (!crate)
        {
            crate = FindBody("Crate");
            if (!crate)
                continue;
            Orvun::GameObject& gameObject = *crate->GetGameObject();
            ASSERT_NE(Orvun::ProduceAndAddComponent(gameObject, CrateListener::kClassID, nullptr), nullptr);
            gameObject.RefreshSupportedMessages();
            // Still in the air when the hook goes on.
            ASSERT_GT(gameObject.GetTransform()->GetPosition().y, 3.0f);
        }
        position = crate->GetGameObject()->GetTransform()->GetPosition();
        rotation = crate->GetGameObject()->GetTransform()->GetRotation();
        asleep = crate->IsSleeping();
    }
    ASSERT_NE(crate, nullptr) << "the sample's stage has a crate with its own body";
    const CrateListener::Heard& heard = CrateListener::GetHeard();
    std::printf("crate: landed on frame %d with %zu contacts, %d touches\n", heard.landingFrame,
                heard.landingContacts, heard.touches);
    std::printf("crate: rests at %.9g %.9g %.9g turned %.9g %.9g %.9g %.9g%s\n", position.x, position.y, position.z,
                rotation.x, rotation.y, rotation.z, rotation.w, asleep ? ", asleep" : "");
    EXPECT_GT(heard.landingFrame, 3);
    EXPECT_LT(heard.landingFrame, 150);
    EXPECT_GT(heard.landingContacts, 0u);
    EXPECT_TRUE(asleep);
    EXPECT_NEAR(position.x, 2.0f, 0.5f);
    EXPECT_NEAR(position.z, -1.0f, 0.5f);
    // Flat on the floor (at height 0): the unit box's centre half a unit up, turned about the
    // vertical only.
    EXPECT_NEAR(position.y, 0.5f, 0.01f);
    EXPECT_NEAR(rotation.x, 0.0f, 1e-3f);
    EXPECT_NEAR(rotation.z, 0.0f, 1e-3f);
    EXPECT_EQ(0, player.Finish());
}

// The sample's second, smaller crate drops onto the low ramp beside the stage's middle, whose
// shape is its mesh's triangles through a mesh collider, with the ramp's grip material. It comes to
// rest on the slope, tilted with it and asleep, the same way to the last bit on every run.
TEST_F(CrateRunTest, TheSmallCrateRestsOnTheRampsMeshColliderAlikeOnEveryRun)
{
    if (!InChild())
    {
        ExpectChildPassed();
        const std::string firstLines = LinesStartingWith(m_Output, "small crate:");
        ASSERT_TRUE(InChild() == false);
        ExpectChildPassed();
        EXPECT_NE(firstLines, "");
        EXPECT_EQ(firstLines, LinesStartingWith(m_Output, "small crate:")) << "the two runs' small crates differ";
        return;
    }
    OrvunPlayer player;
    Start(player, {"--frames", "200"}, ORVUN_SAMPLE_BUNDLE);
    Rigidbody* crate = nullptr;
    Vector3f position;
    Vector3f axes[3];
    Quaternionf rotation;
    bool asleep = false;
    bool rampIsMesh = false;
    RaycastHit below;
    while (player.RunFrame())
    {
        if (!crate)
        {
            crate = FindBody("Small Crate");
            if (!crate)
                continue;
            ASSERT_GT(crate->GetGameObject()->GetTransform()->GetPosition().y, 1.0f);
        }
        Transform& transform = *crate->GetGameObject()->GetTransform();
        position = transform.GetPosition();
        rotation = transform.GetRotation();
        for (int i = 0; i < 3; ++i)
            axes[i] = transform.TransformDirection(Vector3f(i == 0, i == 1, i == 2));
        asleep = crate->IsSleeping();
        // What holds the crate up is the ramp's triangle mesh (a ray from inside the crate passes its box).
        rampIsMesh = GetPhysicsManager().Raycast(Ray(position, Vector3f(0, -1, 0)), 2.0f, below,
                                                 0xffffffffu) &&
                     below.collider && below.collider->GetShape()->getType() == kNxShapeMesh &&
                     std::string(below.collider->GetGameObject()->GetName()) == "Ramp";
    }
    ASSERT_NE(crate, nullptr) << "the sample's stage has a small crate with its own body";
    std::printf("small crate: rests at %.9g %.9g %.9g turned %.9g %.9g %.9g %.9g%s\n", position.x, position.y,
                position.z, rotation.x, rotation.y, rotation.z, rotation.w, asleep ? ", asleep" : "");
    EXPECT_TRUE(asleep);
    ASSERT_TRUE(rampIsMesh) << "the small crate rests on the ramp";
    // On the ramp (two long about x = -2.2, 0.5 high at one end), off the floor.
    EXPECT_GT(position.x, -3.2f);
    EXPECT_LT(position.x, -1.2f);
    EXPECT_NEAR(position.z, 2.0f, 0.3f);
    EXPECT_GT(below.point.y, 0.0f);
    // The slope is the wedge's: a rise of 0.5 over 2.
    EXPECT_NEAR(std::fabs(below.normal.x / below.normal.y), 0.25f, 1e-3f);
    // Flat on the slope: a quarter unit from the centre to the surface along its normal, one of its
    // axes along that normal.
    EXPECT_NEAR(Dot(position - below.point, below.normal), 0.25f, 0.02f);
    float alongNormal = 0.0f;
    for (const Vector3f& axis : axes)
        alongNormal = std::max(alongNormal, std::fabs(Dot(axis, below.normal)));
    EXPECT_GT(alongNormal, 0.995f);
    EXPECT_EQ(0, player.Finish());
}

// The sample's crate carries a script: its first "OnCollisionEnter" logs the contact count and the
// relative speed of the managed collision, and a ray cast from the script names the crate's
// collider. Both lines come once, the same on every run. The speed is the impact's: that of a fall
// from the crate's lowest corner to the floor's top, which the child measures at the start.
TEST_F(CrateRunTest, TheCratesScriptHearsItsLandingOnceAlikeOnEveryRun)
{
    if (!InChild())
    {
        ExpectChildPassed();
        const std::string first = LinesStartingWith(m_Output, "Stage: crate landed") + LinesStartingWith(m_Output, "Stage: a ray");
        const std::string drop = LinesStartingWith(m_Output, "crate: drops ");
        ASSERT_TRUE(InChild() == false);
        ExpectChildPassed();
        EXPECT_EQ(first, LinesStartingWith(m_Output, "Stage: crate landed") + LinesStartingWith(m_Output, "Stage: a ray"))
            << "the two runs' landings differ";
        std::istringstream lines(first);
        std::string landed, ray, extra;
        ASSERT_TRUE(std::getline(lines, landed) && std::getline(lines, ray)) << first;
        EXPECT_FALSE(std::getline(lines, extra)) << "once only: " << first;
        EXPECT_EQ(landed.find("with 0 contacts"), std::string::npos) << landed;
        const size_t at = landed.find(" contacts at relative speed ");
        ASSERT_NE(at, std::string::npos) << landed;
        const float speed = std::stof(landed.substr(at + std::strlen(" contacts at relative speed ")));
        float height = 0.0f;
        ASSERT_EQ(std::sscanf(drop.c_str(), "crate: drops %f", &height), 1) << drop;
        ASSERT_GT(height, 2.0f);
        const float impact = std::sqrt(2.0f * 9.81f * height);
        EXPECT_NEAR(speed, impact, impact * 0.05f) << landed;
        EXPECT_EQ(ray, "Stage: a ray down onto the crate finds 'Crate'");
        return;
    }
    OrvunPlayer player;
    Start(player, {"--frames", "152"}, ORVUN_SAMPLE_BUNDLE);
    bool measured = false;
    while (player.RunFrame())
    {
        Rigidbody* crate = measured ? nullptr : FindBody("Crate");
        const Collider* floor = crate ? FindStaticCollider("Floor") : nullptr;
        if (!floor)
            continue;
        const Collider* box = static_cast<const Collider*>(crate->GetActor()->getShapes()[0]->userData());
        std::printf("crate: drops %.4f\n", box->GetWorldBounds().GetMin().y - floor->GetWorldBounds().GetMax().y);
        measured = true;
    }
    EXPECT_TRUE(measured);
    EXPECT_EQ(0, player.Finish());
}

namespace
{
// The crate's mouse messages in the order its script logged them.
std::vector<std::string> CrateMessages(const std::string& output)
{
    std::vector<std::string> messages;
    const std::string prefix = "Stage: crate OnMouse";
    for (size_t at = output.find(prefix); at != std::string::npos; at = output.find(prefix, at + 1))
        messages.push_back(output.substr(at + 13, output.find('\n', at) - at - 13));
    return messages;
}
}  // namespace

// In a window the mouse is the finger: a press and release pushed into the window's event queue at
// the scenario's tap point, once the crate sleeps, reach the crate's script as the scenario's tap
// does headless; the run ends by the window's quit event.
TEST_F(CrateRunTest, AWindowsMousePressAndReleaseReachTheCrateAsTheScenariosTapDoes)
{
    if (!InChild("SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy", "xvfb-run -a -s '-screen 0 1024x1280x24'"))
    {
        ExpectChildPassed();
        const std::vector<std::string> messages = CrateMessages(m_Output);
        const std::vector<std::string> tap = {"OnMouseDown", "OnMouseEnter", "OnMouseOver", "OnMouseDrag",
                                              "OnMouseOver", "OnMouseClick", "OnMouseUp",   "OnMouseOver"};
        ASSERT_GT(messages.size(), tap.size()) << m_Output;
        EXPECT_EQ(tap, std::vector<std::string>(messages.begin(), messages.begin() + tap.size())) << m_Output;
        // Then only hovering, until the quit is handled.
        for (size_t i = tap.size(); i < messages.size(); ++i)
            EXPECT_EQ("OnMouseOver", messages[i]) << "message " << i;
        return;
    }
    OrvunPlayer player;
    // Real time: the budget only bounds a run whose crate never sleeps.
    Start(player, {"--window", "--frames", "3000"}, ORVUN_SAMPLE_BUNDLE);
    Rigidbody* crate = nullptr;
    while (!(crate && crate->IsSleeping()) && player.RunFrame())
        crate = FindBody("Crate");
    ASSERT_TRUE(crate && crate->IsSleeping()) << "the crate never came to rest";
    // The sample scenario's tap point on the resting crate, in the window's points.
    PushLeftButton(SDL_MOUSEBUTTONDOWN, 270, 318);
    ASSERT_TRUE(player.RunFrame());  // pressed
    ASSERT_TRUE(player.RunFrame());  // held
    PushLeftButton(SDL_MOUSEBUTTONUP, 270, 318);
    ASSERT_TRUE(player.RunFrame());  // released
    ASSERT_TRUE(player.RunFrame());  // still over it
    SDL_Event quit;
    SDL_zero(quit);
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    RunToTheEnd(player);
}
