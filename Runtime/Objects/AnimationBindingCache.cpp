/*
 * Binding starts at BindGeneric or BindPPtrGeneric, which choose by class and custom type between
 * the active flag, a registered custom binding and a plain field. Plain fields go through a table
 * of hashes and offsets that is built from a type tree on first use and then searched for each
 * binding. The outcome is a BoundCurve, which the free functions at the end read and write without
 * consulting the tables again. Native fields are bound by address, script fields by offset plus
 * script class, so a script's instance is looked up anew at each access. Path hashes made here for
 * bindings and for tables must come from the same function, or nothing would match.
 */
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
#include "Runtime/Objects/GlobalCallbacks.h"
#include "Runtime/Objects/IAnimationBinding.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/ScriptComponentRules.h"

namespace
{
constexpr float kBoolThreshold = 0.001f;

// Start with crc 0 and feed the text in pieces: extending by "m_Size", "." and "x" gives the same
// value as hashing "m_Size.x" in one go.
uint32_t Extend(uint32_t crc, const char* text, size_t size)
{
    return uint32_t(crc32(crc, reinterpret_cast<const Bytef*>(text), uInt(size)));
}

// The memory range of one managed object, used to turn the absolute field addresses of a script's
// type tree into offsets.
struct Instance
{
    const char* address;
    int size;
};

// The node's offset in the native object, or with an instance in it; -1 when outside.
int32_t FieldOffset(const TypeTree& node, const Instance* instance)
{
    if (!instance)
        return node.m_ByteOffset;
    // The subtraction is unsigned, so one comparison checks both ends. With address 1000 and size
    // 48, a field at 1016 gives 16, while one at 992 wraps to a huge number and is rejected.
    const uintptr_t offset = uintptr_t(node.m_DirectPtr) - uintptr_t(instance->address);
    return node.m_DirectPtr && offset < uintptr_t(instance->size) ? int32_t(offset) : -1;
}

// A child continues its parent's hash with a full stop; zlib's running value is the finished
// CRC-32 of everything so far.
void CollectFields(const TypeTree& node, const uint32_t* parent, const Instance* instance,
                   std::vector<FieldBindingEntry>& entries)
{
    // A top-level field has no parent and so gets no leading full stop.
    uint32_t crc = parent ? Extend(*parent, ".", 1) : 0;
    crc = Extend(crc, node.m_Name.data(), node.m_Name.size());
    const int32_t offset = FieldOffset(node, instance);
    if (offset >= 0 && (node.m_MetaFlag & kMetaFlagNotAnimatable) == 0)
    {
        // The bound type records whether the offset is native or managed, because the accessors
        // handle the two differently. A UInt8 counts as a bool only when its flag says so; other
        // bytes are plain numbers and get no entry.
        if (node.m_Type == "float")
            entries.push_back({crc, offset, instance ? kBoundScriptFloatField : kBoundFloatField});
        else if (node.m_Type == "bool" || (node.m_Type == "UInt8" && (node.m_MetaFlag & kMetaFlagBoolean)))
            entries.push_back({crc, offset, instance ? kBoundScriptBoolField : kBoundBoolField});
    }
    // Children are visited even when this node gave no entry: a struct is neither float nor bool,
    // but its members may be.
    for (const TypeTree* child : node.m_Children)
        CollectFields(*child, &crc, instance, entries);
}

// Both comparisons are strict, so 0.001 itself counts as off, as does NaN, while -0.5 counts as
// on.
bool AboveThreshold(float value)
{
    return value > kBoolThreshold || value < -kBoolThreshold;
}
}  // namespace

// The header of a single allocation, with entries pointing just behind it. One free releases both,
// and a copied header would still point into the original block.
struct AnimationBindingCache::FieldTable
{
    // The script's class handle; null for a native class.
    const void* scriptClass;
    int32_t classID;
    int32_t count;
    FieldBindingEntry* entries;
};

