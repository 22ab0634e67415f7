#pragma once
// Keyframed animation as an asset: transform curves (rotation, position, scale), float and
// object-reference property curves, events in ascending time and, for clips the animator plays,
// a compiled muscle clip with the bindings of its curves. A change reaches the animator side
// through the users list and the animation states through the program's one clip-modified
// callback. Main thread only.

#include <functional>
#include <utility>
#include <vector>

#include "Runtime/Animation/AnimationCurveRecords.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/Evaluation/Clips/ClipMuscleConstant.h"
#include "Runtime/Animation/Evaluation/Memory/ChainedAllocator.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Objects/GenericBinding.h"
#include "Runtime/Objects/ListNode.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Player/UserList.h"

class AnimationState;
namespace Orvun
{
class Component;
}

// Everything the animator can play.
class Motion : public NamedObject
{
public:
    typedef NamedObject Super;
    static constexpr int kClassID = ClassID::Motion;

    explicit Motion(MemoryLabel label) : NamedObject(label), m_Users(this) {}
    ~Motion() override;
    int GetClassID() const override { return kClassID; }
    static const char* GetTypeString() { return "Motion"; }

    // Controllers and animators link their own users list to hear "OnDidModifyMotion".
    virtual void AddUser(UserList& user) { UserList::AddUser(m_Users, user); }
    virtual bool IsAnimatorMotion() const = 0;

protected:
    UserList m_Users;
};

struct AnimationClipBindingConstant
{
    DECLARE_SERIALIZE(AnimationClipBindingConstant)
    dynamic_array<GenericBinding> genericBindings{kMemDynamicArray};
    dynamic_array<PPtr<Object>> pptrCurveMapping{kMemDynamicArray};
};

template <>
struct SerializeTraits<GenericBinding>
{
    static const char* GetTypeString() { return "GenericBinding"; }
    template <class TransferFunction>
    static void Transfer(GenericBinding& binding, TransferFunction& transfer)
    {
        transfer.Transfer(binding.path, "path");
        transfer.Transfer(binding.attribute, "attribute");
        transfer.Transfer(binding.script, "script");
        transfer.Transfer(binding.classID, "classID");
        transfer.Transfer(binding.customType, "customType");
        transfer.Transfer(binding.isPPtrCurve, "isPPtrCurve");
    }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMayContainReferences = true;
    static constexpr size_t kMinimumStoredSize = 20;
};

template <class TransferFunction>
void AnimationClipBindingConstant::Transfer(TransferFunction& transfer)
{
    TRANSFER(genericBindings);
    TRANSFER(pptrCurveMapping);
}

class AnimationClip : public Motion
{
public:
    typedef Motion Super;
    static constexpr int kClassID = ClassID::AnimationClip;

    // Takes the clip or null (the clip is being destroyed) and the clip's list of states.
    typedef void (*DidModifyClipCallback)(AnimationClip* clip, List<AnimationState>& states);

    typedef std::vector<QuaternionCurve> QuaternionCurves;
    typedef std::vector<Vector3Curve> Vector3Curves;
    typedef std::vector<FloatCurve> FloatCurves;
    typedef std::vector<PPtrCurve> PPtrCurves;
    typedef std::vector<AnimationEvent> Events;
    typedef std::vector<CompressedAnimationCurve> CompressedCurves;

    explicit AnimationClip(MemoryLabel label);
    ~AnimationClip() override;

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE(AnimationClip)
    // The class registry's post-initialisation: the two stored-field renames.
    static void InitializeClass();

    void OnLoaded(int mode) override;
    void CheckConsistency() override;
    bool IsAnimatorMotion() const override { return m_AnimationType == 2 || m_AnimationType == 3; }

