#include "Runtime/Rendering/GraphicsSettings.h"

#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Rendering/CameraRegistry.h"

template <class TransferFunction>
void GraphicsSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_AlwaysIncludedShaders);
}

IMPLEMENT_OBJECT_SERIALIZE(GraphicsSettings)

void GraphicsSettings::InitializeClass()
{
    CameraRegistry::Create();
}

void GraphicsSettings::CleanupClass()
{
    CameraRegistry::Destroy();
}
