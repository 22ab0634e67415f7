/*
 * Converts notification payload trees into managed collections and back. PlatformValueToManaged
 * and ManagedToPlatformValue choose a helper by the value's kind or class, and the collection
 * helpers call them again for their elements, so nesting is followed by recursion. Both depend on
 * Classes, which finds the class library members and keeps them once the set is complete. Managed
 * code runs through Call, whose failure flag turns an exception into a failed conversion. After a
 * failure the output may be partly filled and must be dropped.
 */
#include "Classes/NotificationValues.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cstring>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Mono/ScriptingStrings.h"

namespace
{
// The class library's types and interface members the conversions call, looked up once.
struct CollectionClasses
{
    MonoClass* hashtable = nullptr;
    MonoClass* arrayList = nullptr;
    MonoClass* dateTime = nullptr;
    MonoClass* iDictionary = nullptr;
    MonoClass* iList = nullptr;
    // These are mostly interface members, so one handle serves whatever class implements the
    // interface; Call finds the object's own implementation.
    MonoMethod* hashtableAdd = nullptr;
    MonoMethod* arrayListAdd = nullptr;
    MonoMethod* dictionaryGetEnumerator = nullptr;
    MonoMethod* enumeratorMoveNext = nullptr;
    MonoMethod* dictionaryEnumeratorKey = nullptr;
    MonoMethod* dictionaryEnumeratorValue = nullptr;
    MonoMethod* collectionCount = nullptr;
    MonoMethod* listItem = nullptr;
    MonoMethod* enumerableGetEnumerator = nullptr;
    MonoMethod* enumeratorCurrent = nullptr;
    MonoMethod* toUniversalTime = nullptr;
    MonoMethod* ticks = nullptr;
    // True once all the methods above were found. The classes need no test of their own, since a
    // missing class leaves its method null.
    bool complete = false;
};

// Passes a null class through as a null method, so Classes can chain lookups and test only the
// methods at the end.
MonoMethod* Method(MonoClass* klass, const char* name, int parameters)
{
    return klass ? mono_class_get_method_from_name(klass, name, parameters) : nullptr;
}

// A complete lookup is reused for good. An incomplete one is repeated, and logged again, at the
// next call, so callers must test `complete` before using a member.
const CollectionClasses& Classes()
{
    static CollectionClasses s_Classes;
    if (s_Classes.complete)
        return s_Classes;
    MonoImage* corlib = mono_get_corlib();
    CollectionClasses& c = s_Classes;
    c.hashtable = mono_class_from_name(corlib, "System.Collections", "Hashtable");
    c.arrayList = mono_class_from_name(corlib, "System.Collections", "ArrayList");
    c.dateTime = mono_class_from_name(corlib, "System", "DateTime");
    c.iDictionary = mono_class_from_name(corlib, "System.Collections", "IDictionary");
    c.iList = mono_class_from_name(corlib, "System.Collections", "IList");
    MonoClass* dictionaryEnumerator = mono_class_from_name(corlib, "System.Collections", "IDictionaryEnumerator");
    MonoClass* enumerator = mono_class_from_name(corlib, "System.Collections", "IEnumerator");
    MonoClass* collection = mono_class_from_name(corlib, "System.Collections", "ICollection");
    MonoClass* enumerable = mono_class_from_name(corlib, "System.Collections", "IEnumerable");
    c.hashtableAdd = Method(c.hashtable, "Add", 2);
    c.arrayListAdd = Method(c.arrayList, "Add", 1);
    c.dictionaryGetEnumerator = Method(c.iDictionary, "GetEnumerator", 0);
    c.enumeratorMoveNext = Method(enumerator, "MoveNext", 0);
    c.enumeratorCurrent = Method(enumerator, "get_Current", 0);
    c.dictionaryEnumeratorKey = Method(dictionaryEnumerator, "get_Key", 0);
    c.dictionaryEnumeratorValue = Method(dictionaryEnumerator, "get_Value", 0);
    c.collectionCount = Method(collection, "get_Count", 0);
    c.listItem = Method(c.iList, "get_Item", 1);
    c.enumerableGetEnumerator = Method(enumerable, "GetEnumerator", 0);
    c.toUniversalTime = Method(c.dateTime, "ToUniversalTime", 0);
    c.ticks = Method(c.dateTime, "get_Ticks", 0);
    c.complete = c.hashtableAdd && c.arrayListAdd && c.dictionaryGetEnumerator && c.enumeratorMoveNext &&
                 c.enumeratorCurrent && c.dictionaryEnumeratorKey && c.dictionaryEnumeratorValue && c.collectionCount &&
                 c.listItem && c.enumerableGetEnumerator && c.toUniversalTime && c.ticks;
    if (!c.complete)
        ErrorString("The class library lacks a collection member that notification user info needs.");
    return c;
}

// A call through the object's own implementation of an interface (or class) method; null with
// `failed` set when it threw.
MonoObject* Call(MonoMethod* method, MonoObject* object, void** arguments, bool& failed)
{
    // An interface method has no body to run; the override in the object's class is the one to
    // invoke.
    MonoMethod* target = mono_object_get_virtual_method(object, method);
    MonoObject* exception = nullptr;
    // Methods of a value type expect a pointer to the raw data, not to the box around it. DateTime
    // takes this path.
    void* self = mono_class_is_valuetype(mono_object_get_class(object)) ? mono_object_unbox(object) : object;
    MonoObject* result = mono_runtime_invoke(target ? target : method, self, arguments, &exception);
    // The flag is only ever raised, never cleared, so a caller can make several calls and test it
    // once afterwards.
    failed = failed || exception != nullptr;
    return exception ? nullptr : result;
}

// Null gives a zero value. A MoveNext that threw therefore reads as false and ends its loop, and a
// count that threw reads as 0. T must have the size of the boxed type, as the bytes are copied
// unchecked.
template <class T>
T Unboxed(MonoObject* boxed)
{
    T value{};
    if (boxed)
        std::memcpy(&value, mono_object_unbox(boxed), sizeof(T));
    return value;
}

// Allocation alone runs no constructor; without the second call the collection would lack the
// internal storage that Add needs.
MonoObject* NewCollection(MonoClass* klass)
{
    MonoObject* object = mono_object_new(mono_domain_get(), klass);
    mono_runtime_object_init(object);
    return object;
}

// The type code, not the size of the number, picks the managed type: code 'i' with 5 becomes a
// boxed Int32, code 'q' with 5 a boxed Int64. The collection helpers leave out an entry whose code
// gives null.
MonoObject* NumberToManaged(const PlatformValue& value)
{
    MonoDomain* domain = mono_domain_get();
    switch (value.numberType)
    {
    case 'c':
    {
        // A managed Boolean is one byte, so any nonzero integer is first brought to 1.
        const uint8_t flag = value.integer != 0;
        return mono_value_box(domain, mono_get_boolean_class(), const_cast<uint8_t*>(&flag));
    }
    case 'd':
        return mono_value_box(domain, mono_get_double_class(), const_cast<double*>(&value.real));
    case 'f':
    {
        float single = static_cast<float>(value.real);
        return mono_value_box(domain, mono_get_single_class(), &single);
    }
    case 'i':
    {
        int32_t whole = static_cast<int32_t>(value.integer);
        return mono_value_box(domain, mono_get_int32_class(), &whole);
    }
    case 'q':
        return mono_value_box(domain, mono_get_int64_class(), const_cast<int64_t*>(&value.integer));
    default:
        return nullptr;
    }
}

// Data and arrays both become an ArrayList. Data of the bytes 1, 2, 3 gives three boxed Byte
// objects, which ListToPlatform recognises and turns back into data. `invalid` must be false on
// entry, or the first array element ends the conversion.
MonoObject* ListToManaged(const PlatformValue& value, bool& invalid)
{
    const CollectionClasses& c = Classes();
    MonoObject* list = NewCollection(c.arrayList);
    bool failed = false;
    if (value.kind == PlatformValue::Kind::kData)
    {
        for (uint8_t byte : value.bytes)
        {
            void* arguments[] = {mono_value_box(mono_domain_get(), mono_get_byte_class(), &byte)};
            Call(c.arrayListAdd, list, arguments, failed);
        }
        invalid = invalid || failed;
        return list;
    }
    for (const PlatformValue& element : value.elements)
    {
        void* arguments[] = {PlatformValueToManaged(element, invalid)};
        // One element that cannot be held discards the whole list. A null without `invalid` is
        // just a number of unknown type and is skipped below.
        if (invalid)
            return nullptr;
        if (arguments[0])
            Call(c.arrayListAdd, list, arguments, failed);
    }
    invalid = invalid || failed;
    return list;
}

MonoObject* DictionaryToManaged(const PlatformValue& value, bool& invalid)
{
    const CollectionClasses& c = Classes();
    MonoObject* table = NewCollection(c.hashtable);
    bool failed = false;
    for (const auto& entry : value.entries)
    {
        // Hashtable.Add throws on a key it already has, so a payload with a repeated key ends up
        // invalid rather than keeping either value.
        void* arguments[] = {StdStringToManaged(entry.first), PlatformValueToManaged(entry.second, invalid)};
        if (invalid)
            return nullptr;
        if (arguments[1])
            Call(c.hashtableAdd, table, arguments, failed);
    }
    invalid = invalid || failed;
    return table;
}

// Walks the entries through IDictionaryEnumerator, so any implementation of IDictionary will do,
// not just Hashtable. On false, `out` may already hold the entries read before the failure.
bool DictionaryToPlatform(MonoObject* object, PlatformValue& out)
{
    const CollectionClasses& c = Classes();
    bool failed = false;
    MonoObject* enumerator = Call(c.dictionaryGetEnumerator, object, nullptr, failed);
    out.kind = PlatformValue::Kind::kDictionary;
    // A failure is tested before MoveNext runs again. If MoveNext itself throws, the loop ends as
    // if at the end, and the return value tells the two apart.
    while (enumerator && !failed && Unboxed<uint8_t>(Call(c.enumeratorMoveNext, enumerator, nullptr, failed)))
    {
        MonoObject* key = Call(c.dictionaryEnumeratorKey, enumerator, nullptr, failed);
        MonoObject* value = Call(c.dictionaryEnumeratorValue, enumerator, nullptr, failed);
        if (failed || !key || mono_object_get_class(key) != mono_get_string_class())
            return false;
        PlatformValue converted;
        if (!ManagedToPlatformValue(value, converted))
            return false;
        if (converted.kind != PlatformValue::Kind::kNull)
            out.entries.emplace_back(ConvertManagedString(reinterpret_cast<MonoString*>(key)), std::move(converted));
    }
    return !failed && enumerator;
}

// The first element decides between data and array. Byte 1, Byte 2 gives two bytes of data; Byte
// 1, Int32 2 fails, and so does Int32 1, Byte 2, because ManagedToPlatformValue takes no lone
// Byte. An empty list becomes an empty array, even if it came from empty data.
bool ListToPlatform(MonoObject* object, PlatformValue& out)
{
    const CollectionClasses& c = Classes();
    bool failed = false;
    const int32_t count = Unboxed<int32_t>(Call(c.collectionCount, object, nullptr, failed));
    bool bytes = false;
    if (count > 0 && !failed)
    {
        int32_t index = 0;
        // Value type arguments are passed to the runtime by address, hence the pointer to the
        // index rather than a boxed number.
        void* arguments[] = {&index};
        MonoObject* first = Call(c.listItem, object, arguments, failed);
        bytes = first && mono_object_get_class(first) == mono_get_byte_class();
    }
    out.kind = bytes ? PlatformValue::Kind::kData : PlatformValue::Kind::kArray;
    MonoObject* enumerator = failed ? nullptr : Call(c.enumerableGetEnumerator, object, nullptr, failed);
    while (enumerator && !failed && Unboxed<uint8_t>(Call(c.enumeratorMoveNext, enumerator, nullptr, failed)))
    {
        MonoObject* element = Call(c.enumeratorCurrent, enumerator, nullptr, failed);
        if (failed)
            return false;
        if (bytes)
        {
            // Once the list counts as data, a null or an element of another type cannot be skipped
            // without shifting the bytes, so it fails the list.
            if (!element || mono_object_get_class(element) != mono_get_byte_class())
                return false;
            out.bytes.push_back(Unboxed<uint8_t>(element));
            continue;
        }
        PlatformValue converted;
        if (!ManagedToPlatformValue(element, converted))
            return false;
        if (converted.kind != PlatformValue::Kind::kNull)
            out.elements.push_back(std::move(converted));
    }
    return !failed && enumerator;
}

// A tick is 100 nanoseconds, so 10,000,000 make a second. One minute past midnight UTC on 1
// January 2001 lies 600,000,000 ticks after kTicksOf2001 and gives 60.0; earlier dates give
// negative seconds.
bool DateToPlatform(MonoObject* object, PlatformValue& out)
{
    const CollectionClasses& c = Classes();
    bool failed = false;
    MonoObject* universal = Call(c.toUniversalTime, object, nullptr, failed);
    const int64_t ticks = failed || !universal ? 0 : Unboxed<int64_t>(Call(c.ticks, universal, nullptr, failed));
    out.kind = PlatformValue::Kind::kDate;
    out.real = static_cast<double>(ticks - kTicksOf2001) / 10000000.0;
    return !failed;
}
}  // namespace

