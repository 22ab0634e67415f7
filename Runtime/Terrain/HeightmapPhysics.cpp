/*
 * Keeps the physics kit's height field in step with the terrain's samples and has the colliders
 * rebuild their shapes when it changes. The field is made on load or on first request, and later
 * changes refill the same object. A refill must come before the colliders are notified, since they
 * build on the field.
 */
#include <algorithm>
#include <vector>

#include "Kits/Physics/NxMeshes.h"
#include "Runtime/Objects/IPhysics.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Terrain/Heightmap.h"

namespace
{
constexpr uint8_t kTessellationFlag = 0x80;
}

// No material, or one with a negative index, counts as material 0.
int Heightmap::GetMaterialIndex() const
{
    const PhysicMaterial* material = m_DefaultPhysicMaterial.Get();
    return material ? std::max(material->GetMaterialIndex(), 0) : 0;
}

void Heightmap::FillKitSamples(int xBase, int yBase, int width, int height, NxHeightFieldSample* out) const
{
    // The index is cut to seven bits because bit 7 of materialIndex0 carries the tessellation
    // flag.
    const uint8_t material = static_cast<uint8_t>(GetMaterialIndex() & 0x7F);
    for (int i = 0; i < width; ++i)
        for (int j = 0; j < height; ++j)
        {
            NxHeightFieldSample& sample = out[static_cast<size_t>(i) * height + j];
            // Nothing is clamped here, so the rectangle must lie inside the map. With m_Height 33,
            // base (4, 2) and i 1, j 3 read sample 5 * 33 + 5 = 170.
            sample.height = m_Heights[static_cast<size_t>(xBase + i) * m_Height + yBase + j];
            sample.materialIndex0 = material | kTessellationFlag;
            sample.materialIndex1 = material;
        }
}

void Heightmap::CreatePhysicsHeightField()
{
    IPhysics* physics = GetPhysicsInterface();
    if (!physics || m_Width < 2 || m_Height < 2)
        return;
    std::vector<NxHeightFieldSample> samples(static_cast<size_t>(m_Width) * m_Height);
    FillKitSamples(0, 0, m_Width, m_Height, samples.data());
    NxHeightFieldDesc desc;
    desc.nbRows = static_cast<uint32_t>(m_Width);
    desc.nbColumns = static_cast<uint32_t>(m_Height);
    desc.sampleStride = sizeof(NxHeightFieldSample);
    desc.samples = samples.data();
    desc.verticalExtent = 0.0f;
    desc.thickness = 0.0f;
    desc.convexEdgeThreshold = 4.0f;
    desc.flags = 0;
    // Reloading in place keeps the pointer that earlier callers of GetPhysicsHeightField received.
    if (m_PhysicsHeightField)
        m_PhysicsHeightField->loadFromDesc(desc);
    else
        m_PhysicsHeightField = physics->CreateHeightField(desc);
}

// Refreshes an existing field only; a map whose field was not requested yet stays without one.
void Heightmap::UpdatePhysicsHeightField()
{
    if (m_PhysicsHeightField)
        CreatePhysicsHeightField();
}

void Heightmap::ReleasePhysicsHeightField()
{
    if (!m_PhysicsHeightField)
        return;
    if (IPhysics* physics = GetPhysicsInterface())
        physics->ReleaseHeightField(m_PhysicsHeightField);
    m_PhysicsHeightField = nullptr;
}

// Can still return null, when there is no physics interface or the map is under 2 samples a side.
NxHeightField* Heightmap::GetPhysicsHeightField()
{
    if (!m_PhysicsHeightField)
        CreatePhysicsHeightField();
    return m_PhysicsHeightField;
}

void Heightmap::SetPhysicMaterial(PPtr<PhysicMaterial> material)
{
    m_DefaultPhysicMaterial = material;
    UpdatePhysicsHeightField();
    NotifyColliders();
}

void Heightmap::AwakeFromLoad()
{
    CreatePhysicsHeightField();
    NotifyColliders();
}

void Heightmap::RemoveCollider(HeightmapCollider* collider)
{
    m_Colliders.erase(std::remove(m_Colliders.begin(), m_Colliders.end(), collider), m_Colliders.end());
}

void Heightmap::NotifyColliders()
{
    // A rebuild takes the collider off the list and puts it back.
    const std::vector<HeightmapCollider*> colliders = m_Colliders;
    for (HeightmapCollider* collider : colliders)
        collider->RebuildShape();
}
