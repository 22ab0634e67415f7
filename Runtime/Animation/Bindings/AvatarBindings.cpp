// OrvunEngine.AvatarBuilder, Avatar and HumanTrait. The description's records are read field by
// field at the offsets the runtime gives (their strings are references, 8 bytes here), never by
// a layout assumed on this side. Every check that raises comes before anything with a destructor
// is made (a raise skips the frame's destructors).

#include <cstring>
#include <iterator>
#include <string>

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include "Runtime/Animation/Animator/Avatar.h"
#include "Runtime/Animation/Animator/AvatarBuilder.h"
#include "Runtime/Animation/Animator/HumanTrait.h"
#include "Runtime/Animation/Bindings/AnimationBindings.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameObject.h"

namespace
{
// --- The description ---

// Of the unboxed value; -1 when the class lacks the field.
ptrdiff_t ValueFieldOffset(MonoClass* klass, const char* name, MonoClass** fieldClass = nullptr)
{
    // The runtime counts a field's offset from the start of a boxed object, header included, even
    // for a struct. Array elements are unboxed and have no header, so it is taken off: with a
    // 16-byte header, a field reported at 24 sits at 8 in the element.
    MonoClassField* field = mono_class_get_field_from_name(klass, name);
    if (!field)
        return -1;
    // Written only once the field is found, so a caller that starts its variable at null can tell
    // that nothing was filled in.
    if (fieldClass)
        *fieldClass = mono_class_from_mono_type(mono_field_get_type(field));
    return ptrdiff_t(mono_field_get_offset(field)) - ptrdiff_t(sizeof(MonoObject));
}

// The element class's field offsets, asked once per class (the engine assembly loads once).
struct SkeletonBoneLayout
{
    // Key of the cache in LayoutOf: the offsets hold only for arrays whose element class is this
    // very pointer.
    MonoClass* klass = nullptr;
    ptrdiff_t name, position, rotation, scale, transformModified;

    explicit SkeletonBoneLayout(MonoClass* element)
        : klass(element), name(ValueFieldOffset(element, "name")), position(ValueFieldOffset(element, "position")),
          rotation(ValueFieldOffset(element, "rotation")), scale(ValueFieldOffset(element, "scale")),
          transformModified(ValueFieldOffset(element, "transformModified"))
    {
    }
    // Zero is a valid offset, that of a struct's first field, so the test is for negative values
    // and not for zero.
    bool IsComplete() const { return name >= 0 && position >= 0 && rotation >= 0 && scale >= 0 && transformModified >= 0; }
};

// Offsets for one element of the human array. The limit values live in a struct nested inside the
// element, so their offsets are stored already summed from the element's start and can be read the
// same way as the top-level ones.
struct HumanBoneLayout
{
    MonoClass* klass = nullptr;
    // The two names are always set by the constructor. The others start at -1 because the
    // constructor may return before reaching them, and IsComplete must then fail.
    ptrdiff_t boneName, humanName, min = -1, max = -1, center = -1, axisLength = -1, useDefaultValues = -1;

