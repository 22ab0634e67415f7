/*
 * Finds or makes hidden materials for built-in shaders, remembering each one by instance ID and
 * checking that ID against the shader at every use.
 */
#include "Runtime/Rendering/BuiltinMaterial.h"

#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"

Orvun::Material* FindKeptMaterial(int materialID, const Shader* shader)
{
    // The cast rejects an ID that now belongs to another kind of object, and the shader comparison
    // rejects a different material.
    Orvun::Material* material = dynamic_cast<Orvun::Material*>(Object::IDToPointer(materialID));
    return material && shader && material->GetShader() == shader ? material : nullptr;
}

namespace
{
Shader* BuiltinShader(const char* resource)
{
    return static_cast<Shader*>(GetBuiltinResourceManager().GetResource(ClassID::Shader, resource));
}
} // namespace

Orvun::Material* BuiltinMaterial::Made() const
{
    return FindKeptMaterial(materialID, BuiltinShader(shaderResource));
}

Orvun::Material* BuiltinMaterial::Get()
{
    Shader* shader = BuiltinShader(shaderResource);
    if (Orvun::Material* material = FindKeptMaterial(materialID, shader))
        return material;
    if (!shader)
        return nullptr;
    Orvun::Material* material = Orvun::Material::CreateWithShader(shader, Orvun::Material::kHiddenFlags);
    // Storing 0 after a failed creation lets the next Get try again.
    materialID = material ? material->GetInstanceID() : 0;
    return material;
}
