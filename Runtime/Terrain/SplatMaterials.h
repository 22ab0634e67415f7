#pragma once
// The materials one terrain renderer draws its terrain with: near patches with splat passes of
// four layers each (the alphamap texture of the pass as the control map), far patches with one
// material showing the base map. The shaders come from the terrain's template material (its
// shader and its "AddPassShader" and "BaseMapShader" dependencies) or by name; a new template
// destroys every material made for the old one. Materials are made when first needed and get the
// terrain data's textures and tiling again on every call. Main thread only.

#include "Runtime/Objects/PPtr.h"

class Shader;
class TerrainData;
namespace Orvun
{
class Material;
}

class SplatMaterials
{
public:
    static constexpr int kMaxPasses = 32;

    explicit SplatMaterials(PPtr<TerrainData> terrainData);
    ~SplatMaterials();
    SplatMaterials(const SplatMaterials&) = delete;
    SplatMaterials& operator=(const SplatMaterials&) = delete;

    void Cleanup();
    void UpdateShaders(Orvun::Material* templateMaterial);
    // The pass materials; the first passCount are drawn, in order.
    const PPtr<Orvun::Material>* GetSplatMaterials(Orvun::Material* templateMaterial, int& passCount);
    Orvun::Material* GetBasemapMaterial(Orvun::Material* templateMaterial);
    // Layer slot 0..3 of a pass material: the layer's texture with its tiling (and normal map), or
    // none past the last layer.
    void SetSplatTextureProperties(Orvun::Material& material, int slot, int layer, bool withNormals);

private:
    PPtr<TerrainData> m_TerrainData;
    Shader* m_BasemapShader = nullptr;
    Shader* m_FirstPassShader = nullptr;
    Shader* m_AddPassShader = nullptr;
    // The materials are this object's own; an unload of everything may delete them first, so they
    // are held by reference, never by address.
    PPtr<Orvun::Material> m_PassMaterials[kMaxPasses];
    PPtr<Orvun::Material> m_BasemapMaterial;
    Orvun::Material* m_CurrentTemplate = nullptr;
    bool m_WarnedOfLayersBeyondPasses = false;
};

// The one error for terrain shaders that are not in the build; "Diffuse" stands in for them.
void ReportMissingTerrainShaders();