// The root's own name is not part of any path; hashing begins afresh at each of its children.
std::vector<FieldBindingEntry> CollectAnimatableFields(const TypeTree& root, const void* instance, int instanceSize)
{
    const Instance managed{static_cast<const char*>(instance), instanceSize};
    std::vector<FieldBindingEntry> entries;
    for (const TypeTree* child : root.m_Children)
        CollectFields(*child, nullptr, instance ? &managed : nullptr, entries);
    // The lookup is a binary search and needs this order. The sort is stable so that, of two
    // fields with equal hashes, the one earlier in the type tree is found.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const FieldBindingEntry& a, const FieldBindingEntry& b) { return a.hash < b.hash; });
    return entries;
}

// Both slot vectors get their full size here, so a checked type or class ID can index them
// directly. The active flag's name is hashed once, the same way as a binding's attribute.
AnimationBindingCache::AnimationBindingCache()
    : m_BindingsByType(kCustomBindingSlots, nullptr), m_ClassTables(kClassTableCount, nullptr),
      m_IsActiveHash(Extend(0, "m_IsActive", std::strlen("m_IsActive")))
{
}

// Class slots stay null until a component of that class is first bound, hence the test; the script
// list holds built tables only.
AnimationBindingCache::~AnimationBindingCache()
{
    ClearScriptTables();
    for (FieldTable* table : m_ClassTables)
        if (table)
            FreeWithLabel(table, kMemAnimation);
}

// Curves already bound are not left dangling, since they hold an offset and a class handle but no
// pointer into a table. The next script binding builds its table again.
void AnimationBindingCache::ClearScriptTables()
{
    for (FieldTable* table : m_ScriptTables)
        FreeWithLabel(table, kMemAnimation);
    m_ScriptTables.clear();
}

void AnimationBindingCache::RegisterIAnimationBinding(int classID, int bindingType, IAnimationBinding* binding)
{
    if (bindingType < 0 || bindingType >= kCustomBindingSlots)
        return;
    // One type may be registered for several classes. Each registration is kept, but they share
    // one slot, so all of them reach the binding registered last.
    m_Registrations.push_back({classID, bindingType});
    m_BindingsByType[bindingType] = binding;
}

void AnimationBindingCache::UnregisterIAnimationBinding(int bindingType)
{
    // This drops the type's registrations for every class, not just one, to match the slot being
    // emptied below.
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
    // Type, binding and target are filled in before BindValue runs, so the custom binding receives
    // a curve that already names them.
    bound.boundType = binding.customType;
    bound.customBinding = custom;
    bound.targetObject = &target;
    const int result = custom->BindValue(target, binding, bound);
    if (result != kBindNothing)
        out = bound;
    return result;
}

// The transform must already be the one the binding's path names; the path is not resolved here.
// The order of the tests matters: Animator and GameObject bindings are settled before customType
// is looked at, and script fields need their own route because their offsets are managed.
int AnimationBindingCache::BindGeneric(const GenericBinding& binding, Orvun::Component& transform, BoundCurve& out)
{
    if (binding.classID == ClassID::Animator)
        return kBindFloatValue;
    if (binding.classID == ClassID::GameObject)
    {
        // The animated object's own activity is never bound.
        Orvun::GameObject* gameObject = transform.GetGameObject();
        // An empty path hashes to 0, which marks the animated object itself.
        if (binding.attribute != m_IsActiveHash || binding.path == 0 || !gameObject)
            return kBindNothing;
        // There is no address to write to: the accessors go through the game object's SetActive
        // and IsSelfActive.
        out.targetPtr = nullptr;
        out.boundType = kBoundGameObjectActive;
        out.targetObject = gameObject;
        return kBindBoolValue;
    }
    if (binding.customType != 0)
        return BindCustom(binding, transform, out);
    if (binding.classID == ClassID::MonoBehaviour)
        return BindScript(binding, transform, out);
    return BindClass(binding, transform, out);
}

int AnimationBindingCache::BindPPtrGeneric(const GenericBinding& binding, Orvun::Component& transform,
                                           BoundCurve& out) const
{
    // Field tables hold only floats and bools, so without a custom type there is nowhere to look
    // for an object reference.
    return binding.customType != 0 ? BindCustom(binding, transform, out) : kBindNothing;
}

