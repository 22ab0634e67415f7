/*
 * Creates value arrays, their masks and the constants that describe them, and copies, remaps and
 * combines their entries. A constant lists kinds; counting them gives the sizes of six typed
 * parts, which are laid out behind a header in one allocation. An entry's m_Index is its slot
 * within its part, not its place in the list, and gather and scatter use it to move values between
 * different layouts. Masks share the layout with one byte per flag, but are created without a bool
 * part. A refused allocation comes back to the caller as null.
 */
#include "Runtime/Animation/Evaluation/Values/ValueArray.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "Runtime/Animation/Evaluation/Memory/BlobTransfer.h"

namespace kelvara
{
namespace
{
// Parts in field order.
enum Part
{
    // These numbers index the size tables, and the first fill of a value array relies on the
    // float4 parts coming from kPositionPart on. Reordering them means changing those places too.
    kBoolPart,
    kIntPart,
    kFloatPart,
    kPositionPart,
    kQuaternionPart,
    kScalePart,
    kPartCount
};

// Bool and trigger share a part. Other kinds give -1 and have no storage, so a caller must test
// for that before using the result as an index.
int PartOf(uint32_t type)
{
    switch (type)
    {
        case BoolValue:
        case TriggerValue: return kBoolPart;
        case IntValue: return kIntPart;
        case FloatValue: return kFloatPart;
        case PositionValue: return kPositionPart;
        case QuaternionValue: return kQuaternionPart;
        case ScaleValue: return kScalePart;
        default: return -1;
    }
}

// Bytes per entry of a value array, in Part order.
const size_t kElementSize[kPartCount] = {sizeof(bool), sizeof(int32_t), sizeof(float),
                                          sizeof(float4), sizeof(float4), sizeof(float4)};

// An untyped window on one part, so one loop can serve all six; data is null when count is zero.
struct PartView
{
    uint32_t count;
    uint8_t* data;
};

// The twelve fields of a value array and of a mask, part by part.
template <class Array>
PartView GetPart(const Array* array, int part)
{
    // The link of an empty part is not followed. The bytes come back writable even from a const
    // array, so one function serves both the source and the destination of a copy.
    auto view = [](uint32_t count, const auto& link) {
        return PartView{count, count ? reinterpret_cast<uint8_t*>(link.Get()) : nullptr};
    };
    switch (part)
    {
        case kBoolPart: return view(array->m_BoolCount, array->m_BoolValues);
        case kIntPart: return view(array->m_IntCount, array->m_IntValues);
        case kFloatPart: return view(array->m_FloatCount, array->m_FloatValues);
        case kPositionPart: return view(array->m_PositionCount, array->m_PositionValues);
        case kQuaternionPart: return view(array->m_QuaternionCount, array->m_QuaternionValues);
        default: return view(array->m_ScaleCount, array->m_ScaleValues);
    }
}

// Bools travel as the low bit of the source byte.
void CopyEntry(int part, const uint8_t* source, uint8_t* destination)
{
    // Only 0 or 1 is ever stored in a bool this way: a source byte of 3 becomes 1, and 2 becomes
    // 0.
    if (part == kBoolPart)
        *destination = *source & 1;
    else
        std::memcpy(destination, source, kElementSize[part]);
}

// A null constant counts as an empty one. Kinds without a part are left out, so a float, an
// unbound entry and a float give two floats and nothing else.
void CountParts(const ValueArrayConstant* constant, uint32_t (&counts)[kPartCount])
{
    for (uint32_t& count : counts)
        count = 0;
    if (!constant || constant->m_ValueArray.count == 0)
        return;
    const ValueConstant* entries = constant->m_ValueArray.data.Get();
    for (uint32_t i = 0; i < constant->m_ValueArray.count; ++i)
    {
        const int part = PartOf(entries[i].m_Type);
        if (part >= 0)
            ++counts[part];
    }
}

// A value array or mask and its parts in one block, the parts 16-byte aligned after the header in
// the order the evaluation walks them, so that one animator's arrays stay on few cache lines.
constexpr size_t kPartAlignment = 16;
// The sizing loop and the placing loop both walk this list, so each part must appear in it exactly
// once; a part left out would get neither room nor a link.
constexpr int kBlockOrder[kPartCount] = {kPositionPart, kQuaternionPart, kScalePart, kFloatPart, kIntPart, kBoolPart};

// Rounds up to a multiple of 16: 0 stays 0, 12 becomes 16 and 20 becomes 32. The bit mask works
// because the alignment is a power of two.
size_t RoundToPart(size_t n)
{
    return (n + kPartAlignment - 1) & ~(kPartAlignment - 1);
}

template <class Array>
void LinkPart(Array& array, int part, uint32_t count, uint8_t* data)
{
    // The element type is taken from the link itself, so the same code links float4 parts of an
    // array and bool flags of a mask. Count and link are set together to keep them in step.
    auto link = [&](uint32_t& n, auto& pointer) {
        using Element = std::remove_reference_t<decltype(*pointer.Get())>;
        n = count;
        pointer.Set(reinterpret_cast<Element*>(data));
    };
    switch (part)
    {
        case kBoolPart: return link(array.m_BoolCount, array.m_BoolValues);
        case kIntPart: return link(array.m_IntCount, array.m_IntValues);
        case kFloatPart: return link(array.m_FloatCount, array.m_FloatValues);
        case kPositionPart: return link(array.m_PositionCount, array.m_PositionValues);
        case kQuaternionPart: return link(array.m_QuaternionCount, array.m_QuaternionValues);
        default: return link(array.m_ScaleCount, array.m_ScaleValues);
    }
}

// elementSize gives each part's entry size and fill writes its first values; a part of no entries
// stays null.
template <class Array, class Fill>
Array* CreateArrayBlock(const ValueArrayConstant* constant, const size_t (&elementSize)[kPartCount], bool withBools,
                        Fill fill, memory::Allocator& allocator)
{
    uint32_t counts[kPartCount];
    CountParts(constant, counts);
    // Clearing the count here keeps the bool part out of both loops below, so it takes no room and
    // is not linked.
    if (!withBools)
        counts[kBoolPart] = 0;
    // The header is rounded as well, so the first part starts aligned. For a value array with one
    // position, three floats and two bools, the parts add 16 + 16 + 16 bytes.
    size_t size = RoundToPart(sizeof(Array));
    for (int part : kBlockOrder)
        size += RoundToPart(counts[part] * elementSize[part]);
    void* memory = allocator.Allocate(size, kPartAlignment);
    if (!memory)
        return nullptr;
    // Constructing the header gives the counts and links their starting values, which parts
    // without entries keep.
    Array* array = new (memory) Array();
    uint8_t* cursor = static_cast<uint8_t*>(memory) + RoundToPart(sizeof(Array));
    for (int part : kBlockOrder)
    {
        if (counts[part] == 0)
            continue;
        LinkPart(*array, part, counts[part], cursor);
        fill(part, cursor, counts[part]);
        // Must step by the same rounded sizes that were summed above, or the parts would no longer
        // fit the block.
        cursor += RoundToPart(counts[part] * elementSize[part]);
    }
    return array;
}

// The mask operations walk the five parts that are not bools, up to the first mask's counts.
template <class Operation>
void ForEachMaskEntry(ValueArrayMask* mask, const ValueArrayMask* other, Operation operation)
{
    // The second mask is read up to the first one's counts, so each of its parts needs at least
    // that many flags. Flags are handled as bytes, and the operation's result is stored as it is,
    // so it should return 0 or 1.
    auto walk = [&](uint32_t count, const OffsetPtr<bool>& flags, const OffsetPtr<bool>* others) {
        uint8_t* own = reinterpret_cast<uint8_t*>(flags.Get());
        const uint8_t* theirs = others ? reinterpret_cast<const uint8_t*>(others->Get()) : nullptr;
        // Set and invert have no second mask; their operation receives 0 in its place.
        if (theirs)
            for (uint32_t i = 0; i < count; ++i)
                own[i] = operation(own[i], theirs[i]);
        else
            for (uint32_t i = 0; i < count; ++i)
                own[i] = operation(own[i], 0);
    };
    walk(mask->m_IntCount, mask->m_IntValues, other ? &other->m_IntValues : nullptr);
    walk(mask->m_FloatCount, mask->m_FloatValues, other ? &other->m_FloatValues : nullptr);
    walk(mask->m_PositionCount, mask->m_PositionValues, other ? &other->m_PositionValues : nullptr);
    walk(mask->m_QuaternionCount, mask->m_QuaternionValues, other ? &other->m_QuaternionValues : nullptr);
    walk(mask->m_ScaleCount, mask->m_ScaleValues, other ? &other->m_ScaleValues : nullptr);
}

template <bool kGather>
void MoveValues(const ValueArrayConstant* sourceConstant, const ValueArray* source,
                const ValueArrayConstant* destinationConstant, ValueArray* destination, const int32_t* map)
{
    // The walked side is the one the map has an element for: the destination when gathering, the
    // source when scattering. Each map element is an entry number on the named side.
    const ValueArrayConstant* walked = kGather ? destinationConstant : sourceConstant;
    const ValueArrayConstant* named = kGather ? sourceConstant : destinationConstant;
    const int32_t count = int32_t(walked->m_ValueArray.count);
    if (count <= 0)
        return;
    const ValueConstant* walkedEntries = walked->m_ValueArray.data.Get();
    // An empty named side has no entries to look at, and the null makes the loop skip everything.
    const ValueConstant* namedEntries = named->m_ValueArray.count ? named->m_ValueArray.data.Get() : nullptr;
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t j = map[i];
        const int part = PartOf(walkedEntries[i].m_Type);
        // The -1 test comes before j is used as an index; any other j must be a valid entry of the
        // named constant. Kinds must be equal, not just share a part, so a bool is not moved to a
        // trigger.
        if (j == -1 || part < 0 || !namedEntries || namedEntries[j].m_Type != walkedEntries[i].m_Type)
            continue;
        const ValueConstant& from = kGather ? namedEntries[j] : walkedEntries[i];
        const ValueConstant& to = kGather ? walkedEntries[i] : namedEntries[j];
        // Offsets come from each entry's slot, not from i or j: the second float of an array lies
        // 4 bytes into its float part. When scattering, two entries that name the same destination
        // both write it, and the later one stays.
        CopyEntry(part, GetPart(source, part).data + from.m_Index * kElementSize[part],
                  GetPart(destination, part).data + to.m_Index * kElementSize[part]);
    }
}

// Values and masks share their twelve fields' names and order.
template <class Parts>
void TransferParts(BlobWriter& writer, Parts& parts)
{
    // Each count goes to the writer just before the link whose length it gives.
    writer.Transfer(parts.m_BoolCount, "m_BoolCount");
    TransferLinkedArray(writer, parts.m_BoolValues, parts.m_BoolCount);
    writer.Transfer(parts.m_IntCount, "m_IntCount");
    TransferLinkedArray(writer, parts.m_IntValues, parts.m_IntCount);
    writer.Transfer(parts.m_FloatCount, "m_FloatCount");
    TransferLinkedArray(writer, parts.m_FloatValues, parts.m_FloatCount);
    writer.Transfer(parts.m_PositionCount, "m_PositionCount");
    TransferLinkedArray(writer, parts.m_PositionValues, parts.m_PositionCount);
    writer.Transfer(parts.m_QuaternionCount, "m_QuaternionCount");
    TransferLinkedArray(writer, parts.m_QuaternionValues, parts.m_QuaternionCount);
    writer.Transfer(parts.m_ScaleCount, "m_ScaleCount");
    TransferLinkedArray(writer, parts.m_ScaleValues, parts.m_ScaleCount);
}
}  // namespace

