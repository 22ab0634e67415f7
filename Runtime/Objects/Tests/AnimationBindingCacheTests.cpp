// The animation binding cache: generic bindings found in a class's field table, the game object's
// active flag, custom bindings by type, and the value accessors.

#include <gtest/gtest.h>

#include <zlib.h>

#include "Runtime/Core/Serialize/TransferFlags.h"
#include "Runtime/Objects/AnimationBindingCache.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GenericBinding.h"
#include "Runtime/Objects/IAnimationBinding.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Testing/SceneFixture.h"

namespace
{
// The CRC-32 of the path's characters without the terminating zero. Field stores it as the
// attribute, so the cache has to find a field by hash and not by text.
uint32_t Hash(const char* path)
{
    return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(path), uInt(strlen(path))));
}

// A nested struct, so that its fields have dotted paths such as "m_Gait.stride". One field is a
// float, which binds, and the other an int, which does not.
struct Gait
{
    DECLARE_SERIALIZE(Gait)
    float stride = 0;
    int steps = 0;
};

template <class TransferFunction>
void Gait::Transfer(TransferFunction& transfer)
{
    TRANSFER(stride);
    TRANSFER(steps);
}

// A component with every kind of field a curve may name.
class AnimatedProbe : public Orvun::Component
{
public:
    typedef Orvun::Component Super;
    static constexpr int kClassID = 97;  // free in the engine's table
    explicit AnimatedProbe(MemoryLabel label) : Orvun::Component(label) {}
    int GetClassID() const override { return kClassID; }
    // Logs the mode without calling the base class, so a test can see that a change notice arrived
    // as another load.
    void OnLoaded(int mode) override { loadedModes.push_back(mode); }
    DECLARE_OBJECT_SERIALIZE(AnimatedProbe)

    float m_Speed = 0;
    bool m_Flag = false;
    UInt8 m_Toggle = 0;
    float m_Locked = 0;
    Gait m_Gait;
    std::vector<int> loadedModes;
};

template <class TransferFunction>
void AnimatedProbe::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Speed);
    TRANSFER(m_Flag);
    // A byte in memory, flagged as a boolean; the flag is what lets it bind as a bool like m_Flag.
    transfer.Transfer(m_Toggle, "m_Toggle", kMetaFlagBoolean);
    // Two one-byte fields come before this, so the stream is brought back to a multiple of 4 for
    // the float that follows.
    transfer.Align();
    // A float like m_Speed but for its flag, so a refusal to bind it can only come from the flag.
    transfer.Transfer(m_Locked, "m_Locked", kMetaFlagNotAnimatable);
    TRANSFER(m_Gait);
}
IMPLEMENT_OBJECT_SERIALIZE(AnimatedProbe)

// A subclass with a field of its own, bound under its base's class ID.
class LongProbe : public AnimatedProbe
{
public:
    typedef AnimatedProbe Super;
    static constexpr int kClassID = 99;  // free in the engine's table
    explicit LongProbe(MemoryLabel label) : AnimatedProbe(label) {}
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE(LongProbe)
    float m_Reach = 0;
};

template <class TransferFunction>
void LongProbe::Transfer(TransferFunction& transfer)
{
    // The base fields go first, which keeps their place in the stream the same for both classes;
    // m_Reach follows them.
    Super::Transfer(transfer);
    TRANSFER(m_Reach);
}
IMPLEMENT_OBJECT_SERIALIZE(LongProbe)

// A custom binding that serves one float of its own.
class CounterBinding : public IAnimationBinding
{
public:
    // The curve is ignored here and in the other accessors, so all curves bound to one
    // CounterBinding share the same value and reference.
    float GetFloatValue(const BoundCurve&) const override { return value; }
    void SetFloatValue(const BoundCurve&, float v) const override { value = v; }
    void SetPPtrValue(const BoundCurve&, int id) const override { reference = id; }
    int GetPPtrValue(const BoundCurve&) const override { return reference; }
    bool GenerateBinding(const std::string&, bool, GenericBinding&) const override { return false; }
    int BindValue(Object&, const GenericBinding& binding, BoundCurve&) const override
    {
        // Accepts attribute 1 alone and leaves the bound curve untouched, so whatever a test finds
        // in the curve was filled in by the cache.
        return binding.attribute == 1 ? kBindFloatValue : kBindNothing;
    }
    std::string SerializedPropertyPathToCurveAttribute(Object&, const std::string&) const override { return ""; }
    std::string CurveAttributeToSerializedPath(const BoundCurve&) const override { return ""; }
    // Mutable because the interface declares its setters const.
    mutable float value = 0;
    mutable int reference = 0;
};

