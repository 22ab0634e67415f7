/*
 * Keeps a mesh reference and passes it to the mesh renderer on the same game object. Setting the
 * mesh passes it on at once and then tells the service slot, if one is filled. Loading and the
 * arrival of another component go through AssignMeshToRenderer instead, so a renderer added after
 * the filter still gets its mesh.
 */
#include "Runtime/Rendering/MeshFilter.h"

#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Core/Utilities/SlotInventory.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Rendering/MeshRenderer.h"

namespace
{
void OnMeshFilterDidAddComponent(Object* receiver, int, MessageData&)
{
    static_cast<MeshFilter*>(receiver)->AssignMeshToRenderer();
}

// The lookup matches the exact class, which is what makes the static cast valid. The result is
// null without a game object or without such a renderer.
MeshRenderer* MeshRendererOf(Orvun::GameObject* gameObject)
{
    return gameObject ? static_cast<MeshRenderer*>(gameObject->GetComponentExactType(MeshRenderer::kClassID)) : nullptr;
}
}  // namespace

void MeshFilter::InitializeClass()
{
    // These two conversions let data saved with the older field and type names load into m_Mesh.
    RegisterFieldNameConversion("MeshFilter", "m_LodMesh", "m_Mesh");
    AddTypeNameCompatibility("PPtr<LodMesh>", "PPtr<Mesh>");
    RegisterMessageCallback(kClassID, kOnDidAddComponentMessage, &OnMeshFilterDidAddComponent,
                            Orvun::Component::kClassID);
}

template <class TransferFunction>
void MeshFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mesh, "m_Mesh", kMetaFlagScriptField);
}

IMPLEMENT_OBJECT_SERIALIZE(MeshFilter)

void MeshFilter::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    AssignMeshToRenderer();
}

MeshFilterServices& GetMeshFilterServices()
{
    static MeshFilterServices services;
    return services;
}
ORVUN_LIST_SLOTS(MeshFilterServices, &GetMeshFilterServices(), ORVUN_MESH_FILTER_SERVICES_SLOTS)

void MeshFilter::SetSharedMesh(MeshReference mesh)
{
    m_Mesh = mesh;
    if (MeshRenderer* renderer = MeshRendererOf(GetGameObject()))
        renderer->SetSharedMesh(m_Mesh);
    // The slot may be empty, and it takes the game object by reference, so both are tested.
    if (GetMeshFilterServices().meshFilterMeshSet && GetGameObject())
        GetMeshFilterServices().meshFilterMeshSet(*GetGameObject(), m_Mesh);
}

void MeshFilter::SetSharedMeshObject(Mesh* mesh)
{
    SetSharedMesh(MeshReference(mesh ? mesh->GetInstanceID() : 0));
}

Mesh* MeshFilter::GetSharedMeshObject() const
{
    return dynamic_cast<Mesh*>(m_Mesh.Resolve());
}

Mesh* MeshFilter::GetInstantiatedMesh()
{
    Mesh* current = GetSharedMeshObject();
    Mesh* own = Mesh::InstantiateForOwner(current, *this);
    // When the mesh already is the filter's own, nothing is set again; otherwise the copy replaces
    // the shared mesh here and in the renderer.
    if (own != current)
        SetSharedMeshObject(own);
    return own;
}

void MeshFilter::AssignMeshToRenderer()
{
    MeshRenderer* renderer = MeshRendererOf(GetGameObject());
    if (renderer && renderer->GetSharedMesh() != m_Mesh)
        renderer->SetSharedMesh(m_Mesh);
}