GenericBinding AnimationBindingCache::GenerateGenericBinding(const std::string& path, int classID,
                                                             const std::string& attribute, Object* script,
                                                             bool pptrCurve) const
{
    GenericBinding binding;
    binding.path = Extend(0, path.data(), path.size());
    // The attribute is the full dotted path, so "m_Size.x" hashes to the value CollectFields
    // reaches through the nodes m_Size and x.
    binding.attribute = Extend(0, attribute.data(), attribute.size());
    binding.classID = uint16_t(classID);
    binding.script = PPtr<Object>(script ? script->GetInstanceID() : 0);
    binding.isPPtrCurve = pptrCurve ? 1 : 0;
    // Registration order decides: the first binding that accepts the attribute wins. An entry for
    // a base class also serves the classes derived from it. If none accepts, the plain attribute
    // hash stands and binds as a field.
    for (const Registration& entry : m_Registrations)
    {
        IAnimationBinding* custom = GetIAnimationBinding(entry.bindingType);
        if (custom && ClassRegistry::IsDerivedFrom(classID, entry.classID) &&
            custom->GenerateBinding(attribute, pptrCurve, binding))
        {
            binding.customType = uint8_t(entry.bindingType);
            break;
        }
    }
    return binding;
}

namespace
{
// The script component of the game object whose script is the binding's (only a MonoScript
// counts), or for another class its first component of that class.
Orvun::Component* FindBindingTarget(const GenericBinding& binding, Orvun::Component& transform)
{
    Orvun::GameObject* gameObject = transform.GetGameObject();
    if (!gameObject)
        return nullptr;
    Object* script = nullptr;
    if (binding.classID == ClassID::MonoBehaviour)
    {
        // A script that does not resolve must end the search here, because a null script is what
        // the other classes pass on to mean that no script is asked for.
        script = binding.script.Resolve();
        if (!script || !ClassRegistry::IsDerivedFrom(script->GetClassID(), ClassID::MonoScript))
            return nullptr;
    }
    return gameObject->GetComponentByScriptClass(binding.classID, script);
}
}  // namespace

int AnimationBindingCache::BindCustom(const GenericBinding& binding, Orvun::Component& transform,
                                      BoundCurve& out) const
{
    Orvun::Component* target = FindBindingTarget(binding, transform);
    return target ? BindCustomTarget(binding, *target, out) : kBindNothing;
}

int AnimationBindingCache::BindScript(const GenericBinding& binding, Orvun::Component& transform, BoundCurve& out)
{
    Orvun::Component* script = FindBindingTarget(binding, transform);
    const auto instanceOf = Orvun::GetScriptComponentRules().scriptInstance;
    const void* scriptClass = nullptr;
    int instanceSize = 0;
    const void* instance = script && instanceOf ? instanceOf(*script, &scriptClass, &instanceSize) : nullptr;
    if (!instance)
    {
        // Only the type is reset, and the early exits of BindClass do not touch out at all, so
        // callers have to go by the returned result.
        out.boundType = kUnboundCurve;
        return kBindNothing;
    }
    // Tables are keyed by class handle, so components sharing a script class share the table built
    // from the first instance met.
    const auto found = std::find_if(m_ScriptTables.begin(), m_ScriptTables.end(),
                                    [scriptClass](const FieldTable* table) { return table->scriptClass == scriptClass; });
    FieldTable* table = found != m_ScriptTables.end() ? *found : nullptr;
    if (!table)
    {
        table = BuildFieldBindingTable(binding.classID, instance, instanceSize, scriptClass, *script);
        m_ScriptTables.push_back(table);
    }
    // The null base makes the lookup store an offset rather than an address.
    return FindFieldBinding(*table, binding, nullptr, *script, out);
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
    // The slot is held by reference, so the new table is stored in the cache at once. It stays
    // until the cache is destroyed; a level change clears script tables only.
    if (!table)
        table = BuildFieldBindingTable(binding.classID, nullptr, 0, nullptr, *component);
    return FindFieldBinding(*table, binding, component, *component, out);
}

