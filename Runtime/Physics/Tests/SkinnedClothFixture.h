#pragma once
// Skinned cloth on dancers made from code: a skirt mesh skinned to one hip bone, a body game
// object with a skinned mesh renderer and the cloth, frames of the late update and the cloth
// update on the recording device.

#include <vector>

#include "ClothFixture.h"
#include "Runtime/Physics/Testing/SkirtMesh.h"
#include "Kits/Physics/NxCloth.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/Physics/SkinnedCloth.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/SkinnedMeshRenderer.h"

class SkinnedClothTest : public ClothTest
{
protected:
    void SetUp() override
    {
        SetCurrentGfxDevice(&m_Device);
        ClothTest::SetUp();
        // Frames of exactly 0.02 s.
        GetTimeManager().SetCaptureFramerate(50);
        GetTimeManager().Update();
    }
    void TearDown() override
    {
        ClothTest::TearDown();
        SetCurrentGfxDevice(nullptr);
    }

    Mesh* Skirt(int columns, int rows, bool seam = true)
    {
        Mesh* mesh = NewMesh();
        FillSkirt(*mesh, columns, rows, seam);
        return mesh;
    }

    struct Dancer
    {
        Orvun::GameObject* body;
        Transform* hips;
        SkinnedMeshRenderer* renderer;
        SkinnedCloth* cloth;
    };

    // A body at the position with its hips as the root bone, the renderer seen by a camera, and
    // the cloth made last, as a loaded dancer has it.
    Dancer DancerOf(Mesh* mesh, const Vector3f& position = Vector3f())
    {
        Dancer dancer;
        dancer.body = &Make("Dancer", position);
        Orvun::GameObject& hips = Make("Hips", position);
        dancer.hips = hips.GetTransform();
        dancer.hips->SetParent(dancer.body->GetTransform());
        dancer.renderer = Add<SkinnedMeshRenderer>(*dancer.body);
        dancer.renderer->SetMesh(mesh);
        dancer.renderer->SetBones({TransformReference(dancer.hips->GetInstanceID())});
        dancer.renderer->SetRootBone(TransformReference(dancer.hips->GetInstanceID()));
        dancer.renderer->NotifyBecameVisible();
        dancer.cloth = Add<SkinnedCloth>(*dancer.body);
        return dancer;
    }

    // One frame's cloth work: the late update (acceleration and fading), then the cloth update.
    void Frame(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            GetTimeManager().Update();
            GetLateBehaviourManager()->Update();
            m_Manager->BeginClothJobs();
            m_Manager->EndClothJobs();
        }
    }

    static std::vector<float> KitMaxDistances(const SkinnedCloth& cloth)
    {
        std::vector<float> distances;
        for (const NxClothConstrainCoefficients& entry : cloth.GetKitCloth()->getConstrainCoefficients())
            distances.push_back(entry.maxDistance);
        return distances;
    }

    RecordingGfxDevice m_Device;
};
