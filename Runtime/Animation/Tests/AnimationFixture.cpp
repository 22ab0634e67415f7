/*
 * Gives tests a scene with the animation module connected, and builds clips and components for
 * them in code. The free curve functions make straight or constant curves, the clip builders put
 * them into clips, and AddAnimation hands the clips to a component by reference. The conversion
 * tables and the manager must outlive the scene's objects, so the tear-down runs against the order
 * of the set-up.
 */
#include "AnimationFixture.h"

#include "Runtime/Animation/AnimationClasses.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Graphics/GraphicsClasses.h"
#include "Runtime/Meshes/MeshesClasses.h"
#include "Runtime/Rendering/RenderingClasses.h"
#include "Runtime/Shaders/ShaderClasses.h"

// The order goes from the lower modules to those built on them.
void AnnounceRendererClasses()
{
    AnnounceGraphicsClasses();
    AnnounceShaderClasses();
    AnnounceMeshesClasses();
    AnnounceRenderingClasses();
}

void AnimationTest::RegisterExtraClasses()
{
    // Connecting the module adds its field renames to these tables, so they have to exist first.
    InitializeConversionTables();
    ConnectAnimation();
}

void AnimationTest::TearDown()
{
    // The scene goes first, while the manager whose lists hold linked components still exists.
    SceneTest::TearDown();
    CleanupAnimationManager();
    CleanupConversionTables();
}

AnimationClip* AnimationTest::EmptyClip(const char* name)
{
    AnimationClip* clip = static_cast<AnimationClip*>(
        CreateObjectFromClassId(AnimationClip::kClassID, 0, kMemAnimation, kCreateObjectDefault));
    clip->SetName(name);
    return clip;
}

// The slope is 1, so x equals the clip time: at time 2 the root stands at 2.
AnimationClip* AnimationTest::MovingClip(const char* name, float length, const char* path)
{
    AnimationClip* clip = EmptyClip(name);
    clip->GetPositionCurves().push_back(LinearVector(path, length, Vector3f(0, 0, 0), Vector3f(length, 0, 0)));
    clip->ClipWasModified(false);
    return clip;
}

// Sets the list without building states, so the component isn't linked yet. The same clip may be
// listed twice.
Animation* AnimationTest::AddAnimation(Orvun::GameObject& gameObject, std::initializer_list<AnimationClip*> clips)
{
    Animation* animation = static_cast<Animation*>(AddComponentOfClass(gameObject, Animation::kClassID));
    Animation::Clips references;
    for (AnimationClip* clip : clips)
        references.push_back(PPtr<AnimationClip>(clip->GetInstanceID()));
    animation->SetClips(references);
    return animation;
}

namespace
{
// Equal slopes on both sides of both keys make the cubic between them a straight line.
template <class T>
KeyframeTpl<T> LinearKey(float time, const T& value, const T& slope)
{
    KeyframeTpl<T> key(time, value);
    key.inSlope = slope;
    key.outSlope = slope;
    return key;
}
}  // namespace

Vector3Curve LinearVector(const char* path, float length, const Vector3f& a, const Vector3f& b)
{
    Vector3Curve record;
    record.path = path;
    // From 2 to 6 over length 1 the slope is 4. The length must not be 0.
    const Vector3f slope = (b - a) / length;
    record.curve.AddKey(LinearKey(0.0f, a, slope));
    record.curve.AddKey(LinearKey(length, b, slope));
    return record;
}

FloatCurve LinearFloat(const char* path, int classID, const char* attribute, float length, float a, float b)
{
    FloatCurve record;
    record.path = path;
    record.classID = classID;
    record.attribute = attribute;
    const float slope = (b - a) / length;
    record.curve.AddKey(LinearKey(0.0f, a, slope));
    record.curve.AddKey(LinearKey(length, b, slope));
    return record;
}

// Two equal keys are needed, since a curve with one key is bound but doesn't animate.
QuaternionCurve ConstantRotation(const char* path, float length, const Quaternionf& q)
{
    QuaternionCurve record;
    record.path = path;
    record.curve.AddKey(AnimationCurveQuat::Keyframe(0.0f, q));
    record.curve.AddKey(AnimationCurveQuat::Keyframe(length, q));
    return record;
}