// Without an instance the offsets are the type tree's own byte offsets; with one they are measured
// from the instance's start.
AnimationBindingCache::FieldTable* AnimationBindingCache::BuildFieldBindingTable(int classID, const void* instance,
                                                                                 int instanceSize,
                                                                                 const void* scriptClass,
                                                                                 Object& object)
{
    TypeTree tree;
    BuildObjectTypeTree(object, tree, 0);
    const std::vector<FieldBindingEntry> entries = CollectAnimatableFields(tree, instance, instanceSize);
    // The header and its entries in one block.
    void* block = ORVUN_MALLOC_ALIGNED(kMemAnimation, sizeof(FieldTable) + entries.size() * sizeof(FieldBindingEntry),
                                       alignof(FieldTable));
    FieldTable* table = new (block) FieldTable{scriptClass, classID, int32_t(entries.size()), nullptr};
    // The entries need no padding, as their 4-byte members are aligned no more strictly than the
    // header's pointers. With 8-byte pointers the header takes 24 bytes and an entry 12, so ten
    // fields make a block of 144.
    table->entries = reinterpret_cast<FieldBindingEntry*>(table + 1);
    std::copy(entries.begin(), entries.end(), table->entries);
    return table;
}

int AnimationBindingCache::FindFieldBinding(const FieldTable& table, const GenericBinding& binding, void* base,
                                            Object& target, BoundCurve& out)
{
    const FieldBindingEntry* end = table.entries + table.count;
    // This finds the first hash not below the attribute, which need not be equal to it. Among 10,
    // 20 and 30, a search for 25 lands on 30 and is rejected below; one for 35 lands on end, which
    // must not be read.
    const FieldBindingEntry* found = std::lower_bound(
        static_cast<const FieldBindingEntry*>(table.entries), end, binding.attribute,
        [](const FieldBindingEntry& e, uint32_t hash) { return e.hash < hash; });
    const bool isBool = found != end && (found->type == kBoundBoolField || found->type == kBoundScriptBoolField);
    // A table built from another subclass may name a field beyond this object's own end; a
    // script's table holds only fields inside its instances.
    const ClassRecord* own = ClassRegistry::FindClass(target.GetClassID());
    // The whole field has to fit. In an object of 100 bytes a float at 96 passes and one at 98
    // does not, while a bool at 99 still does.
    const int32_t width = isBool ? 1 : int32_t(sizeof(float));
    if (found == end || found->hash != binding.attribute || (base && (!own || found->offset + width > own->size)))
    {
        out.boundType = kUnboundCurve;
        return kBindNothing;
    }
    // For a script the pointer holds a bare number, such as 16, and must not be dereferenced;
    // ScriptFieldAddress adds it to the instance's current address.
    out.targetPtr = base ? static_cast<char*>(base) + found->offset : reinterpret_cast<void*>(intptr_t(found->offset));
    out.boundType = found->type;
    out.targetObject = &target;
    // Kept so that a later access can tell whether the offset still belongs to the instance's
    // class.
    out.scriptClass = table.scriptClass;
    return isBool ? kBindBoolValue : kBindFloatValue;
}

namespace
{
AnimationBindingCache* s_Cache = nullptr;

// The constant exists for its initializer, which hands over both functions during static
// initialization; its value is not read.
[[maybe_unused]] const bool s_Registered =
    RegisterInitCleanup(0, &CreateAnimationBindingCache, &DestroyAnimationBindingCache);

// No null test is needed, because this is registered only between the creation of the cache and
// its destruction.
void ClearCachedScriptTables()
{
    s_Cache->ClearScriptTables();
}

// Where a script field lies now in its component's managed instance; null without one, or when
// the instance is of another class than the one whose layout gave the offset.
void* ScriptFieldAddress(const BoundCurve& bound)
{
    const auto instanceOf = Orvun::GetScriptComponentRules().scriptInstance;
    const void* scriptClass = nullptr;
    // The size is not needed here: the class alone vouches for the offset.
    void* instance =
        instanceOf ? instanceOf(*static_cast<Orvun::Component*>(bound.targetObject), &scriptClass, nullptr) : nullptr;
    if (!instance || scriptClass != bound.scriptClass)
        return nullptr;
    return static_cast<char*>(instance) + reinterpret_cast<intptr_t>(bound.targetPtr);
}
}  // namespace

AnimationBindingCache& GetAnimationBindingCache()
{
    CreateAnimationBindingCache();
    return *s_Cache;
}

