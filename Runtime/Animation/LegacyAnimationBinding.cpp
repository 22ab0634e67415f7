/*
 * Binds an animation curve, named by path, class and attribute, to the place it drives, and writes
 * sampled floats there. BindCurveKey finds the target object and has the attribute resolved into a
 * packed type word and a value, which is an address, an offset into a script instance or a
 * material index, depending on the kind. WriteBoundCurveValue switches on that kind, and
 * NotifyBoundObject follows writes that went straight into a field. A bound record holds raw
 * pointers, so it may be used only while its target lives.
 */
#include "Runtime/Animation/LegacyAnimationBinding.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include <mono/metadata/object.h>
#include <mono/metadata/class.h>
#include <mono/metadata/attrdefs.h>

#include "Runtime/Core/Serialize/TransferUtility.h"
#include "Runtime/Core/Serialize/TypeTree.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/Renderer.h"
#include "Runtime/Rendering/SkinnedMeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderLab/FastPropertyName.h"

namespace
{
const char kBlendShapePrefix[] = "blendShape.";
// The type word has the kind in its low bits, a blend shape channel from bit 4 up and a material
// component in bits 28 and 29. Bit 4 also marks managed fields, so the kind must be known before
// it is read.
constexpr uint32_t kComponentShift = 28;
constexpr uint32_t kChannelShift = 4;
// Kinds 5 and 6: the value is an offset into the script's managed instance, not an address.
constexpr uint32_t kInManagedInstance = 1u << 4;

std::map<int, std::unique_ptr<TypeTree>>& TypeTreeCache()
{
    static std::map<int, std::unique_ptr<TypeTree>> cache;
    return cache;
}

// "[n]" then "." at the start of a material attribute: the material index, or -1 when the
// brackets do not hold a decimal number of 0 or more followed by a dot.
int ReadMaterialIndex(const std::string& attribute, size_t& position)
{
    position = 0;
    if (attribute.empty() || attribute[0] != '[')
        return 0;
    // For "[2]._Color.r" the bracket closes at 2, the index is 2 and position becomes 4, where
    // "_Color.r" starts. Without brackets both index and position are 0.
    const size_t close = attribute.find(']');
    if (close == std::string::npos || close == 1 || close + 1 >= attribute.size() || attribute[close + 1] != '.')
        return -1;
    for (size_t i = 1; i < close; ++i)
    {
        if (attribute[i] < '0' || attribute[i] > '9')
            return -1;
    }
    // strtol reports overflow through errno but never clears it. Where long has 64 bits, a number
    // just past the int range raises no error, so the explicit limit is needed too.
    errno = 0;
    const long index = std::strtol(attribute.c_str() + 1, nullptr, 10);
    if (errno == ERANGE || index > 0x7FFFFFFFL)
        return -1;
    position = close + 2;
    return int(index);
}

bool ResolveMaterialAttribute(const std::string& attribute, intptr_t& value, uint32_t& type, int& propertyID)
{
    size_t position = 0;
    const int index = ReadMaterialIndex(attribute, position);
    if (index < 0)
        return false;
    const size_t dot = attribute.find('.', position);
    const std::string property = attribute.substr(position, dot == std::string::npos ? std::string::npos : dot - position);
    if (property.empty())
        return false;
    uint32_t kind = kLegacyMaterialFloat;
    uint32_t component = 0;
    if (dot != std::string::npos)
    {
        if (dot + 1 >= attribute.size())
            return false;
        const char selector = attribute[dot + 1];
        const bool endsInX = attribute.back() == 'x';
        const bool selectorIsLast = dot + 2 == attribute.size();
        kind = kLegacyMaterialColor;
        // The first letter after the dot selects the kind and component. "_Color.g" is color
        // component 1; "_MainTex.scale.y" and "_MainTex.offset.x" are components 1 and 2 of one
        // four-part value. For scale and offset, any ending but x counts as y.
        switch (selector)
        {
            case 'a':
            case 'w':
                component = 3;
                break;
            case 'b':
            case 'z':
                component = 2;
                break;
            case 'g':
            case 'y':
                component = 1;
                break;
            case 'x':
                component = 0;
                break;
            case 'r':
                if (!selectorIsLast)
                    return false;
                component = 0;
                break;
            case 'o':
                kind = kLegacyMaterialScaleOffset;
                component = endsInX ? 2 : 3;
                break;
            case 's':
                kind = kLegacyMaterialScaleOffset;
                component = endsInX ? 0 : 1;
                break;
            default:
                return false;
        }
    }
    FastPropertyName name;
    name.Init(property.c_str());
    propertyID = name.index;
    // Here the value is a material index, not an address. "[1]._Color.b" gives value 1 and
    // component 2, stored as 0x20000000 on top of the kind.
    value = index;
    type = kind | (component << kComponentShift);
    return true;
}

// The caller must have checked the prefix, since its length is subtracted from the attribute's.
// The channel index belongs to the mesh in use now, so a renderer given another mesh needs binding
// again. Channel 3 is stored as 0x30 on top of the kind.
bool ResolveBlendShape(Object& target, const std::string& attribute, intptr_t& value, uint32_t& type)
{
    SkinnedMeshRenderer* renderer = dynamic_cast<SkinnedMeshRenderer*>(&target);
    Mesh* mesh = renderer ? renderer->GetMesh() : nullptr;
    if (!mesh)
        return false;
    const size_t prefix = sizeof(kBlendShapePrefix) - 1;
    const int channel = GetBlendShapeChannelIndexByHash(
        mesh->GetBlendShapes(), HashBlendShapeChannelName(attribute.data() + prefix, attribute.size() - prefix));
    if (channel < 0)
        return false;
    value = 0;
    type = kLegacyBlendShape | (uint32_t(channel) << kChannelShift);
    return true;
}

// Script trees differ per script and are built for each lookup; other classes' once.
const TypeTree* TypeTreeOf(int classID, Object& target, TypeTree& scratch)
{
    if (classID == ClassID::MonoBehaviour)
    {
        BuildObjectTypeTree(target, scratch, 0);
        return &scratch;
    }
    // Keyed by the target's own class rather than the requested classID, so the offsets fit the
    // object they are added to.
    std::unique_ptr<TypeTree>& cached = TypeTreeCache()[target.GetClassID()];
    if (!cached)
    {
        cached.reset(new TypeTree());
        BuildObjectTypeTree(target, *cached, 0);
    }
    return cached.get();
}

// The byte offset of a script's float or bool field in its managed instance (header included), the
// dotted path walking into value-type fields; -1 when the instance has no such field of that type
// inside it.
intptr_t ManagedFieldOffset(const MonoBehaviour& behaviour, const std::string& attribute, int fieldType)
{
    MonoObject* instance = behaviour.GetInstance();
    if (!instance)
        return -1;
    MonoClass* owner = mono_object_get_class(instance);
    const intptr_t size = mono_class_instance_size(owner);
    intptr_t offset = 0;
    MonoType* type = nullptr;
    size_t start = 0;
    while (start <= attribute.size())
    {
        // With a 16-byte object header, a struct field at 24 whose member sits at boxed offset 20
        // gives 24 + 20 - 16 = 28.
        const size_t dot = std::min(attribute.find('.', start), attribute.size());
        MonoClassField* field = owner ? mono_class_get_field_from_name(owner, attribute.substr(start, dot - start).c_str())
                                      : nullptr;
        if (!field || (mono_field_get_flags(field) & MONO_FIELD_ATTR_STATIC))
            return -1;
        // Offsets inside a value type count its boxed header, which an embedded one does not have.
        offset += intptr_t(mono_field_get_offset(field)) - (type ? intptr_t(sizeof(MonoObject)) : 0);
        type = mono_field_get_type(field);
        // Any field that is not a value type leaves owner null, so a further name in the path
        // fails: a reference leads to a separate object, which has no offset in this one.
        owner = mono_type_get_type(type) == MONO_TYPE_VALUETYPE ? mono_class_from_mono_type(type) : nullptr;
        start = dot + 1;
    }
    // The whole value must lie between the header and the end of the instance, because writes use
    // this offset without checking it again.
    const intptr_t width = fieldType == MONO_TYPE_R4 ? intptr_t(sizeof(float)) : 1;
    if (!type || mono_type_get_type(type) != fieldType || offset < intptr_t(sizeof(MonoObject)) || offset + width > size)
        return -1;
    return offset;
}

// A field inside the native object is bound by its address. A script's field lives in managed
// memory, which the moving collector relocates: it is bound by its offset in the instance, found
// again through the object's handle at every write.
bool ResolveGenericField(int classID, Object& target, const std::string& attribute, intptr_t& value, uint32_t& type)
{
    TypeTree scratch;
    const TypeTree* tree = TypeTreeOf(classID, target, scratch);
    const TypeTree* node = tree ? FindTypeTreeNodeByPath(*tree, attribute) : nullptr;
    if (!node)
        return false;
    uint32_t kind = kLegacyUnbound;
    if (node->m_Type == "float")
        kind = kLegacyFloatField;
    else if (node->m_Type == "bool" || (node->m_Type == "UInt8" && (node->m_MetaFlag & kMetaFlagBoolean) != 0))
        kind = kLegacyBoolField;
    else if (node->m_Type == "PPtr<Material>")
        kind = kLegacyMaterialReference;
    else if (node->m_Type == "PPtr<Sprite>")
        kind = kLegacySpriteReference;
    if (kind == kLegacyUnbound)
        return false;
    // A negative offset means the field is not in the native object. Only script floats and bools
    // can then be bound, not references.
    if (node->m_ByteOffset >= 0)
    {
        value = reinterpret_cast<intptr_t>(reinterpret_cast<char*>(&target) + node->m_ByteOffset);
        type = kind;
        return true;
    }
    const MonoBehaviour* behaviour = dynamic_cast<const MonoBehaviour*>(&target);
    if (!behaviour || (kind != kLegacyFloatField && kind != kLegacyBoolField))
        return false;
    value = ManagedFieldOffset(*behaviour, attribute, kind == kLegacyFloatField ? MONO_TYPE_R4 : MONO_TYPE_BOOLEAN);
    type = kind | kInManagedInstance;
    return value >= 0;
}

// Where a float or bool field's value lies now; null for a script without its instance.
void* FieldAddress(const LegacyBoundCurve& bound)
{
    if (!(bound.type & kInManagedInstance))
        return reinterpret_cast<void*>(bound.value);
    // The address is looked up anew and must be used at once, as a collection may move the
    // instance.
    MonoObject* instance = bound.targetObject ? mono_gchandle_get_target(bound.targetObject->GetGCHandle()) : nullptr;
    return instance ? reinterpret_cast<char*>(instance) + bound.value : nullptr;
}

Orvun::Material* InstantiatedMaterial(const LegacyBoundCurve& bound)
{
    // FindBindingTarget returns a renderer for material curves, which the cast relies on. The
    // index is not checked when binding, so it is compared with the current count at each write.
    Renderer* renderer = static_cast<Renderer*>(bound.targetObject);
    if (bound.value < 0 || bound.value >= renderer->MaterialCount())
        return nullptr;
    return renderer->GetAndAssignInstantiatedMaterial(int(bound.value), false);
}
}  // namespace

