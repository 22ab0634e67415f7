#include "Runtime/Mono/Liveness.h"

#include <alloca.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/attrdefs.h>
#include <mono/metadata/class.h>
#include <mono/metadata/image.h>
#include <mono/metadata/metadata.h>
#include <mono/metadata/object.h>
#include <mono/metadata/tokentype.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Mono/ScriptingTypeQueries.h"

namespace
{
constexpr uint32_t kMinimumExpectedCount = 1000;
constexpr int kReportBatch = 64;
// The queue is flushed after every this many array elements, so that it stays short.
constexpr uintptr_t kArrayFlushInterval = 64;
// Value-type statics are copied to the stack, where the collector sees their references.
constexpr uint32_t kLargestStaticValue = 64 * 1024;

void (*s_GrowthHook)() = nullptr;

// Field offsets of value types include the object header, which an inline value lacks.
constexpr intptr_t kObjectHeaderSize = sizeof(MonoObject);

// An instance field that may hold a reference: at its offset (object header included), either a
// reference or, with a class, an inline value of that class.
struct ReferenceField
{
    int offset;
    MonoClass* inlineClass;
};

// The recorded objects' addresses (stable: each is pinned), open addressing with linear probes.
class AddressSet
{
public:
    void Reserve(size_t count)
    {
        size_t buckets = 64;
        while (buckets < count * 2)
            buckets *= 2;
        if (buckets > m_Slots.size())
            Rehash(buckets);
    }
    bool Contains(const MonoObject* object) const
    {
        for (size_t i = Home(object);; i = (i + 1) & (m_Slots.size() - 1))
        {
            if (m_Slots[i] == object)
                return true;
            if (!m_Slots[i])
                return false;
        }
    }
    void Insert(MonoObject* object)
    {
        if ((m_Count + 1) * 2 > m_Slots.size())
            Rehash(m_Slots.size() * 2);
        size_t i = Home(object);
        while (m_Slots[i] && m_Slots[i] != object)
            i = (i + 1) & (m_Slots.size() - 1);
        if (!m_Slots[i])
            ++m_Count;
        m_Slots[i] = object;
    }

private:
    size_t Home(const MonoObject* object) const
    {
        // Objects are 8-byte aligned; the multiplier spreads neighbours over the table.
        const uint64_t key = reinterpret_cast<uintptr_t>(object) >> 3;
        return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (m_Slots.size() - 1);
    }
    void Rehash(size_t buckets)
    {
        std::vector<MonoObject*> old(buckets, nullptr);
        old.swap(m_Slots);
        m_Count = 0;
        for (MonoObject* object : old)
            if (object)
                Insert(object);
    }

    std::vector<MonoObject*> m_Slots = std::vector<MonoObject*>(64, nullptr);
    size_t m_Count = 0;
};

// An array whose elements are still to be added, from index next on.
struct ArrayResume
{
    MonoArray* array;
    uintptr_t next;
};
}  // namespace

struct OrvunLivenessState
{
    size_t first = 0;
    // Every recorded object, in recording order, each held by its pinned handle.
    std::vector<MonoObject*> recorded;
    std::vector<uint32_t> handles;
    AddressSet marked;
    MonoClass* filter = nullptr;
    std::vector<MonoObject*> queue;
    std::vector<ArrayResume> resumes;
    void* userData = nullptr;
    OrvunLivenessCallback callback = nullptr;
    std::unordered_map<MonoClass*, bool> hasReferences;
    // Each class's reference fields, its parents' included, found once per scan.
    std::unordered_map<MonoClass*, std::vector<ReferenceField>> referenceFields;
};

