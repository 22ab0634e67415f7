/*
 * Keeps the friction and bounce values of a material asset and mirrors them into one material of
 * the physics kit. Loading fills the fields and OnLoaded builds the kit material from them; after
 * that each setter stores its value and passes it on, directly or through ChangeKitMaterial.
 * Changes that go through RefreshDefaultMaterial are copied on to the shared default when this
 * asset is the manager's default material. When the physics scene is rebuilt,
 * SaveAndReleaseKitMaterial and CreateKitMaterial carry the values across.
 */
#include "Runtime/Physics/PhysicMaterial.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Kits/Physics/NxMaterial.h"
#include "Kits/Physics/NxScene.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/PhysicsManager.h"

namespace
{
// The name goes in as an argument: it comes from content or scripts.
void ReportCorrected(const char* name, const char* field, float value)
{
    ErrorString(FormatString("Physics material %s cannot have %s = %f", name, field, static_cast<double>(value)));
}
}  // namespace

PhysicMaterial::PhysicMaterial(MemoryLabel label) : Super(label) {}

// Within a destructor the virtual call runs this class's own version, which gives the kit material
// back.
PhysicMaterial::~PhysicMaterial() { ReleaseMainThreadResources(); }

void PhysicMaterial::InitializeClass()
{
    // Data saved under the old spelling is read into the field Transfer calls "bounciness".
    RegisterFieldNameConversion("PhysicMaterial", "bouncyness", "bounciness");
}

bool PhysicMaterial::ReleaseMainThreadResources()
{
    // A kit material is handed back only to the scene that made it. With no scene the pointer is
    // just dropped, since a scene frees its materials along with itself.
    if (m_Material)
        if (NxScene* scene = GetPhysicsScene(); scene && &m_Material->getScene() == scene)
            scene->releaseMaterial(*m_Material);
    m_Material = nullptr;
    return true;
}

void PhysicMaterial::ResetDefaults()
{
    Super::ResetDefaults();
    m_FrictionDirection2 = Vector3f();
    m_FrictionCombine = m_BounceCombine = 0;
    m_DynamicFriction = m_StaticFriction = 0.4f;
    m_Bounciness = 0.0f;
    m_DynamicFriction2 = m_StaticFriction2 = 0.0f;
}

template <class TransferFunction>
void PhysicMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DynamicFriction, "dynamicFriction", kMetaFlagScriptField);
    transfer.Transfer(m_StaticFriction, "staticFriction", kMetaFlagScriptField);
    transfer.Transfer(m_Bounciness, "bounciness", kMetaFlagScriptField);
    // Both modes are stored in the kit's numbering, so they pass through here without
    // ExchangeCombineMode.
    transfer.Transfer(m_FrictionCombine, "frictionCombine");
    transfer.Transfer(m_BounceCombine, "bounceCombine");
    transfer.Transfer(m_FrictionDirection2, "frictionDirection2", kMetaFlagVectorValueType);
    transfer.Transfer(m_DynamicFriction2, "dynamicFriction2");
    transfer.Transfer(m_StaticFriction2, "staticFriction2");
}

IMPLEMENT_OBJECT_SERIALIZE(PhysicMaterial)

void PhysicMaterial::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    NxMaterialDesc desc;
    desc.dynamicFriction = m_DynamicFriction;
    desc.staticFriction = m_StaticFriction;
    // The clamp applies to the description alone: a loaded 1.5 reaches the kit as 1 while the
    // field keeps 1.5.
    desc.restitution = Clamp01(m_Bounciness);
    desc.dynamicFrictionV = m_DynamicFriction2;
    desc.staticFrictionV = m_StaticFriction2;
    desc.frictionCombineMode = static_cast<uint32_t>(m_FrictionCombine);
    desc.restitutionCombineMode = static_cast<uint32_t>(m_BounceCombine);
    if (m_Material)
    {
        // A repeated load rewrites the existing kit material, so the index that colliders hold
        // stays valid.
        m_Material->loadFromDesc(desc);
        // The description built above carries no friction direction, so the direction has to be
        // applied after each load from it.
        ApplyAnisotropy();
        RefreshDefaultMaterial();
    }
    else
        CreateKitMaterial(desc);
}

void PhysicMaterial::CreateKitMaterial(const NxMaterialDesc& desc)
{
    if (NxScene* scene = GetPhysicsScene())
    {
        m_Material = scene->createMaterial(desc);
        if (m_Material)
            m_MaterialIndex = m_Material->getMaterialIndex();
        else
        {
            ErrorStringObject(std::string("Invalid physics material ") + GetName(), GetInstanceID());
            m_MaterialIndex = 0;
        }
    }
    ApplyAnisotropy();
    RefreshDefaultMaterial();
}

bool PhysicMaterial::SaveAndReleaseKitMaterial(NxMaterialDesc& saved)
{
    if (!m_Material)
        return false;
    // Saving comes first because the release clears m_Material.
    m_Material->saveToDesc(saved);
    ReleaseMainThreadResources();
    return true;
}

template <class Change>
void PhysicMaterial::ChangeKitMaterial(Change change)
{
    if (!m_Material)
        return;
    NxMaterialDesc desc;
    // Starting from the kit's present values keeps everything the change does not touch.
    m_Material->saveToDesc(desc);
    change(desc);
    m_Material->loadFromDesc(desc);
}

