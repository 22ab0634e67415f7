#pragma once
// The asset that gives colliders their friction and bounce. Each material owns one kit material
// in the physics scene; colliders hand its index to their shapes. The physics manager's default
// material is copied into kit material 0, which every shape without a material uses.
//
// Combine modes are kept in the kit's numbering (average 0, min 1, multiply 2, max 3); scripts
// number min and multiply the other way round, and the setters and getters exchange them.

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/NamedObject.h"

class Collider;
class NxMaterial;
struct NxMaterialDesc;

class PhysicMaterial : public NamedObject
{
public:
    typedef NamedObject Super;
    static constexpr int kClassID = ClassID::PhysicMaterial;

    explicit PhysicMaterial(MemoryLabel label);
    ~PhysicMaterial() override;

    int GetClassID() const override { return kClassID; }
    bool ReleaseMainThreadResources() override;
    void OnLoaded(int mode) override;
    void ResetDefaults() override;
    DECLARE_OBJECT_SERIALIZE(PhysicMaterial)
    static void InitializeClass();

    float GetDynamicFriction() const { return m_DynamicFriction; }
    void SetDynamicFriction(float value);
    float GetStaticFriction() const { return m_StaticFriction; }
    void SetStaticFriction(float value);
    float GetBounciness() const { return m_Bounciness; }
    void SetBounciness(float value);
    float GetDynamicFriction2() const { return m_DynamicFriction2; }
    void SetDynamicFriction2(float value);
    float GetStaticFriction2() const { return m_StaticFriction2; }
    void SetStaticFriction2(float value);
    const Vector3f& GetFrictionDirection2() const { return m_FrictionDirection2; }
    void SetFrictionDirection2(const Vector3f& direction);
    // In the scripts' numbering.
    int GetFrictionCombine() const { return ExchangeCombineMode(m_FrictionCombine); }
    void SetFrictionCombine(int mode);
    int GetBounceCombine() const { return ExchangeCombineMode(m_BounceCombine); }
    void SetBounceCombine(int mode);
    // As stored and handed to the kit.
    int GetStoredFrictionCombine() const { return m_FrictionCombine; }
    int GetStoredBounceCombine() const { return m_BounceCombine; }

    // -1 before OnLoaded; 0 when the scene refused the material.
    int GetMaterialIndex() const { return m_MaterialIndex; }
    NxMaterial* GetKitMaterial() const { return m_Material; }
    // Before the physics scene goes: the kit material's values into the descriptor, the kit
    // material released. False when there was none.
    bool SaveAndReleaseKitMaterial(NxMaterialDesc& saved);
    // A kit material of the current scene from the description, with the anisotropy and the
    // default material's copy applied; a refused one is logged and keeps index 0.
    void CreateKitMaterial(const NxMaterialDesc& desc);
    int GetOwner() const { return m_Owner; }

    // The collider's own copy: made once from its current material (or the defaults) and then
    // answered as it is.
    static PhysicMaterial* GetInstantiatedMaterial(PhysicMaterial* current, Collider& collider);
    // 1 and 2 change places; 0 and 3 stay; anything else is 0.
    static int ExchangeCombineMode(int mode);

private:
    // The kit material's description changed in place; nothing while there is no kit material.
    template <class Change>
    void ChangeKitMaterial(Change change);
    void ApplyAnisotropy();
    // When this is the manager's default material, its values go to kit material 0 as well.
    void RefreshDefaultMaterial();
    // Values below 0 are logged and become 0.
    float NonNegative(float value, const char* field);

    Vector3f m_FrictionDirection2;
    int m_FrictionCombine = 0;
    int m_BounceCombine = 0;
    float m_DynamicFriction = 0.4f;
    float m_StaticFriction = 0.4f;
    float m_Bounciness = 0.0f;
    float m_DynamicFriction2 = 0.0f;
    float m_StaticFriction2 = 0.0f;
    int m_MaterialIndex = -1;
    NxMaterial* m_Material = nullptr;
    int m_Owner = 0;
};