void ValueArray::Transfer(BlobWriter& writer) { TransferParts(writer, *this); }
void ValueArrayMask::Transfer(BlobWriter& writer) { TransferParts(writer, *this); }

// Makes a constant without entries, or returns null if the allocation is refused.
ValueArrayConstant* NewValueArrayConstant(memory::Allocator& allocator, size_t alignment)
{
    void* memory = allocator.Allocate(sizeof(ValueArrayConstant), alignment);
    return memory ? new (memory) ValueArrayConstant() : nullptr;
}

// Null can mean either that no entries were asked for or that the allocation failed, so a caller
// has to look at n to tell the two apart.
ValueConstant* NewValueConstantArray(memory::Allocator& allocator, uint32_t n, size_t alignment)
{
    if (n == 0)
        return nullptr;
    void* memory = allocator.Allocate(n * sizeof(ValueConstant), alignment);
    if (!memory)
        return nullptr;
    ValueConstant* entries = static_cast<ValueConstant*>(memory);
    for (uint32_t i = 0; i < n; ++i)
        new (entries + i) ValueConstant();
    return entries;
}

// Starts each entry at the value that leaves a pose unchanged: zero for positions, (0, 0, 0, 1)
// for quaternions and ones for scales. Bools, ints and floats start at zero.
ValueArray* CreateValueArray(const ValueArrayConstant* constant, memory::Allocator& allocator)
{
    return CreateArrayBlock<ValueArray>(
        constant, kElementSize, true,
        [](int part, uint8_t* data, uint32_t n) {
            // The parts before the positions can be cleared bytewise, as zero bytes read as false,
            // 0 and 0.0f.
            if (part < kPositionPart)
                return void(std::memset(data, 0, n * kElementSize[part]));
            const float4 first = part == kQuaternionPart ? float4{0, 0, 0, 1}
                                 : part == kScalePart    ? float4{1, 1, 1, 1}
                                                         : float4{0, 0, 0, 0};
            std::fill_n(reinterpret_cast<float4*>(data), n, first);
        },
        allocator);
}

