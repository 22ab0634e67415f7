#pragma once
// The behaviour joining two places of the navigation mesh that no surface joins (a jump, a gap),
// between the positions of two transforms. A link baked into the mesh can be switched and
// re-costed; any other link is a run-time link in the mesh, rebuilt when its ends move past the
// link's radius. Its user value in the mesh is the component's instance ID, through which agents
// find it. Main thread only.

#include <cstdint>

#include "Runtime/Navigation/Core/NavStatus.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/PPtr.h"

class TiledNavMesh;
class Transform;

class OffMeshLink : public Behaviour
{
public:
    typedef Behaviour Super;
    static constexpr int kClassID = ClassID::OffMeshLink;

    explicit OffMeshLink(MemoryLabel label);
    ~OffMeshLink() override;

    int GetClassID() const override { return kClassID; }
    void ResetDefaults() override;
    // A layer past the 32 navigation layers is reported; such a link is never built.
    void CheckConsistency() override;
    void OnLoaded(int mode) override;
    void RegisterWithManager() override;
    void UnregisterFromManager() override;
    DECLARE_OBJECT_SERIALIZE(OffMeshLink)

    // On an active object: the baked connection goes off and a run-time link replaces it.
    void UpdatePositions();
    void SetActivated(bool activated);
    void SetCostOverride(float cost);
    // An existing run-time link keeps its direction until it is rebuilt.
    void SetBiDirectional(bool biDirectional) { m_BiDirectional = biDirectional; }
    void SetNavMeshLayer(uint32_t layer);
    void SetAutoUpdatePositions(bool on) { m_AutoUpdatePositions = on; }
    bool IsOccupied() const;

    // For the navigation manager.
    void ClearRuntimeLink() { m_RuntimeLink = 0; }
    void ResetRuntimeLink()
    {
        m_RuntimeLink = 0;
        m_NeedsUpdate = true;
    }
    void UpdateMovedPositions();
    int GetManagerIndex() const { return m_ManagerIndex; }
    void SetManagerIndex(int index) { m_ManagerIndex = index; }

    void SetStart(const PPtr<Transform>& start) { m_Start = start; }
    void SetEnd(const PPtr<Transform>& end) { m_End = end; }
    const PPtr<Transform>& GetStart() const { return m_Start; }
    const PPtr<Transform>& GetEnd() const { return m_End; }
    void SetBakedPolyRef(NavPolyRef ref) { m_BakedPolyRef = ref; }
    NavPolyRef GetBakedPolyRef() const { return m_BakedPolyRef; }
    NavPolyRef GetRuntimeLink() const { return m_RuntimeLink; }
    uint32_t GetNavMeshLayer() const { return m_NavMeshLayer; }
    float GetCostOverride() const { return m_CostOverride; }
    bool GetActivated() const { return m_Activated != 0; }
    bool GetBiDirectional() const { return m_BiDirectional != 0; }
    bool GetAutoUpdatePositions() const { return m_AutoUpdatePositions != 0; }
    bool GetNeedsUpdate() const { return m_NeedsUpdate; }

private:
    void CreateRuntimeLink();
    void RemoveRuntimeLink(bool unregister);
    void CheckMoved();
    void Register();
    bool LayerIsInRange() const;
    void ReportLayerOutOfRange() const;

    PPtr<Transform> m_Start;
    PPtr<Transform> m_End;
    uint32_t m_NavMeshLayer = 0;
    UInt8 m_AutoUpdatePositions = 0;
    bool m_NeedsUpdate = false;
    NavPolyRef m_BakedPolyRef = 0;
    NavPolyRef m_RuntimeLink = 0;
    int m_ManagerIndex = -1;
    float m_CostOverride = -1.0f;
    UInt8 m_BiDirectional = 1;
    UInt8 m_Activated = 1;
    // A refused link is retried every frame but each reason is reported once, until it is built
    // (a TiledNavMesh::LinkRefusal reason; 0, built, when none is reported).
    int m_ReportedRefusal = 0;
};
