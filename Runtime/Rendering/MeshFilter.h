#pragma once
// Holds the mesh of a game object and hands it to the object's mesh renderer whenever it is set,
// loaded, or another component joins the object.

#include "Runtime/Objects/Component.h"
#include "Runtime/Core/Utilities/SlotTable.h"
#include "Runtime/Objects/PPtr.h"

class Mesh;

struct MeshReferenceName
{
    static const char* GetTypeString() { return "Mesh"; }
};
typedef PPtr<MeshReferenceName> MeshReference;

namespace Orvun
{
class GameObject;
}

#define ORVUN_MESH_FILTER_SERVICES_SLOTS(SLOT)                                                     \
    /* The mesh particle emitter of the filter's game object takes each mesh the filter is set. */ \
    SLOT(Particles, void (*)(Orvun::GameObject& gameObject, MeshReference mesh), meshFilterMeshSet)

struct MeshFilterServices
{
    ORVUN_MESH_FILTER_SERVICES_SLOTS(ORVUN_DECLARE_SLOT)
};
MeshFilterServices& GetMeshFilterServices();

class MeshFilter : public Orvun::Component
{
public:
    typedef Orvun::Component Super;
    static constexpr int kClassID = ClassID::MeshFilter;

    explicit MeshFilter(MemoryLabel label) : Super(label) {}

    int GetClassID() const override { return kClassID; }
    void OnLoaded(int mode) override;
    DECLARE_OBJECT_SERIALIZE(MeshFilter)

    static void InitializeClass();

    void SetSharedMesh(MeshReference mesh);
    void SetSharedMeshObject(Mesh* mesh);
    MeshReference GetSharedMesh() const { return m_Mesh; }
    // Null when the reference does not resolve to a mesh.
    Mesh* GetSharedMeshObject() const;
    // The filter's own copy of its mesh, made on first use.
    Mesh* GetInstantiatedMesh();
    // Gives the mesh renderer the filter's mesh when it holds another.
    void AssignMeshToRenderer();

private:
    MeshReference m_Mesh;
};
