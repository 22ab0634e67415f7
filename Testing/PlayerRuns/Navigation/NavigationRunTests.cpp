// Navigation as the player runs it (NavigationGame/Game.json): the content tool baked a 20 x 20
// floor with a wall along x = 10 open beyond z = 16, and an island beyond a 2-wide gap at z = 20
// that a link baked into the mesh crosses. A crate carves its box (x 12..18, z 9.5..10.5) out of the mesh in the first
// frame. Beside the floor a hall (x 22..38, z 0..10) is split by a thin wall along x = 30 with a
// door 2.4 wide (z 3.8..6.2), which leaves agents of radius 0.5 a way just two radii wide. Ten
// agents stand on the floor and in the hall, one of them far off both. The native hook prints the
// tiles and polygons, where each agent was placed, and, every 60 frames, where the agents walking
// to the goals the hook gave them have got to; halfway it disables the crate, whose hole closes,
// and sends the agent that went round it straight back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Classes/OrvunPlayer.h"
#include "Testing/PlayerRuns/PlayerRunTest.h"
#include "Runtime/Navigation/Components/NavMesh.h"
#include "Runtime/Navigation/Components/NavMeshAgent.h"
#include "Runtime/Navigation/Components/NavMeshManager.h"
#include "Runtime/Navigation/Components/NavMeshObstacle.h"
#include "Runtime/Navigation/Components/NavMeshSettings.h"
#include "Runtime/Navigation/Components/OffMeshLink.h"
#include "Runtime/Navigation/Core/NavGeometry.h"
#include "Runtime/Navigation/Core/TiledNavMesh.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"

namespace
{
const Vector3f kCrateGoal(15, 0, 15);   // Agent G's, straight across the crate from its start
const Vector3f kIslandGoal(5, 0, 24);   // Agent A's, over the link
const Vector3f kBeyondWall(15, 0, 3);   // Agent B's, round the wall's open end
constexpr int kCrateRemovedAt = 360;
// The hall's two agents swap places through its door. Their ways both turn at its south jamb, where
// they meet head-on.
const Vector3f kWestStart(26.5f, 0, 2.5f), kEastStart(33.5f, 0, 1);
constexpr float kHallWallX = 30;
constexpr int kDoorFrames = 120;  // from touching to both being through the door

std::map<std::string, NavMeshAgent*> Agents()
{
    std::map<std::string, NavMeshAgent*> agents;
    const dynamic_array<NavMeshAgent*>& list = GetNavMeshManager()->GetAgents();
    for (size_t i = 0; i < list.size(); ++i)
        agents[list[i]->GetGameObject()->GetName()] = list[i];
    return agents;
}

const OffMeshLink* GapLink()
{
    std::vector<Object*> links;
    Object::FindObjectsOfType(OffMeshLink::kClassID, &links, false);
    return links.size() == 1 ? static_cast<const OffMeshLink*>(links[0]) : nullptr;
}

Vector3f PositionOf(NavMeshAgent& agent) { return agent.GetGameObject()->GetTransform()->GetPosition(); }

// Whether a triangle of the mesh's triangulation covers the point in x-z.
bool Covers(const NavMesh& navMesh, float x, float z)
{
    NavMeshTriangulation triangulation;
    navMesh.Triangulate(triangulation);
    const float p[3] = {x, 0, z};
    for (size_t t = 0; t + 2 < triangulation.indices.size(); t += 3)
    {
        float verts[9];
        for (int k = 0; k < 3; ++k)
        {
            const Vector3f& v = triangulation.vertices[triangulation.indices[t + k]];
            verts[k * 3] = v.x;
            verts[k * 3 + 1] = v.y;
            verts[k * 3 + 2] = v.z;
        }
        if (PointInConvexPolygon2D(p, verts, 3))
            return true;
    }
    return false;
}

// The corners of the path the mesh finds between the points.
int PathCorners(const NavMesh& navMesh, const Vector3f& from, const Vector3f& to, Vector3f* corners, int max)
{
    NavMeshPathData path;
    if (navMesh.CalculatePolygonPath(from, to, NavAreaFilter(), path) == 0)
        return 0;
    return navMesh.CalculatePathCorners(corners, max, path);
}

// Whether a corner lies beyond one of the crate's ends, grown by the agent radius.
bool RoundTheCrate(const Vector3f* corners, int count)
{
    for (int i = 0; i < count; ++i)
        if (corners[i].x <= 11.5f || corners[i].x >= 18.5f)
            return true;
    return false;
}

bool InsideCrate(const Vector3f& p) { return p.x > 12 && p.x < 18 && p.z > 9.5f && p.z < 10.5f; }

float FlatDistance(const Vector3f& a, const Vector3f& b) { return std::hypot(a.x - b.x, a.z - b.z); }
}  // namespace

