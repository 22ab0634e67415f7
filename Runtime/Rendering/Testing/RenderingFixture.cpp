#include "Runtime/Rendering/Testing/RenderingFixture.h"

#include "Runtime/Graphics/GraphicsClasses.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Loading/SerializedFile.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Graphics/Testing/GLES20TestContext.h"
#include "Runtime/Graphics/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/GLES20/GLES20Capabilities.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/Meshes/MeshesClasses.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/LODGroup.h"
#include "Runtime/Rendering/RenderingClasses.h"

// One list for the whole process, which is why SetUp empties it before each test.
std::vector<std::string>& RenderLog()
{
    static std::vector<std::string> s_Log;
    return s_Log;
}

namespace
{
// The cast is unchecked, as in WillRender: while these callbacks are installed, every renderer in
// the scene has to be a TestRenderNode.
void SetHandle(BaseRenderer* renderer, int handle)
{
    static_cast<TestRenderNode*>(renderer)->m_Handle = handle;
}

// The renderer component's class: abstract, as its row in the class list says.
struct RendererClass
{
    static constexpr int kClassID = ClassID::Renderer;
    static void RegisterClass()
    {
        // With no factory and the abstract flag set, this class only serves as the parent of
        // TestSceneRenderer.
        ClassRegistry::RegisterClass(kClassID, Orvun::Component::kClassID, "Renderer", 0, nullptr, true);
    }
};

// Logs the current camera with the node, for example "a:WillRenderObject(main)", or "none" outside
// a camera's rendering.
void WillRender(BaseRenderer* renderer)
{
    Camera* current = GetCameraRegistry().GetCurrentCamera();
    RenderLog().push_back(static_cast<TestRenderNode*>(renderer)->m_Name + ":WillRenderObject(" +
                          (current ? current->GetName() : "none") + ")");
}
}  // namespace

TestRenderNode::TestRenderNode(const std::string& name, const AABB& bounds, int layer)
    : BaseRenderer(kRendererMesh), m_Name(name), m_Bounds(bounds), m_Layer(layer)
{
}

// Both boxes get the same bounds, so no transform is applied to a node; the counter lets tests see
// how often the refresh ran.
void TestRenderNode::RefreshWorldData()
{
    ++m_Refreshes;
    SetWorldAABB(m_Bounds);
    SetLocalAABB(m_Bounds);
}

// The hook runs last, so whatever it logs or changes comes after this node's own entry.
void TestRenderNode::NotifyBecameVisible()
{
    BaseRenderer::NotifyBecameVisible();
    RenderLog().push_back(m_Name + ":BecameVisible");
    if (m_OnVisible)
        m_OnVisible(*this);
}

void TestRenderNode::NotifyBecameInvisible()
{
    BaseRenderer::NotifyBecameInvisible();
    RenderLog().push_back(m_Name + ":BecameInvisible");
    if (m_OnInvisible)
        m_OnInvisible(*this);
}

void TestSceneRenderer::RegisterClass()
{
    RegisterObjectClass<TestSceneRenderer, RendererClass>("TestSceneRenderer");
}

void RenderingTest::SetUp()
{
    AnnounceGraphicsClasses();
    AnnounceShaderClasses();
    AnnounceMeshesClasses();
    AnnounceRenderingClasses();
    // The classes have to be announced and registered before the player set-up below; the
    // callbacks follow it.
    ClassRegistry::RegisterClassCallbacks(TestSceneRenderer::kClassID, &TestSceneRenderer::RegisterClass, nullptr,
                                          nullptr, nullptr);
    PlayerTest::SetUp();
    RenderLog().clear();
    RendererSceneCallbacks& scene = GetRendererScene().GetCallbacks();
    scene.setSceneHandle = &SetHandle;
    scene.willRenderObject = &WillRender;
    // Unlike the two callbacks above, this one and the LOD callbacks receive the component, not
    // its node, and so cast to TestSceneRenderer.
    scene.sceneHandleOf = [](Object* r) { return static_cast<TestSceneRenderer*>(r)->m_Node.m_Handle; };
    LODRendererCallbacks& lod = GetLODRendererCallbacks();
    lod.getLODGroup = [](Object* r) { return static_cast<TestSceneRenderer*>(r)->m_Group; };
    lod.setLODGroup = [](Object* r, LODGroup* g) { static_cast<TestSceneRenderer*>(r)->m_Group = g; };
    lod.sceneHandle = [](Object* r) { return static_cast<TestSceneRenderer*>(r)->m_Node.m_Handle; };
    // The node's box stands for the game object's local bounds.
    lod.renderingBounds = [](Object* r, AABB& bounds, Matrix4x4f& localToWorld) {
        TestSceneRenderer& renderer = *static_cast<TestSceneRenderer*>(r);
        Orvun::GameObject* gameObject = renderer.GetGameObject();
        // Without a game object there is no matrix to give, and both outputs stay untouched.
        if (!gameObject)
            return false;
        bounds = renderer.m_Node.m_Bounds;
        localToWorld = gameObject->GetTransform()->GetLocalToWorldMatrix();
        return true;
    };
}

void RenderingTest::TearDown()
{
    // Assigning a fresh struct drops the lambdas, so LOD code no longer casts its renderers to the
    // test class.
    GetLODRendererCallbacks() = LODRendererCallbacks();
    PlayerTest::TearDown();
    // The player frees the pools at shut-down; each test is one.
    CleanupIntermediateRendererPools();
}