    void ClipWasModified(bool clearMuscleClip);
    // (start, stop) in seconds over every curve and event; (0, 1) for a clip with neither.
    std::pair<float, float> GetRange();
    // The events of (from, to], wrapping when from > to; callers check HasEvents first.
    void FireAnimationEvents(float from, float to, Orvun::Component& target);
    bool HasEvents() const { return !m_Events.empty(); }
    // Before the events of equal time, so the later-added of equal times fires first.
    void AddEvent(const AnimationEvent& event);
    // Null unless a muscle clip was loaded with a non-zero size.
    kelvara::ClipMuscleConstant* GetMuscleClip() const { return m_MuscleClipSize != 0 ? m_MuscleClip : nullptr; }
    // Replaces the muscle clip by the one build lays out in the clip's own allocator (none when it
    // gives null); the curve bindings stay. The users hear of it.
    void SetMuscleClip(const std::function<kelvara::ClipMuscleConstant*(kelvara::memory::Allocator&)>& build);

    // Edits from scripts, each ending with the clip's modification notice (errors end them early).
    // A null curve removes the property's curve; classID -1 names a type that is no component.
    void SetCurve(const std::string& path, int classID, PPtr<MonoScript> script, const std::string& attribute,
                  const AnimationCurve* curve);
    // Every keyframed and object-reference curve; the events stay.
    void ClearCurves();
    // Rotation curves made continuous; the playing states are told, the users are not.
    void EnsureQuaternionContinuity();

    void CompressRotationCurves(CompressedCurves& output) const;
    void DecompressRotationCurves(const CompressedCurves& input);

    float GetSampleRate() const { return m_SampleRate; }
    void SetSampleRate(float rate) { m_SampleRate = rate; }
    bool GetCompressed() const { return m_Compressed; }
    void SetCompressed(bool compressed) { m_Compressed = compressed; }
    int GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int mode) { m_WrapMode = mode; }
    int GetAnimationType() const { return m_AnimationType; }
    void SetAnimationType(int type) { m_AnimationType = type; }
    uint32_t GetMuscleClipSize() const { return m_MuscleClipSize; }
    const AABB& GetBounds() const { return m_Bounds; }
    void SetBounds(const AABB& bounds) { m_Bounds = bounds; }
    bool GetUseHighQualityCurve() const { return m_UseHighQualityCurve; }

    // The curve lists, for sampling and for building clips; a change through them is followed
    // by ClipWasModified.
    QuaternionCurves& GetRotationCurves() { return m_RotationCurves; }
    Vector3Curves& GetPositionCurves() { return m_PositionCurves; }
    Vector3Curves& GetScaleCurves() { return m_ScaleCurves; }
    FloatCurves& GetFloatCurves() { return m_FloatCurves; }
    PPtrCurves& GetPPtrCurves() { return m_PPtrCurves; }
    const Events& GetEvents() const { return m_Events; }
    AnimationClipBindingConstant& GetBindingConstant() { return m_ClipBindingConstant; }
    List<AnimationState>& GetStateList() { return m_StateList; }
    // The muscle clip as loaded, whatever its size; null before the first read or write.
    kelvara::ClipMuscleConstant* GetStoredMuscleClip() const { return m_MuscleClip; }

    static void SetDidModifyClipCallback(DidModifyClipCallback callback);

private:
    void ClearMuscleClip();
    void EnsureMuscleClip();
    // False when the transform attribute names no curve group (a float curve then).
    bool SetTransformCurve(const std::string& path, const std::string& attribute, const AnimationCurve* curve);
    void SetFloatCurve(const std::string& path, int classID, PPtr<MonoScript> script, const std::string& attribute,
                       const AnimationCurve* curve);
    // After a damaged read: what was read is not trusted, the curves and events go.
    void DropDamagedData(const char* reason);

    kelvara::memory::ChainedAllocator m_MuscleClipAllocator;
    List<AnimationState> m_StateList;
    float m_SampleRate = 60;
    bool m_Compressed = false;
    bool m_UseHighQualityCurve = true;
    int m_WrapMode = 0;
    QuaternionCurves m_RotationCurves;
    Vector3Curves m_PositionCurves;
    Vector3Curves m_ScaleCurves;
    FloatCurves m_FloatCurves;
    PPtrCurves m_PPtrCurves;
    Events m_Events;
    int m_AnimationType = 1;
    kelvara::ClipMuscleConstant* m_MuscleClip = nullptr;
    uint32_t m_MuscleClipSize = 0;
    AnimationClipBindingConstant m_ClipBindingConstant;
    std::pair<float, float> m_CachedRange{0.0f, 0.0f};
    AABB m_Bounds;
};
