/*
 * Keeps one connection in the scene's mesh in step with the component, either by adjusting a baked
 * connection in place or by owning a run-time link. Changes that affect a run-time link's shape go
 * through UpdatePositions, which removes the old link and builds a new one from the transforms.
 * UpdateMovedPositions repeats this whenever an update is pending or no run-time link exists, so a
 * refused link is tried again. m_RuntimeLink is 0 while no link is held, and m_ManagerIndex is -1
 * while the manager does not list the component.
 */
#include "Runtime/Navigation/Components/OffMeshLink.h"

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Navigation/Components/NavMeshLayers.h"
#include "Runtime/Navigation/Components/NavMeshManager.h"
#include "Runtime/Navigation/Core/NavCrowd.h"
#include "Runtime/Navigation/Core/TiledNavMesh.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Transform.h"

namespace
{
// Null before the manager exists or while it has no mesh, so callers test the result each time
// instead of keeping the pointer.
TiledNavMesh* SceneMesh()
{
    NavMeshManager* manager = GetNavMeshManager();
    return manager ? manager->GetMesh() : nullptr;
}

// Why the link was not built and what to do about it; empty for a refusal reported elsewhere.
std::string DescribeRefusal(const TiledNavMesh::LinkRefusal& refusal, const Vector3f& from, const Vector3f& to)
{
    typedef TiledNavMesh::LinkRefusal Refusal;
    switch (refusal.reason)
    {
    case Refusal::kNoTiles:
        return "the scene's navigation mesh has no tiles loaded.";
    case Refusal::kNoStartTile:
        return FormatString("its start (%.2f, %.2f, %.2f) lies in the cell (%d, %d), which holds no navigation tile. "
                            "Move the start onto the baked navigation mesh.",
                            from.x, from.y, from.z, refusal.tileX, refusal.tileY);
    case Refusal::kNoEndTile:
        return FormatString("its end (%.2f, %.2f, %.2f) lies in the cell (%d, %d), which holds no navigation tile. "
                            "Move the end onto the baked navigation mesh.",
                            to.x, to.y, to.z, refusal.tileX, refusal.tileY);
    case Refusal::kStartOffGround:
    case Refusal::kEndOffGround:
    {
        // Both ends share one message; the reason picks the word and the position, so
        // kEndOffGround prints "end" with the coordinates of `to`.
        const bool start = refusal.reason == Refusal::kStartOffGround;
        const Vector3f& at = start ? from : to;
        return FormatString("its %s (%.2f, %.2f, %.2f) lies farther than the agent radius across, or than the step "
                            "height up or down, from the walkable surface of the navigation tile (%d, %d) that it "
                            "lies in. Move the %s onto the walkable surface of that tile.",
                            start ? "start" : "end", at.x, at.y, at.z, refusal.tileX, refusal.tileY,
                            start ? "start" : "end");
    }
    case Refusal::kNoRoom:
        return "the navigation tile at its start holds as many polygons and links as the mesh's references allow. "
               "Remove other run-time links starting in that tile or start this one in another tile.";
    case Refusal::kOutOfMemory:
        return "the memory for its record ran out.";
    case Refusal::kBuilt:
    case Refusal::kAreaOutOfRange:
        // The layer was reported when it arrived.
        break;
    }
    return std::string();
}
}  // namespace

OffMeshLink::OffMeshLink(MemoryLabel label) : Super(label) {}

// The manager's entry goes as well as the link, since the list must not outlast the component.
OffMeshLink::~OffMeshLink() { RemoveRuntimeLink(true); }

void OffMeshLink::ResetDefaults()
{
    Super::ResetDefaults();
    m_NavMeshLayer = 0;
    m_AutoUpdatePositions = 0;
    m_BakedPolyRef = 0;
    m_CostOverride = -1.0f;
    m_BiDirectional = 1;
    m_Activated = 1;
}

template <class TransferFunction>
void OffMeshLink::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    TRANSFER(m_NavMeshLayer);
    TRANSFER(m_Start);
    TRANSFER(m_End);
    transfer.Transfer(m_BakedPolyRef, "m_DtPolyRef", kMetaFlagHidden);
    TRANSFER(m_CostOverride);
    transfer.Align();
    transfer.Transfer(m_BiDirectional, "m_BiDirectional", kMetaFlagBoolean);
    transfer.Transfer(m_Activated, "m_Activated", kMetaFlagBoolean);
    transfer.Transfer(m_AutoUpdatePositions, "m_AutoUpdatePositions", kMetaFlagBoolean);
    transfer.Align();
    // The run-time link and the manager index belong to the run.
}

IMPLEMENT_OBJECT_SERIALIZE(OffMeshLink)