TEST_F(PlayerRunTest, AgentsArePlacedOnTheBakedMeshAndWalkRoundTheCarvedCrate)
{
    if (!InChild())
    {
        ExpectChildPassed();
        const std::string first = LinesStartingWith(m_Output, "navigation:");
        // Agent Off stands at (40, 0, 40), far from every polygon.
        EXPECT_NE(std::string::npos, m_Output.find("Failed to create agent because it is not close enough to the NavMesh"))
            << m_Output;
        EXPECT_EQ(std::string::npos, m_Output.find("Creating NavMesh failed")) << m_Output;
        ASSERT_FALSE(InChild());
        ExpectChildPassed();
        EXPECT_NE("", first);
        EXPECT_EQ(first, LinesStartingWith(m_Output, "navigation:")) << "two runs walk alike";
        return;
    }
    OrvunPlayer player;
    Start(player, {"--frames", "720", "-batchmode"}, ORVUN_NAVIGATION_GAME_BUNDLE);
    ASSERT_TRUE(player.RunFrame());
    NavMesh* navMesh = GetSceneNavMesh();
    ASSERT_NE(nullptr, navMesh);
    TiledNavMesh* mesh = navMesh->GetRuntimeMesh();
    ASSERT_NE(nullptr, mesh);
    int polygons = 0;
    for (int s = 0; s < mesh->GetSlotCount(); ++s)
        if (const NavMeshTileSlot* slot = mesh->GetTileSlot(s); slot && slot->header)
            polygons += slot->header->polyCount;
    std::printf("navigation: tiles %d polygons %d\n", mesh->GetLoadedTileCount(), polygons);
    EXPECT_EQ(5, mesh->GetLoadedTileCount());

    // The first frame carved the crate's hole, grown by the agent radius; the floor around it stays.
    EXPECT_FALSE(Covers(*navMesh, 15.0f, 10.0f));
    EXPECT_FALSE(Covers(*navMesh, 12.0f, 10.0f));
    EXPECT_TRUE(Covers(*navMesh, 15.0f, 8.0f));
    EXPECT_TRUE(Covers(*navMesh, 15.0f, 12.0f));
    EXPECT_FALSE(Covers(*navMesh, 10.0f, 8.0f)) << "the wall is not walkable";
    EXPECT_TRUE(Covers(*navMesh, 10.0f, 18.0f)) << "beyond the wall's end";

    std::map<std::string, NavMeshAgent*> agents = Agents();
    ASSERT_EQ(10u, agents.size());
    for (const auto& [name, agent] : agents)
    {
        const Vector3f at = PositionOf(*agent);
        std::printf("navigation: %s placed at %.3f %.3f %.3f %s\n", name.c_str(), at.x, at.y, at.z,
                    agent->IsInCrowd() ? "on the mesh" : "off the mesh");
        EXPECT_EQ(name != "Agent Off", agent->IsInCrowd()) << name;
        if (agent->IsInCrowd())
        {
            EXPECT_NEAR(0.0f, at.y, 0.11f) << name << " stands on the floor, within a cell height";
        }
    }
    // The gap's link was baked into the mesh: the link finds its connection there and needs no
    // run-time link of its own.
    EXPECT_TRUE(GetNavMeshManager()->GetOffMeshLinks().empty());
    const OffMeshLink* gapLink = GapLink();
    ASSERT_NE(nullptr, gapLink);
    uint32_t userValue = 0;
    ASSERT_TRUE(NavStatusSucceeded(mesh->GetOffMeshUserValue(gapLink->GetBakedPolyRef(), &userValue)));
    EXPECT_EQ(uint32_t(gapLink->GetInstanceID()), userValue);
    EXPECT_EQ(0u, gapLink->GetRuntimeLink());

    // The crate's hole turns the straight way across it into one round its end.
    NavMeshAgent& crossing = *agents.at("Agent G");
    Vector3f corners[32];
    const int count = PathCorners(*navMesh, PositionOf(crossing), kCrateGoal, corners, 32);
    ASSERT_GE(count, 3);
    EXPECT_TRUE(RoundTheCrate(corners, count));

    ASSERT_TRUE(crossing.SetDestination(kCrateGoal));
    ASSERT_TRUE(agents.at("Agent A")->SetDestination(kIslandGoal));
    ASSERT_TRUE(agents.at("Agent B")->SetDestination(kBeyondWall));
    NavMeshAgent& west = *agents.at("Agent West");
    NavMeshAgent& east = *agents.at("Agent East");
    ASSERT_LT(FlatDistance(PositionOf(west), kWestStart), 0.1f);
    ASSERT_LT(FlatDistance(PositionOf(east), kEastStart), 0.1f);
    ASSERT_TRUE(west.SetDestination(kEastStart));
    ASSERT_TRUE(east.SetDestination(kWestStart));
    int touched = -1, through = -1;
    Vector3f hall[2];
    int frame = 1;
    bool crossedTheCrate = false, crossedAfterRemoval = false;
    const Vector3f start = PositionOf(crossing);
    Vector3f last[3];
    const char* walkers[3] = {"Agent A", "Agent B", "Agent G"};
    // The last frame ends the level, so what the agents reached is read after each frame.
    while (player.RunFrame())
    {
        ++frame;
        for (int i = 0; i < 3; ++i)
            last[i] = PositionOf(*agents.at(walkers[i]));
        hall[0] = PositionOf(west);
        hall[1] = PositionOf(east);
        if (touched < 0 && FlatDistance(hall[0], hall[1]) < 1.01f)
            touched = frame;
        if (through < 0 && hall[0].x > kHallWallX + 1 && hall[1].x < kHallWallX - 1)
            through = frame;
        if (frame < kCrateRemovedAt)
            crossedTheCrate = crossedTheCrate || InsideCrate(last[2]);
        else
            crossedAfterRemoval = crossedAfterRemoval || InsideCrate(last[2]);
        if (frame == kCrateRemovedAt)
        {
            // The crate goes: its tiles come back whole in the next frame and G walks straight back.
            ASSERT_LT(FlatDistance(last[2], kCrateGoal), 0.3f) << "round the crate";
            GetNavMeshManager()->GetObstacles()[0]->SetEnabled(false);
        }
        if (frame == kCrateRemovedAt + 1)
        {
            EXPECT_TRUE(Covers(*navMesh, 15.0f, 10.0f));
            EXPECT_EQ(2, PathCorners(*navMesh, last[2], start, corners, 32));
            ASSERT_TRUE(crossing.SetDestination(start));
        }
        if (frame % 60 == 0)
            for (int i = 0; i < 3; ++i)
                std::printf("navigation: frame %d %s at %.3f %.3f %.3f\n", frame, walkers[i], last[i].x, last[i].y,
                            last[i].z);
    }
    EXPECT_EQ(0, player.Finish());
    EXPECT_FALSE(crossedTheCrate);
    EXPECT_TRUE(crossedAfterRemoval);
    EXPECT_LT(FlatDistance(last[0], kIslandGoal), 0.3f) << "over the link";
    EXPECT_LT(FlatDistance(last[1], kBeyondWall), 0.3f) << "round the wall";
    EXPECT_LT(FlatDistance(last[2], start), 0.3f) << "straight back across";
    // They met at the door and passed each other there.
    std::printf("navigation: the hall's agents touched at frame %d and were through the door at frame %d\n", touched,
                through);
    ASSERT_GT(touched, 0);
    EXPECT_GT(through, touched);
    EXPECT_LE(through, touched + kDoorFrames);
    EXPECT_LT(FlatDistance(hall[0], kEastStart), 0.3f);
    EXPECT_LT(FlatDistance(hall[1], kWestStart), 0.3f);
}

