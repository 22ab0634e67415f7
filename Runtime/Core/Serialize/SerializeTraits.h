#pragma once
// How each stored type meets the visitors. A class declares its stored fields once, in one
// transfer routine that every visitor runs:
//
//     struct Keyframe
//     {
//         DECLARE_SERIALIZE(Keyframe)
//         float time;
//         float value;
//     };
//     template <class TransferFunction>
//     void Keyframe::Transfer(TransferFunction& transfer)
//     {
//         TRANSFER(time);
//         TRANSFER(value);
//     }
//
// Plain values, strings, vectors and object references are known here; any other type is a
// record with its own transfer routine and type name.

#include <cstddef>
#include <cstring>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Serialize/SerializeTypes.h"
#include "Runtime/Core/Serialize/TransferFlags.h"

#define DECLARE_SERIALIZE(TypeName)                              \
    static const char* GetTypeString() { return #TypeName; }     \
    template <class TransferFunction>                            \
    void Transfer(TransferFunction& transfer);

#define TRANSFER(x) transfer.Transfer(x, #x)

// An object reference type says so by specialising this. It stores an instance ID
// (SInt32 GetInstanceID() const, void SetInstanceID(SInt32)) and names its stored type
// (static const char* GetTypeString(), such as "PPtr<Texture2D>", alive as long as the program).
template <class T>
struct IsPPtrType : std::false_type
{
};

// The class ID a reference type's target must be or derive from, for the check made while a
// stored file is read; -1 where the pointee's class is not known at the reference's layer.
template <class T>
struct ReferencedClassID
{
    static constexpr int kValue = -1;
};

// A record with its own transfer routine.
template <class T, class Enable = void>
struct SerializeTraits
{
    static const char* GetTypeString() { return T::GetTypeString(); }
    template <class TransferFunction>
    static void Transfer(T& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMayContainReferences = true;
    // The fewest stored bytes one element can take; bounds counts read from files.
    static constexpr size_t kMinimumStoredSize = 1;
};

template <class T>
struct SerializeTraitsBasic
{
    template <class TransferFunction>
    static void Transfer(T& data, TransferFunction& transfer)
    {
        transfer.TransferBasicData(data);
    }
    static constexpr bool kIsBasicType = true;
    static constexpr bool kMayContainReferences = false;
    static constexpr size_t kMinimumStoredSize = sizeof(T);
};

#define ORVUN_BASIC_SERIALIZE_TRAITS(Type, name)                        \
    template <>                                                         \
    struct SerializeTraits<Type> : SerializeTraitsBasic<Type>           \
    {                                                                   \
        static const char* GetTypeString() { return name; }             \
    };
ORVUN_BASIC_SERIALIZE_TRAITS(bool, "bool")
ORVUN_BASIC_SERIALIZE_TRAITS(char, "char")
ORVUN_BASIC_SERIALIZE_TRAITS(SInt8, "SInt8")
ORVUN_BASIC_SERIALIZE_TRAITS(UInt8, "UInt8")
ORVUN_BASIC_SERIALIZE_TRAITS(SInt16, "SInt16")
ORVUN_BASIC_SERIALIZE_TRAITS(UInt16, "UInt16")
ORVUN_BASIC_SERIALIZE_TRAITS(SInt32, "int")
ORVUN_BASIC_SERIALIZE_TRAITS(UInt32, "unsigned int")
ORVUN_BASIC_SERIALIZE_TRAITS(SInt64, "SInt64")
ORVUN_BASIC_SERIALIZE_TRAITS(UInt64, "UInt64")
ORVUN_BASIC_SERIALIZE_TRAITS(float, "float")
ORVUN_BASIC_SERIALIZE_TRAITS(double, "double")
#undef ORVUN_BASIC_SERIALIZE_TRAITS

// A string is its characters as an array, then alignment.
template <>
struct SerializeTraits<std::string>
{
    static const char* GetTypeString() { return "string"; }
    template <class TransferFunction>
    static void Transfer(std::string& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data, kMetaFlagHidden);
        transfer.Align();
    }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMayContainReferences = false;
    static constexpr size_t kMinimumStoredSize = sizeof(SInt32);
};

template <class Container>
struct SerializeTraitsArray
{
    static const char* GetTypeString() { return "vector"; }
    template <class TransferFunction>
    static void Transfer(Container& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data, kNoMetaFlags);
    }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMayContainReferences = SerializeTraits<typename Container::value_type>::kMayContainReferences;
    static constexpr size_t kMinimumStoredSize = sizeof(SInt32);
};

