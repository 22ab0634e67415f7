// Feeds bytes to the clip's stored-form reader, then loads the clip, computes its range and
// writes and reads it again; samples every muscle clip it accepts forward, backward and whole;
// then plays it as a legacy clip on a fixed hierarchy, binding its curves and sampling it at times
// the input picks. Whatever the bytes, the read must end with a clip that is safe to use and to
// play (an error at worst). Half the inputs damage a valid stored clip (every kind of curve, an
// event, a muscle clip with streamed, dense and constant curves, and bindings), written plain or
// compressed by turns, so the run reaches the packed vectors and the muscle clip without a corpus.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target AnimationClipReadFuzz
//   mkdir -p build/fuzz/corpus-clip && build/fuzz/Fuzz/AnimationClipReadFuzz build/fuzz/corpus-clip -max_total_time=600

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Fuzz/DamageBytes.h"
#include "Fuzz/FuzzSetup.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClasses.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Evaluation/Clips/ClipSampling.h"
#include "Runtime/Animation/Evaluation/Memory/ChainedAllocator.h"
#include "Runtime/Animation/Evaluation/Testing/ClipBuilder.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Serialize/TransferUtility.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/InternedNames.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/EventManager.h"
#include "Runtime/Objects/ObjectSerialize.h"

namespace
{
std::vector<UInt8> s_ValidClips[2];  // plain, compressed
// The hierarchy the clips play on: "Fixture" with "root" and "root/hips" below it, as the valid
// clip's paths name them.
Animation* s_Animation = nullptr;

AnimationClip* NewClip()
{
    return static_cast<AnimationClip*>(
        CreateObjectFromClassId(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

// An accepted muscle clip samples forward, backward and whole at times around its keys.
void SampleMuscleClip(const kelvara::Clip& clip, uint32_t curveCount, uint8_t seed)
{
    kelvara::memory::ChainedAllocator allocator(4096);
    kelvara::ClipMemory* memory = kelvara::CreateClipMemory(clip, int32_t(curveCount), allocator);
    kelvara::ClipOutput* output = kelvara::CreateClipOutput(curveCount, allocator);
    if (!memory || !output)
        return;
    volatile float sum = 0;
    const float step = 0.01f + seed * 0.001f;
    for (int pass = 0; pass < 2; ++pass)
        for (int frame = -2; frame <= 120; ++frame)
        {
            const kelvara::ClipInput input{(pass == 0 ? frame : 118 - frame) * step};
            kelvara::SampleClip(clip, input, *memory, *output);
            for (uint32_t i = 0; i < curveCount; ++i)
                sum = sum + output->m_Values[i] + kelvara::SampleClipCurve(clip, input, *memory, i);
        }
}

std::vector<UInt8> WriteValidClip(bool compressed)
{
    AnimationClip* clip = NewClip();
    clip->SetName("fuzz");
    clip->SetAnimationType(2);
    QuaternionCurve rotation;
    rotation.path = "root/hips";
    for (int k = 0; k < 4; ++k)
    {
        AnimationCurveQuat::Keyframe key(0.25f * k - 0.25f, Quaternionf(std::sin(0.2f * k), 0, 0, std::cos(0.2f * k)));
        key.inSlope = Quaternionf(0.1f * k, 0, 0, 0);
        key.outSlope = k == 2 ? Quaternionf(0, 1, 0, 0) : key.inSlope;
        rotation.curve.AddKey(key);
    }
    clip->GetRotationCurves().push_back(rotation);
    Vector3Curve position;
    position.path = "root";
    position.curve.AddKey(AnimationCurveVec3::Keyframe(0, Vector3f(1, 2, 3)));
    position.curve.AddKey(AnimationCurveVec3::Keyframe(1, Vector3f(3, 2, 1)));
    clip->GetPositionCurves().push_back(position);
    clip->GetScaleCurves().push_back(position);
    FloatCurve weight;
    weight.attribute = "m_Weight";
    weight.classID = 114;
    weight.curve.AddKey(Keyframe(0, 0));
    weight.curve.AddKey(Keyframe(2, 1));
    clip->GetFloatCurves().push_back(weight);
    PPtrCurve sprite;
    sprite.attribute = "m_Sprite";
    sprite.curve.resize(2);
    sprite.curve[1].time = 1;
    clip->GetPPtrCurves().push_back(sprite);
    AnimationEvent event;
    event.time = 0.5f;
    event.functionName = "Step";
    event.data = "left";
    clip->AddEvent(event);
    clip->GetBindingConstant().genericBindings.resize_initialized(2);
    clip->GetBindingConstant().pptrCurveMapping.resize_initialized(1);
    clip->SetCompressed(compressed);
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(*clip, bytes, 0);  // makes the default muscle clip
    // Its curves: two streamed, two dense over three frames, one constant.
    kelvara::memory::ChainedAllocator parts(4096);
    kelvara::ClipParts curves;
    AnimationCurve first, second;
    for (int k = 0; k < 4; ++k)
    {
        first.AddKey(Keyframe(0.3f * k, std::sin(float(k))));
        second.AddKey(Keyframe(0.5f * k, 0.25f * k));
    }
    curves.streamedWords = kelvara::EncodeStreamedCurves({first, second});
    curves.streamedCurveCount = 2;
    curves.frameCount = 3;
    curves.denseCurveCount = 2;
    curves.sampleRate = 30;
    curves.samples = {0, 1, 2, 3, 4, 5};
    curves.constants = {7};
    kelvara::ClipMuscleConstant* muscle = clip->GetStoredMuscleClip();
    muscle->m_Clip.Set(kelvara::BuildClip(curves, parts));
    muscle->m_ValueArrayDelta.count = 5;
    muscle->m_ValueArrayDelta.data.Set(kelvara::memory::NewRecordArray<kelvara::ValueDelta>(5, parts));
    bytes.clear();
    WriteObjectToMemory(*clip, bytes, 0);
    muscle->m_Clip.Set(nullptr);
    muscle->m_ValueArrayDelta.count = 0;
    DestroyObjectLocked(clip);
    return std::vector<UInt8>(bytes.begin(), bytes.end());
}

// data[0]'s high bit picks the clip; its other bits and data[1] the first damaged byte; the rest
// is XORed in from there.
std::vector<UInt8> Damage(const uint8_t* data, size_t size)
{
    if (size < 2)
        return s_ValidClips[0];
    return XorInto(s_ValidClips[data[0] >> 7], size_t(data[0] & 0x7F) << 8 | data[1], data + 2, size - 2);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzObjectModel();
    InternedNames::StaticInitialize();
    AnnounceAnimationClasses();
    RegisterCoreClasses();
    ClassRegistry::InitializeAllClasses();
    InitializeGameManagerTable();
    InitializeConversionTables();
    InitializeMessageRegistry();
    ClassRegistry::CallInitializeCallbacks();
    BuildMessageHandlers();
    Orvun::GameObject* fixture = Orvun::CreateGameObject("Fixture", "Transform", "Animation", nullptr);
    Orvun::GameObject* root = Orvun::CreateGameObject("root", "Transform", nullptr);
    Orvun::GameObject* hips = Orvun::CreateGameObject("hips", "Transform", nullptr);
    root->GetTransform()->SetParent(fixture->GetTransform());
    hips->GetTransform()->SetParent(root->GetTransform());
    s_Animation = fixture->QueryComponent<Animation>();
    s_ValidClips[0] = WriteValidClip(false);
    s_ValidClips[1] = WriteValidClip(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<UInt8> input = size > 0 && (data[0] & 1) ? Damage(data + 1, size - 1)
                                                               : std::vector<UInt8>(data, data + size);
    dynamic_array<UInt8> bytes(kMemSerialization);
    bytes.assign(input.data(), input.data() + input.size());
    AnimationClip* clip = NewClip();
    ReadObjectFromMemory(*clip, bytes, 0);
    clip->CheckConsistency();
    clip->OnLoaded(0);
    clip->GetRange();
    if (kelvara::ClipMuscleConstant* muscle = clip->GetStoredMuscleClip())
    {
        if (kelvara::Clip* compiled = muscle->m_Clip.Get())
            SampleMuscleClip(*compiled, muscle->m_ValueArrayDelta.count, size > 6 ? data[6] : 0);
    }
    // Played as a legacy clip: bound to the fixture and sampled at times the input gives.
    clip->SetAnimationType(1);
    clip->SetName("fuzz");
    s_Animation->AddClip(*clip);
    s_Animation->SetWrapMode(size > 1 ? data[1] & 0xF : 0);
    s_Animation->Play("fuzz", kStopAll);
    double time = 0;
    for (size_t i = 2; i < std::min<size_t>(size, 6); ++i)
    {
        time += (int(data[i]) - 64) * 0.05;
        s_Animation->UpdateAnimation(time);
    }
    s_Animation->Sample();
    s_Animation->RemoveClip(*clip);
    s_Animation->UpdateAnimation(time + 1);
    // Whatever was loaded writes and reads back safely, packed by turns.
    clip->SetCompressed(size > 0 && (data[0] & 2));
    dynamic_array<UInt8> again(kMemSerialization);
    WriteObjectToMemory(*clip, again, 0);
    AnimationClip* copy = NewClip();
    ReadObjectFromMemory(*copy, again, 0);
    copy->GetRange();
    DestroyObjectLocked(copy);
    DestroyObjectLocked(clip);
    return 0;
}
