#pragma once
// Legacy particle components on active game objects among the real scene renderers, a time manager
// the test moves by whole frames, and the recording device seen by the camera at (0, 0, -10)
// looking down +z, which is the current camera and whose view the device holds.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Graphics/VertexChannelBindings.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/Legacy/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/Legacy/MeshParticleEmitter.h"
#include "Runtime/Particles/Legacy/ParticleAnimator.h"
#include "Runtime/Particles/Legacy/ParticleRenderer.h"
#include "Runtime/Particles/ParticlesClasses.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/Testing/RendererFixture.h"

class LegacyParticleTest : public RendererTest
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

    // An active game object with the components of the class IDs, in order.
    template <class First>
    First& Make(std::initializer_list<int> others = {}, const Vector3f& position = Vector3f::zero)
    {
        Orvun::GameObject& gameObject = NewGameObject("effect", position);
        First& first = *static_cast<First*>(AddComponent(gameObject, First::kClassID));
        for (int classID : others)
            AddComponent(gameObject, classID);
        gameObject.Activate();
        return first;
    }
    // An ellipsoid emitter at rest whose new particles all start at its position, still and white.
    EllipsoidParticleEmitter& Still(std::initializer_list<int> others = {}, const Vector3f& position = Vector3f::zero)
    {
        EllipsoidParticleEmitter& emitter = Make<EllipsoidParticleEmitter>(others, position);
        emitter.SetEllipsoid(Vector3f::zero);
        emitter.GetSettings().emitterVelocityScale = 0.0f;
        return emitter;
    }
    template <class T>
    static T& Sibling(const Orvun::Component& component)
    {
        return *component.GetGameObject()->QueryComponent<T>();
    }

    // Frames of the player loop's legacy pass at the frame rate.
    void Frames(int count, int framesPerSecond = 60)
    {
        m_Time->SetCaptureFramerate(framesPerSecond);
        for (int i = 0; i < count; ++i)
        {
            m_Time->Update();
            ParticleEmitter::UpdateAllEmitters();
        }
    }

    // Script records of size 1 at the positions with the energies.
    static std::vector<ScriptParticle> Records(const std::vector<Vector3f>& positions, const std::vector<float>& energies)
    {
        std::vector<ScriptParticle> records(positions.size());
        for (size_t i = 0; i < positions.size(); ++i)
        {
            records[i] = ScriptParticle{positions[i], Vector3f::zero, 1.0f, 0.0f, 0.0f, energies[i], energies[i],
                                        {1.0f, 1.0f, 1.0f, 1.0f}};
        }
        return records;
    }

    Mesh& MeshOf(const std::vector<Vector3f>& positions, const std::vector<uint32_t>& indices, int topology)
    {
        Mesh& mesh = *Create<Mesh>();
        mesh.SetVertices(positions.data(), uint32_t(positions.size()));
        EXPECT_TRUE(mesh.SetIndices(indices.data(), uint32_t(indices.size()), 0, topology));
        return mesh;
    }

    RecordingDynamicVBO& Recorded() { return Device().GetRecordingDynamicVBO(); }
    void Draw(ParticleRenderer& renderer) { renderer.Render(0, m_Channels); }

    TimeManager* m_Time = nullptr;
    Camera* m_Camera = nullptr;
    VertexChannelBindings m_Channels;
};