// Bits that reach the top four are folded into bits 4 to 7 and cleared, so the result stays below
// 2^28. "ab" gives 97 * 16 + 98 = 1650.
uint32_t ElfHash(const std::string& text)
{
    uint32_t h = 0;
    for (char c : text)
    {
        // Going through signed char sign-extends bytes from 0x80 up on every platform; plain char
        // may be unsigned, and the hash would then differ.
        h = (h << 4) + uint32_t(int32_t(static_cast<signed char>(c)));
        const uint32_t g = h & 0xF0000000u;
        h = (h ^ g) ^ (g >> 24);
    }
    return h;
}

// The order of path and attribute does not matter, and class and script are left out, so equal
// hashes do not prove equal bindings. Results 0 and 1 are raised to 2. An empty path with "ab"
// gives 0 ^ 4 ^ 1650 = 1654.
uint32_t LegacyBindingHash(const std::string& path, const std::string& attribute)
{
    const uint32_t hash = ElfHash(path) ^ 4u ^ ElfHash(attribute);
    return hash < 2 ? 2 : hash;
}

Object* FindBindingTarget(Transform& root, const std::string& path, int classID, Object* script)
{
    // Relative paths only: a leading "/" would reach outside the animated hierarchy.
    if (!path.empty() && path[0] == '/')
        return nullptr;
    Transform* transform = path.empty() ? &root : root.Find(path.c_str());
    Orvun::GameObject* gameObject = transform ? transform->GetGameObject() : nullptr;
    if (!gameObject)
        return nullptr;
    if (classID == ClassID::Material)
        return gameObject->GetComponent(ClassID::Renderer);
    if (classID == ClassID::GameObject)
        return gameObject;
    return gameObject->GetComponentByScriptClass(classID, script);
}

