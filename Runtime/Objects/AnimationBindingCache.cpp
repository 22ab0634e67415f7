#include "Runtime/Objects/AnimationBindingCache.h"

#include <algorithm>
#include <cstring>
#include <zlib.h>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Serialize/TransferFlags.h"
#include "Runtime/Core/Serialize/TransferUtility.h"
#include "Runtime/Core/Serialize/TypeTree.h"
#include "Runtime/Core/Utilities/RegisterInitCleanup.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/IAnimationBinding.h"
#include "Runtime/Objects/ObjectSerialize.h"

namespace
{
constexpr float kBoolThreshold = 0.001f;

uint32_t Extend(uint32_t crc, const char* text, size_t size)
{
    return uint32_t(crc32(crc, reinterpret_cast<const Bytef*>(text), uInt(size)));
}

// A child continues its parent's hash with a full stop; zlib's running value is the finished
// CRC-32 of everything so far.
void CollectFields(const TypeTree& node, const uint32_t* parent, std::vector<FieldBindingEntry>& entries)
{
    uint32_t crc = parent ? Extend(*parent, ".", 1) : 0;
    crc = Extend(crc, node.m_Name.data(), node.m_Name.size());
    if (node.m_ByteOffset >= 0 && (node.m_MetaFlag & kMetaFlagNotAnimatable) == 0)
    {
        if (node.m_Type == "float")
            entries.push_back({crc, node.m_ByteOffset, kBoundFloatField});
        else if (node.m_Type == "bool" || (node.m_Type == "UInt8" && (node.m_MetaFlag & kMetaFlagBoolean)))
            entries.push_back({crc, node.m_ByteOffset, kBoundBoolField});
    }
    for (const TypeTree* child : node.m_Children)
        CollectFields(*child, &crc, entries);
}

bool AboveThreshold(float value)
{
    return value > kBoolThreshold || value < -kBoolThreshold;
}
}  // namespace

struct AnimationBindingCache::FieldTable
{
    int32_t classID;
    int32_t count;
    FieldBindingEntry* entries;
};

std::vector<FieldBindingEntry> CollectAnimatableFields(const TypeTree& root)
{
    std::vector<FieldBindingEntry> entries;
    for (const TypeTree* child : root.m_Children)
        CollectFields(*child, nullptr, entries);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const FieldBindingEntry& a, const FieldBindingEntry& b) { return a.hash < b.hash; });
    return entries;
}

AnimationBindingCache::AnimationBindingCache()
    : m_BindingsByType(kCustomBindingSlots, nullptr), m_ClassTables(kClassTableCount, nullptr),
      m_IsActiveHash(Extend(0, "m_IsActive", std::strlen("m_IsActive")))
{
}

AnimationBindingCache::~AnimationBindingCache()
{
    for (FieldTable* table : m_ClassTables)
        if (table)
            FreeWithLabel(table, kMemAnimation);
}

void AnimationBindingCache::RegisterIAnimationBinding(int classID, int bindingType, IAnimationBinding* binding)
{
    if (bindingType < 0 || bindingType >= kCustomBindingSlots)
        return;
    m_Registrations.push_back({classID, bindingType});
    m_BindingsByType[bindingType] = binding;
}

void AnimationBindingCache::UnregisterIAnimationBinding(int bindingType)
{
    m_Registrations.erase(std::remove_if(m_Registrations.begin(), m_Registrations.end(),
                                         [bindingType](const Registration& r) { return r.bindingType == bindingType; }),
                          m_Registrations.end());
    if (bindingType >= 0 && bindingType < kCustomBindingSlots)
        m_BindingsByType[bindingType] = nullptr;
}

IAnimationBinding* AnimationBindingCache::GetIAnimationBinding(int bindingType) const
{
    if (bindingType < 0 || bindingType >= kCustomBindingSlots)
        return nullptr;
    return m_BindingsByType[bindingType];
}

int AnimationBindingCache::BindCustomTarget(const GenericBinding& binding, Object& target, BoundCurve& out) const
{
    IAnimationBinding* custom = GetIAnimationBinding(binding.customType);
    if (!custom)
        return kBindNothing;
    BoundCurve bound;
    bound.boundType = binding.customType;
    bound.customBinding = custom;
    bound.targetObject = &target;
    const int result = custom->BindValue(target, binding, bound);
    if (result != kBindNothing)
        out = bound;
    return result;
}

int AnimationBindingCache::BindGeneric(const GenericBinding& binding, Orvun::Component& transform, BoundCurve& out)
{
    if (binding.classID == ClassID::Animator)
        return kBindFloatValue;
    if (binding.classID == ClassID::GameObject)
    {
        // The animated object's own activity is never bound.
        Orvun::GameObject* gameObject = transform.GetGameObject();
        if (binding.attribute != m_IsActiveHash || binding.path == 0 || !gameObject)
            return kBindNothing;
        out.targetPtr = nullptr;
        out.boundType = kBoundGameObjectActive;
        out.targetObject = gameObject;
        return kBindBoolValue;
    }
    if (binding.customType != 0)
        return BindCustom(binding, transform, out);
    // A script's fields live in its managed instance, which this cache does not reach.
    if (binding.classID == ClassID::MonoBehaviour)
    {
        out.boundType = kUnboundCurve;
        return kBindNothing;
    }
    return BindClass(binding, transform, out);
}

int AnimationBindingCache::BindPPtrGeneric(const GenericBinding& binding, Orvun::Component& transform,
                                           BoundCurve& out) const
{
    return binding.customType != 0 ? BindCustom(binding, transform, out) : kBindNothing;
}

