#pragma once
// A scene's material, addressed by shapes through its index. Index 0 is the scene's default
// material and cannot be released.

#include "Kits/Physics/PhysicsKit.h"

class NxMaterial
{
public:
    NxMaterial(NxScene& scene, uint16_t index, const NxMaterialDesc& desc) : m_Scene(scene), m_Index(index), m_Desc(desc) {}

    uint16_t getMaterialIndex() const { return m_Index; }
    NxScene& getScene() const { return m_Scene; }
    // False (unchanged) for an invalid descriptor.
    bool loadFromDesc(const NxMaterialDesc& desc);
    void saveToDesc(NxMaterialDesc& desc) const { desc = m_Desc; }
    const NxMaterialDesc& getDesc() const { return m_Desc; }

    void setDynamicFriction(float value) { m_Desc.dynamicFriction = value; }
    void setStaticFriction(float value) { m_Desc.staticFriction = value; }
    void setRestitution(float value) { m_Desc.restitution = value; }
    float getDynamicFriction() const { return m_Desc.dynamicFriction; }
    float getStaticFriction() const { return m_Desc.staticFriction; }
    float getRestitution() const { return m_Desc.restitution; }

private:
    NxScene& m_Scene;
    uint16_t m_Index;
    NxMaterialDesc m_Desc;
};