// Special cases come first and the generic field lookup last. Other Transform attributes and blend
// shapes that do not resolve still reach that lookup; a material attribute never does, because its
// target is a renderer whose fields are not the material's.
bool ResolveBindingAttribute(int classID, Object& target, const std::string& attribute, intptr_t& value,
                             uint32_t& type, int& propertyID)
{
    value = 0;
    type = kLegacyUnbound;
    propertyID = -1;
    if (classID == ClassID::GameObject && attribute == "m_IsActive")
    {
        type = kLegacyGameObjectActive;
        return true;
    }
    if (classID == ClassID::Transform)
    {
        // Written in place; one change notice per sample follows.
        Transform& transform = static_cast<Transform&>(target);
        if (attribute == "m_LocalPosition")
            value = reinterpret_cast<intptr_t>(&const_cast<Vector3f&>(transform.GetLocalPosition())), type = kLegacyLocalPosition;
        else if (attribute == "m_LocalRotation")
            value = reinterpret_cast<intptr_t>(&const_cast<Quaternionf&>(transform.GetLocalRotation())), type = kLegacyLocalRotation;
        else if (attribute == "m_LocalScale")
            value = reinterpret_cast<intptr_t>(&const_cast<Vector3f&>(transform.GetLocalScale())), type = kLegacyLocalScale;
        if (type != kLegacyUnbound)
            return true;
    }
    if (classID == ClassID::Material)
        return ResolveMaterialAttribute(attribute, value, type, propertyID);
    if (classID == ClassID::SkinnedMeshRenderer && attribute.compare(0, sizeof(kBlendShapePrefix) - 1, kBlendShapePrefix) == 0 &&
        ResolveBlendShape(target, attribute, value, type))
        return true;
    // A failed lookup can leave a kind and an offset of -1 behind, so both are reset.
    if (!ResolveGenericField(classID, target, attribute, value, type))
    {
        type = kLegacyUnbound;
        value = 0;
        return false;
    }
    return true;
}