int AnimationBindingCache::BindCustom(const GenericBinding& binding, Orvun::Component& transform,
                                      BoundCurve& out) const
{
    Orvun::GameObject* gameObject = transform.GetGameObject();
    if (!gameObject)
        return kBindNothing;
    Object* script = nullptr;
    if (binding.classID == ClassID::MonoBehaviour)
    {
        script = binding.script.Resolve();
        if (!script || !ClassRegistry::IsDerivedFrom(script->GetClassID(), ClassID::MonoScript))
            return kBindNothing;
    }
    Orvun::Component* target = gameObject->GetComponentByScriptClass(binding.classID, script);
    return target ? BindCustomTarget(binding, *target, out) : kBindNothing;
}

int AnimationBindingCache::BindClass(const GenericBinding& binding, Orvun::Component& transform, BoundCurve& out)
{
    Orvun::GameObject* gameObject = transform.GetGameObject();
    if (binding.classID >= kClassTableCount || !gameObject)
        return kBindNothing;
    Orvun::Component* component = gameObject->GetComponent(binding.classID);
    if (!component)
        return kBindNothing;
    // The first component found serves every later binding of the class, of whatever subclass.
    FieldTable*& table = m_ClassTables[binding.classID];
    if (!table)
        table = BuildFieldBindingTable(binding.classID, *component);
    return FindFieldBinding(*table, binding, component, *component, out);
}

AnimationBindingCache::FieldTable* AnimationBindingCache::BuildFieldBindingTable(int classID, Object& object)
{
    TypeTree tree;
    BuildObjectTypeTree(object, tree, 0);
    const std::vector<FieldBindingEntry> entries = CollectAnimatableFields(tree);
    // The header and its entries in one block.
    void* block = ORVUN_MALLOC_ALIGNED(kMemAnimation, sizeof(FieldTable) + entries.size() * sizeof(FieldBindingEntry),
                                       alignof(FieldTable));
    FieldTable* table = new (block) FieldTable{classID, int32_t(entries.size()), nullptr};
    table->entries = reinterpret_cast<FieldBindingEntry*>(table + 1);
    std::copy(entries.begin(), entries.end(), table->entries);
    return table;
}

int AnimationBindingCache::FindFieldBinding(const FieldTable& table, const GenericBinding& binding, void* base,
                                            Object& target, BoundCurve& out)
{
    const FieldBindingEntry* end = table.entries + table.count;
    const FieldBindingEntry* found = std::lower_bound(
        static_cast<const FieldBindingEntry*>(table.entries), end, binding.attribute,
        [](const FieldBindingEntry& e, uint32_t hash) { return e.hash < hash; });
    // A table built from another subclass may name a field beyond this object's own end.
    const ClassRecord* own = ClassRegistry::FindClass(target.GetClassID());
    const int32_t width = found != end && found->type == kBoundBoolField ? 1 : int32_t(sizeof(float));
    if (found == end || found->hash != binding.attribute || !own || found->offset + width > own->size)
    {
        out.boundType = kUnboundCurve;
        return kBindNothing;
    }
    out.targetPtr = static_cast<char*>(base) + found->offset;
    out.boundType = found->type;
    out.targetObject = &target;
    return found->type == kBoundBoolField ? kBindBoolValue : kBindFloatValue;
}

namespace
{
AnimationBindingCache* s_Cache = nullptr;

[[maybe_unused]] const bool s_Registered = RegisterInitCleanup(0, nullptr, &DestroyAnimationBindingCache);
}  // namespace

AnimationBindingCache& GetAnimationBindingCache()
{
    if (!s_Cache)
        s_Cache = new AnimationBindingCache();
    return *s_Cache;
}

void DestroyAnimationBindingCache()
{
    delete s_Cache;
    s_Cache = nullptr;
}

void SetBoundCurveFloatValue(const BoundCurve& bound, float value)
{
    switch (bound.boundType)
    {
    case kBoundGameObjectActive:
        static_cast<Orvun::GameObject*>(bound.targetObject)->SetActive(AboveThreshold(value));
        break;
    case kBoundBoolField: *static_cast<uint8_t*>(bound.targetPtr) = AboveThreshold(value) ? 1 : 0; break;
    case kBoundFloatField: *static_cast<float*>(bound.targetPtr) = value; break;
    default:
        if (bound.customBinding)
            bound.customBinding->SetFloatValue(bound, value);
        break;
    }
}

float GetBoundCurveFloatValue(const BoundCurve& bound)
{
    switch (bound.boundType)
    {
    case kBoundGameObjectActive: return static_cast<Orvun::GameObject*>(bound.targetObject)->IsSelfActive() ? 1 : 0;
    case kBoundBoolField: return *static_cast<const uint8_t*>(bound.targetPtr) != 0 ? 1 : 0;
    case kBoundFloatField: return *static_cast<const float*>(bound.targetPtr);
    default: return bound.customBinding ? bound.customBinding->GetFloatValue(bound) : 0;
    }
}

void SetBoundCurveIntValue(const BoundCurve& bound, int instanceID)
{
    if (bound.customBinding)
        bound.customBinding->SetPPtrValue(bound, instanceID);
}

int GetBoundCurveIntValue(const BoundCurve& bound)
{
    return bound.customBinding ? bound.customBinding->GetPPtrValue(bound) : 0;
}

bool IsDirectMemoryBinding(const BoundCurve& bound)
{
    return bound.boundType == kBoundFloatField || bound.boundType == kBoundBoolField;
}

void NotifyBoundTargetChanged(Object& target)
{
    target.OnLoaded(0);
}

bool IsAnimatorSelfBinding(const GenericBinding& binding)
{
    return binding.classID == ClassID::Animator && binding.customType == kAnimatorSelfCustomType;
}
