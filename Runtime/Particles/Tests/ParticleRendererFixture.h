#pragma once
// Particle systems with their renderers among the real scene renderers, drawn on the recording
// device by the camera at (0, 0, -10) looking down +z, which is the current camera and whose view
// the device holds.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Graphics/VertexChannelBindings.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Particles/Tests/ParticleSystemFixture.h"
#include "Runtime/Rendering/Testing/RendererFixture.h"

class ParticleRendererTest : public RendererTest
{
protected:
    void SetUp() override
    {
        AnnounceParticlesModule();
        RendererTest::SetUp();
        m_Time = &Install<TimeManager>(kTimeManagerSlot);
        m_Camera = &NewCamera("camera", 0.0f, Vector3f(0, 0, -10));
        GetCameraRegistry().SetCurrentCamera(m_Camera);
        Device().SetViewMatrix(m_Camera->GetWorldToCameraMatrix());
        Recorded().ForgetDraws();
    }

    // Active, at the world position, under parent when given.
    ParticleSystem& MakeSystem(const char* name, const Vector3f& position = Vector3f::zero,
                               Orvun::GameObject* parent = nullptr)
    {
        Orvun::GameObject& gameObject = NewGameObject(name, position);
        if (parent)
            gameObject.GetTransform()->SetParent(parent->GetTransform());
        gameObject.Activate();
        return AddTestParticleSystem(gameObject);
    }

    static ParticleSystemRenderer& RendererOfSystem(ParticleSystem& system) { return *RendererOf(system); }

    // Particles of size 1 and lifetime 1 at the positions, with the given ages.
    static void Fill(ParticleSystem& system, const std::vector<Vector3f>& positions,
                     const std::vector<float>& ages = {})
    {
        std::vector<ParticleRecord> records(positions.size());
        for (size_t i = 0; i < positions.size(); ++i)
        {
            ParticleRecord& r = records[i];
            r = ParticleRecord();
            r.position = positions[i];
            r.size = 1.0f;
            r.color = ColorRGBABytes(255, 255, 255, 255);
            r.randomSeed = uint32_t(1000 + i);
            r.startLifetime = 1.0f;
            r.lifetime = 1.0f - (i < ages.size() ? ages[i] : 0.0f);
        }
        system.SetParticles(records.data(), int(records.size()));
    }
    static void FillCount(ParticleSystem& system, size_t count)
    {
        Fill(system, std::vector<Vector3f>(count, Vector3f(0, 0, 0)));
    }

    Mesh& Triangle()
    {
        Mesh& mesh = *Create<Mesh>();
        const Vector3f positions[] = {{-0.5f, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}};
        mesh.SetVertices(positions, 3);
        const uint32_t indices[] = {0, 1, 2};
        EXPECT_TRUE(mesh.SetIndices(indices, 3, 0, kPrimitiveTriangles));
        return mesh;
    }

    // A new system's renderer drawing one particle at the origin as the mesh.
    ParticleSystemRenderer& OneMeshParticle(Mesh& mesh)
    {
        ParticleSystem& system = MakeSystem("system");
        ParticleSystemRenderer& renderer = RendererOfSystem(system);
        renderer.SetRenderMode(kRenderMesh);
        renderer.SetMesh(0, PPtr<Mesh>(mesh.GetInstanceID()));
        Fill(system, {Vector3f(0, 0, 0)});
        return renderer;
    }

    RecordingDynamicVBO& Recorded() { return Device().GetRecordingDynamicVBO(); }
    void Draw(ParticleSystemRenderer& renderer) { renderer.Render(0, m_Channels); }

    // Quad i's centre in view space, from a recorded quad draw.
    static Vector3f QuadCentre(const RecordingDynamicVBO::Draw& draw, size_t quad)
    {
        const auto* v = reinterpret_cast<const ParticleQuadVertex*>(draw.vertexBytes.data()) + 4 * quad;
        return (v[0].position + v[2].position) * 0.5f;
    }

    TimeManager* m_Time = nullptr;
    Camera* m_Camera = nullptr;
    VertexChannelBindings m_Channels;
};
