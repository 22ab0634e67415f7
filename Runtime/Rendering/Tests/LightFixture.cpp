/*
 * Sets up and takes down the global state that light tests share: the current device, the render
 * settings and the colour space.
 */
#include "LightFixture.h"

#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/SettingsHooks.h"

namespace
{
bool HasSRGB()
{
    return true;
}
}  // namespace

void LightTest::SetUp()
{
    RenderingTest::SetUp();
    SetCurrentGfxDevice(&m_Device);
    m_Settings = &Install<RenderSettings>(kRenderSettingsSlot);
}

void LightTest::TearDown()
{
    // The settings slot and the hook are global, so they are cleared for the next test. The device
    // is unset last, so it is still current while the base class tears down.
    SetGameManager(kPlayerSettingsSlot, nullptr);
    GetSettingsHooks().hasSRGBSupport = nullptr;
    RenderingTest::TearDown();
    SetCurrentGfxDevice(nullptr);
}

Light& LightTest::NewLight(const char* name, int type, const Vector3f& position)
{
    Orvun::GameObject& gameObject = NewGameObject(name, position);
    Light* light = static_cast<Light*>(AddComponent(gameObject, Light::kClassID));
    light->SetType(type);
    gameObject.Activate();
    return *light;
}

void LightTest::SetLinearColorSpace(bool linear)
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    // Later calls reuse the installed settings and only change the colour space.
    if (!settings)
    {
        settings = Create<PlayerSettings>();
        SetGameManager(kPlayerSettingsSlot, settings);
    }
    settings->m_ActiveColorSpace = linear ? 1 : 0;
    GetSettingsHooks().hasSRGBSupport = &HasSRGB;
}
