/*
 * Builds a primitive game object from one row of a fixed table. CreatePrimitive picks the row by
 * type and creates the object with its components. It then sets up the mesh filter, the collider
 * and the renderer in turn, reaching the mesh and material code through the shared services.
 */
#include "Runtime/Player/PrimitiveCreation.h"

#include <string>

#include "Runtime/Core/Utilities/SlotInventory.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/IPhysics.h"

namespace
{
struct PrimitiveDescription
{
    const char* name;
    const char* collider;
    const char* mesh;
};

// The type is used directly as the index, so the rows must keep the order of PrimitiveType: 3
// gives "Cube" with a BoxCollider.
const PrimitiveDescription kPrimitives[] = {
    {"Sphere", "SphereCollider", "New-Sphere.fbx"},   {"Capsule", "CapsuleCollider", "New-Capsule.fbx"},
    {"Cylinder", "CapsuleCollider", "New-Cylinder.fbx"}, {"Cube", "BoxCollider", "Cube.fbx"},
    {"Plane", "MeshCollider", "New-Plane.fbx"},       {"Quad", "MeshCollider", "Quad.fbx"},
};

// The collider is the component that is neither the transform, the filter nor the renderer.
Orvun::Component* FindCollider(Orvun::GameObject& gameObject, const char* colliderName)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Orvun::Component* component = gameObject.GetComponentAtIndex(i);
        if (component && std::string(component->GetClassName()) == colliderName)
            return component;
    }
    return nullptr;
}
}  // namespace

PrimitiveServices& GetPrimitiveServices()
{
    static PrimitiveServices s_Services;
    return s_Services;
}

Orvun::GameObject* CreatePrimitive(int type)
{
    // Checked before the table is indexed, because the type is a plain int.
    if (type < kPrimitiveSphere || type > kPrimitiveQuad)
        return nullptr;
    const PrimitiveDescription& primitive = kPrimitives[type];
    Orvun::GameObject* gameObject =
        Orvun::CreateGameObject(primitive.name, "MeshFilter", primitive.collider, "MeshRenderer", nullptr);
    const PrimitiveServices& services = GetPrimitiveServices();

    Orvun::Component* meshFilter = gameObject->GetComponentExactType(ClassID::MeshFilter);
    if (meshFilter && services.setSharedMesh)
        services.setSharedMesh(*meshFilter, GetBuiltinResourceManager().GetResource(ClassID::Mesh, primitive.mesh));

    if (Orvun::Component* collider = FindCollider(*gameObject, primitive.collider))
    {
        // A capsule or cylinder gets a height of 2, provided there is a physics interface. A
        // sphere collider stays as created. The box and mesh colliders are reset, after the filter
        // has been given its mesh.
        if (type == kPrimitiveCapsule || type == kPrimitiveCylinder)
        {
            if (IPhysics* physics = GetPhysicsInterface())
                physics->SetCapsuleHeight(*collider, 2.0f);
        }
        else if (type != kPrimitiveSphere)
            Orvun::ResetAndCallOnLoaded(*collider);
    }

    Orvun::Component* renderer = gameObject->GetComponentExactType(ClassID::MeshRenderer);
    if (renderer && services.setMaterial && services.getDefaultMaterial)
        services.setMaterial(*renderer, 0, services.getDefaultMaterial());
    return gameObject;
}

ORVUN_LIST_SLOTS(PrimitiveServices, &GetPrimitiveServices(), ORVUN_PRIMITIVE_SERVICES_SLOTS)
