// 1,000 transforms animated by a position, a rotation and a scale curve each, through an Animation
// component and the animation manager's frame pass, beside the same 3,000 curves evaluated and
// written in a plain loop. The ratio is what binding, weighting and the transform notices cost.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "Benchmarks/AnimationWorld.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
// Times two routes over the same kind of animated hierarchy. MakeScene starts the object model,
// builds a root with 1,000 direct children and fills one looping clip with three two-second curves
// per child. BM_ManagerPass steps the frame clock and lets the manager evaluate and apply the
// clip, while BM_PlainCurveLoop reads the clip's curve lists itself and writes into plain vectors.
// Each benchmark keeps its own static scene, and both count 3,000 items per iteration, so their
// rates compare directly.
constexpr int kTransforms = 1000;

// Five keys at 0, 0.5, 1, 1.5 and 2 s take the values a, b, a, b, a. The first and last are equal,
// so a looping clip wraps without a jump.
template <class T>
void AddWave(AnimationCurveTpl<T>& curve, const T& a, const T& b)
{
    for (int k = 0; k <= 4; ++k)
        curve.AddKey(KeyframeTpl<T>(0.5f * k, k % 2 ? b : a));
}

struct Scene
{
    Orvun::GameObject* root = nullptr;
    Animation* animation = nullptr;
    AnimationClip* clip = nullptr;
    std::vector<Transform*> transforms;
};

Scene MakeScene()
{
    StartAnimationWorld();
    Scene scene;
    scene.root = Orvun::CreateGameObject("Root", "Transform", "Animation", nullptr);
    scene.clip = static_cast<AnimationClip*>(
        CreateObjectFromClassId(AnimationClip::kClassID, 0, kMemAnimation, kCreateObjectDefault));
    scene.clip->SetName("Wave");
    scene.clip->SetWrapMode(kAnimationWrapLoop);
    for (int i = 0; i < kTransforms; ++i)
    {
        const std::string name = "T" + std::to_string(i);
        Orvun::GameObject* child = Orvun::CreateGameObject(name.c_str(), "Transform", nullptr);
        child->GetTransform()->SetParent(scene.root->GetTransform());
        scene.transforms.push_back(child->GetTransform());
        const float phase = 0.001f * float(i);
        QuaternionCurve rotation;
        rotation.path = name;
        // Both key values are unit quaternions about y. For child 0 the second is (0, sin 0.3, 0,
        // cos 0.3), a turn of 0.6 radians.
        AddWave(rotation.curve, Quaternionf(0, 0, 0, 1), Quaternionf(0, std::sin(0.3f + phase), 0, std::cos(0.3f + phase)));
        scene.clip->GetRotationCurves().push_back(rotation);
        Vector3Curve position;
        position.path = name;
        AddWave(position.curve, Vector3f(phase, 0, 0), Vector3f(phase, 1, 0));
        scene.clip->GetPositionCurves().push_back(position);
        // The copy brings the path along but also the five position keys, so the curve is replaced
        // before AddWave adds the scale keys.
        Vector3Curve scale = position;
        scale.curve = AnimationCurveVec3();
        AddWave(scale.curve, Vector3f(1, 1, 1), Vector3f(1.5f, 1.5f, 1.5f));
        scene.clip->GetScaleCurves().push_back(scale);
    }
    scene.clip->ClipWasModified(false);
    scene.animation = scene.root->QueryComponent<Animation>();
    scene.animation->AddClip(*scene.clip);
    scene.animation->Play("Wave", kStopAll);
    return scene;
}

void BM_ManagerPass(benchmark::State& state)
{
    // Static, because the library may call this function several times while it settles on an
    // iteration count; the scene is built once and keeps playing.
    static Scene scene = MakeScene();
    for (auto _ : state)
    {
        GetTimeManager().Update();
        UpdateAnimationManager();
        benchmark::DoNotOptimize(scene.transforms[0]->GetLocalPosition());
    }
    // Without this check, a component missing from the manager's list would leave the loop timing
    // a pass that does not animate the scene.
    if (!scene.animation->IsLinked())
        state.SkipWithError("the component is not in the manager's frame list");
    state.SetItemsProcessed(state.iterations() * kTransforms * 3);
}
BENCHMARK(BM_ManagerPass);

void BM_PlainCurveLoop(benchmark::State& state)
{
    static Scene scene = MakeScene();
    AnimationClip& clip = *scene.clip;
    std::vector<Quaternionf> rotations(kTransforms);
    std::vector<Vector3f> positions(kTransforms), scales(kTransforms);
    double time = 0;
    for (auto _ : state)
    {
        time += 1.0 / 60.0;
        // Wraps at the curves' two-second length, so EvaluateClamp gets times inside the key
        // range, in the same 1/60 s steps as the frame clock.
        const float t = float(std::fmod(time, 2.0));
        for (int i = 0; i < kTransforms; ++i)
        {
            rotations[i] = Normalize(clip.GetRotationCurves()[i].curve.EvaluateClamp(t));
            positions[i] = clip.GetPositionCurves()[i].curve.EvaluateClamp(t);
            scales[i] = clip.GetScaleCurves()[i].curve.EvaluateClamp(t);
        }
        benchmark::DoNotOptimize(rotations.data());
        benchmark::DoNotOptimize(positions.data());
        benchmark::DoNotOptimize(scales.data());
    }
    state.SetItemsProcessed(state.iterations() * kTransforms * 3);
}
BENCHMARK(BM_PlainCurveLoop);
}  // namespace

BENCHMARK_MAIN();