namespace
{
bool DerivesFromFilter(const OrvunLivenessState& state, MonoClass* klass)
{
    return !state.filter || klass == state.filter || mono_class_is_subclass_of(klass, state.filter, false);
}

bool ClassHasReferences(OrvunLivenessState& state, MonoClass* klass);

// Strings refer to nothing; enums are plain numbers.
bool TypeMayHoldReference(OrvunLivenessState& state, MonoType* type)
{
    if (mono_type_is_byref(type))
        return false;
    switch (mono_type_get_type(type))
    {
        case MONO_TYPE_CLASS:
        case MONO_TYPE_OBJECT:
        case MONO_TYPE_ARRAY:
        case MONO_TYPE_SZARRAY:
            return true;
        case MONO_TYPE_VALUETYPE:
        case MONO_TYPE_GENERICINST:
        {
            MonoClass* klass = mono_class_from_mono_type(type);
            if (!klass)
                return false;
            if (!mono_class_is_valuetype(klass))
                return true;
            return !mono_class_is_enum(klass) && ClassHasReferences(state, klass);
        }
        default:
            return false;
    }
}

bool FieldMayHoldReference(OrvunLivenessState& state, MonoClassField* field)
{
    return (mono_field_get_flags(field) & MONO_FIELD_ATTR_LITERAL) == 0 &&
           TypeMayHoldReference(state, mono_field_get_type(field));
}

// Thread statics have none.
bool HasOffset(MonoClassField* field)
{
    return static_cast<int>(mono_field_get_offset(field)) >= 0;
}

bool IsStatic(MonoClassField* field)
{
    return (mono_field_get_flags(field) & MONO_FIELD_ATTR_STATIC) != 0;
}

bool ComputeHasReferences(OrvunLivenessState& state, MonoClass* klass)
{
    if (mono_class_get_rank(klass) > 0)
    {
        MonoClass* element = mono_class_get_element_class(klass);
        return !mono_class_is_valuetype(element) ||
               (!mono_class_is_enum(element) && ClassHasReferences(state, element));
    }
    for (MonoClass* level = klass; level; level = mono_class_get_parent(level))
    {
        void* iterator = nullptr;
        while (MonoClassField* field = mono_class_get_fields(level, &iterator))
        {
            if (!IsStatic(field) && FieldMayHoldReference(state, field))
                return true;
        }
    }
    return false;
}

// A value type cannot hold itself by value, so the recursion ends.
bool ClassHasReferences(OrvunLivenessState& state, MonoClass* klass)
{
    auto found = state.hasReferences.find(klass);
    if (found != state.hasReferences.end())
        return found->second;
    const bool result = ComputeHasReferences(state, klass);
    state.hasReferences.emplace(klass, result);
    return result;
}

template <class T>
void GrowIfFull(std::vector<T>& list)
{
    if (list.size() < list.capacity())
        return;
    // Recorded objects are pinned, so a collection here frees and moves none of them.
    if (s_GrowthHook)
        s_GrowthHook();
    list.reserve(list.capacity() * 2);
}

void AddObject(OrvunLivenessState& state, MonoObject* object)
{
    if (!object || state.marked.Contains(object))
        return;
    MonoClass* klass = mono_object_get_class(object);
    const bool hasReferences = ClassHasReferences(state, klass);
    if (!hasReferences && !DerivesFromFilter(state, klass))
        return;
    GrowIfFull(state.recorded);
    GrowIfFull(state.handles);
    // Pinned before anything is kept in native memory: until then only this thread's stack holds it.
    state.handles.push_back(mono_gchandle_new(object, true));
    state.recorded.push_back(object);
    state.marked.Insert(object);
    if (hasReferences)
    {
        GrowIfFull(state.queue);
        state.queue.push_back(object);
    }
}

const std::vector<ReferenceField>& ReferenceFieldsOf(OrvunLivenessState& state, MonoClass* klass)
{
    auto found = state.referenceFields.find(klass);
    if (found != state.referenceFields.end())
        return found->second;
    std::vector<ReferenceField> fields;
    for (MonoClass* level = klass; level; level = mono_class_get_parent(level))
    {
        void* iterator = nullptr;
        while (MonoClassField* field = mono_class_get_fields(level, &iterator))
        {
            if (IsStatic(field) || !HasOffset(field) || !FieldMayHoldReference(state, field))
                continue;
            MonoClass* fieldClass = mono_class_from_mono_type(mono_field_get_type(field));
            fields.push_back(ReferenceField{static_cast<int>(mono_field_get_offset(field)),
                                            fieldClass && mono_class_is_valuetype(fieldClass) ? fieldClass : nullptr});
        }
    }
    return state.referenceFields.emplace(klass, std::move(fields)).first->second;
}

// address is an object's start, or an inline value's first byte.
void TraverseFields(OrvunLivenessState& state, char* address, bool isInline, MonoClass* klass)
{
    char* base = isInline ? address - kObjectHeaderSize : address;
    // Indexed, not iterated: an inline value's own layout may be added to the cache meanwhile.
    const std::vector<ReferenceField>& fields = ReferenceFieldsOf(state, klass);
    for (size_t i = 0; i < fields.size(); ++i)
    {
        const ReferenceField field = fields[i];
        if (field.inlineClass)
            TraverseFields(state, base + field.offset, true, field.inlineClass);
        else
            AddObject(state, *reinterpret_cast<MonoObject**>(base + field.offset));
    }
}

// Adds elements from resume.next on; false when it stopped at a flush point with elements left.
bool AddArrayElements(OrvunLivenessState& state, ArrayResume& resume)
{
    MonoClass* arrayClass = mono_object_get_class(reinterpret_cast<MonoObject*>(resume.array));
    MonoClass* element = mono_class_get_element_class(arrayClass);
    const bool inlineValues = mono_class_is_valuetype(element);
    const int elementSize = mono_array_element_size(arrayClass);
    const uintptr_t count = mono_array_length(resume.array);
    while (resume.next < count)
    {
        const uintptr_t i = resume.next++;
        char* slot = mono_array_addr_with_size(resume.array, elementSize, i);
        if (inlineValues)
            TraverseFields(state, slot, true, element);
        else
            AddObject(state, *reinterpret_cast<MonoObject**>(slot));
        if ((i + 1) % kArrayFlushInterval == 0 && resume.next < count)
            return false;
    }
    return true;
}

void FollowObject(OrvunLivenessState& state, MonoObject* object)
{
    MonoClass* klass = mono_object_get_class(object);
    if (mono_class_get_rank(klass) == 0)
    {
        TraverseFields(state, reinterpret_cast<char*>(object), false, klass);
        return;
    }
    if (!ClassHasReferences(state, klass))
        return;
    ArrayResume resume{reinterpret_cast<MonoArray*>(object), 0};
    if (!AddArrayElements(state, resume))
        state.resumes.push_back(resume);
}

// The queue is drained completely before an array stopped at a flush point goes on, the innermost
// such array first: the order of a recursive flush, without its depth.
void ProcessQueue(OrvunLivenessState& state)
{
    for (;;)
    {
        while (!state.queue.empty())
        {
            MonoObject* object = state.queue.back();
            state.queue.pop_back();
            FollowObject(state, object);
        }
        if (state.resumes.empty())
            return;
        ArrayResume& resume = state.resumes.back();
        if (AddArrayElements(state, resume))
            state.resumes.pop_back();
    }
}

void Report(OrvunLivenessState& state)
{
    MonoObject* batch[kReportBatch];
    int count = 0;
    for (size_t i = state.first; i < state.recorded.size(); ++i)
    {
        MonoObject* object = state.recorded[i];
        if (!DerivesFromFilter(state, mono_object_get_class(object)))
            continue;
        batch[count++] = object;
        if (count == kReportBatch)
        {
            state.callback(batch, count, state.userData);
            count = 0;
        }
    }
    if (count > 0)
        state.callback(batch, count, state.userData);
}

void BeginCalculation(OrvunLivenessState& state)
{
    state.first = state.recorded.size();
    state.queue.clear();
    state.resumes.clear();
}

void AddStaticField(OrvunLivenessState& state, MonoVTable* vtable, MonoClassField* field)
{
    MonoClass* fieldClass = mono_class_from_mono_type(mono_field_get_type(field));
    if (fieldClass && mono_class_is_valuetype(fieldClass))
    {
        const uint32_t size = static_cast<uint32_t>(mono_class_value_size(fieldClass, nullptr));
        if (size > kLargestStaticValue)
        {
            ErrorString(FormatString("The scan of the scripts' live objects skipped the static field %s.%s: its "
                                     "value of %u bytes is too large to copy",
                                     mono_class_get_name(mono_field_get_parent(field)), mono_field_get_name(field),
                                     size));
            return;
        }
        char* copy = static_cast<char*>(alloca(size));
        mono_field_static_get_value(vtable, field, copy);
        TraverseFields(state, copy, true, fieldClass);
        return;
    }
    MonoObject* value = nullptr;
    mono_field_static_get_value(vtable, field, &value);
    AddObject(state, value);
}

bool HasStaticReferenceField(OrvunLivenessState& state, MonoClass* klass)
{
    void* iterator = nullptr;
    while (MonoClassField* field = mono_class_get_fields(klass, &iterator))
    {
        if (IsStatic(field) && HasOffset(field) && FieldMayHoldReference(state, field))
            return true;
    }
    return false;
}

// A class whose constructor has not run yet holds only null statics, so reading its static data,
// which never runs that constructor, finds nothing.
void AddStaticsOfClass(OrvunLivenessState& state, MonoDomain* domain, MonoClass* klass)
{
    if (!HasStaticReferenceField(state, klass) || IsGenericClass(klass))
        return;
    MonoVTable* vtable = mono_class_vtable(domain, klass);
    if (!vtable)
        return;
    void* iterator = nullptr;
    while (MonoClassField* field = mono_class_get_fields(klass, &iterator))
    {
        if (IsStatic(field) && HasOffset(field) && FieldMayHoldReference(state, field))
            AddStaticField(state, vtable, field);
    }
}

void CollectImage(void* assembly, void* images)
{
    MonoImage* image = mono_assembly_get_image(static_cast<MonoAssembly*>(assembly));
    if (image && image != mono_get_corlib())
        static_cast<std::vector<MonoImage*>*>(images)->push_back(image);
}
}  // namespace

