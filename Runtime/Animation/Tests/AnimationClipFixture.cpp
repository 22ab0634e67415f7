/*
 * Brings up an object model that knows the animation classes, and gives tests clips to write to
 * bytes and read back. Set-up registers the classes before initialising them and builds the
 * message handlers last, while tear-down takes the objects away before the registries they rest
 * on. The round trip goes from NewClip through StoredForm to ReadBack, and
 * AnimatorClipWithMuscleClip uses the same path to get a clip with compiled data by patching its
 * bytes.
 */
#include "AnimationClipFixture.h"

#include <cmath>
#include <cstring>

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
    // The last moment at which a suite can add classes: the next call initialises what has been
    // registered so far.
    RegisterTestClasses();
    ClassRegistry::InitializeAllClasses();
    InitializeMessageRegistry();
    ClassRegistry::CallInitializeCallbacks();
    BuildMessageHandlers();
}

void AnimationClipTest::TearDown()
{
    // Objects go first, while the message registry and conversion tables still exist.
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
    // Reading only fills the fields; OnLoaded is the step that follows a load, so the copy is in
    // the state of a loaded clip.
    clip->OnLoaded(0);
    return clip;
}

QuaternionCurve RotationCurve(const char* path, std::initializer_list<float> times)
{
    QuaternionCurve record;
    record.path = path;
    // The half angle in radians of a turn about x, growing by 0.3 a key: 0.1, 0.4, 0.7. As sine
    // and cosine of it make up x and w, the keys are unit quaternions.
    float angle = 0.1f;
    for (float time : times)
    {
        AnimationCurveQuat::Keyframe key(time, Quaternionf(std::sin(angle), 0, 0, std::cos(angle)));
        // In- and out-slope are the same, which packing can store once. The w of 1 is far from 0,
        // so a test can tell slopes that were lost.
        key.inSlope = Quaternionf(0.25f * angle, -0.5f, 0.125f, 1);
        key.outSlope = key.inSlope;
        record.curve.AddKey(key);
        angle += 0.3f;
    }
    return record;
}

AnimationClip* AnimationClipTest::AnimatorClipWithMuscleClip()
{
    AnimationClip* source = NewClip();
    source->SetAnimationType(2);
    source->GetBindingConstant().genericBindings.push_back(GenericBinding());
    dynamic_array<UInt8> bytes = StoredForm(*source);
    // The muscle clip's size follows the bounds: give the stored clip a compiled muscle clip.
    const uint32_t size = 4096;
    // 0 stands for "not found", which no real find can give: the size lies at least 32 bytes into
    // the data.
    size_t offset = 0;
    for (size_t k = 0; k + 4 <= bytes.size(); k += 4)
    {
        float rate;
        std::memcpy(&rate, bytes.data() + k, 4);
        if (rate == 60.0f)
        {
            // Steps over the sample rate, the wrap mode and the six floats of the bounds, 8 words
            // or 32 bytes, from the 60.0 to the muscle clip's size.
            offset = k + 4 * (1 + 1 + 6);
            break;
        }
    }
    EXPECT_NE(0u, offset);
    // Returning here keeps the size from being written over the first bytes of the clip; the test
    // has already failed on the line above.
    if (offset == 0)
        return source;
    std::memcpy(bytes.data() + offset, &size, 4);
    return ReadBack(bytes);
}