// The default transform path is simply non-zero. It matters for the active flag, which is refused
// at path 0; the component tests get by with the same 5 throughout.
GenericBinding Field(int classID, const char* path, uint32_t transformPath = 5)
{
    GenericBinding binding;
    // The binding holds 16 bits of class ID, so the 300 used below passes through unchanged.
    binding.classID = uint16_t(classID);
    binding.attribute = Hash(path);
    binding.path = transformPath;
    return binding;
}
}  // namespace

class AnimationBindingCacheTest : public SceneTest
{
protected:
    void RegisterExtraClasses() override
    {
        // The base is registered before LongProbe, which names it as its parent.
        RegisterObjectClass<AnimatedProbe, Orvun::Component>("AnimatedProbe");
        // Registered directly with the registry, with the size and the producer spelled out. The
        // size is that of LongProbe, which is larger than its base by at least m_Reach.
        ClassRegistry::RegisterClass(LongProbe::kClassID, AnimatedProbe::kClassID, "LongProbe", sizeof(LongProbe),
                                     &ProduceObject<LongProbe>, false);
    }
    template <class T>
    T* Probe(const char* name)
    {
        Orvun::GameObject* gameObject = NewGameObject(name);
        return static_cast<T*>(AddComponentOfClass(*gameObject, T::kClassID));
    }
    // Binding starts from a transform, and the cache has to find the probe on the same game object
    // from there.
    Orvun::Component& TransformOf(Orvun::Component& component)
    {
        return *component.GetGameObject()->GetTransform();
    }

    // A cache for each test, since the framework constructs a new fixture every time; tables and
    // registrations do not carry over.
    AnimationBindingCache m_Cache;
};

TEST_F(AnimationBindingCacheTest, FloatAndBoolFieldsBindByTheirDottedPathsAndWriteInPlace)
{
    AnimatedProbe* probe = Probe<AnimatedProbe>("Probe");
    Orvun::Component& transform = TransformOf(*probe);
    BoundCurve speed, flag, toggle, stride;
    ASSERT_EQ(kBindFloatValue, m_Cache.BindGeneric(Field(AnimatedProbe::kClassID, "m_Speed"), transform, speed));
    ASSERT_EQ(kBindBoolValue, m_Cache.BindGeneric(Field(AnimatedProbe::kClassID, "m_Flag"), transform, flag));
    ASSERT_EQ(kBindBoolValue, m_Cache.BindGeneric(Field(AnimatedProbe::kClassID, "m_Toggle"), transform, toggle));
    ASSERT_EQ(kBindFloatValue, m_Cache.BindGeneric(Field(AnimatedProbe::kClassID, "m_Gait.stride"), transform, stride));
    // The target is the probe that owns the field, not the transform the binding started from.
    EXPECT_EQ(probe, speed.targetObject);
    EXPECT_TRUE(IsDirectMemoryBinding(speed) && IsDirectMemoryBinding(flag));

    SetBoundCurveFloatValue(speed, 2.5f);
    SetBoundCurveFloatValue(stride, 0.75f);
    // A bool field takes a float by its distance from zero: -1 sets it to true, while the 0.0005
    // written to the toggle is close enough to zero to count as false.
    SetBoundCurveFloatValue(flag, -1.0f);
    SetBoundCurveFloatValue(toggle, 0.0005f);
    EXPECT_EQ(2.5f, probe->m_Speed);
    EXPECT_EQ(0.75f, probe->m_Gait.stride);
    EXPECT_TRUE(probe->m_Flag);
    EXPECT_EQ(0, probe->m_Toggle);
    // Reads back 1, not the -1 that was written, because the field kept no more than true or
    // false.
    EXPECT_EQ(1.0f, GetBoundCurveFloatValue(flag));
    EXPECT_EQ(0.0f, GetBoundCurveFloatValue(toggle));
    EXPECT_EQ(0.75f, GetBoundCurveFloatValue(stride));
    // The accessors write straight into memory, so the object learns of the change through this
    // call, which reaches it as OnLoaded with mode 0.
    NotifyBoundTargetChanged(*probe);
    // Compares the last entry alone, because creating the probe may have logged loads of its own.
    EXPECT_EQ(std::vector<int>{0}, std::vector<int>(probe->loadedModes.end() - 1, probe->loadedModes.end()));
}