// The parts lie in the same block as the header, so this single release covers them.
void DestroyValueArray(ValueArray* values, memory::Allocator& allocator)
{
    memory::SafeDeallocate(values, allocator);
}

ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant* constant, memory::Allocator& allocator)
{
    // A flag takes one byte whatever the kind. The flags of 100 positions need 112 bytes after
    // rounding, where the values themselves need 1600.
    static constexpr size_t kFlagSize[kPartCount] = {1, 1, 1, 1, 1, 1};
    return CreateArrayBlock<ValueArrayMask>(
        constant, kFlagSize, false, [](int, uint8_t* data, uint32_t n) { std::memset(data, 0, n); }, allocator);
}

void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& allocator)
{
    memory::SafeDeallocate(mask, allocator);
}

// Makes the entries as unbound first and then sets kind and slot. The slot is a running count per
// part: float, bool, float get 0, 0, 1.
ValueArrayConstant* CreateValueArrayConstant(const uint32_t* types, uint32_t n, memory::Allocator& allocator)
{
    ValueArrayConstant* constant = CreateValueArrayConstantOfType(UnboundValue, n, allocator);
    if (!constant)
        return nullptr;
    uint32_t counters[kPartCount] = {};
    ValueConstant* entries = constant->m_ValueArray.count ? constant->m_ValueArray.data.Get() : nullptr;
    for (uint32_t i = 0; i < n; ++i)
    {
        entries[i].m_Type = types[i];
        const int part = PartOf(types[i]);
        // Replaces the position written by the one-kind create, also for kinds without a part,
        // which go back to 0.
        entries[i].m_Index = part >= 0 ? counters[part]++ : 0;
    }
    return constant;
}

