/*
 * Makes and caches the materials a terrain is drawn with: one for each pass of four splat layers,
 * and one for the base map. GetSplatMaterials and GetBasemapMaterial both start with
 * UpdateShaders, which picks the shaders from the template material or by name and drops the
 * cached materials when the template changes. After that, missing materials are created and the
 * terrain's current textures are bound. The materials belong to this object, and Cleanup destroys
 * them.
 */
#include "Runtime/Terrain/SplatMaterials.h"

#include <algorithm>
#include <string>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
constexpr int kSplatHideFlags = 13;
// Equals the channels of an alphamap texture, so pass b takes its weights from alphamap texture b.
constexpr int kLayersPerPass = 4;

// Interned on use: the name registry may be emptied and refilled between runs of the engine.
FastPropertyName MainTexName()
{
    return FastPropertyName("_MainTex");
}

FastPropertyName ControlName()
{
    return FastPropertyName("_Control");
}

FastPropertyName SlotName(const char* prefix, int slot)
{
    // Prefix "_Splat" and slot 2 give "_Splat2".
    return FastPropertyName((prefix + std::to_string(slot)).c_str());
}

Orvun::Material* NewMaterial(Shader* shader)
{
    return Orvun::Material::CreateWithShader(shader, kSplatHideFlags);
}

void DestroyMaterial(PPtr<Orvun::Material>& material)
{
    if (Orvun::Material* live = material.Get())
        DestroyAndDeleteObject(live);
    // The handle is emptied as well, so the next lookup finds null and makes a new material.
    material = PPtr<Orvun::Material>();
}
}  // namespace

SplatMaterials::SplatMaterials(PPtr<TerrainData> terrainData) : m_TerrainData(terrainData) {}

SplatMaterials::~SplatMaterials()
{
    Cleanup();
}

void SplatMaterials::Cleanup()
{
    // With the shaders null, the early return in UpdateShaders cannot be taken, and the next use
    // looks them up again.
    m_BasemapShader = m_FirstPassShader = m_AddPassShader = nullptr;
    for (PPtr<Orvun::Material>& material : m_PassMaterials)
        DestroyMaterial(material);
    DestroyMaterial(m_BasemapMaterial);
    m_CurrentTemplate = nullptr;
}

void SplatMaterials::UpdateShaders(Orvun::Material* templateMaterial)
{
    // A null base-map shader stands for "not looked up yet", even when the template is the same.
    if (m_BasemapShader && templateMaterial == m_CurrentTemplate)
        return;
    if (templateMaterial != m_CurrentTemplate)
    {
        Cleanup();
        // Set after Cleanup, which resets it to null. The other order would make the next call see
        // a changed template and destroy the materials again.
        m_CurrentTemplate = templateMaterial;
    }
    if (Shader* shader = templateMaterial ? templateMaterial->GetShader() : nullptr)
    {
        // Dependencies the template's shader does not supply stay null and are filled by name
        // below.
        m_FirstPassShader = shader;
        m_AddPassShader = shader->GetDependency("AddPassShader");
        m_BasemapShader = shader->GetDependency("BaseMapShader");
    }
    ScriptMapper& mapper = GetScriptMapper();
    if (!m_BasemapShader)
        m_BasemapShader = mapper.FindShader("Diffuse");
    if (!m_FirstPassShader)
        m_FirstPassShader = mapper.FindShader("Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass");
    if (!m_AddPassShader)
        m_AddPassShader = mapper.FindShader("Hidden/TerrainEngine/Splatmap/Lightmap-AddPass");
    if (!m_FirstPassShader || !m_AddPassShader)
    {
        Shader* diffuse = mapper.FindShader("Diffuse");
        if (!m_FirstPassShader)
            m_FirstPassShader = diffuse;
        if (!m_AddPassShader)
            m_AddPassShader = diffuse;
        ReportMissingTerrainShaders();
    }
}

void ReportMissingTerrainShaders()
{
    ErrorString("Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse shader in "
                "Graphics settings.");
}

