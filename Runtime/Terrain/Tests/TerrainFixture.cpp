/*
 * Brings up the engine modules a terrain needs and makes terrains, users and textures for the
 * tests. A probe component on a user's game object writes the terrain messages it gets to one
 * static list, which ReceivedFlags reads. The probe's class is registered through the navigation
 * module's announcer. SetUp announces modules before PlayerTest::SetUp and installs managers after
 * it, and TearDown destroys the game objects before anything else.
 */
#include "TerrainFixture.h"

#include "Runtime/Graphics/GraphicsClasses.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/ModuleRegistration.h"
#include "Runtime/Physics/PhysicsClasses.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Terrain/TerrainClasses.h"

// One list for all probes, so messages to different users keep their relative order.
std::vector<std::pair<int, int>> TerrainUserProbe::s_Received;

namespace
{
// Stores the owner's instance ID and not a pointer, so entries stay readable after the object is
// gone. A probe without a game object is recorded as 0.
void Record(Object* receiver, int, MessageData& data)
{
    Orvun::GameObject* owner = static_cast<TerrainUserProbe*>(receiver)->GetGameObject();
    TerrainUserProbe::s_Received.emplace_back(owner ? owner->GetInstanceID() : 0, static_cast<int>(data.value));
}

void RegisterProbe()
{
    ClassRegistry::RegisterClassCallbacks(
        TerrainUserProbe::kClassID,
        [] { RegisterObjectClass<TerrainUserProbe, Orvun::Component>(TerrainUserProbe::GetTypeString()); },
        [] {
            // Ties the message to Record and declares its parameter an integer, which Record reads
            // from data.value.
            RegisterMessageCallback(TerrainUserProbe::kClassID, kOnTerrainChangedMessage, &Record,
                                    kMessageIntParameter);
        },
        nullptr, nullptr);
}

void AnnounceProbe() { AddModuleRegistration({&RegisterProbe, nullptr}); }
}  // namespace

void TerrainTest::SetUp()
{
    AnnouncePhysicsModule();
    AnnounceTerrainModule();
    // Alphamaps and the base map are textures.
    AnnounceGraphicsClasses();
    // The navigation module's place is free in these tests.
    SetModuleAnnouncer(kNavigationModule, &AnnounceProbe);
    PlayerTest::SetUp();
    Install<TimeManager>(kTimeManagerSlot);
    Install<PhysicsManager>(kPhysicsManagerSlot);
    TerrainUserProbe::s_Received.clear();
}

void TerrainTest::TearDown()
{
    // The game objects go first, with their components, as the player's world does: a terrain data
    // deleted later tells its users, which must not find half-deleted game objects.
    std::vector<int> gameObjects;
    // The IDs are gathered first and resolved one by one, so no search is under way while objects
    // are destroyed.
    Object::FindAllDerivedObjects(Orvun::GameObject::kClassID, &gameObjects, true);
    for (int instanceID : gameObjects)
        Orvun::DestroyObjectWithChecks(Object::IDToPointer(instanceID));
    PlayerTest::TearDown();
    TerrainUserProbe::s_Received.clear();
}

TerrainData* TerrainTest::NewTerrain(int resolution)
{
    TerrainData* terrain = Create<TerrainData>();
    terrain->ResetDefaults();
    terrain->SetName("Hills");
    terrain->GetHeightmap().SetResolution(resolution);
    // Comes last, so that what is derived from the heightmap is made for the final resolution.
    terrain->OnLoaded(kLoadedOnMainThread);
    return terrain;
}

Orvun::GameObject& TerrainTest::NewUser(TerrainData& terrain, const char* name)
{
    Orvun::GameObject* user = Orvun::CreateGameObject(name, "Transform", nullptr);
    // Added before the object becomes a user, so no terrain message can arrive without a recorder.
    Orvun::ProduceAndAddComponent(*user, TerrainUserProbe::kClassID, nullptr);
    terrain.AddUser(user);
    return *user;
}

std::vector<int> TerrainTest::ReceivedFlags() const
{
    std::vector<int> flags;
    for (const auto& entry : TerrainUserProbe::s_Received)
        flags.push_back(entry.second);
    return flags;
}

Texture2D* TerrainTest::Solid(int size, ColorRGBABytes color)
{
    Texture2D* texture =
        static_cast<Texture2D*>(CreateObjectFromClassId(ClassID::Texture2D, 0, kMemTexture, kCreateObjectDefault));
    texture->ResetDefaults();
    texture->Resize(size, size, kTexFormatRGBA32, true);
    std::vector<ColorRGBABytes> pixels(static_cast<size_t>(size) * size, color);
    // Fills level 0. Apply then derives the smaller mipmaps from it, so it has to come after.
    texture->SetPixels32(0, pixels.data(), static_cast<int>(pixels.size()));
    texture->Apply(true, false);
    return texture;
}