void OffMeshLink::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    // Without a baked connection, or with positions followed automatically, a run-time link is
    // needed. Building is put off: the flag makes the next UpdateMovedPositions do it.
    if (!m_BakedPolyRef || m_AutoUpdatePositions)
    {
        m_NeedsUpdate = true;
        return;
    }
    RemoveRuntimeLink(true);
    TiledNavMesh* mesh = SceneMesh();
    if (!mesh)
        return;
    const uint32_t id = static_cast<uint32_t>(GetInstanceID());
    mesh->SetOffMeshUserValue(m_BakedPolyRef, id);
    // The ID is read back to prove that the baked reference names a connection in the mesh now
    // bound. If it does not, cost and activation are left alone.
    uint32_t stored = 0;
    if (NavStatusFailed(mesh->GetOffMeshUserValue(m_BakedPolyRef, &stored)) || stored != id)
        return;
    mesh->SetOffMeshCostOverride(m_BakedPolyRef, m_CostOverride);
    mesh->SetOffMeshConnectionActive(m_BakedPolyRef, m_Activated);
}

void OffMeshLink::RegisterWithManager()
{
    if (m_BakedPolyRef)
    {
        if (TiledNavMesh* mesh = SceneMesh())
            mesh->SetOffMeshConnectionActive(m_BakedPolyRef, m_Activated);
        return;
    }
    UpdatePositions();
}

void OffMeshLink::UnregisterFromManager()
{
    if (m_BakedPolyRef)
        if (TiledNavMesh* mesh = SceneMesh())
            mesh->SetOffMeshConnectionActive(m_BakedPolyRef, m_Activated);
    RemoveRuntimeLink(true);
}

void OffMeshLink::Register()
{
    // An index other than -1 means the link is already listed, so repeated calls do not list it
    // twice.
    if (m_ManagerIndex == -1)
        if (NavMeshManager* manager = GetNavMeshManager())
            manager->RegisterOffMeshLink(*this, m_ManagerIndex);
}

// An inactive object returns before m_NeedsUpdate is cleared, so a pending rebuild stays pending.
void OffMeshLink::UpdatePositions()
{
    Orvun::GameObject* gameObject = GetGameObject();
    if (!gameObject || !gameObject->IsActive())
        return;
    // The baked connection is switched off first, or agents could use it beside the run-time link
    // that replaces it.
    if (m_BakedPolyRef)
        if (TiledNavMesh* mesh = SceneMesh())
            mesh->SetOffMeshConnectionActive(m_BakedPolyRef, 0);
    // Passing false keeps the manager's entry, because the component stays managed across the
    // rebuild.
    RemoveRuntimeLink(false);
    CreateRuntimeLink();
    // Cleared even if no link was built; UpdateMovedPositions then retries because m_RuntimeLink
    // is still 0.
    m_NeedsUpdate = false;
}

void OffMeshLink::CreateRuntimeLink()
{
    // Registration comes before the checks, so a link that cannot be built yet is still listed and
    // can be retried.
    Register();
    if (m_RuntimeLink || !m_Activated)
        return;
    Transform* start = m_Start.Get();
    Transform* end = m_End.Get();
    if (!start || !end || m_NavMeshLayer == static_cast<uint32_t>(NavMeshLayers::kNotWalkable))
        return;
    // The layer becomes the link's area, whose flag bit and cost exist for the first 32 only; the
    // value was reported when it arrived.
    if (!LayerIsInRange())
        return;
    TiledNavMesh* mesh = SceneMesh();
    if (!mesh)
        return;
    const Vector3f from = start->GetPosition();
    const Vector3f to = end->GetPosition();
    TiledNavMesh::LinkRefusal refusal;
    // The cast to uint8_t relies on the range check above: a layer of 300 would otherwise become
    // area 44.
    const NavPolyRef ref = mesh->AddDynamicOffMeshLink(&from.x, &to.x, static_cast<uint32_t>(GetInstanceID()),
                                                       m_BiDirectional != 0, static_cast<uint8_t>(m_NavMeshLayer),
                                                       nullptr, &refusal);
    if (!ref)
    {
        const std::string why = DescribeRefusal(refusal, from, to);
        // Only the latest reason is remembered. A missing start tile is reported once however
        // often it recurs, but if a missing end tile comes between, the start is reported again.
        if (int(refusal.reason) != m_ReportedRefusal && !why.empty())
            ErrorStringObject(FormatString("The off-mesh link \"%s\" was not created: ", GetName()) + why,
                              GetInstanceID());
        m_ReportedRefusal = int(refusal.reason);
        return;
    }
    // Success resets the memory, so a later refusal for the same reason is reported afresh.
    m_ReportedRefusal = TiledNavMesh::LinkRefusal::kBuilt;
    m_RuntimeLink = ref;
    // The new link has not yet been given the component's cost, so each rebuild must set it again.
    mesh->SetOffMeshCostOverride(ref, m_CostOverride);
}

