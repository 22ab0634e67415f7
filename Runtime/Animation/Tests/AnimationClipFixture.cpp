#include "AnimationClipFixture.h"

#include <cmath>

#include "Runtime/Animation/AnimationClasses.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Core/Serialize/TransferUtility.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/ObjectSerialize.h"

void AnimationClipTest::SetUp()
{
    ObjectModelTest::SetUp();
    InitializeConversionTables();
    ConnectAnimation();
    RegisterCoreClasses();
    ClassRegistry::InitializeAllClasses();
    InitializeMessageRegistry();
    ClassRegistry::CallInitializeCallbacks();
    BuildMessageHandlers();
}

void AnimationClipTest::TearDown()
{
    ObjectModelTest::TearDown();
    DestroyMessageRegistry();
    CleanupConversionTables();
}

AnimationClip* AnimationClipTest::NewClip()
{
    return static_cast<AnimationClip*>(
        CreateObjectFromClassId(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

dynamic_array<UInt8> AnimationClipTest::StoredForm(AnimationClip& clip)
{
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(clip, bytes, 0);
    return bytes;
}

AnimationClip* AnimationClipTest::ReadBack(const dynamic_array<UInt8>& bytes)
{
    AnimationClip* clip = NewClip();
    ReadObjectFromMemory(*clip, bytes, 0);
    clip->OnLoaded(0);
    return clip;
}

QuaternionCurve RotationCurve(const char* path, std::initializer_list<float> times)
{
    QuaternionCurve record;
    record.path = path;
    float angle = 0.1f;
    for (float time : times)
    {
        AnimationCurveQuat::Keyframe key(time, Quaternionf(std::sin(angle), 0, 0, std::cos(angle)));
        key.inSlope = Quaternionf(0.25f * angle, -0.5f, 0.125f, 1);
        key.outSlope = key.inSlope;
        record.curve.AddKey(key);
        angle += 0.3f;
    }
    return record;
}
