#pragma once
// The rendering fixture with the real scene renderers: mesh filters and mesh renderers on game
// objects, a listener of the visibility messages, shaders parsed on the recording device and the
// player's shader name map.

#include "Runtime/Rendering/Testing/RenderingFixture.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Rendering/MeshFilter.h"
#include "Runtime/Rendering/MeshRenderer.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"

// Hears the scene messages a renderer sends to its game object.
class VisibilityListener : public Orvun::Component
{
public:
    static constexpr int kClassID = 224; // free in the engine's table
    static const char* GetTypeString() { return "VisibilityListener"; }
    explicit VisibilityListener(MemoryLabel label) : Orvun::Component(label) {}
    int GetClassID() const override { return kClassID; }

    static void RegisterClass() { RegisterObjectClass<VisibilityListener, Orvun::Component>("VisibilityListener"); }
    static void InitializeClass()
    {
        RegisterMessageCallback(kClassID, kOnBecameVisibleMessage, &Visible, 0);
        RegisterMessageCallback(kClassID, kOnBecameInvisibleMessage, &Invisible, 0);
    }
    static void Visible(Object* receiver, int, MessageData&)
    {
        RenderLog().push_back(static_cast<Orvun::Component*>(receiver)->GetName() + std::string(":OnBecameVisible"));
    }
    static void Invisible(Object* receiver, int, MessageData&)
    {
        RenderLog().push_back(static_cast<Orvun::Component*>(receiver)->GetName() + std::string(":OnBecameInvisible"));
    }
};

class RendererTest : public ShaderRuntimeRenderingTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Parsed, and named in the shader name map under the name it declares.
    Shader* MakeShader(const std::string& source);

    // A quad of two triangles around the origin, one unit across, with positions only.
    Mesh& Quad(uint32_t channels = 1)
    {
        Mesh& mesh = *Create<Mesh>();
        const Vector3f positions[] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
        mesh.SetVertices(positions, 4);
        if (channels & (1 << kShaderChannelNormal))
        {
            const Vector3f normals[] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
            mesh.SetNormals(normals, 4);
        }
        const uint32_t indices[] = {0, 1, 2, 0, 2, 3};
        EXPECT_TRUE(mesh.SetIndices(indices, 6, 0, kPrimitiveTriangles));
        return mesh;
    }

    // An active game object with a mesh filter holding the mesh and a mesh renderer.
    MeshRenderer& NewMeshRenderer(const char* name, Mesh* mesh, const Vector3f& position = Vector3f(0, 0, 10))
    {
        Orvun::GameObject& gameObject = NewGameObject(name, position);
        MeshFilter& filter = *static_cast<MeshFilter*>(AddComponent(gameObject, MeshFilter::kClassID));
        filter.SetSharedMeshObject(mesh);
        MeshRenderer& renderer = *static_cast<MeshRenderer*>(AddComponent(gameObject, MeshRenderer::kClassID));
        AddComponent(gameObject, VisibilityListener::kClassID);
        gameObject.Activate();
        return renderer;
    }

    int CountSceneNodesOf(const BaseRenderer& renderer)
    {
        int count = 0;
        RendererScene& scene = GetRendererScene();
        for (int i = 0; i < scene.GetNodeCount(); ++i)
            count += scene.GetNode(i).renderer == &renderer ? 1 : 0;
        return count;
    }

    RecordingGfxDevice& Device() { return static_cast<RecordingGfxDevice&>(*m_Device); }

    ScriptMapper* m_Mapper = nullptr;
};

