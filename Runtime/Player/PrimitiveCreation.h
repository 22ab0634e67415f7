#pragma once
// Primitive game objects for scripts: a mesh filter with the built-in mesh, a collider and a mesh
// renderer with the default material. The meshes, renderers and shaders live in modules above
// the player, which fill the services when they are created; an empty entry skips its step.

#include "Runtime/Core/Utilities/SlotTable.h"

namespace Orvun
{
class Component;
class GameObject;
}
class Object;

enum PrimitiveType
{
    kPrimitiveSphere = 0,
    kPrimitiveCapsule = 1,
    kPrimitiveCylinder = 2,
    kPrimitiveCube = 3,
    kPrimitivePlane = 4,
    kPrimitiveQuad = 5,
};

#define ORVUN_PRIMITIVE_SERVICES_SLOTS(SLOT)                                                        \
    /* MeshFilter::SetSharedMesh; mesh may be null. */                                              \
    SLOT(Rendering, void (*)(Orvun::Component& meshFilter, Object* mesh), setSharedMesh)            \
    /* The material made once from the "Diffuse" shader. */                                         \
    SLOT(Shaders, Object* (*)(), getDefaultMaterial)                                                \
    /* Renderer::SetMaterial. */                                                                    \
    SLOT(Rendering, void (*)(Orvun::Component& renderer, int index, Object* material), setMaterial)

struct PrimitiveServices
{
    ORVUN_PRIMITIVE_SERVICES_SLOTS(ORVUN_DECLARE_SLOT)
};

PrimitiveServices& GetPrimitiveServices();

// Null, creating nothing, for a type outside 0 to 5. A built-in mesh that is missing leaves the
// mesh filter empty.
Orvun::GameObject* CreatePrimitive(int type);
