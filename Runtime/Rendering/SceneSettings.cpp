/*
 * Owns a scene's baked occlusion tome and keeps the renderer scene in step with it. Reading goes
 * through Transfer to SetTomeData, which frees the old tome before loading the new one; OnLoaded
 * then marks the scene's occlusion data stale. The class callbacks create and destroy the renderer
 * scene, so its pointer can be null and is checked before use.
 */
#include "Runtime/Rendering/SceneSettings.h"

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Rendering/RendererScene.h"

SceneSettings::~SceneSettings()
{
    ReleaseTome();
}

void SceneSettings::InitializeClass()
{
    RendererScene::Create();
}

void SceneSettings::CleanupClass()
{
    RendererScene::Destroy();
}

void SceneSettings::ReleaseTome()
{
    if (!m_Tome)
        return;
    // The scene must not keep pointing into the tome it is about to lose.
    RendererScene* scene = GetRendererScenePointer();
    // Only a scene that uses this very tome is marked; one that already points at another
    // manager's tome is left alone.
    if (scene && scene->GetTome() == m_Tome)
        scene->MarkOcclusionDataStale();
    Occlusion::ReleaseTome(m_Tome);
    m_Tome = nullptr;
}

void SceneSettings::SetTomeData(const std::vector<uint8_t>& bytes)
{
    // Releasing first means that empty or unreadable bytes leave m_Tome null, not pointing at old
    // data.
    ReleaseTome();
    if (bytes.empty())
        return;
    bool deprecated = false;
    std::string error;
    m_Tome = Occlusion::LoadTome(bytes.data(), bytes.size(), deprecated, error);
    if (deprecated)
        WarningStringObject("Loading deprecated Occlusion Culling is not supported. Please rebake the occlusion culling data.",
                            GetInstanceID());
    else if (!m_Tome)
        ErrorStringObject("The scene's occlusion culling data is damaged (" + error +
                              "); the scene renders without occlusion culling. Please rebake the occlusion culling data.",
                          GetInstanceID());
}

void SceneSettings::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    if (RendererScene* scene = GetRendererScenePointer())
        scene->MarkOcclusionDataStale();
}

template <class TransferFunction>
void SceneSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // A manager without a tome writes an empty array, which SetTomeData reads back as no tome.
    std::vector<UInt8> bytes;
    if (!transfer.IsReading() && m_Tome)
        bytes = m_Tome->GetBytes();
    transfer.Transfer(bytes, "m_PVSData");
    // The byte array can have any length, so the stream is aligned before the next field, in
    // reading and writing alike.
    transfer.Align();
    if (transfer.IsReading())
        SetTomeData(bytes);
    TRANSFER(m_PVSObjectsArray);
    TRANSFER(m_PVSPortalsArray);
}

IMPLEMENT_OBJECT_SERIALIZE(SceneSettings)

SceneSettings* GetSceneSettings()
{
    return static_cast<SceneSettings*>(GetGameManagerIfExists(kSceneSettingsSlot));
}