// Returns the member array itself, of which the first passCount entries are to be drawn. With 6
// layers the walk makes two passes: layers 0 to 3 fill slots 0 to 3 of pass 0, and layers 4 and 5
// fill slots 0 and 1 of pass 1. A count of 0 means the first material could not be made.
const PPtr<Orvun::Material>* SplatMaterials::GetSplatMaterials(Orvun::Material* templateMaterial, int& passCount)
{
    TerrainData* terrain = m_TerrainData.Get();
    UpdateShaders(templateMaterial);
    SplatDatabase* splats = terrain ? &terrain->GetSplatDatabase() : nullptr;
    const int layers = splats ? splats->GetSplatCount() : 0;
    // A terrain without layers still gets one pass, with its first slot cleared.
    int walked = std::max(layers, 1);
    // The pass table ends the walk; the first layers are drawn.
    if (walked > kMaxPasses * kLayersPerPass)
    {
        walked = kMaxPasses * kLayersPerPass;
        // More than 0 layers implies a terrain, so it can be used here without a test. The flag
        // limits the warning to one for this object.
        if (!m_WarnedOfLayersBeyondPasses)
            WarningStringObject(FormatString("Terrain data '%s' has %d splat layers; only the first %d are drawn.",
                                             terrain->GetName(), layers, walked),
                                terrain->GetInstanceID());
        m_WarnedOfLayersBeyondPasses = true;
    }
    int pass = -1;
    for (int i = 0; i < walked; ++i)
    {
        const int b = i / kLayersPerPass;
        Orvun::Material* material = m_PassMaterials[b].Get();
        // True for the first layer of each pass; the other layers only bind their slot.
        if (b != pass)
        {
            if (!material)
            {
                material = NewMaterial(b == 0 ? m_FirstPassShader : m_AddPassShader);
                m_PassMaterials[b] = material;
                // The pass number has not advanced yet, so the failed pass is not counted.
                if (!material)
                    break;
                // Each pass draws after the one before.
                material->SetCustomRenderQueue(material->GetActualRenderQueue() + b);
            }
            // Copied on every call, so edits to the template show. It must precede the texture
            // calls, or the template's values would replace the terrain's.
            if (templateMaterial)
                material->CopyPropertiesFromMaterial(*templateMaterial);
            if (material->HasProperty(MainTexName()))
                material->SetTexture(MainTexName(), splats ? splats->GetBasemap() : nullptr);
            // A shader without this tag value does not take four layers a pass. Its pass is
            // counted and drawn without control or splat textures, and no further pass follows.
            if (material->GetTag("SplatCount", true, "") != "4")
            {
                pass = b;
                break;
            }
            pass = b;
            // The test fails only with no layers (b = 0, layers = 0), which is also the only case
            // where splats can be null.
            material->SetTexture(ControlName(), b < layers ? splats->GetAlphamapTexture(b) : nullptr);
        }
        SetSplatTextureProperties(*material, i - kLayersPerPass * b, i, true);
    }
    passCount = pass + 1;
    return m_PassMaterials;
}

// Binds one layer to one slot of a pass. Properties the shader lacks are skipped, and without
// withNormals the normal map slot is left as it is.
void SplatMaterials::SetSplatTextureProperties(Orvun::Material& material, int slot, int layer, bool withNormals)
{
    const FastPropertyName splatName = SlotName("_Splat", slot);
    const FastPropertyName normalName = SlotName("_Normal", slot);
    const bool hasSplat = material.HasProperty(splatName);
    const bool hasNormal = withNormals && material.HasProperty(normalName);
    TerrainData* terrain = m_TerrainData.Get();
    if (terrain && layer < terrain->GetSplatDatabase().GetSplatCount())
    {
        const SplatPrototype& prototype = terrain->GetSplatDatabase().GetSplatPrototypes()[layer];
        const Vector3f size = terrain->GetHeightmap().GetSize();
        const Vector2f scale(size.x / prototype.tileSize.x, size.z / prototype.tileSize.y);
        // Scale is the number of tiles across the terrain, and the offset is turned from terrain
        // units into tiles. For size 100, tile 10 and offset 5, scale is 10 and the offset is 5 /
        // 100 * 10 = 0.5. The y components run along the terrain's z.
        const Vector2f offset((prototype.tileOffset.x / size.x) * scale.x, (prototype.tileOffset.y / size.z) * scale.y);
        if (hasSplat)
        {
            material.SetTexture(splatName, prototype.texture.Get());
            material.SetTextureScale(splatName, scale);
            material.SetTextureOffset(splatName, offset);
        }
        if (hasNormal)
            material.SetTexture(normalName, prototype.normalMap.Get());
        return;
    }
    // No such layer: the slot is cleared so that it does not keep a texture from an earlier call.
    if (hasSplat)
        material.SetTexture(splatName, nullptr);
    if (hasNormal)
        material.SetTexture(normalName, nullptr);
}

Orvun::Material* SplatMaterials::GetBasemapMaterial(Orvun::Material* templateMaterial)
{
    UpdateShaders(templateMaterial);
    TerrainData* terrain = m_TerrainData.Get();
    Texture2D* baseMap = terrain ? terrain->GetSplatDatabase().GetBasemap() : nullptr;
    Orvun::Material* material = m_BasemapMaterial.Get();
    // Also rebuilt when the bound texture is gone. As long as there is no base map this holds on
    // every call, so a pointer from an earlier call may be dead.
    if (!material || !material->GetTexture(MainTexName()))
    {
        DestroyMaterial(m_BasemapMaterial);
        material = NewMaterial(m_BasemapShader);
        m_BasemapMaterial = material;
        if (material)
            material->SetTexture(MainTexName(), baseMap);
    }
    if (templateMaterial && material)
    {
        material->CopyPropertiesFromMaterial(*templateMaterial);
        // The copy can bring in the template's own main texture, so the base map is bound again.
        material->SetTexture(MainTexName(), baseMap);
    }
    return material;
}