// Entry point and recursion step alike. `invalid` is raised but never lowered here, so one flag
// covers a whole tree and the caller must start it as false.
MonoObject* PlatformValueToManaged(const PlatformValue& value, bool& invalid)
{
    if (!Classes().complete)
    {
        invalid = true;
        return nullptr;
    }
    switch (value.kind)
    {
    case PlatformValue::Kind::kDictionary:
        return DictionaryToManaged(value, invalid);
    case PlatformValue::Kind::kArray:
    case PlatformValue::Kind::kData:
        return ListToManaged(value, invalid);
    case PlatformValue::Kind::kString:
        return reinterpret_cast<MonoObject*>(StdStringToManaged(value.text));
    case PlatformValue::Kind::kDate:
    {
        // A DateTime is its ticks with the kind in the top bits, here 0: unspecified.
        uint64_t ticks = static_cast<uint64_t>(static_cast<int64_t>(value.real * 10000000.0) + kTicksOf2001);
        // A value of 1.5 seconds arrives here as kTicksOf2001 plus 15,000,000 ticks. Boxing copies
        // the eight bytes straight into the DateTime without running a constructor.
        return mono_value_box(mono_domain_get(), Classes().dateTime, &ticks);
    }
    case PlatformValue::Kind::kNumber:
        return NumberToManaged(value);
    case PlatformValue::Kind::kNull:
        break;
    }
    invalid = true;
    return nullptr;
}