void CreateAnimationBindingCache()
{
    // Repeated calls are expected, as each use of GetAnimationBindingCache makes one; leaving
    // early keeps the callback registered once.
    if (s_Cache)
        return;
    s_Cache = new AnimationBindingCache();
    GetGlobalCallbacks()[kLevelObjectsDestroyedCallbacks].Register(&ClearCachedScriptTables);
}

void DestroyAnimationBindingCache()
{
    if (!s_Cache)
        return;
    // The callback goes first, since it would otherwise run on a deleted cache. A later
    // GetAnimationBindingCache makes a new, empty one.
    GetGlobalCallbacks()[kLevelObjectsDestroyedCallbacks].Unregister(&ClearCachedScriptTables);
    delete s_Cache;
    s_Cache = nullptr;
}

// The curve must come from a successful bind and its target must still exist, because native
// fields are written through a raw pointer with no further check.
void SetBoundCurveFloatValue(const BoundCurve& bound, float value)
{
    switch (bound.boundType)
    {
    case kBoundGameObjectActive:
        static_cast<Orvun::GameObject*>(bound.targetObject)->SetActive(AboveThreshold(value));
        break;
    case kBoundBoolField: *static_cast<uint8_t*>(bound.targetPtr) = AboveThreshold(value) ? 1 : 0; break;
    case kBoundFloatField: *static_cast<float*>(bound.targetPtr) = value; break;
    case kBoundScriptBoolField:
        // Without a matching instance the value is dropped silently.
        if (void* field = ScriptFieldAddress(bound))
            *static_cast<uint8_t*>(field) = AboveThreshold(value) ? 1 : 0;
        break;
    case kBoundScriptFloatField:
        if (void* field = ScriptFieldAddress(bound))
            *static_cast<float*>(field) = value;
        break;
    default:
        if (bound.customBinding)
            bound.customBinding->SetFloatValue(bound, value);
        break;
    }
}

// Flags and bools read back as exactly 0 or 1, so a bool set with 0.5 returns 1. A script field
// that cannot be reached reads as 0, just like a stored zero.
float GetBoundCurveFloatValue(const BoundCurve& bound)
{
    switch (bound.boundType)
    {
    case kBoundGameObjectActive: return static_cast<Orvun::GameObject*>(bound.targetObject)->IsSelfActive() ? 1 : 0;
    case kBoundBoolField: return *static_cast<const uint8_t*>(bound.targetPtr) != 0 ? 1 : 0;
    case kBoundFloatField: return *static_cast<const float*>(bound.targetPtr);
    case kBoundScriptBoolField:
    {
        const void* field = ScriptFieldAddress(bound);
        return field && *static_cast<const uint8_t*>(field) != 0 ? 1 : 0;
    }
    case kBoundScriptFloatField:
    {
        const void* field = ScriptFieldAddress(bound);
        return field ? *static_cast<const float*>(field) : 0;
    }
    default: return bound.customBinding ? bound.customBinding->GetFloatValue(bound) : 0;
    }
}

// Only a custom binding can take an object reference; for any other curve the write is ignored and
// the matching read returns 0.
void SetBoundCurveIntValue(const BoundCurve& bound, int instanceID)
{
    if (bound.customBinding)
        bound.customBinding->SetPPtrValue(bound, instanceID);
}

int GetBoundCurveIntValue(const BoundCurve& bound)
{
    return bound.customBinding ? bound.customBinding->GetPPtrValue(bound) : 0;
}

// The active flag is left out because SetActive does its work, and custom bindings because they
// store their values themselves.
bool IsDirectMemoryBinding(const BoundCurve& bound)
{
    return bound.boundType == kBoundFloatField || bound.boundType == kBoundBoolField ||
           bound.boundType == kBoundScriptFloatField || bound.boundType == kBoundScriptBoolField;
}

void NotifyBoundTargetChanged(Object& target)
{
    // Writes in place bypass the object's own setters, so its load hook is run to let it take up
    // the new values.
    target.OnLoaded(0);
}

bool IsAnimatorSelfBinding(const GenericBinding& binding)
{
    // Both tests are needed: BindGeneric answers kBindFloatValue for every Animator binding, and 8
    // is also a valid custom slot for other classes.
    return binding.classID == ClassID::Animator && binding.customType == kAnimatorSelfCustomType;
}