template <class T, class Allocator>
struct SerializeTraits<std::vector<T, Allocator>> : SerializeTraitsArray<std::vector<T, Allocator>>
{
    static_assert(!std::is_same<T, bool>::value, "std::vector<bool> has no element storage to transfer");
};

template <class T>
struct SerializeTraits<dynamic_array<T>> : SerializeTraitsArray<dynamic_array<T>>
{
};

// A set is stored as an array of its elements; reading empties it and inserts each element, so
// duplicates in the stream are dropped. The walk goes over a copy because set elements cannot be
// changed in place; what the visitor leaves in the copy (read values, remapped references) is
// put back.
template <class T, class Compare, class Allocator>
struct SerializeTraits<std::set<T, Compare, Allocator>>
{
    static const char* GetTypeString() { return "set"; }
    template <class TransferFunction>
    static void Transfer(std::set<T, Compare, Allocator>& data, TransferFunction& transfer)
    {
        std::vector<T> elements(data.begin(), data.end());
        transfer.TransferSTLStyleArray(elements, kNoMetaFlags);
        if (transfer.IsWriting())
            return;
        data.clear();
        data.insert(elements.begin(), elements.end());
    }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMayContainReferences = SerializeTraits<T>::kMayContainReferences;
    static constexpr size_t kMinimumStoredSize = sizeof(SInt32);
};

template <class T>
struct SerializeTraits<T, typename std::enable_if<IsPPtrType<T>::value>::type>
{
    static const char* GetTypeString() { return T::GetTypeString(); }
    template <class TransferFunction>
    static void Transfer(T& data, TransferFunction& transfer)
    {
        transfer.TransferPPtr(data);
    }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMayContainReferences = true;
    static constexpr size_t kMinimumStoredSize = 2 * sizeof(SInt32);
};

// Containers whose elements lie in one run of memory, so that plain elements move as one block.
template <class Container>
struct IsContiguousContainer : std::false_type
{
};
template <>
struct IsContiguousContainer<std::string> : std::true_type
{
};
template <class T, class Allocator>
struct IsContiguousContainer<std::vector<T, Allocator>> : std::true_type
{
};
template <class T>
struct IsContiguousContainer<dynamic_array<T>> : std::true_type
{
};

// Readers size a container before filling it: plain elements are overwritten at once, records
// start from their defaults so that fields their walk does not store keep them.
template <class Container>
void ResizeForTransfer(Container& data, size_t count)
{
    data.resize(count);
}
template <class T>
void ResizeForTransfer(dynamic_array<T>& data, size_t count)
{
    if (SerializeTraits<T>::kIsBasicType)
        data.resize_uninitialized(count);
    else
        data.resize_initialized(count);
}

// An array stored in a resource image: the engine's own arrays take the elements, standard
// containers keep what they held.
template <class Container>
void AssignFromResourceImage(Container&, const UInt8*, size_t)
{
}
template <class T>
void AssignFromResourceImage(dynamic_array<T>& data, const UInt8* bytes, size_t count)
{
    if (!bytes)
    {
        data.clear();
        return;
    }
    data.resize_uninitialized(count);
    if (count)
        memcpy(data.data(), bytes, count * sizeof(T));
}
