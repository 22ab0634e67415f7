#pragma once
// The terrain and physics modules through their own announcements, the time and physics managers
// installed, and a component on game objects that records the "OnTerrainChanged" flags it gets
// (game object instance ID, flags), in arrival order.

#include <utility>
#include <vector>

#include "Runtime/Core/Math/ColorRGBABytes.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/Testing/PlayerFixture.h"
#include "Runtime/Terrain/TerrainData.h"

class Texture2D;

class TerrainUserProbe : public Orvun::Component
{
public:
    static constexpr int kClassID = 231;  // free in the engine's table
    static const char* GetTypeString() { return "TerrainUserProbe"; }
    explicit TerrainUserProbe(MemoryLabel label) : Orvun::Component(label) {}
    int GetClassID() const override { return kClassID; }

    static std::vector<std::pair<int, int>> s_Received;
};

class TerrainTest : public PlayerTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // As loading makes one: the factory, defaults, a resolution of the size, OnLoaded (1).
    TerrainData* NewTerrain(int resolution = 33);
    // A game object with the probe, added as a user of the terrain data.
    Orvun::GameObject& NewUser(TerrainData& terrain, const char* name);
    // Every probe message's flags, in order.
    std::vector<int> ReceivedFlags() const;
    // A readable RGBA32 texture of one colour, with mipmaps.
    static Texture2D* Solid(int size, ColorRGBABytes color);

    LogCapture m_Log;
};