// Carving and a run-time link on a floor the content tool baked with its defaults
// (CarvedFloorGame/Game.json): a 20 x 20 floor in four tiles of 16 with a 2 x 1 x 2 carving crate
// in each tile, an agent walking round each crate, a landing beyond a gap that an off-mesh link
// the bake does not hold crosses at run time, and a storeroom of sixteen small carving crates that
// the test brings into tile (0, 0), more than its references hold polygons for.
namespace
{
struct Walk
{
    const char* agent;
    Vector3f goal;
    Vector3f crate;  // the crate on its way, whose grown footprint it must keep out of
};
const Walk kWalks[] = {{"Agent A", {5, 0, 8}, {5, 0, 5}},
                       {"Agent B", {17.6f, 0, 9}, {17.6f, 0, 6}},
                       {"Agent C", {9, 0, 17.6f}, {6, 0, 17.6f}},
                       {"Agent D", {15.4f, 0, 18.8f}, {17.6f, 0, 17.6f}}};
const Vector3f kLandingGoal(10, 0, 24.5f);
// A 2 x 2 crate grown by the agent radius 0.5.
constexpr float kHullArea = 9;
constexpr int kWalkFrames = 480;

float TriangulatedArea(const NavMesh& navMesh)
{
    NavMeshTriangulation triangulation;
    navMesh.Triangulate(triangulation);
    float area = 0;
    for (size_t t = 0; t + 2 < triangulation.indices.size(); t += 3)
    {
        const Vector3f& a = triangulation.vertices[triangulation.indices[t]];
        const Vector3f& b = triangulation.vertices[triangulation.indices[t + 1]];
        const Vector3f& c = triangulation.vertices[triangulation.indices[t + 2]];
        area += std::fabs((b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z)) * 0.5f;
    }
    return area;
}

// The ground polygons' area of the tile set as baked, loaded on its own.
float BakedArea(const NavMesh& navMesh)
{
    TiledNavMesh* mesh = CreateTiledNavMesh();
    const dynamic_array<UInt8>& set = navMesh.GetMeshData();
    float area = 0;
    if (NavStatusSucceeded(mesh->LoadTileSet(set.data(), static_cast<int32_t>(set.size()))))
        for (int s = 0; s < mesh->GetSlotCount(); ++s)
        {
            const NavMeshTileSlot* slot = mesh->GetTileSlot(s);
            for (int p = 0; slot && slot->header && p < slot->header->polyCount; ++p)
            {
                const NavMeshPoly& poly = slot->polys[p];
                if (!poly.IsGround())
                    continue;
                const float* v0 = &slot->verts[poly.verts[0] * 3];
                for (int k = 1; k + 1 < poly.vertCount; ++k)
                    area += std::fabs(NavTriArea2D(v0, &slot->verts[poly.verts[k] * 3],
                                                   &slot->verts[poly.verts[k + 1] * 3])) * 0.5f;
            }
        }
    DestroyTiledNavMesh(mesh);
    return area;
}

bool InsideGrownCrate(const Vector3f& p, const Vector3f& crate, float half)
{
    return std::fabs(p.x - crate.x) < half && std::fabs(p.z - crate.z) < half;
}
}  // namespace

