#pragma once
// An object model with the mesh class, the message registry and a component that records the mesh messages it gets.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/Testing/ObjectModelFixture.h"

// Any object may use a mesh; the engine's users are components.
class MeshUserProbe : public NamedObject
{
public:
    static constexpr int kClassID = 230; // free in the engine's table
    static const char* GetTypeString() { return "MeshUserProbe"; }

    explicit MeshUserProbe(MemoryLabel label) : NamedObject(label), m_Node(this) {}
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void RegisterHandlers();

    MeshUserNode m_Node;
    std::vector<std::string> m_Messages;
    bool m_UnlinkOnMessage = false;
};

class MeshTest : public ObjectModelTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    Mesh* NewMesh();
    // A mesh of count vertices along x, positions (i, 2i, -i).
    Mesh* LineOfVertices(uint32_t count);
    MeshUserProbe* NewUser(Mesh& mesh);

    LogCapture m_Log;
};