OrvunLivenessState* orvun_liveness_new(MonoClass* filterClass, uint32_t expectedCount,
                                       OrvunLivenessCallback callback, void* userData)
{
    const uint32_t n = std::max(expectedCount, kMinimumExpectedCount);
    OrvunLivenessState* state = new OrvunLivenessState;
    state->filter = filterClass;
    state->callback = callback;
    state->userData = userData;
    state->recorded.reserve(size_t(4) * n);
    state->handles.reserve(size_t(4) * n);
    state->marked.Reserve(size_t(4) * n);
    state->queue.reserve(n);
    return state;
}

void orvun_liveness_calculate_from_statics(OrvunLivenessState* state)
{
    BeginCalculation(*state);
    std::vector<MonoImage*> images;
    mono_assembly_foreach(&CollectImage, &images);
    MonoDomain* domain = mono_domain_get();
    for (MonoImage* image : images)
    {
        // Row 1 is the module's own pseudo-class.
        const int rows = mono_image_get_table_rows(image, MONO_TABLE_TYPEDEF);
        for (int row = 2; row <= rows; ++row)
        {
            if (MonoClass* klass = mono_class_get(image, MONO_TOKEN_TYPE_DEF | row))
                AddStaticsOfClass(*state, domain, klass);
        }
    }
    ProcessQueue(*state);
    Report(*state);
}

void orvun_liveness_calculate_from_root(MonoObject* root, OrvunLivenessState* state)
{
    BeginCalculation(*state);
    if (!root)
        return;
    // The caller's reference may live in native memory the collector does not see.
    const uint32_t rootHandle = mono_gchandle_new(root, true);
    state->queue.push_back(root);
    ProcessQueue(*state);
    mono_gchandle_free(rootHandle);
    Report(*state);
}

void orvun_liveness_free(OrvunLivenessState* state)
{
    if (!state)
        return;
    for (uint32_t handle : state->handles)
        mono_gchandle_free(handle);
    delete state;
}

void SetLivenessGrowthHookForTests(void (*hook)())
{
    s_GrowthHook = hook;
}
