/*
 * Makes and destroys the single texture a holder owns. The destructor goes through Get, so an
 * object already destroyed elsewhere is left alone. Registering late sets the same hide flags and
 * wrap mode as creating registered, so both routes end alike.
 */
#include "Runtime/Terrain/TerrainTexture.h"

#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/ClassRegistry.h"

namespace
{
constexpr int kTerrainTextureHideFlags = 13;
constexpr int kClampWrapMode = 1;
}  // namespace

TerrainTexture::~TerrainTexture()
{
    if (Texture2D* texture = Get())
        DestroyAndDeleteObject(texture);
}

Texture2D* TerrainTexture::Get() const
{
    // An ID of 0 skips the lookup: an unregistered texture is known by its pointer alone.
    if (m_ID != 0 && Object::IDToPointer(m_ID) != m_Texture)
        return nullptr;
    return m_Texture;
}

Texture2D* TerrainTexture::MakeUnregistered()
{
    m_ID = 0;
    const ClassRecord* record = ClassRegistry::FindClass(ClassID::Texture2D);
    m_Texture = record && record->factory
                    ? static_cast<Texture2D*>(record->factory(kMemTerrain, kCreateObjectFromNonMainThread))
                    : nullptr;
    if (m_Texture)
        m_Texture->ResetDefaults();
    return m_Texture;
}

Texture2D* TerrainTexture::MakeRegistered()
{
    m_Texture =
        static_cast<Texture2D*>(CreateObjectFromClassId(ClassID::Texture2D, 0, kMemTerrain, kCreateObjectDefault));
    // Cleared before the null check, so a failed creation leaves no old ID behind.
    m_ID = 0;
    if (!m_Texture)
        return nullptr;
    m_Texture->ResetDefaults();
    m_ID = m_Texture->GetInstanceID();
    m_Texture->SetHideFlags(kTerrainTextureHideFlags);
    m_Texture->SetWrapMode(kClampWrapMode);
    return m_Texture;
}

void TerrainTexture::Register()
{
    // A repeated call keeps the first ID.
    if (m_ID != 0 || !m_Texture)
        return;
    Object::AssignNewInstanceId(m_Texture);
    m_ID = m_Texture->GetInstanceID();
    m_Texture->SetHideFlags(kTerrainTextureHideFlags);
    m_Texture->SetWrapMode(kClampWrapMode);
}