// On failure the record goes back to its unbound default, so no half-filled binding remains. The
// target's pointer and instance ID are stored only after the attribute has resolved.
bool BindCurveKey(const LegacyBindingKey& key, Orvun::Component& root, LegacyBoundCurve& out)
{
    out = LegacyBoundCurve();
    Transform* transform = root.GetGameObject() ? root.GetGameObject()->GetTransform() : nullptr;
    Object* target = transform ? FindBindingTarget(*transform, key.path, key.classID, key.script) : nullptr;
    if (!target || !ResolveBindingAttribute(key.classID, *target, key.attribute, out.value, out.type, out.propertyID))
    {
        out = LegacyBoundCurve();
        return false;
    }
    out.targetInstanceID = target->GetInstanceID();
    out.targetObject = target;
    return true;
}

// Returns false when nothing was written, which includes the transform and reference kinds, as
// they have no case here.
bool WriteBoundCurveValue(const LegacyBoundCurve& bound, float value)
{
    switch (bound.Kind())
    {
        case kLegacyFloatField:
        case kLegacyBoolField:
        {
            void* field = FieldAddress(bound);
            if (!field)
                return false;
            // For a bool, anything within 0.001 of zero counts as false: 0.0005 stores 0, -1
            // stores 1, and a NaN stores 0. Activating a GameObject uses the same limit.
            if (bound.Kind() == kLegacyFloatField)
                *static_cast<float*>(field) = value;
            else
                *static_cast<uint8_t*>(field) = (value > 0.001f || value < -0.001f) ? 1 : 0;
            return true;
        }
        case kLegacyBlendShape:
            static_cast<SkinnedMeshRenderer*>(bound.targetObject)->SetBlendShapeWeight(int(bound.type >> kChannelShift), value);
            return true;
        case kLegacyGameObjectActive:
            static_cast<Orvun::GameObject*>(bound.targetObject)->SetActive(std::fabs(value) > 0.001f);
            return true;
        case kLegacyMaterialFloat:
        case kLegacyMaterialColor:
        case kLegacyMaterialScaleOffset:
        {
            Orvun::Material* material = InstantiatedMaterial(bound);
            if (!material)
                return false;
            FastPropertyName property;
            property.index = bound.propertyID;
            const int component = int((bound.type >> kComponentShift) & 3);
            if (bound.Kind() == kLegacyMaterialFloat)
                material->SetFloat(property, value);
            else if (bound.Kind() == kLegacyMaterialColor)
                material->SetColorIndexed(property, component, value);
            else
                material->SetTextureScaleOffsetComponent(property, component, value);
            return true;
        }
        default:
            return false;
    }
}

// Belongs after the write: a field is changed directly in memory, without the object taking part.
// Blend shapes, materials and activation go through setters and get no call here.
void NotifyBoundObject(const LegacyBoundCurve& bound)
{
    if ((bound.Kind() == kLegacyFloatField || bound.Kind() == kLegacyBoolField) && bound.targetObject)
        bound.targetObject->OnLoaded(0);
}

// Existing bindings stay usable, as they hold addresses and offsets rather than trees; the next
// lookup rebuilds the tree it needs.
void ClearBindingTypeTreeCache()
{
    TypeTreeCache().clear();
}