bool ManagedToPlatformValue(MonoObject* object, PlatformValue& out)
{
    // Clears whatever the caller's value held, since the helpers append to `entries`, `elements`
    // and `bytes`.
    out = PlatformValue();
    if (!object)
        return true;
    const CollectionClasses& c = Classes();
    if (!c.complete)
        return false;
    MonoClass* klass = mono_object_get_class(object);
    // The interface tests come first and accept any implementing class; the tests after them
    // compare the exact class. An object that is both a dictionary and a list is taken as a
    // dictionary.
    if (mono_object_isinst(object, c.iDictionary))
        return DictionaryToPlatform(object, out);
    if (mono_object_isinst(object, c.iList))
        return ListToPlatform(object, out);
    if (klass == mono_get_string_class())
    {
        out = PlatformValue::String(ConvertManagedString(reinterpret_cast<MonoString*>(object)));
        return true;
    }
    if (klass == c.dateTime)
        return DateToPlatform(object, out);
    // The codes mirror NumberToManaged, so a number keeps its type on a round trip. Other boxed
    // types, such as Byte, UInt32 or an enum, end in false.
    if (klass == mono_get_int32_class())
        out = PlatformValue::Number('i', Unboxed<int32_t>(object));
    else if (klass == mono_get_int64_class())
        out = PlatformValue::Number('q', Unboxed<int64_t>(object));
    else if (klass == mono_get_single_class())
        out = PlatformValue::Real('f', Unboxed<float>(object));
    else if (klass == mono_get_double_class())
        out = PlatformValue::Real('d', Unboxed<double>(object));
    else if (klass == mono_get_boolean_class())
        out = PlatformValue::Number('c', Unboxed<uint8_t>(object) != 0);
    else
        return false;
    return true;
}