// True also takes the component off the manager's list; false drops only the link, for a rebuild.
// The reference is zeroed even when there is no mesh left to remove it from.
void OffMeshLink::RemoveRuntimeLink(bool unregister)
{
    if (unregister && m_ManagerIndex != -1)
        if (NavMeshManager* manager = GetNavMeshManager())
            manager->UnregisterOffMeshLink(m_ManagerIndex);
    if (!m_RuntimeLink)
        return;
    if (TiledNavMesh* mesh = SceneMesh())
        mesh->RemoveDynamicOffMeshLink(m_RuntimeLink);
    m_RuntimeLink = 0;
}

void OffMeshLink::SetActivated(bool activated)
{
    if (activated == GetActivated())
        return;
    // Stored before CreateRuntimeLink runs, which refuses to build while the flag is off.
    m_Activated = activated;
    if (m_BakedPolyRef)
    {
        if (TiledNavMesh* mesh = SceneMesh())
            mesh->SetOffMeshConnectionActive(m_BakedPolyRef, activated ? 1 : 0);
        return;
    }
    if (activated && !m_RuntimeLink)
        CreateRuntimeLink();
    else if (!activated && m_RuntimeLink)
        RemoveRuntimeLink(true);
}

void OffMeshLink::SetCostOverride(float cost)
{
    if (cost == m_CostOverride)
        return;
    if (TiledNavMesh* mesh = SceneMesh())
    {
        const NavPolyRef ref = m_BakedPolyRef ? m_BakedPolyRef : m_RuntimeLink;
        if (ref)
            mesh->SetOffMeshCostOverride(ref, cost);
    }
    // Kept even when there is no mesh or link to change; CreateRuntimeLink applies it to the next
    // link built.
    m_CostOverride = cost;
}

void OffMeshLink::CheckConsistency()
{
    Super::CheckConsistency();
    ReportLayerOutOfRange();
}

bool OffMeshLink::LayerIsInRange() const
{
    // The comparison is unsigned, so with 32 layers 31 passes and 32 fails, as does a stored -1,
    // read as 4294967295.
    return m_NavMeshLayer < static_cast<uint32_t>(NavMeshLayers::kLayerCount);
}

void OffMeshLink::ReportLayerOutOfRange() const
{
    if (LayerIsInRange())
        return;
    ErrorStringObject(FormatString("Index out of bounds: the off-mesh link's layer %u is not one of the %d navigation "
                                   "layers, so no link is built",
                                   m_NavMeshLayer, NavMeshLayers::kLayerCount),
                      GetInstanceID());
}

void OffMeshLink::SetNavMeshLayer(uint32_t layer)
{
    if (layer == m_NavMeshLayer)
        return;
    m_NavMeshLayer = layer;
    ReportLayerOutOfRange();
    // The area is fixed when a link is added, so a new layer needs a rebuild. On an active object
    // a layer out of range thus removes the old link and builds none.
    UpdatePositions();
}

bool OffMeshLink::IsOccupied() const
{
    NavMeshManager* manager = GetNavMeshManager();
    const NavCrowd* crowd = manager ? manager->GetCrowd() : nullptr;
    const NavPolyRef ref = m_BakedPolyRef ? m_BakedPolyRef : m_RuntimeLink;
    return crowd && ref && crowd->IsOffMeshLinkOccupied(ref);
}

// Measures from the ends recorded in the mesh at the last build, not from the previous check, so
// slow drift adds up until it triggers a rebuild. If a transform is missing, the link stays where
// it was.
void OffMeshLink::CheckMoved()
{
    if (!m_RuntimeLink || m_NeedsUpdate)
        return;
    TiledNavMesh* mesh = SceneMesh();
    Transform* start = m_Start.Get();
    Transform* end = m_End.Get();
    const DynamicOffMeshLink* link = mesh ? mesh->GetDynamicOffMeshLink(m_RuntimeLink) : nullptr;
    if (!link || !start || !end)
        return;
    const float radiusSquared = link->radius * link->radius;
    const Vector3f from = start->GetPosition() - Vector3f(link->start[0], link->start[1], link->start[2]);
    const Vector3f to = end->GetPosition() - Vector3f(link->end[0], link->end[1], link->end[2]);
    // Squared lengths avoid a root, and reaching the radius counts as moved: with a radius of 0.5,
    // a shift of 0.5 along x gives 0.25 >= 0.25 and asks for a rebuild.
    m_NeedsUpdate = SqrMagnitude(from) >= radiusSquared || SqrMagnitude(to) >= radiusSquared;
}

void OffMeshLink::UpdateMovedPositions()
{
    // Checked first so that movement found now is rebuilt in this same call.
    if (m_AutoUpdatePositions)
        CheckMoved();
    if (m_NeedsUpdate || !m_RuntimeLink)
        UpdatePositions();
}