TEST_F(AnimationBindingCacheTest, WhatNoFieldAnswersBindsNothing)
{
    AnimatedProbe* probe = Probe<AnimatedProbe>("Probe");
    Orvun::Component& transform = TransformOf(*probe);
    // Each case misses for its own reason: the field's flag, its type, its name, its full path, or
    // a class or script that is not on the object. The text names the case in a failure message.
    const struct
    {
        const char* name;
        GenericBinding binding;
    } cases[] = {
        {"a float flagged not animatable", Field(AnimatedProbe::kClassID, "m_Locked")},
        {"an int", Field(AnimatedProbe::kClassID, "m_Gait.steps")},
        {"a name no field has", Field(AnimatedProbe::kClassID, "m_Nothing")},
        {"a nested field by its own name", Field(AnimatedProbe::kClassID, "stride")},
        {"a class the object lacks", Field(ClassID::Light, "m_Intensity")},
        {"a class ID beyond the tables", Field(300, "m_Speed")},
        {"a script the object does not run", Field(ClassID::MonoBehaviour, "m_Speed")},
    };
    for (const auto& c : cases)
    {
        BoundCurve out;
        EXPECT_EQ(kBindNothing, m_Cache.BindGeneric(c.binding, transform, out)) << c.name;
        // A failed bind must also mark the curve as unbound, so that a caller who looks at the
        // curve alone can tell.
        EXPECT_EQ(kUnboundCurve, out.boundType) << c.name;
    }
    // The Animator's own curves are its own: answered, not bound.
    BoundCurve untouched;
    // A marker value: if it is still 42 after the call, the curve was not written even though the
    // answer was a float binding.
    untouched.boundType = 42;
    EXPECT_EQ(kBindFloatValue, m_Cache.BindGeneric(Field(ClassID::Animator, "Speed"), transform, untouched));
    EXPECT_EQ(42, untouched.boundType);
    GenericBinding self = Field(ClassID::Animator, "Speed");
    EXPECT_FALSE(IsAnimatorSelfBinding(self));
    // The class ID alone does not make a self binding. With the Animator's ID and custom type 0
    // the answer is false, with custom type 8 it is true.
    self.customType = 8;
    EXPECT_TRUE(IsAnimatorSelfBinding(self));
}

TEST_F(AnimationBindingCacheTest, TheActiveFlagBindsBelowTheRootOnly)
{
    AnimatedProbe* probe = Probe<AnimatedProbe>("Probe");
    Orvun::GameObject& gameObject = *probe->GetGameObject();
    BoundCurve root, child;
    // Both binds start from the same transform and differ in the path alone: 0 means the root and
    // is refused, 9 is accepted.
    EXPECT_EQ(kBindNothing,
              m_Cache.BindGeneric(Field(ClassID::GameObject, "m_IsActive", 0), TransformOf(*probe), root));
    ASSERT_EQ(kBindBoolValue,
              m_Cache.BindGeneric(Field(ClassID::GameObject, "m_IsActive", 9), TransformOf(*probe), child));
    EXPECT_EQ(kBoundGameObjectActive, child.boundType);
    // The flag is not written in place: setting it goes through the game object, so activation
    // really happens and IsActive changes with it.
    EXPECT_FALSE(IsDirectMemoryBinding(child));
    // The same threshold as for bool fields: 0.0005 switches the object off, and 0.5 below
    // switches it on and reads back as 1.
    SetBoundCurveFloatValue(child, 0.0005f);
    EXPECT_FALSE(gameObject.IsSelfActive());
    EXPECT_EQ(0.0f, GetBoundCurveFloatValue(child));
    SetBoundCurveFloatValue(child, 0.5f);
    EXPECT_TRUE(gameObject.IsActive());
    EXPECT_EQ(1.0f, GetBoundCurveFloatValue(child));
}