// Allocates the header and then the entries. If the second step fails the header is given back, so
// a failed call holds no memory.
ValueArrayConstant* CreateValueArrayConstantOfType(uint32_t type, uint32_t n, memory::Allocator& allocator)
{
    ValueArrayConstant* constant = NewValueArrayConstant(allocator, alignof(ValueArrayConstant));
    if (!constant)
        return nullptr;
    if (InitValueArrayConstantOfType(constant, type, n, allocator))
        return constant;
    allocator.Deallocate(constant);
    return nullptr;
}

// Fills a constant that the caller already has. On failure it returns false before touching the
// constant, so its former contents remain.
bool InitValueArrayConstantOfType(ValueArrayConstant* constant, uint32_t type, uint32_t n,
                                  memory::Allocator& allocator)
{
    ValueConstant* entries = NewValueConstantArray(allocator, n, alignof(ValueConstant));
    if (n != 0 && !entries)
        return false;
    for (uint32_t i = 0; i < n; ++i)
    {
        entries[i].m_Type = type;
        // Position and slot are the same number here because all entries have one kind.
        entries[i].m_Index = i;
    }
    constant->m_ValueArray.data.Set(entries);
    constant->m_ValueArray.count = n;
    return true;
}

// Copies the first n entries with ids, kinds and slots, so n must not exceed the source's count.
// With n of zero the source is not read.
ValueArrayConstant* CopyValueArrayConstant(const ValueArrayConstant* constant, uint32_t n,
                                           memory::Allocator& allocator)
{
    ValueArrayConstant* copy = CreateValueArrayConstantOfType(UnboundValue, n, allocator);
    if (copy && n != 0)
        std::memcpy(copy->m_ValueArray.data.Get(), constant->m_ValueArray.data.Get(), n * sizeof(ValueConstant));
    return copy;
}