    explicit HumanBoneLayout(MonoClass* element)
        : klass(element), boneName(ValueFieldOffset(element, "m_BoneName")),
          humanName(ValueFieldOffset(element, "m_HumanName"))
    {
        MonoClass* limitClass = nullptr;
        // The nested struct is stored inline, so this is where its bytes begin within the element.
        // Its class is fetched as well, since the inner fields have to be looked up there and not
        // on the element.
        const ptrdiff_t limit = ValueFieldOffset(element, "limit", &limitClass);
        if (limit < 0 || !limitClass)
            return;
        auto inLimit = [&](const char* name) {
            const ptrdiff_t offset = ValueFieldOffset(limitClass, name);
            // A missing inner field must stay -1. Added blindly, a limit at 16 would give 16 - 1 =
            // 15, which IsComplete would accept and ReadAt would then read from the wrong place. A
            // found field at 12 gives 16 + 12 = 28.
            return offset < 0 ? -1 : limit + offset;
        };
        min = inLimit("m_Min");
        max = inLimit("m_Max");
        center = inLimit("m_Center");
        axisLength = inLimit("m_AxisLength");
        useDefaultValues = inLimit("m_UseDefaultValues");
    }
    bool IsComplete() const
    {
        return boneName >= 0 && humanName >= 0 && min >= 0 && max >= 0 && center >= 0 && axisLength >= 0 &&
               useDefaultValues >= 0;
    }
};

// T must be trivially copyable and match the managed field's size, because sizeof(T) bytes are
// copied whatever the field really holds.
template <class T>
T ReadAt(const char* element, ptrdiff_t offset)
{
    T value;
    // Copying bytes, instead of casting the pointer, keeps the read valid for any alignment and
    // free of aliasing trouble.
    std::memcpy(&value, element + offset, sizeof(T));
    return value;
}

// A null reference reads as the empty string.
std::string StringAt(const char* element, ptrdiff_t offset)
{
    return ConvertManagedString(ReadAt<MonoString*>(element, offset));
}

// Keeps one cached layout per Layout type, since each instantiation has its own static. The
// returned pointer stays good until a call for the same Layout meets a different element class,
// which deletes it. Returns null when a field is missing.
template <class Layout>
const Layout* LayoutOf(MonoArray* array)
{
    static const Layout* s_Layout = nullptr;
    // The class comes from the array itself, so no class has to be looked up by name. The array
    // must not be null here; ConvertArray checks that first.
    MonoClass* element = mono_class_get_element_class(mono_object_get_class(reinterpret_cast<MonoObject*>(array)));
    if (!s_Layout || s_Layout->klass != element)
    {
        delete s_Layout;
        s_Layout = new Layout(element);
    }
    // An incomplete layout stays cached too: later calls skip the field lookups but log the error
    // again.
    if (s_Layout->IsComplete())
        return s_Layout;
    ErrorString(std::string("The managed ") + mono_class_get_name(element) + " lacks a field the avatar builder reads");
    return nullptr;
}

// Fills out with one native record per managed element, in the same order. A null array or an
// incomplete layout leaves out as it was, which for a fresh description means empty, and the build
// goes on with that.
template <class Layout, class Native, class Convert>
void ConvertArray(MonoArray* array, std::vector<Native>& out, Convert convert)
{
    const Layout* layout = array ? LayoutOf<Layout>(array) : nullptr;
    if (!layout)
        return;
    // The stride between elements, padding included, as the runtime laid them out. sizeof(Native)
    // would be wrong here: the native records hold std::string, the managed ones references.
    const size_t size = size_t(mono_array_element_size(mono_object_get_class(reinterpret_cast<MonoObject*>(array))));
    // Sized up front so that each convert call writes straight into its final slot.
    out.resize(GetManagedArrayLength(array));
    for (size_t i = 0; i < out.size(); ++i)
        convert(*layout, static_cast<const char*>(GetManagedArrayElementPtr(array, i, size)), out[i]);
}

// Reads each field through the layout's offsets, so LayoutOf must have found it complete: a -1
// would read before the element.
void ConvertHumanBone(const HumanBoneLayout& layout, const char* element, HumanBone& bone)
{
    bone.boneName = StringAt(element, layout.boneName);
    bone.humanName = StringAt(element, layout.humanName);
    bone.limitMin = ReadAt<Vector3f>(element, layout.min);
    bone.limitMax = ReadAt<Vector3f>(element, layout.max);
    bone.limitCenter = ReadAt<Vector3f>(element, layout.center);
    bone.axisLength = ReadAt<float>(element, layout.axisLength);
    // The sense is inverted: the managed field says whether defaults are used, the native one
    // whether they were changed. So 1 gives false, while 0 or any other value gives true. It is
    // read as a 32-bit integer, not as a one-byte bool.
    bone.modified = ReadAt<int32_t>(element, layout.useDefaultValues) != 1;
}

void ConvertSkeletonBone(const SkeletonBoneLayout& layout, const char* element, SkeletonBone& bone)
{
    bone.name = StringAt(element, layout.name);
    bone.position = ReadAt<Vector3f>(element, layout.position);
    bone.rotation = ReadAt<Quaternionf>(element, layout.rotation);
    bone.scale = ReadAt<Vector3f>(element, layout.scale);
    // Also a 32-bit integer on the managed side, but here the sense is kept: any nonzero value is
    // true.
    bone.transformModified = ReadAt<int32_t>(element, layout.transformModified) != 0;
}

// Shared end of both builders. A message from the build is logged but does not stop the call: the
// avatar is still loaded and its managed object returned, so a returned object alone does not show
// that the build succeeded.
MonoObject* BuildAvatar(Orvun::GameObject& gameObject, const HumanDescription& description, int mode, int flags)
{
    Avatar* avatar = static_cast<Avatar*>(CreateObjectFromClassId(Avatar::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    avatar->Reset();
    std::string message;
    AvatarBuilder::BuildAvatar(message, *avatar, gameObject, description, mode, flags);
    if (!message.empty())
        ErrorString(message);
    // Has to follow the build, so that loading sees the data the builder put into the avatar.
    avatar->OnLoaded(kLoadModeCreatedByCode);
    return NativeObjectToManaged(avatar);
}

// --- AvatarBuilder ---

MonoObject* AvatarBuilder_BuildHumanAvatar(MonoObject* go, MonoArray* human, MonoArray* skeleton, float armTwist,
                                           float foreArmTwist, float upperLegTwist, float legTwist, float armStretch,
                                           float legStretch, float feetSpacing)
{
    // Must stay above description, which owns strings and vectors: a raise after it was made would
    // leak them.
    Orvun::GameObject& gameObject = *ManagedObjectToNative<Orvun::GameObject>(go);
    HumanDescription description;
    // Only the layout type is spelled out; the record and converter types are deduced from the
    // arguments.
    ConvertArray<HumanBoneLayout>(human, description.human, &ConvertHumanBone);
    ConvertArray<SkeletonBoneLayout>(skeleton, description.skeleton, &ConvertSkeletonBone);
    description.armTwist = armTwist;
    description.foreArmTwist = foreArmTwist;
    description.upperLegTwist = upperLegTwist;
    description.legTwist = legTwist;
    description.armStretch = armStretch;
    description.legStretch = legStretch;
    description.feetSpacing = feetSpacing;
    // Bones are given by the caller here, so the build runs in human mode with the skeleton name
    // filter on; the generic builder passes no flags.
    return BuildAvatar(gameObject, description, AvatarBuilder::kHuman, AvatarBuilder::kFilterBySkeletonNames);
}

MonoObject* AvatarBuilder_BuildGenericAvatar(MonoObject* go, MonoString* rootMotionTransformName)
{
    Orvun::GameObject& gameObject = *ManagedObjectToNative<Orvun::GameObject>(go);
    // Only the root motion bone name is filled in; the human and skeleton lists stay empty.
    HumanDescription description;
    description.rootMotionBoneName = ConvertManagedString(rootMotionTransformName);
    return BuildAvatar(gameObject, description, AvatarBuilder::kGeneric, 0);
}

// --- Avatar ---

Avatar& AvatarOf(MonoObject* self) { return *ManagedObjectToNative<Avatar>(self); }

// Both types are built in x, y, z, w order, so this and ToFloat4 undo each other exactly.
Quaternionf ToQuaternion(const kelvara::float4& q) { return Quaternionf(q.x, q.y, q.z, q.w); }
kelvara::float4 ToFloat4(const Quaternionf& q) { return {q.x, q.y, q.z, q.w}; }

bool Avatar_get_isValid(MonoObject* self) { return AvatarOf(self).IsValid(); }
bool Avatar_get_isHuman(MonoObject* self) { return AvatarOf(self).IsHuman(); }
void Avatar_SetMuscleMinMax(MonoObject* self, int muscle, float min, float max) { AvatarOf(self).SetMuscleMinMax(muscle, min, max); }
void Avatar_SetParameter(MonoObject* self, int parameter, float value) { AvatarOf(self).SetParameter(parameter, value); }
float Avatar_GetAxisLength(MonoObject* self, int bone) { return AvatarOf(self).GetAxisLength(bone); }
Quaternionf Avatar_GetPreRotation(MonoObject* self, int bone) { return ToQuaternion(AvatarOf(self).GetPreRotation(bone)); }
Quaternionf Avatar_GetPostRotation(MonoObject* self, int bone) { return ToQuaternion(AvatarOf(self).GetPostRotation(bone)); }

// The struct arguments arrive as pointers and are dereferenced at once, while the result goes back
// by value.
Quaternionf Avatar_INTERNAL_CALL_GetZYPostQ(MonoObject* self, int bone, const Quaternionf* parent, const Quaternionf* q)
{
    return ToQuaternion(AvatarOf(self).GetZYPostQ(bone, ToFloat4(*parent), ToFloat4(*q)));
}

Quaternionf Avatar_INTERNAL_CALL_GetZYRoll(MonoObject* self, int bone, const Vector3f* uvw)
{
    // The native call takes four components; the managed vector has three, so the last is filled
    // with 0.
    return ToQuaternion(AvatarOf(self).GetZYRoll(bone, {uvw->x, uvw->y, uvw->z, 0}));
}

Vector3f Avatar_GetLimitSign(MonoObject* self, int bone)
{
    // Only the first three components go back to managed code; w is dropped.
    const kelvara::float4 sign = AvatarOf(self).GetLimitSign(bone);
    return Vector3f(sign.x, sign.y, sign.z);
}

// --- HumanTrait ---

int HumanTrait_get_MuscleCount() { return HumanTrait::kMuscleCount; }
// The names are converted on every read of the property, as nothing is cached here; BoneName works
// the same way.
MonoArray* HumanTrait_get_MuscleName() { return StringVectorToManagedArray(HumanTrait::MuscleNames()); }
int HumanTrait_get_BoneCount() { return HumanTrait::kBoneCount; }
MonoArray* HumanTrait_get_BoneName() { return StringVectorToManagedArray(HumanTrait::BoneNames()); }
int HumanTrait_MuscleFromBone(int bone, int axis) { return HumanTrait::MuscleFromBone(bone, axis); }
int HumanTrait_BoneFromMuscle(int muscle) { return HumanTrait::BoneFromMuscle(muscle); }
bool HumanTrait_RequiredBone(int bone) { return HumanTrait::RequiredBone(bone); }
int HumanTrait_get_RequiredBoneCount() { return HumanTrait::RequiredBoneCount(); }
// Static on the managed side, so the avatar is an ordinary first argument, resolved the same way
// as the self of the Avatar methods.
bool HumanTrait_HasCollider(MonoObject* avatar, int bone) { return HumanTrait::HasCollider(AvatarOf(avatar), bone); }
float HumanTrait_GetMuscleDefaultMin(int muscle) { return HumanTrait::GetMuscleDefaultMin(muscle); }
float HumanTrait_GetMuscleDefaultMax(int muscle) { return HumanTrait::GetMuscleDefaultMax(muscle); }

// Each name must match the managed namespace, class and method exactly. The names carry no
// signature, so the function's parameters have to agree with the managed declaration by hand, with
// the object first for instance methods.
const InternalCallEntry kAvatarBindings[] = {
    {"OrvunEngine.AvatarBuilder::BuildHumanAvatar", BindingFunction(AvatarBuilder_BuildHumanAvatar)},
    {"OrvunEngine.AvatarBuilder::BuildGenericAvatar", BindingFunction(AvatarBuilder_BuildGenericAvatar)},
    {"OrvunEngine.Avatar::get_isValid", BindingFunction(Avatar_get_isValid)},
    {"OrvunEngine.Avatar::get_isHuman", BindingFunction(Avatar_get_isHuman)},
    {"OrvunEngine.Avatar::SetMuscleMinMax", BindingFunction(Avatar_SetMuscleMinMax)},
    {"OrvunEngine.Avatar::SetParameter", BindingFunction(Avatar_SetParameter)},
    {"OrvunEngine.Avatar::GetAxisLength", BindingFunction(Avatar_GetAxisLength)},
    {"OrvunEngine.Avatar::GetPreRotation", BindingFunction(Avatar_GetPreRotation)},
    {"OrvunEngine.Avatar::GetPostRotation", BindingFunction(Avatar_GetPostRotation)},
    {"OrvunEngine.Avatar::INTERNAL_CALL_GetZYPostQ", BindingFunction(Avatar_INTERNAL_CALL_GetZYPostQ)},
    {"OrvunEngine.Avatar::INTERNAL_CALL_GetZYRoll", BindingFunction(Avatar_INTERNAL_CALL_GetZYRoll)},
    {"OrvunEngine.Avatar::GetLimitSign", BindingFunction(Avatar_GetLimitSign)},
    {"OrvunEngine.HumanTrait::get_MuscleCount", BindingFunction(HumanTrait_get_MuscleCount)},
    {"OrvunEngine.HumanTrait::get_MuscleName", BindingFunction(HumanTrait_get_MuscleName)},
    {"OrvunEngine.HumanTrait::get_BoneCount", BindingFunction(HumanTrait_get_BoneCount)},
    {"OrvunEngine.HumanTrait::get_BoneName", BindingFunction(HumanTrait_get_BoneName)},
    {"OrvunEngine.HumanTrait::MuscleFromBone", BindingFunction(HumanTrait_MuscleFromBone)},
    {"OrvunEngine.HumanTrait::BoneFromMuscle", BindingFunction(HumanTrait_BoneFromMuscle)},
    {"OrvunEngine.HumanTrait::RequiredBone", BindingFunction(HumanTrait_RequiredBone)},
    {"OrvunEngine.HumanTrait::get_RequiredBoneCount", BindingFunction(HumanTrait_get_RequiredBoneCount)},
    {"OrvunEngine.HumanTrait::HasCollider", BindingFunction(HumanTrait_HasCollider)},
    {"OrvunEngine.HumanTrait::GetMuscleDefaultMin", BindingFunction(HumanTrait_GetMuscleDefaultMin)},
    {"OrvunEngine.HumanTrait::GetMuscleDefaultMax", BindingFunction(HumanTrait_GetMuscleDefaultMax)},
};
}  // namespace

// The result points into the static array above, so it stays valid after the call, and the count
// follows the array when entries are added.
BindingTable GetAvatarBindings()
{
    return {kAvatarBindings, std::size(kAvatarBindings)};
}