TEST_F(AnimationBindingCacheTest, OneTableServesEveryClassBoundUnderItsIDAndNeverWritesPastAnObject)
{
    // The long probe has to be bound first, because the table for the base class ID is built from
    // the first object bound under it.
    LongProbe* first = Probe<LongProbe>("Long");
    AnimatedProbe* plain = Probe<AnimatedProbe>("Plain");
    LongProbe* second = Probe<LongProbe>("Second");
    BoundCurve reach;
    // Built from the long probe, the base class's table knows the subclass's field...
    ASSERT_EQ(kBindFloatValue, m_Cache.BindGeneric(Field(AnimatedProbe::kClassID, "m_Reach"), TransformOf(*first), reach));
    SetBoundCurveFloatValue(reach, 3);
    EXPECT_EQ(3.0f, first->m_Reach);
    // The same table entry now serves another object, so the curve has to point at the second
    // probe and not at the one the table was built from.
    ASSERT_EQ(kBindFloatValue,
              m_Cache.BindGeneric(Field(AnimatedProbe::kClassID, "m_Reach"), TransformOf(*second), reach));
    EXPECT_EQ(second, reach.targetObject);
    // ...which the plain probe does not hold, so it binds nothing there.
    BoundCurve outside, speed;
    EXPECT_EQ(kBindNothing, m_Cache.BindGeneric(Field(AnimatedProbe::kClassID, "m_Reach"), TransformOf(*plain), outside));
    // The refusal concerns that one field; the same table still serves the plain probe for fields
    // it does hold.
    ASSERT_EQ(kBindFloatValue, m_Cache.BindGeneric(Field(AnimatedProbe::kClassID, "m_Speed"), TransformOf(*plain), speed));
    SetBoundCurveFloatValue(speed, 4);
    EXPECT_EQ(4.0f, plain->m_Speed);
}

TEST_F(AnimationBindingCacheTest, CustomBindingsServeTheirTypeAndObjectReferencesNeedOne)
{
    AnimatedProbe* probe = Probe<AnimatedProbe>("Probe");
    Orvun::Component& transform = TransformOf(*probe);
    CounterBinding counter;
    // The cache is given a pointer to a local, which must stay alive for as long as curves bound
    // through it are used.
    m_Cache.RegisterIAnimationBinding(AnimatedProbe::kClassID, 21, &counter);
    // Types outside the 25 slots are refused, and bind nothing.
    m_Cache.RegisterIAnimationBinding(AnimatedProbe::kClassID, 25, &counter);
    // Slots run from 0 to 24, so 21 is kept, while 25 is the first number refused and leaves no
    // registration behind.
    EXPECT_EQ(1u, m_Cache.GetRegistrations().size());
    EXPECT_EQ(nullptr, m_Cache.GetIAnimationBinding(25));

    GenericBinding custom = Field(AnimatedProbe::kClassID, "");
    // Replaces the hash with the one number CounterBinding accepts. With a custom type set, the
    // binding decides what the attribute means and no field table is searched.
    custom.attribute = 1;
    custom.customType = 21;
    BoundCurve bound;
    ASSERT_EQ(kBindFloatValue, m_Cache.BindGeneric(custom, transform, bound));
    // The curve carries the custom type as its bound type, and the accessors find their way back
    // to the binding through that.
    EXPECT_EQ(21, bound.boundType);
    SetBoundCurveFloatValue(bound, 6);
    EXPECT_EQ(6.0f, counter.value);
    EXPECT_EQ(6.0f, GetBoundCurveFloatValue(bound));

    GenericBinding reference = custom;
    reference.isPPtrCurve = 1;
    BoundCurve referenceBound;
    // The answer is whatever BindValue returned, so this reference curve reports a float binding
    // as well.
    ASSERT_EQ(kBindFloatValue, m_Cache.BindPPtrGeneric(reference, transform, referenceBound));
    // The integer accessors go to the binding's reference, apart from the float value set to 6
    // above.
    SetBoundCurveIntValue(referenceBound, 77);
    EXPECT_EQ(77, GetBoundCurveIntValue(referenceBound));
    // Without a custom type a reference curve has nothing to serve it; the class's field table is
    // no fallback.
    reference.customType = 0;
    EXPECT_EQ(kBindNothing, m_Cache.BindPPtrGeneric(reference, transform, referenceBound));
    // 22 lies within the slots but has no registration, and 200 lies beyond them; both end as
    // unbound curves.
    for (int type : {22, 200})
    {
        custom.customType = uint8_t(type);
        BoundCurve none;
        EXPECT_EQ(kBindNothing, m_Cache.BindGeneric(custom, transform, none)) << type;
        EXPECT_EQ(kUnboundCurve, none.boundType);
    }
}
