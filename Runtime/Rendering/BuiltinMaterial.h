#pragma once
// A hidden material made once from a built-in shader resource, remade when it was destroyed.

namespace Orvun
{
class Material;
}
class Shader;

// The material kept under this ID when it still is the one made with this shader; null when it
// is gone or when the ID names another object now (the object registry hands IDs out again once
// it starts over).
Orvun::Material* FindKeptMaterial(int materialID, const Shader* shader);

struct BuiltinMaterial
{
    const char* shaderResource; // e.g. "Internal-Halo.shader"
    int materialID = 0;

    // Null when the built-in resources lack the shader, which their manager reports once.
    Orvun::Material* Get();
    // The material made by Get while it still exists with its shader; never makes one.
    Orvun::Material* Made() const;
};