// Name and bounds are filled in before the node joins the scene. The game object is not activated
// here, unlike in NewCamera.
TestSceneRenderer& RenderingTest::NewRenderer(const char* name, const AABB& bounds)
{
    Orvun::GameObject& gameObject = NewGameObject(name);
    TestSceneRenderer& renderer = *static_cast<TestSceneRenderer*>(AddComponent(gameObject, TestSceneRenderer::kClassID));
    renderer.m_Node.m_Name = name;
    renderer.m_Node.m_Bounds = bounds;
    Add(renderer.m_Node);
    return renderer;
}

// Returns an object that has not been activated, so a test can add components first and then call
// Activate. The transform has to be added before the position can be set through it.
Orvun::GameObject& RenderingTest::NewGameObject(const char* name, const Vector3f& position)
{
    Orvun::GameObject* gameObject = static_cast<Orvun::GameObject*>(
        CreateObjectFromClassId(Orvun::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->ResetDefaults();
    gameObject->SetName(name);
    gameObject->OnLoaded(kLoadModeCreatedByCode);
    AddComponent(*gameObject, Transform::kClassID);
    gameObject->GetTransform()->SetPosition(position);
    return *gameObject;
}

Orvun::Component* RenderingTest::AddComponent(Orvun::GameObject& gameObject, int classID)
{
    std::string error;
    Orvun::Component* component = Orvun::ProduceAndAddComponent(gameObject, classID, &error);
    // This records a failure but does not stop the test; the null is still returned to the caller.
    EXPECT_TRUE(component) << error;
    return component;
}

Camera& RenderingTest::NewCamera(const char* name, float depth, const Vector3f& position)
{
    Orvun::GameObject& gameObject = NewGameObject(name, position);
    Camera* camera = static_cast<Camera*>(AddComponent(gameObject, Camera::kClassID));
    camera->SetDepth(depth);
    // Activation comes last, when the camera component is in place and its depth is set.
    gameObject.Activate();
    return *camera;
}

// The handle is kept on the node as well as returned, since the scene and LOD callbacks read it
// from there.
int RenderingTest::Add(TestRenderNode& node)
{
    node.m_Handle = GetRendererScene().AddRenderer(&node);
    return node.m_Handle;
}

// Names appear in the order of the cull results. A caller that passes keep gets the full results
// there; otherwise they are dropped on return. Every visible node must be a TestRenderNode.
std::vector<std::string> RenderingTest::CullNames(Camera& camera, CullResults* keep)
{
    CullResults local;
    CullResults& results = keep ? *keep : local;
    camera.Cull(results);
    std::vector<std::string> names;
    for (const VisibleNode& node : results.nodes)
        names.push_back(static_cast<TestRenderNode*>(node.renderer)->m_Name);
    return names;
}

GfxDevice* ShaderRuntimeRenderingTest::MakeDevice()
{
    return new RecordingGfxDevice();
}

void ShaderRuntimeRenderingTest::SetUp()
{
    RenderingTest::SetUp();
    // The device is made through the virtual MakeDevice, so a derived fixture can supply another
    // one, as the Mesa fixture does.
    m_ShaderRuntime.Start([this] { return MakeDevice(); });
    m_Device = m_ShaderRuntime.GetDevice();
}

void ShaderRuntimeRenderingTest::TearDown()
{
    // The runtime is taken down in two steps around the base: ShaderLab stops first, and the rest,
    // with the device, only after the player's objects are gone.
    m_ShaderRuntime.StopShaderLab();
    RenderingTest::TearDown();
    m_ShaderRuntime.Stop();
    m_Device = nullptr;
}

GfxDevice* MakeMesaDevice()
{
    // The context has to be current before the device is created on it.
    GLES20TestContext::Shared().BindWithDefaultState();
    return CreateGLES20Device(GLES20PlatformInfo());
}

namespace
{
int LoadShadersOfFile(const std::string& file, ScriptMapper* mapper)
{
    PersistentManager& manager = *GetPersistentManager();
    // The lock covers only the opening of the file; it is released before the objects are loaded
    // one by one below.
    manager.Lock();
    SerializedFile* opened = manager.OpenFileByName(file);
    manager.Unlock();
    // A file that cannot be opened counts as no shaders, which callers can test for.
    if (!opened)
        return 0;
    int loaded = 0;
    for (const ObjectEntry& entry : opened->GetObjects())
    {
        if (entry.classID != Shader::kClassID)
            continue;
        Shader* shader =
            CheckedObjectCast<Shader>(manager.LoadObjectNow(manager.InstanceIdForPathAndPathId(file, entry.pathID)));
        // Objects that fail to load as a shader are skipped and not counted.
        if (!shader)
            continue;
        ++loaded;
        // Without a mapper the shaders are still loaded and counted, but cannot be found by name
        // through it.
        if (mapper)
            mapper->AddShader(ShaderReference(shader->GetInstanceID()), shader->GetName());
    }
    return loaded;
}
} // namespace

int LoadSampleShaders(ScriptMapper* mapper)
{
    return LoadShadersOfFile("sharedassets0.assets", mapper);
}

void UseSampleBuiltinResources(ScriptMapper* mapper)
{
    // The remap has to be in place before the shaders are loaded, so that the built-in file name
    // leads to the sample's copy. With a null mapper the table is built but no shader is loaded
    // here.
    GetPersistentManager()->SetPathRemap("library/orvun default resources",
                                         std::string(ORVUN_SAMPLE_BUNDLE) + "/Data/orvun default resources");
    GetBuiltinResourceManager().BuildTable();
    if (mapper)
        LoadShadersOfFile(BuiltinResourceManager::kResourceFileName, mapper);
}
