#pragma once
// What the terrain player runs share: the source images of their games, the shaders a terrain
// looks up by name, the content tool's build of a game's Game.json into its Ridge.app, and the
// fixture that builds a game once and plays it in a child.

#include <cstdint>
#include <string>
#include <vector>

#include "Testing/PlayerRuns/PlayerRunTest.h"
#include "Runtime/Objects/GameObject.h"

// A square PNG of the colour type and depth, samples row by row (16-bit ones up to 65535); false
// when it cannot be written.
bool WriteSquarePng(const std::string& path, int side, int colorType, int depth, const std::vector<uint32_t>& samples);

// The grass runs' textures in the folder: Ground.png (a plain green), Grass.png (the purple
// IsGrass finds) and Splat0.png, a splat map of the side all of its first layer; false when one
// cannot be written.
bool WriteGroundAndGrass(const std::string& folder, int splatSide);

// Builds folder/Game.json into folder/Ridge.app under the bundle identifier, the tool's output in
// folder/content.txt; false when the tool failed.
bool BuildRidgeBundle(const std::string& folder, const std::string& identifier);

// Copies the content's terrain, tree and detail shaders and the sample's "Diffuse" into the folder,
// and gives their entries for a Game.json's "assets" (comma-separated, no trailing comma), with the
// IDs terrainDiffuse, terrainAddPass, diffuse, treeDiffuse, treeImposter, treeBillboard,
// detailGrass, detailBillboard and detailVertexLit.
std::string TerrainShaderAssets(const std::string& folder);

// The component of class T on the loaded game object of that name; null when none.
template <class T>
T* FindComponent(const char* objectName)
{
    std::vector<int> objects;
    Object::FindAllDerivedObjects(Orvun::GameObject::kClassID, &objects, true);
    for (int instanceID : objects)
    {
        auto* gameObject = static_cast<Orvun::GameObject*>(Object::IDToPointer(instanceID));
        if (gameObject && std::string(gameObject->GetName()) == objectName)
            return dynamic_cast<T*>(gameObject->GetComponent(T::kClassID));
    }
    return nullptr;
}

// The runs' trees are red and their grass a purple no lit ground takes; p is an RGBA pixel.
inline bool IsTreeRed(const uint8_t* p)
{
    return p[0] > 150 && p[1] < 90 && p[2] < 90;
}

inline bool IsGrass(const uint8_t* p)
{
    return p[0] > 100 && p[1] < 70 && p[2] > 90;
}

// The fixture of a terrain player run whose game Game::WriteGame(folder) writes and the content
// tool builds once for the test binary, before the children run.
template <class Game>
class TerrainGameRunTest : public PlayerRunTest
{
protected:
    static void SetUpTestSuite()
    {
        if (IsTestChild())
            return;
        s_Folder = MakeTemporaryFolder();
        Game::WriteGame(s_Folder);
        s_Built = !HasFatalFailure() && BuildRidgeBundle(s_Folder, Game::kIdentifier);
    }

    // True in the child, which plays the game. The parent runs the child, expects it passed and,
    // given line prefixes, runs it again and expects the lines they start alike and not empty.
    bool InGameChild(const std::vector<std::string>& alikePrefixes = {})
    {
        const std::string environment = "ORVUN_TERRAIN_GAME='" + s_Folder + "/Ridge.app'";
        if (InChild(environment))
            return true;
        if (!s_Built)
        {
            ADD_FAILURE() << ReadTextFile(s_Folder + "/content.txt");
            return false;
        }
        ExpectChildPassed();
        if (alikePrefixes.empty())
            return false;
        const std::string first = LinesStartingWith(m_Output, alikePrefixes);
        EXPECT_FALSE(InChild(environment));
        ExpectChildPassed();
        EXPECT_NE(first, "");
        EXPECT_EQ(first, LinesStartingWith(m_Output, alikePrefixes)) << "the two runs differ";
        return false;
    }

    static std::string s_Folder;
    static bool s_Built;
};

template <class Game>
std::string TerrainGameRunTest<Game>::s_Folder;
template <class Game>
bool TerrainGameRunTest<Game>::s_Built = false;
