/*
 * Checks how array and list fields of scripts are stored and read back: the type tree they give,
 * their exact bytes, and the managed objects left after a read. Most tests set up a script
 * instance, then compare FieldBytes with a StoredBytes sequence written by hand, or feed such a
 * sequence to ReadFieldBytes. The fields of a script follow each other without names in the bytes,
 * so a wrong length in one shifts all that come later. The last test also runs a remapping pass
 * over a single array.
 */
#include <mono/metadata/appdomain.h>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Mono/ScriptFieldTransfer.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "ScriptFieldFixture.h"

namespace
{
class ScriptArrayFieldTest : public ScriptFieldTest
{
protected:
    // A managed List keeps its elements in _items and the number in use in _size. The array may be
    // longer than the count, so the tests check the two apart.
    static MonoArray* Items(MonoObject* list) { return reinterpret_cast<MonoArray*>(GetObject(list, "_items")); }
    static SInt32 Count(MonoObject* list) { return Get<SInt32>(list, "_size"); }
    static MonoClass* FieldClass(MonoObject* object, const char* name)
    {
        return mono_class_from_mono_type(mono_field_get_type(Field(object, name)));
    }
    // A list of the field's class with the given items and count.
    static MonoObject* MakeList(MonoObject* owner, const char* name, MonoArray* items, SInt32 count)
    {
        // The list is built by its own constructor, then both of its private fields are
        // overwritten. Nothing checks them against each other here, so count must not exceed the
        // length of items.
        MonoObject* list = NewConstructedObject(FieldClass(owner, name));
        SetObject(list, "_items", items);
        Set<SInt32>(list, "_size", count);
        SetObject(owner, name, list);
        return list;
    }
    static MonoArray* ObjectArray(MonoClass* elementClass, std::initializer_list<MonoObject*> elements)
    {
        // Elements may be null: {nullptr} gives an array of length 1 with an empty slot, not an
        // empty array.
        MonoArray* array = NewManagedArray(elementClass, elements.size());
        size_t i = 0;
        for (MonoObject* element : elements)
            SetManagedObjectArrayElement(array, i++, element);
        return array;
    }
};

TEST_F(ScriptArrayFieldTest, NullArraysAndListsAreStoredEmptyAndUnsupportedOnesAreSkipped)
{
    MonoBehaviour& script = Script("ArrayKinds");
    MonoObject* instance = script.GetInstance();
    EXPECT_EQ(FieldNames(StoredTypeTree(script)), "ints,intList,points,flags,names,after")
        << "arrays of unmarked classes, doubles, jagged arrays and dictionaries are not stored";
    {
        // The enum array is dropped from the tree with exactly one message, and the field behind
        // it is still stored.
        MonoBehaviour& wide = Script("WideEnumArray");
        LogCapture log;
        EXPECT_EQ(FieldNames(StoredTypeTree(wide)), "after");
        EXPECT_EQ(log.Count("Unsupported enum type 'ScriptingTests.LongKind' used for field 'wideKinds' in class "
                            "'ScriptingTests.WideEnumArray'"),
                  1);
    }
    SetObject(instance, "intList", nullptr);
    const std::string bytes = FieldBytes(script);
    // Five zero counts, for ints, intList, points, flags and names, then the 12 held by after: 24
    // bytes. An empty bool array adds no padding.
    EXPECT_EQ(bytes, StoredBytes().Int(0).Int(0).Int(0).Int(0).Int(0).Int(12).Text());
    MonoObject* list = GetObject(instance, "intList");
    ASSERT_NE(list, nullptr) << "a null list is replaced on every pass, writing included";
    EXPECT_EQ(Count(list), 0);
    // Writing leaves a null array null, unlike a null list. It is the read below that puts an
    // empty array in its place.
    EXPECT_EQ(GetObject(instance, "ints"), nullptr);

    // Cleared first, so that the 12 checked at the end can have come from the bytes alone.
    Set<SInt32>(instance, "after", 0);
    ASSERT_TRUE(ReadFieldBytes(script, bytes));
    MonoArray* ints = reinterpret_cast<MonoArray*>(GetObject(instance, "ints"));
    ASSERT_NE(ints, nullptr) << "a null array reads back empty, not null";
    EXPECT_EQ(GetManagedArrayLength(ints), 0u);
    EXPECT_EQ(Get<SInt32>(instance, "after"), 12);
}

TEST_F(ScriptArrayFieldTest, ListsAndArraysReadExactlyTheStoredCount)
{
    MonoBehaviour& script = Script("ArrayKinds");
    MonoObject* instance = script.GetInstance();
    StoredBytes bytes;
    bytes.Int(2).Int(7).Int(-7);           // ints
    bytes.Int(1).Int(99);                  // intList
    bytes.Int(5);                          // points
    // Five points of three floats each make 15 values.
    for (int i = 0; i < 15; ++i)
        bytes.Int(0x3f800000);             // 1.0f
    bytes.Int(3).Byte(1).Byte(0).Byte(9).Byte(0);  // flags, a damaged bool, the padding
    bytes.Int(2).String("a").String("");   // names
    bytes.Int(44);
    ASSERT_TRUE(ReadFieldBytes(script, bytes.Text()));
    MonoObject* points = GetObject(instance, "points");
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(Count(points), 5);
    // The list gets a backing array of exactly the stored count, with no spare capacity.
    EXPECT_EQ(GetManagedArrayLength(Items(points)), 5u);
    EXPECT_EQ(Count(GetObject(instance, "intList")), 1);
    MonoArray* ints = reinterpret_cast<MonoArray*>(GetObject(instance, "ints"));
    ASSERT_EQ(GetManagedArrayLength(ints), 2u);
    EXPECT_EQ(GetManagedArrayStart<SInt32>(ints)[1], -7);
    MonoArray* flags = reinterpret_cast<MonoArray*>(GetObject(instance, "flags"));
    ASSERT_EQ(GetManagedArrayLength(flags), 3u);
    EXPECT_EQ(GetManagedArrayStart<UInt8>(flags)[2], 1) << "any non-zero byte reads as true";
    EXPECT_EQ(Get<SInt32>(instance, "after"), 44);

    // Written back the same, the damaged bool now a plain true.
    StoredBytes expected;
    // This differs from the input in one byte: the third flag was 9 and is now 1. The fourth byte
    // after the flag count is padding, needed because three flags leave the position one short of
    // a multiple of 4.
    expected.Int(2).Int(7).Int(-7).Int(1).Int(99).Int(5);
    for (int i = 0; i < 15; ++i)
        expected.Int(0x3f800000);
    expected.Int(3).Byte(1).Byte(0).Byte(1).Byte(0).Int(2).String("a").String("").Int(44);
    EXPECT_EQ(FieldBytes(script), expected.Text());
}

TEST_F(ScriptArrayFieldTest, BoolArraysAreAlignedAndNullStringsAreStoredEmpty)
{
    MonoBehaviour& script = Script("ArrayKinds");
    MonoObject* instance = script.GetInstance();
    // New managed arrays start zeroed, so flags 1 and 2 are false, and the second name below stays
    // null.
    MonoArray* flags = NewManagedArray(mono_get_boolean_class(), 3);
    GetManagedArrayStart<UInt8>(flags)[0] = 1;
    SetObject(instance, "flags", flags);
    MonoArray* names = NewManagedArray(mono_get_string_class(), 2);
    SetManagedStringArrayElement(names, 0, StdStringToManaged("first"));
    SetObject(instance, "names", names);
    const std::string bytes = FieldBytes(script);
    // The three empty fields before flags take one 4-byte count each, so flags start at 12. Their
    // 8 bytes put names at 20.
    EXPECT_EQ(bytes.substr(12, 8), StoredBytes().Int(3).Byte(1).Byte(0).Byte(0).Byte(0).Text())
        << "4 + 3 + 1 bytes";
    // These 20 bytes are the count (4), the length and text of "first" with 3 bytes of padding (4
    // + 5 + 3), and the zero length of the null string (4).
    EXPECT_EQ(bytes.substr(20, 20), StoredBytes().Int(2).String("first").String("").Text());

    const TypeTree tree = StoredTypeTree(script);
    // Index 3 is flags, after ints, intList and points. The vector node holds a single Array node,
    // whose second child describes the element.
    const TypeTree& flagsNode = *FieldNodes(tree)[3];
    EXPECT_EQ(flagsNode.m_Type, "vector");
    // The mask requires both bits of 0x900 and ignores any others that are set.
    EXPECT_EQ(flagsNode.m_MetaFlag & 0x900, 0x900);
    ASSERT_EQ(flagsNode.m_Children.size(), 1u);
    EXPECT_EQ(flagsNode.m_Children[0]->m_Name, "Array");
    ASSERT_EQ(flagsNode.m_Children[0]->m_Children.size(), 2u);
    EXPECT_EQ(flagsNode.m_Children[0]->m_Children[1]->m_Type, "UInt8");

    ASSERT_TRUE(ReadFieldBytes(script, bytes));
    // The null name was stored as a string of length 0, so it comes back as an empty string object
    // and not as null.
    MonoString* second = GetManagedStringArrayElement(reinterpret_cast<MonoArray*>(GetObject(instance, "names")), 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(ConvertManagedString(second), "");
}

TEST_F(ScriptArrayFieldTest, AHostileCountIsRefusedBeforeAnythingIsAllocated)
{
    MonoBehaviour& script = Script("ArrayKinds");
    MonoObject* instance = script.GetInstance();
    // A huge count, a negative one, and one that looks harmless but needs more bytes than are
    // left. The last can be refused only by comparing the count with the remaining data.
    for (SInt32 count : {0x7fffffff, -1, 3})
    {
        SCOPED_TRACE(count);
        // Each count gets its own capture, so a message from an earlier round cannot satisfy this
        // one.
        LogCapture log;
        // Three ints would need 12 more bytes; only 4 follow.
        EXPECT_FALSE(ReadFieldBytes(script, StoredBytes().Int(count).Int(5).Text()));
        EXPECT_TRUE(log.Contains("is corrupted")) << log.AllText();
        MonoArray* ints = reinterpret_cast<MonoArray*>(GetObject(instance, "ints"));
        // A refused count leaves an empty array in the field, neither null nor partly filled.
        ASSERT_NE(ints, nullptr);
        EXPECT_EQ(GetManagedArrayLength(ints), 0u);
    }
}

TEST_F(ScriptArrayFieldTest, ClassListsKeepTheirItemsWhenTheStoredCountFits)
{
    MonoBehaviour& script = Script("ClassLists");
    MonoObject* instance = script.GetInstance();
    MonoClass* item = ScriptingTestEnvironment::TestClass("Item");
    // Three of the eight slots are filled, so the list has spare capacity for the larger read
    // below.
    MonoArray* capacity8 = NewManagedArray(item, 8);
    for (size_t i = 0; i < 3; ++i)
    {
        MonoObject* element = NewConstructedObject(item);
        Set<SInt32>(element, "number", static_cast<SInt32>(i));
        SetManagedObjectArrayElement(capacity8, i, element);
    }
    MonoObject* list = MakeList(instance, "items", capacity8, 3);
    SetObject(instance, "itemArray", ObjectArray(item, {nullptr}));
    const TypeTree tree = StoredTypeTree(script);
    EXPECT_EQ(FieldNodes(tree)[0]->m_Type, "Item");
    ASSERT_EQ(FieldNodes(tree)[0]->m_Children.size(), 1u);
    // The path runs from the field to its Array node and on to that node's second child, the
    // element. A list of a marked class carries the class name as its type, where the bool array
    // had "vector".
    const TypeTree& data = *FieldNodes(tree)[0]->m_Children[0]->m_Children[1];
    EXPECT_EQ(data.m_Type, "Generic Mono");
    ASSERT_EQ(data.m_Children.size(), 2u);
    EXPECT_EQ(data.m_Children[0]->m_Name, "number");

    // One item is its number followed by an empty string.
    const auto itemBytes = [](StoredBytes& bytes, int number) { bytes.Int(number).String(""); };
    StoredBytes three;
    three.Int(3);
    for (int i = 0; i < 3; ++i)
        itemBytes(three, i);
    // itemArray holds one null slot. Writing fills it with a new Item, and 11 is the number a new
    // Item starts with; the list items had theirs set to 0, 1 and 2.
    three.Int(1);
    itemBytes(three, 11);
    EXPECT_EQ(FieldBytes(script), three.Text()) << "a null element is made and stored before it is written";

    // The stored 5 is not below the current count of 3 and fits the capacity of 8, so the backing
    // array is kept. The numbers run from 10 to 14, which puts 14 at index 4.
    StoredBytes five;
    five.Int(5);
    for (int i = 0; i < 5; ++i)
        itemBytes(five, 10 + i);
    five.Int(1);
    itemBytes(five, 1);
    ASSERT_TRUE(ReadFieldBytes(script, five.Text()));
    EXPECT_EQ(Count(list), 5);
    EXPECT_EQ(GetManagedArrayLength(Items(list)), 8u) << "capacity 8 holds 5 and the count was at most 5";
    EXPECT_EQ(Get<SInt32>(GetManagedObjectArrayElement(Items(list), 4), "number"), 14);

    // The count is now 5, so reading 2 takes the other path: the backing array is replaced by one
    // of length 2, although the old one had room.
    StoredBytes two;
    two.Int(2);
    itemBytes(two, 20);
    itemBytes(two, 21);
    two.Int(2);
    itemBytes(two, 1);
    itemBytes(two, 2);
    ASSERT_TRUE(ReadFieldBytes(script, two.Text()));
    EXPECT_EQ(Count(list), 2);
    EXPECT_EQ(GetManagedArrayLength(Items(list)), 2u) << "reading fewer than the count replaces the items";
    // Fetched again from the field, because a managed array cannot grow: going from one element to
    // two takes a new array.
    MonoArray* array = reinterpret_cast<MonoArray*>(GetObject(instance, "itemArray"));
    ASSERT_EQ(GetManagedArrayLength(array), 2u);
    EXPECT_EQ(Get<SInt32>(GetManagedObjectArrayElement(array, 1), "number"), 2);
}

TEST_F(ScriptArrayFieldTest, ArraysOfClassesAtDepthEightAreNotStoredButLaterFieldsAre)
{
    MonoBehaviour& script = Script("DeepArrays");
    const TypeTree tree = StoredTypeTree(script);
    // The first field is depth 1, and seven steps down lead to depth 8. Each level must have a
    // single child, or the walk would not be following the one chain.
    const TypeTree* node = FieldNodes(tree)[0];
    for (int depth = 1; depth < 8; ++depth)
    {
        ASSERT_EQ(node->m_Children.size(), 1u) << depth;
        node = node->m_Children[0];
    }
    EXPECT_EQ(node->m_Type, "ArrayAtDepth8");
    ASSERT_EQ(node->m_Children.size(), 1u);
    // The array of classes at this depth leaves no node behind, so after is the only child.
    EXPECT_EQ(node->m_Children[0]->m_Name, "after");
}

// Answers 0, the id of no object, for every reference and gathers the flags of all calls, so a
// test can see what reached it.
class ZeroFunctor : public GenerateIDFunctor
{
public:
    SInt32 GenerateInstanceID(SInt32, int metaFlags) override
    {
        m_Flags |= metaFlags;
        return 0;
    }
    int m_Flags = 0;
};

TEST_F(ScriptArrayFieldTest, ReferenceArraysReadDestroyedElementsAsNullAndRemapInPlace)
{
    MonoBehaviour& script = Script("ReferenceArrays");
    MonoObject* instance = script.GetInstance();
    Orvun::GameObject& kept = MakeGameObject("Kept");
    Orvun::GameObject* gone = &MakeGameObject("Gone");
    MonoClass* gameObjectClass = mono_object_get_class(NativeObjectToManaged(&kept));
    SetObject(instance, "objects",
              ObjectArray(gameObjectClass, {NativeObjectToManaged(&kept), NativeObjectToManaged(gone)}));
    const std::string bytes = FieldBytes(script);
    // Each reference takes two ints, here the id and a 0, so two elements fill 16 bytes after the
    // count. The last 0 comes from what is stored behind the array.
    EXPECT_EQ(bytes, StoredBytes().Int(2).Int(kept.GetInstanceID()).Int(0).Int(gone->GetInstanceID()).Int(0).Int(0)
                         .Text());
    // Destroyed after the bytes were taken, so the stored id no longer leads to an object. The
    // read must keep the slot and put null in it, leaving the length at 2.
    Orvun::DestroyObjectWithChecks(gone);
    ASSERT_TRUE(ReadFieldBytes(script, bytes));
    MonoArray* objects = reinterpret_cast<MonoArray*>(GetObject(instance, "objects"));
    ASSERT_EQ(GetManagedArrayLength(objects), 2u);
    EXPECT_EQ(GetManagedObjectArrayElement(objects, 0), NativeObjectToManaged(&kept));
    EXPECT_EQ(GetManagedObjectArrayElement(objects, 1), nullptr);

    ZeroFunctor functor;
    PPtrRemapTransfer remap(kNoTransferOptions, true);
    // The pass asks this functor for the new id of each reference, so it has to be set before the
    // transfer and outlive it.
    remap.SetGenerateIDFunctor(&functor);
    // Only the array field is walked, so the component keeps its game object and script.
    TransferScriptArray(instance, Field(instance, "objects"), mono_field_get_type(Field(instance, "objects")),
                        "objects",
                        MakeScriptFieldContext(instance, script.GetClass(),
                                               GetScriptingManager().GetCommonClasses(), 0),
                        remap, kMetaFlagScriptField);
    EXPECT_EQ(functor.m_Flags & kMetaFlagScriptField, kMetaFlagScriptField);
    objects = reinterpret_cast<MonoArray*>(GetObject(instance, "objects"));
    ASSERT_EQ(GetManagedArrayLength(objects), 2u);
    // The kept object still exists, yet its slot is null as well, because the functor turned its
    // id into 0. The array keeps both slots.
    EXPECT_EQ(GetManagedObjectArrayElement(objects, 0), nullptr);
    EXPECT_EQ(GetManagedObjectArrayElement(objects, 1), nullptr);
}
}  // namespace