void PhysicMaterial::ApplyAnisotropy()
{
    ChangeKitMaterial([this](NxMaterialDesc& desc) {
        const float length = Magnitude(m_FrictionDirection2);
        // The test is negated so that a NaN length also turns anisotropy off. A direction of (0,
        // 0, 0.05) is too short and turns it off; (3, 0, 4) has length 5 and goes to the kit as
        // (0.6, 0, 0.8).
        if (!(length >= 0.1f))
        {
            desc.dirOfAnisotropy = NxVec3{0.0f, 0.0f, 0.0f};
            desc.flags &= ~kNxMaterialAnisotropic;
        }
        else
        {
            desc.dirOfAnisotropy = ToKit(m_FrictionDirection2 / length);
            desc.flags |= kNxMaterialAnisotropic;
        }
    });
}

void PhysicMaterial::RefreshDefaultMaterial()
{
    PhysicsManager* manager = GetPhysicsManagerIfExists();
    if (m_Material && manager && manager->GetDefaultMaterialInstanceID() == GetInstanceID())
        manager->ApplyDefaultMaterial();
}

float PhysicMaterial::NonNegative(float value, const char* field)
{
    // NaN fails this comparison too, so it is logged and becomes 0 like a negative value.
    if (value >= 0.0f)
        return value;
    ReportCorrected(GetName(), field, value);
    return 0.0f;
}

void PhysicMaterial::SetDynamicFriction(float value)
{
    m_DynamicFriction = NonNegative(value, "dynamicFriction");
    if (m_Material)
        m_Material->setDynamicFriction(m_DynamicFriction);
}

void PhysicMaterial::SetStaticFriction(float value)
{
    m_StaticFriction = NonNegative(value, "staticFriction");
    if (m_Material)
        m_Material->setStaticFriction(m_StaticFriction);
}

void PhysicMaterial::SetBounciness(float value)
{
    if (value < 0.0f || value > 1.0f)
        ReportCorrected(GetName(), "bounciness", value);
    m_Bounciness = Clamp01(value);
    if (m_Material)
        m_Material->setRestitution(m_Bounciness);
    RefreshDefaultMaterial();
}

void PhysicMaterial::SetDynamicFriction2(float value)
{
    m_DynamicFriction2 = NonNegative(value, "dynamicFriction2");
    ChangeKitMaterial([this](NxMaterialDesc& desc) { desc.dynamicFrictionV = m_DynamicFriction2; });
    RefreshDefaultMaterial();
}

void PhysicMaterial::SetStaticFriction2(float value)
{
    m_StaticFriction2 = NonNegative(value, "staticFriction2");
    ChangeKitMaterial([this](NxMaterialDesc& desc) { desc.staticFrictionV = m_StaticFriction2; });
    RefreshDefaultMaterial();
}

void PhysicMaterial::SetFrictionDirection2(const Vector3f& direction)
{
    m_FrictionDirection2 = direction;
    ApplyAnisotropy();
    RefreshDefaultMaterial();
}

int PhysicMaterial::ExchangeCombineMode(int mode)
{
    // The exchange is its own inverse, which lets setters and getters share it: a script's 1 is
    // stored as 2 and read back as 1, while 7 is stored as 0.
    switch (mode)
    {
    case 0:
    case 3:
        return mode;
    case 1:
        return 2;
    case 2:
        return 1;
    }
    return 0;
}

void PhysicMaterial::SetFrictionCombine(int mode)
{
    m_FrictionCombine = ExchangeCombineMode(mode);
    ChangeKitMaterial(
        [this](NxMaterialDesc& desc) { desc.frictionCombineMode = static_cast<uint32_t>(m_FrictionCombine); });
    RefreshDefaultMaterial();
}

void PhysicMaterial::SetBounceCombine(int mode)
{
    m_BounceCombine = ExchangeCombineMode(mode);
    ChangeKitMaterial(
        [this](NxMaterialDesc& desc) { desc.restitutionCombineMode = static_cast<uint32_t>(m_BounceCombine); });
    RefreshDefaultMaterial();
}

PhysicMaterial* PhysicMaterial::GetInstantiatedMaterial(PhysicMaterial* current, Collider& collider)
{
    // The owner ID marks a copy already made for this collider. A shared asset, or another
    // collider's copy, has a different owner and is copied below.
    if (current && current->m_Owner == collider.GetInstanceID())
        return current;
    PhysicMaterial* copy =
        static_cast<PhysicMaterial*>(CreateObjectFromClassId(kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (!copy)
        return nullptr;
    copy->ResetDefaults();
    if (current)
    {
        copy->SetName((std::string(current->GetName()) + " (Instance)").c_str());
        // The fields are written directly because the copy has no kit material yet. The kit
        // pointer and index are left out: the copy gets its own.
        copy->m_DynamicFriction = current->m_DynamicFriction;
        copy->m_StaticFriction = current->m_StaticFriction;
        copy->m_Bounciness = current->m_Bounciness;
        copy->m_DynamicFriction2 = current->m_DynamicFriction2;
        copy->m_StaticFriction2 = current->m_StaticFriction2;
        copy->m_FrictionCombine = current->m_FrictionCombine;
        copy->m_BounceCombine = current->m_BounceCombine;
        copy->m_FrictionDirection2 = current->m_FrictionDirection2;
    }
    else
        copy->SetName("Default (Instance)");
    // Without the owner, the next call for this collider would make another copy.
    copy->m_Owner = collider.GetInstanceID();
    // This comes last because it builds the kit material from the fields set above.
    copy->OnLoaded(kLoadModeCreatedByCode);
    return copy;
}