TEST_F(PlayerRunTest, CratesCarveEveryTileOfABakedFloorAndALinkMadeAtRunTimeIsCrossed)
{
    if (!InChild())
    {
        ExpectChildPassed();
        // The storeroom's carve does not fit tile (0, 0): one error names an obstacle and the tile.
        const std::string refused = "into the navigation tile (0, 0, layer 0) needs";
        EXPECT_EQ(1u, TextLines(LinesStartingWith(m_Output, "Carving the obstacle \"Store Crate ")).size()) << m_Output;
        EXPECT_NE(std::string::npos, m_Output.find(refused)) << m_Output;
        EXPECT_EQ(m_Output.find(refused), m_Output.rfind(refused)) << m_Output;
        EXPECT_EQ(std::string::npos, m_Output.find("can only be called on an active agent")) << m_Output;
        EXPECT_EQ(std::string::npos, m_Output.find("was not created")) << m_Output;
        return;
    }
    OrvunPlayer player;
    Start(player, {"--frames", std::to_string(kWalkFrames + 60), "-batchmode"}, ORVUN_CARVED_FLOOR_GAME_BUNDLE);
    ASSERT_TRUE(player.RunFrame());
    NavMesh* navMesh = GetSceneNavMesh();
    ASSERT_NE(nullptr, navMesh);
    TiledNavMesh* mesh = navMesh->GetRuntimeMesh();
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ(4, mesh->GetLoadedTileCount());
    const float uncarved = BakedArea(*navMesh);
    std::printf("navigation: baked area %.3f\n", uncarved);
    ASSERT_GT(uncarved, 300.0f);

    // The first frame cut every crate's grown footprint out of its tile, and nothing else.
    EXPECT_NEAR(uncarved - 4 * kHullArea, TriangulatedArea(*navMesh), 0.01f * uncarved);
    for (int s = 0; s < mesh->GetSlotCount(); ++s)
    {
        const NavMeshTileSlot* slot = mesh->GetTileSlot(s);
        ASSERT_TRUE(slot && slot->header);
        EXPECT_EQ(0, slot->header->bvNodeCount) << "tile " << s << " is a carved one";
    }

    // The gap's link is not in the bake: it is made at run time, into the landing.
    std::vector<Object*> links;
    Object::FindObjectsOfType(OffMeshLink::kClassID, &links, false);
    ASSERT_EQ(1u, links.size());
    const OffMeshLink& gapLink = *static_cast<const OffMeshLink*>(links[0]);
    EXPECT_EQ(0u, gapLink.GetBakedPolyRef());

    std::map<std::string, NavMeshAgent*> agents = Agents();
    for (const Walk& walk : kWalks)
        ASSERT_TRUE(agents.at(walk.agent)->SetDestination(walk.goal)) << walk.agent;
    NavMeshAgent& jumper = *agents.at("Agent L");
    ASSERT_TRUE(jumper.SetDestination(kLandingGoal));
    bool tookTheLink = false;
    for (int frame = 2; frame <= kWalkFrames; ++frame)
    {
        ASSERT_TRUE(player.RunFrame());
        EXPECT_NE(0u, gapLink.GetRuntimeLink()) << "frame " << frame;
        tookTheLink = tookTheLink || jumper.IsOnOffMeshLink();
        for (const Walk& walk : kWalks)
        {
            // The agent's centre keeps the agent radius from the crate, less a little for steering.
            EXPECT_FALSE(InsideGrownCrate(PositionOf(*agents.at(walk.agent)), walk.crate, 1.4f))
                << walk.agent << " at frame " << frame;
        }
    }
    for (const Walk& walk : kWalks)
    {
        EXPECT_LT(FlatDistance(PositionOf(*agents.at(walk.agent)), walk.goal), 0.5f) << walk.agent << " round its crate";
    }
    EXPECT_TRUE(tookTheLink);
    EXPECT_LT(FlatDistance(PositionOf(jumper), kLandingGoal), 0.5f) << "over the run-time link";

    // The storeroom's crates would split tile (0, 0) past its references: it stays as baked.
    const float beforeStoreroom = TriangulatedArea(*navMesh);
    std::vector<Object*> objects;
    Object::FindObjectsOfType(Orvun::GameObject::kClassID, &objects, true);
    Orvun::GameObject* storeroom = nullptr;
    for (Object* object : objects)
        if (std::string(static_cast<Orvun::GameObject*>(object)->GetName()) == "Storeroom")
            storeroom = static_cast<Orvun::GameObject*>(object);
    ASSERT_NE(nullptr, storeroom);
    storeroom->SetActive(true);
    ASSERT_TRUE(player.RunFrame());
    ASSERT_TRUE(player.RunFrame());
    EXPECT_EQ(4, mesh->GetLoadedTileCount());
    EXPECT_NEAR(beforeStoreroom + kHullArea, TriangulatedArea(*navMesh), 0.01f * uncarved)
        << "tile (0, 0) uncarved, Crate A's hole with it";
    EXPECT_TRUE(Covers(*navMesh, 5, 5));
    Vector3f corners[32];
    EXPECT_GE(PathCorners(*navMesh, Vector3f(2, 0, 2), Vector3f(14, 0, 14), corners, 32), 2);

    // With every crate gone the floor is whole again.
    const dynamic_array<NavMeshObstacle*>& registered = GetNavMeshManager()->GetObstacles();
    const std::vector<NavMeshObstacle*> obstacles(registered.begin(), registered.end());
    ASSERT_EQ(4u + 16u, obstacles.size());
    for (NavMeshObstacle* obstacle : obstacles)
        obstacle->SetEnabled(false);
    ASSERT_TRUE(player.RunFrame());
    EXPECT_NEAR(uncarved, TriangulatedArea(*navMesh), 0.001f * uncarved);
    for (const Walk& walk : kWalks)
        EXPECT_TRUE(Covers(*navMesh, walk.crate.x, walk.crate.z)) << walk.agent;
    RunToTheEnd(player);
}
