#pragma once
// Legacy particle components on active game objects in the particle renderers' scene (the recording
// device seen by the current camera at (0, 0, -10) looking down +z), with frames of the player
// loop's legacy pass.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/Legacy/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/Legacy/MeshParticleEmitter.h"
#include "Runtime/Particles/Legacy/ParticleAnimator.h"
#include "Runtime/Particles/Legacy/ParticleRenderer.h"
#include "Runtime/Particles/Tests/ParticleRendererFixture.h"

class LegacyParticleTest : public ParticleRendererTest
{
protected:
    using ParticleRendererTest::Draw;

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

    void Draw(ParticleRenderer& renderer) { renderer.Render(0, m_Channels); }
};
