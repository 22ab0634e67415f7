#pragma once
// The base of the cloth components. It turns a mesh into the buffers the kit cloth writes its
// results into (the welded simulation mesh, and separate drawing buffers where texture
// coordinates or colours differ across welded vertices), cooks the kit cloth mesh, fills the
// description both kinds share, keeps the shared settings, pauses the kit cloth while the
// component is off or unseen, feeds the random acceleration each fixed step and brings vertices
// the kit tore off into the drawn buffers. Creating the kit cloth is the subclasses' part.
//
// The simulation buffers are allocated before the kit cloth and never move while it lives: the
// kit holds their addresses. Main thread only.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/ColorRGBABytes.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/PPtr.h"

class Mesh;
class NxCloth;
class NxClothMesh;
class NxScene;
struct NxClothDesc;

class Cloth : public Behaviour
{
public:
    typedef Behaviour Super;
    static constexpr ClassKind kClassKind = kAbstractClass;
    static constexpr int kClassID = ClassID::Cloth;

    explicit Cloth(MemoryLabel label);
    ~Cloth() override;
    int GetClassID() const override { return kClassID; }
    void ResetDefaults() override;
    void OnLoaded(int mode) override;
    void OnDeactivating(int mode) override;
    DECLARE_OBJECT_SERIALIZE(Cloth)

    static void InitializeClass();
    static void CleanupClass();
    // The generator shared by every cloth, back at its seed state.
    static void ResetRandom();
    // The next number in [0, 1).
    static float Random01();

    void FixedUpdate() override;
    void SetEnabled(bool enabled) override;
    virtual void SyncTornVertices();
    virtual void PauseSimulation();
    virtual void ResumeSimulation();
    virtual void Create() = 0;
    virtual void ReleaseCloth();
    void ChangeSuspendCount(bool add);

    float GetBendingStiffness() const { return m_BendingStiffness; }
    void SetBendingStiffness(float value);
    float GetStretchingStiffness() const { return m_StretchingStiffness; }
    void SetStretchingStiffness(float value);
    float GetDamping() const { return m_Damping; }
    void SetDamping(float value);
    float GetThickness() const { return m_Thickness; }
    void SetThickness(float value);
    bool GetUseGravity() const { return m_UseGravity; }
    void SetUseGravity(bool value);
    bool GetSelfCollision() const { return m_SelfCollision; }
    void SetSelfCollision(bool value);
    const Vector3f& GetExternalAcceleration() const { return m_ExternalAcceleration; }
    void SetExternalAcceleration(const Vector3f& value);
    const Vector3f& GetRandomAcceleration() const { return m_RandomAcceleration; }
    void SetRandomAcceleration(const Vector3f& value);

    NxCloth* GetKitCloth() const { return m_KitCloth; }
    int GetSuspendCount() const { return m_SuspendCount; }
    bool IsPaused() const { return m_Paused; }

    // The buffers as they stand, for drawing and for scripts.
    uint32_t GetSimulationVertexCount() const { return m_SimulationVertexCount; }
    uint32_t GetKitVertexCount() const { return m_KitVertexCount; }
    // The renderer takes the kit's fresh results by setting this back to 0.
    void ClearKitVertexCount() { m_KitVertexCount = 0; }
    uint32_t GetRenderVertexCount() const { return m_RenderVertexCount; }
    uint32_t GetSimulationIndexCount() const { return m_SimulationIndexCount; }
    uint32_t GetRenderIndexCount() const { return m_RenderIndexCount; }
    const dynamic_array<Vector3f>& GetSimulationPositions() const { return m_SimulationPositions; }
    const dynamic_array<Vector3f>& GetSimulationNormals() const { return m_SimulationNormals; }
    const dynamic_array<uint16_t>& GetSimulationIndices() const { return m_SimulationIndices; }
    const dynamic_array<uint16_t>& GetParentIndices() const { return m_ParentIndices; }
    const dynamic_array<uint16_t>& GetVertexRemap() const { return m_VertexRemap; }
    bool HasSeparateRenderBuffers() const { return m_Separate; }
    const dynamic_array<Vector3f>& GetDrawnPositions() const;
    const dynamic_array<Vector3f>& GetDrawnNormals() const;
    const dynamic_array<uint16_t>& GetDrawnIndices() const;
    const dynamic_array<Vector4f>& GetTangents() const { return m_Tangents; }
    const dynamic_array<Vector2f>& GetUv0() const { return m_Uv0; }
    const dynamic_array<Vector2f>& GetUv1() const { return m_Uv1; }
    dynamic_array<ColorRGBABytes>& GetColors() { return m_Colors; }

protected:
    // The mesh into the buffers; false (logged) when the mesh cannot be simulated.
    bool SetUpMeshBuffers(bool worldSpace, bool keepWelded, int tearMultiplier);
    NxClothMesh* CookClothMesh(bool tearable);
    void FillClothDesc(NxClothDesc& desc, bool tearable);
    // Reads the kit cloth's flags and writes them back with the one bit set or cleared.
    void SetKitFlag(uint32_t flag, bool on);
    void MarkWake() { m_Wake = true; }
    // The receive buffers themselves, for skinned cloth, which fills them with the skinned
    // vertices before each step and turns the results into its renderer's space after it.
    dynamic_array<Vector3f>& SimulationPositions() { return m_SimulationPositions; }
    dynamic_array<Vector3f>& SimulationNormals() { return m_SimulationNormals; }

    PPtr<Mesh> m_Mesh;  // stored by the interactive cloth
    NxCloth* m_KitCloth = nullptr;
    NxScene* m_KitScene = nullptr;
    uint32_t m_KitParentCount = 0;
    BehaviourListNode m_FixedUpdateNode{this};

private:
    void SetUpDrawingAttributes(Mesh& mesh);

    float m_BendingStiffness;
    float m_StretchingStiffness;
    float m_Damping;
    float m_Thickness;
    bool m_UseGravity;
    bool m_SelfCollision;
    Vector3f m_ExternalAcceleration;
    Vector3f m_RandomAcceleration;

    int m_SuspendCount = 0;
    bool m_Paused = false;
    bool m_Wake = false;
    bool m_Separate = false;
    uint32_t m_SimulationVertexCount = 0;
    uint32_t m_KitVertexCount = 0;
    uint32_t m_RenderVertexCount = 0;
    uint32_t m_SimulationIndexCount = 0;
    uint32_t m_KitIndexCount = 0;
    uint32_t m_RenderIndexCount = 0;
    // The welded count at set-up and the mesh's own vertex count: torn vertices come after them.
    uint32_t m_WeldedVertexCount = 0;
    uint32_t m_MeshVertexCount = 0;
    dynamic_array<Vector3f> m_SimulationPositions;
    dynamic_array<Vector3f> m_SimulationNormals;
    dynamic_array<Vector3f> m_RenderPositions;
    dynamic_array<Vector3f> m_RenderNormals;
    dynamic_array<uint16_t> m_SimulationIndices;
    dynamic_array<uint16_t> m_RenderIndices;
    dynamic_array<Vector4f> m_Tangents;
    dynamic_array<Vector2f> m_Uv0;
    dynamic_array<Vector2f> m_Uv1;
    dynamic_array<ColorRGBABytes> m_Colors;
    dynamic_array<uint16_t> m_ParentIndices;
    dynamic_array<uint16_t> m_VertexRemap;
};