void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator)
{
    if (!constant)
        return;
    // The entries are a separate allocation that is reached through the constant, so they go
    // first. A count of zero means none were made.
    if (constant->m_ValueArray.count)
        memory::SafeDeallocate(constant->m_ValueArray.data.Get(), allocator);
    allocator.Deallocate(constant);
}

// Returns the entry's place in the constant, not its slot; the slot is that entry's m_Index. Ids
// need not be sorted or unique, and the first match wins.
int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id)
{
    if (!constant || constant->m_ValueArray.count == 0)
        return -1;
    const ValueConstant* entries = constant->m_ValueArray.data.Get();
    for (uint32_t i = 0; i < constant->m_ValueArray.count; ++i)
        if (entries[i].m_ID == id)
            return int32_t(i);
    return -1;
}

// Copies slot by slot within each part and looks at neither ids nor constants, so both arrays
// should give their slots the same meaning.
void CopyValueArray(const ValueArray* source, ValueArray* destination)
{
    for (int part = 0; part < kPartCount; ++part)
    {
        const PartView from = GetPart(source, part);
        const PartView to = GetPart(destination, part);
        // Parts of unequal size share only their first slots; the rest of a longer destination
        // stays as it was.
        const uint32_t count = from.count < to.count ? from.count : to.count;
        for (uint32_t i = 0; i < count; ++i)
            CopyEntry(part, from.data + i * kElementSize[part], to.data + i * kElementSize[part]);
    }
}

void CopyValueArrayMasked(const ValueArray* source, ValueArray* destination, const ValueArrayMask* mask)
{
    for (int part = 0; part < kPartCount; ++part)
    {
        const PartView from = GetPart(source, part);
        const PartView to = GetPart(destination, part);
        const PartView flags = GetPart(mask, part);
        // The bounds are the destination and the flags, so the source must have a value wherever a
        // flag is set. A mask made here has no bool flags, hence no bool passes.
        for (uint32_t i = 0; i < to.count && i < flags.count; ++i)
            if (flags.data[i])
                CopyEntry(part, from.data + i * kElementSize[part], to.data + i * kElementSize[part]);
    }
}

// The map needs one element per destination entry, naming the source entry to read or -1 to keep
// the old value.
void GatherValueArray(const ValueArrayConstant* sourceConstant, const ValueArray* source,
                      const ValueArrayConstant* destinationConstant, ValueArray* destination, const int32_t* map)
{
    MoveValues<true>(sourceConstant, source, destinationConstant, destination, map);
}

// The map needs one element per source entry, naming the destination entry to write or -1 to drop
// the value.
void ScatterValueArray(const ValueArrayConstant* sourceConstant, const ValueArray* source,
                       const ValueArrayConstant* destinationConstant, ValueArray* destination, const int32_t* map)
{
    MoveValues<false>(sourceConstant, source, destinationConstant, destination, map);
}

void SetValueArrayMask(ValueArrayMask* mask, bool flag)
{
    ForEachMaskEntry(mask, nullptr, [flag](uint8_t, uint8_t) { return uint8_t(flag); });
}

void CopyValueArrayMask(ValueArrayMask* destination, const ValueArrayMask* source)
{
    // Keeps the low bit only, so a copied flag is stored as 0 or 1.
    ForEachMaskEntry(destination, source, [](uint8_t, uint8_t other) { return uint8_t(other & 1); });
}

void OrValueArrayMask(ValueArrayMask* destination, const ValueArrayMask* other)
{
    // The logical operators turn any nonzero byte into 1, here and in the and and invert below.
    ForEachMaskEntry(destination, other, [](uint8_t own, uint8_t theirs) { return uint8_t(own || theirs); });
}

void AndValueArrayMask(ValueArrayMask* destination, const ValueArrayMask* other)
{
    ForEachMaskEntry(destination, other, [](uint8_t own, uint8_t theirs) { return uint8_t(own && theirs); });
}

void InvertValueArrayMask(ValueArrayMask* mask)
{
    ForEachMaskEntry(mask, nullptr, [](uint8_t own, uint8_t) { return uint8_t(!own); });
}
}  // namespace kelvara
