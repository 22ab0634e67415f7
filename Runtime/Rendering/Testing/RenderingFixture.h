#pragma once
// The player's object model with the rendering classes: the camera registry, the renderer scene
// and the LOD manager exist; game objects with cameras come from code; a render node stands for a
// scene renderer and records what the scene tells it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/Testing/PlayerFixture.h"
#include "Runtime/Rendering/BaseRenderer.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/CullResults.h"
#include "Runtime/Rendering/LODGroupManager.h"
#include "Runtime/Rendering/RendererScene.h"
#include "Runtime/Shaders/Testing/TestShaderRuntime.h"

std::vector<std::string>& RenderLog();

// A drawable thing at a world box, in a layer.
class TestRenderNode : public BaseRenderer
{
public:
    TestRenderNode(const std::string& name, const AABB& bounds, int layer = 0);

    void Render(int, const VertexChannelBindings&) override {}
    void RefreshWorldData() override;
    void NotifyBecameVisible() override;
    void NotifyBecameInvisible() override;
    int GetLayerIndex() const override { return m_Layer; }
    int MaterialCount() const override { return 0; }
    PPtr<Orvun::Material> MaterialAt(int) const override { return PPtr<Orvun::Material>(); }

    std::string m_Name;
    AABB m_Bounds;
    int m_Layer;
    int m_Handle = -1;
    int m_Refreshes = 0;
    // Run inside the visibility callbacks.
    std::function<void(TestRenderNode&)> m_OnVisible;
    std::function<void(TestRenderNode&)> m_OnInvisible;
};

class LODGroup;

// A scene renderer as the scene settings and LOD groups see one: a component of the renderer class
// with a render node, whose handle the scene keeps up to date.
class TestSceneRenderer : public Orvun::Component
{
public:
    static constexpr int kClassID = 229; // free in the engine's table
    static const char* GetTypeString() { return "TestSceneRenderer"; }
    explicit TestSceneRenderer(MemoryLabel label) : Orvun::Component(label) {}
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();

    LODGroup* m_Group = nullptr;
    TestRenderNode m_Node{"node", AABB(Vector3f(0, 0, 10), Vector3f(1, 1, 1))};
};

class RenderingTest : public PlayerTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Not yet active, with a transform at the position.
    Orvun::GameObject& NewGameObject(const char* name, const Vector3f& position = Vector3f::zero);
    Orvun::Component* AddComponent(Orvun::GameObject& gameObject, int classID);
    // Active, at the position looking down +z (the camera's forward axis).
    Camera& NewCamera(const char* name, float depth = 0.0f, const Vector3f& position = Vector3f::zero);
    int Add(TestRenderNode& node);
    // On a game object of the name, its node in the scene.
    TestSceneRenderer& NewRenderer(const char* name, const AABB& bounds = AABB(Vector3f(0, 0, 10), Vector3f(1, 1, 1)));
    // Culls the camera into a fresh result and answers the visible renderers' names, in order.
    std::vector<std::string> CullNames(Camera& camera, CullResults* keep = nullptr);

    LogCapture m_Log;
};

class GfxDevice;
class ScriptMapper;

// Mesa's OpenGL ES 2.0 device on the shared test context.
GfxDevice* MakeMesaDevice();
// The built-in resources of the sample bundle, found by name as the player finds them; with a
// mapper, their shaders are named in it too, as the player's shader name map names them.
void UseSampleBuiltinResources(ScriptMapper* mapper = nullptr);
// Every shader of the sample bundle's shared assets (the base folder set to its data), loaded and,
// with a mapper, named in it; the answer is how many.
int LoadSampleShaders(ScriptMapper* mapper = nullptr);

// The same with the shader runtime running on a device MakeDevice creates (the recording device
// by default): the graphics and shader modules connected, built-in names and textures made; all
// of it undone afterwards, the shared error shader included.
class ShaderRuntimeRenderingTest : public RenderingTest
{
protected:
    virtual GfxDevice* MakeDevice();
    void SetUp() override;
    void TearDown() override;

    TestShaderRuntime m_ShaderRuntime;
    GfxDevice* m_Device = nullptr; // the shader runtime's
};
