/*
 * Builds an object model in which tests can create meshes and record what the meshes tell their
 * users. SetUp registers the mesh and probe classes, then prepares message dispatch. NewUser links
 * a probe's node to a mesh, and from then on the mesh's messages reach the Record handlers, which
 * append each name to the probe's list in order of arrival.
 */
#include "MeshFixture.h"

#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Messages.h"

namespace
{
// The name is a template argument, so each message gets a plain function of its own and needs no
// user data.
template <const char* kName>
void Record(Object* receiver, int, MessageData&)
{
    // The unchecked cast holds because these handlers are registered for the probe's class ID
    // alone.
    MeshUserProbe& probe = *static_cast<MeshUserProbe*>(receiver);
    probe.m_Messages.push_back(kName);
    // Unlinking here changes the user list while the mesh may still be walking it.
    if (probe.m_UnlinkOnMessage)
        probe.m_Node.RemoveFromList();
}

constexpr char kModify[] = "OnDidModifyMesh";
constexpr char kBounds[] = "OnDidModifyMeshBounds";
constexpr char kDelete[] = "OnDidModifyMeshDelete";
} // namespace

void MeshUserProbe::RegisterClass()
{
    RegisterObjectClass<MeshUserProbe, NamedObject>(GetTypeString());
}

void MeshUserProbe::RegisterHandlers()
{
    RegisterMessageCallback(kClassID, kOnDidModifyMeshMessage, &Record<kModify>, kMessageNoParameter);
    RegisterMessageCallback(kClassID, kOnDidModifyMeshBoundsMessage, &Record<kBounds>, kMessageNoParameter);
    RegisterMessageCallback(kClassID, kOnDidModifyMeshDeleteMessage, &Record<kDelete>, Mesh::kClassID);
}

void MeshTest::SetUp()
{
    ObjectModelTest::SetUp();
    ClassRegistry::RegisterClassCallbacks(Mesh::kClassID, ClassRegistrationOf<Mesh>(), nullptr, nullptr, nullptr);
    ClassRegistry::RegisterClassCallbacks(MeshUserProbe::kClassID, &MeshUserProbe::RegisterClass,
                                          &MeshUserProbe::RegisterHandlers, nullptr, nullptr);
    ClassRegistry::InitializeAllClasses();
    // The message registry has to exist before the callbacks that add handlers to it run.
    InitializeMessageRegistry();
    ClassRegistry::CallInitializeCallbacks();
    BuildMessageHandlers();
}

void MeshTest::TearDown()
{
    // Objects go while the message registry still exists, since destroying a mesh sends a message
    // to its users.
    ObjectModelTest::TearDown();
    DestroyMessageRegistry();
}

Mesh* MeshTest::NewMesh()
{
    return static_cast<Mesh*>(CreateObjectFromClassId(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

Mesh* MeshTest::LineOfVertices(uint32_t count)
{
    Mesh* mesh = NewMesh();
    std::vector<Vector3f> positions;
    for (uint32_t i = 0; i < count; ++i)
        positions.push_back(Vector3f(float(i), float(2 * i), -float(i)));
    mesh->SetVertices(positions.data(), count);
    return mesh;
}

MeshUserProbe* MeshTest::NewUser(Mesh& mesh)
{
    auto* probe = static_cast<MeshUserProbe*>(
        CreateObjectFromClassId(MeshUserProbe::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    mesh.AddUser(probe->m_Node);
    return probe;
}
