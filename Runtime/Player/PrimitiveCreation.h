#pragma once
// Primitive game objects for scripts: a mesh filter with the built-in mesh, a collider and a mesh
// renderer with the default material. The meshes, renderers and shaders live in modules above
// the player, which fill the services when they are created; an empty entry skips its step.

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

struct PrimitiveServices
{
    // MeshFilter::SetSharedMesh; mesh may be null.
    void (*setSharedMesh)(Orvun::Component& meshFilter, Object* mesh) = nullptr;
    // The material made once from the "Diffuse" shader.
    Object* (*getDefaultMaterial)() = nullptr;
    // Renderer::SetMaterial.
    void (*setMaterial)(Orvun::Component& renderer, int index, Object* material) = nullptr;
};

PrimitiveServices& GetPrimitiveServices();

// Null, creating nothing, for a type outside 0 to 5. A built-in mesh that is missing leaves the
// mesh filter empty.
Orvun::GameObject* CreatePrimitive(int type);
