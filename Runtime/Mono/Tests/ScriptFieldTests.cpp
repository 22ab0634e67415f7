/*
 * Checks how the fields of managed scripts are chosen, laid out in bytes, described by type-tree
 * nodes and read back. Most tests add a script, set fields on its managed instance through Mono,
 * and compare the bytes after the fixed part or the nodes after the name with expected values.
 * Round trips write first, then overwrite the fields, then read, so a restored value can only come
 * from the stored bytes. Later tests cover references to native objects, their remapping, and
 * copying between components. Writing is not free of side effects: a null serializable class field
 * gets a default object, so the order of checks can matter.
 */
#include <cstring>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ObjectsFromScripts.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/TextAsset.h"
#include "ScriptFieldFixture.h"

namespace
{
// Mono copies a value-type field as raw bytes, so this struct must match the managed vector
// exactly: three floats, 12 bytes, no padding.
struct Vector3Value
{
    float x, y, z;
};

TEST_F(ScriptFieldTest, TheFixedPartComesFirstAndAComponentWithoutInstanceStoresOnlyIt)
{
    MonoBehaviour& script = Script("TwoBools");
    const TypeTree tree = StoredTypeTree(script);
    EXPECT_EQ(tree.m_Type, "MonoBehaviour");
    EXPECT_EQ(FieldNames(tree), "first,second");

    // Without a script there is no managed instance to take fields from, so only the 24 fixed
    // bytes may be written and no node may follow the name.
    MonoBehaviour* bare = CheckedObjectCast<MonoBehaviour>(
        CreateObjectFromClassId(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(FieldNames(StoredTypeTree(*bare)), "");
    EXPECT_EQ(WriteStored(*bare).size(), kFixedSize);
    // Made without a game object, so nothing in the fixture would destroy it.
    DestroyObjectLocked(bare);
}

TEST_F(ScriptFieldTest, BoolsAndBytesAreAlignedAndDoublesAreNot)
{
    MonoBehaviour& bools = Script("TwoBools");
    Set<bool>(bools.GetInstance(), "second", true);
    // A true bool is the byte 1 and three zero bytes, the same four bytes as a little-endian int
    // 1; that is why Int can describe it.
    EXPECT_EQ(FieldBytes(bools), StoredBytes().Int(0).Int(1).Text()) << "each bool is a byte and padding";

    MonoBehaviour& mixed = Script("BoolThenDouble");
    Set<bool>(mixed.GetInstance(), "flag", true);
    Set<double>(mixed.GetInstance(), "amount", 2.5);
    const std::string bytes = FieldBytes(mixed);
    // 12 bytes are 4 for the padded bool and 8 for the double. Aligning the double to 8 would have
    // made it 16.
    ASSERT_EQ(bytes.size(), 12u);
    double amount = 0;
    // Offset 4 need not be a valid address for a double, so the value is copied out instead of
    // read through a cast pointer.
    memcpy(&amount, bytes.data() + 4, sizeof(amount));
    EXPECT_EQ(amount, 2.5) << "the double starts at offset 4";

    const TypeTree tree = StoredTypeTree(mixed);
    const std::vector<const TypeTree*> nodes = FieldNodes(tree);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0]->m_Type, "UInt8");
    // The mask picks two flag bits. The bool must have both, while the double further down has
    // only 0x800, which matches its missing padding.
    EXPECT_EQ(nodes[0]->m_MetaFlag & 0x900, 0x900);
    EXPECT_TRUE(nodes[0]->m_MetaFlag & kMetaFlagAlignBytes);
    EXPECT_EQ(nodes[1]->m_Type, "double");
    EXPECT_EQ(nodes[1]->m_MetaFlag & 0x900, 0x800);

    ASSERT_TRUE(RoundTrip(mixed, [&] { Set<double>(mixed.GetInstance(), "amount", 0.0); }));
    EXPECT_EQ(Get<double>(mixed.GetInstance(), "amount"), 2.5);
}

TEST_F(ScriptFieldTest, PrivateFieldsNeedTheirMarkAndSkippedKindsAreNotStored)
{
    MonoBehaviour& rules = Script("AccessRules");
    EXPECT_EQ(FieldNames(StoredTypeTree(rules)), "shown,marked,last")
        << "static, read-only, not-serialized, plain and marked structs, delegates, object, long and char stay out";

    MonoBehaviour& privateAll = Script("PrivateAll");
    EXPECT_EQ(FieldNames(StoredTypeTree(privateAll)), "basePublic,mine,alsoMine")
        << "base fields first; the unmarked base keeps its private field out";
    // The values are the ones the scripts' own initialisers give, in stored order: basePublic 2,
    // mine 3, alsoMine 4. A base field kept out of the tree must be missing from the bytes too, or
    // everything after it would shift on reading.
    EXPECT_EQ(FieldBytes(privateAll), StoredBytes().Int(2).Int(3).Int(4).Text());
}

TEST_F(ScriptFieldTest, EnumsOfByteAndIntAreStoredAndOthersAreReportedAndSkipped)
{
    MonoBehaviour& script = Script("Enums");
    // The capture has to start before the first pass. Building the tree and writing the bytes each
    // meet the field 'wide' once, which gives the count of 2.
    LogCapture log;
    const TypeTree tree = StoredTypeTree(script);
    EXPECT_EQ(FieldNames(tree), "small,large,after");
    EXPECT_EQ(FieldNodes(tree)[0]->m_Type, "UInt8");
    EXPECT_EQ(FieldNodes(tree)[1]->m_Type, "int");
    // The byte enum 200 is stored as one byte plus padding and so looks like an int 200. The other
    // enum holds 300000, which needs the full four bytes. The 5 right behind them shows that the
    // skipped field left no gap.
    EXPECT_EQ(FieldBytes(script), StoredBytes().Int(200).Int(300000).Int(5).Text());
    EXPECT_EQ(log.Count("Unsupported enum type 'ScriptingTests.LongKind' used for field 'wide' in class "
                        "'ScriptingTests.Enums'"),
              2)
        << "once for each pass that meets it";

    ASSERT_TRUE(RoundTrip(script, [&] { Set<UInt8>(script.GetInstance(), "small", 0); }));
    EXPECT_EQ(Get<UInt8>(script.GetInstance(), "small"), 200);
}

TEST_F(ScriptFieldTest, ValueTypesHaveTheirNodesAndRoundTrip)
{
    MonoBehaviour& script = Script("ValueKinds");
    MonoObject* instance = script.GetInstance();
    const TypeTree tree = StoredTypeTree(script);
    // One row for each expected node. vectorFlag is the extra flag bit a type must carry, or 0
    // where it must be absent.
    struct Case
    {
        const char* field;
        const char* type;
        int vectorFlag;
    };
    // Rows are matched to nodes by index, so they must follow the field order of the script. The
    // indices 4, 5, 8 and 9 used below rely on the same order.
    const Case cases[] = {{"v2", "Vector2f", 0x200000},      {"v3", "Vector3f", 0x200000},
                          {"v4", "Vector4f", 0x200000},      {"rotation", "Quaternionf", 0x200000},
                          {"area", "Rectf", 0},              {"matrix", "Matrix4x4f", 0},
                          {"box", "AABB", 0},                {"tint", "ColorRGBA", 0x200000},
                          {"tint32", "ColorRGBA", 0},        {"layers", "BitField", 0}};
    ASSERT_EQ(FieldNodes(tree).size(), sizeof(cases) / sizeof(cases[0]));
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        SCOPED_TRACE(cases[i].field);
        const TypeTree& node = *FieldNodes(tree)[i];
        EXPECT_EQ(node.m_Name, cases[i].field);
        EXPECT_EQ(node.m_Type, cases[i].type);
        // Both bits are masked, so the comparison also fails when a type carries the vector flag
        // without being meant to.
        EXPECT_EQ(node.m_MetaFlag & 0x200800, 0x800 | cases[i].vectorFlag);
    }
    const TypeTree& matrix = *FieldNodes(tree)[5];
    ASSERT_EQ(matrix.m_Children.size(), 16u);
    // The nodes go row by row: child 1 is row 0, column 1, and child 15 is row 3, column 3.
    EXPECT_EQ(matrix.m_Children[1]->m_Name, "e01");
    EXPECT_EQ(matrix.m_Children[15]->m_Name, "e33");
    // tint and tint32 share the type name ColorRGBA. The version and the single packed child are
    // what tell the 32-bit form from the one made of floats.
    const TypeTree& tint32 = *FieldNodes(tree)[8];
    EXPECT_EQ(tint32.m_Version, 2);
    ASSERT_EQ(tint32.m_Children.size(), 1u);
    EXPECT_EQ(tint32.m_Children[0]->m_Name, "rgba");
    EXPECT_EQ(tint32.m_Children[0]->m_MetaFlag & 1, 1);
    const TypeTree& layers = *FieldNodes(tree)[9];
    EXPECT_EQ(layers.m_Version, 2);
    EXPECT_EQ(layers.m_Children[0]->m_Name, "m_Bits");
    EXPECT_EQ(layers.m_Children[0]->m_MetaFlag & 0x400001, 0x400001);
    EXPECT_EQ(FieldNodes(tree)[4]->m_Version, 2);

    // The managed matrix is column-major: m01 (row 0, column 1) is its fifth float, stored second.
    Matrix4x4f matrixValue;
    // Each element holds its own index, so a wrong order shows up as a wrong number. Row 0, column
    // 1 sits at index 4, hence the 4.0 expected below.
    for (int i = 0; i < 16; ++i)
        matrixValue.m_Data[i] = static_cast<float>(i);
    Set(instance, "matrix", matrixValue);
    Set(instance, "v3", Vector3Value{1, 2, 3});
    Set<UInt32>(instance, "tint32", 0x11223344);
    Set<SInt32>(instance, "layers", 0x81);
    const std::string bytes = FieldBytes(script);
    // The sizes of the five fields before the matrix: v2 8, v3 12, v4 16, rotation 16 and area 16,
    // together 68. The second stored float therefore starts at byte 72.
    const size_t matrixStart = 8 + 12 + 16 + 16 + 16;
    float second = 0;
    memcpy(&second, bytes.data() + matrixStart + 4, sizeof(second));
    EXPECT_EQ(second, 4.0f);

    ASSERT_TRUE(RoundTrip(script, [&] {
        Set(instance, "matrix", Matrix4x4f().SetZero());
        Set(instance, "v3", Vector3Value{0, 0, 0});
        Set<UInt32>(instance, "tint32", 0);
        Set<SInt32>(instance, "layers", 0);
    }));
    const Matrix4x4f read = Get<Matrix4x4f>(instance, "matrix");
    // All 16 floats are compared bit for bit: reading must undo the reordering done by writing, or
    // the matrix would come back transposed.
    EXPECT_EQ(memcmp(read.m_Data, matrixValue.m_Data, sizeof(read.m_Data)), 0);
    EXPECT_EQ(Get<Vector3Value>(instance, "v3").z, 3.0f);
    EXPECT_EQ(Get<UInt32>(instance, "tint32"), 0x11223344u);
    EXPECT_EQ(Get<SInt32>(instance, "layers"), 0x81);
}

TEST_F(ScriptFieldTest, NullStringsReadBackEmptyAndNullClassesBecomeDefaults)
{
    MonoBehaviour& script = Script("Texts");
    MonoObject* instance = script.GetInstance();
    // These checks must come before the first write, because writing fills the null item with a
    // default object.
    ASSERT_EQ(GetObject(instance, "text"), nullptr);
    ASSERT_EQ(GetObject(instance, "item"), nullptr);
    const std::string bytes = FieldBytes(script);
    // A null string is written as length 0, the same as an empty one, so the two can't be told
    // apart later. The null item is written as a constructed default, which is where an 11 comes
    // from.
    EXPECT_EQ(bytes, StoredBytes().Int(0).Int(11).Int(0).Int(11).Int(0).Text());

    MonoObject* item = GetObject(instance, "item");
    ASSERT_NE(item, nullptr) << "the default made for the pass stays in the field";
    EXPECT_EQ(Get<SInt32>(item, "number"), 11) << "and was constructed";

    // Gives the field a different value first, so that the empty string below must come from the
    // stored bytes. The result is an empty string and not null.
    SetObject(instance, "text", StdStringToManaged("changed"));
    ASSERT_TRUE(ReadFieldBytes(script, bytes));
    MonoString* text = reinterpret_cast<MonoString*>(GetObject(instance, "text"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(ConvertManagedString(text), "");

    // The text has letters outside ASCII, which take more than one byte each in UTF-8, so mixing
    // up byte and character counts would damage it.
    SetObject(instance, "text", StdStringToManaged("Grüße"));
    ASSERT_TRUE(RoundTrip(script, [&] { SetObject(instance, "text", nullptr); }));
    EXPECT_EQ(ConvertManagedString(reinterpret_cast<MonoString*>(GetObject(instance, "text"))), "Grüße");
}

TEST_F(ScriptFieldTest, NestingStopsAtDepthEightAndAtAClassOfItsOwnType)
{
    MonoBehaviour& script = Script("Deep");
    const TypeTree tree = StoredTypeTree(script);
    EXPECT_EQ(FieldNames(tree), "next,selfish,after") << "a class that is not serializable is not stored";
    const TypeTree* node = FieldNodes(tree)[0];
    // Walks down one level per turn, from Chain1 to Chain7, each holding nothing but the next
    // class. After the loop node is at depth 8, where the limit applies.
    for (int depth = 1; depth < 8; ++depth)
    {
        ASSERT_EQ(node->m_Children.size(), 1u) << depth;
        EXPECT_EQ(node->m_Type, "Chain" + std::to_string(depth));
        node = node->m_Children[0];
    }
    EXPECT_EQ(node->m_Type, "Chain8");
    ASSERT_EQ(node->m_Children.size(), 1u) << "the class at depth 8 stops at its first class field";
    EXPECT_EQ(node->m_Children[0]->m_Name, "before");
    const TypeTree* selfish = FieldNodes(tree)[1];
    // The field of the class's own type is left out; following it would never end, since nulls are
    // filled with new defaults.
    ASSERT_EQ(selfish->m_Children.size(), 1u);
    EXPECT_EQ(selfish->m_Children[0]->m_Name, "value");
    // The chain's levels add no bytes themselves, so eight nested classes come down to the single
    // int 8. The 1 is selfish's value and the 3 is the field 'after'.
    EXPECT_EQ(FieldBytes(script), StoredBytes().Int(8).Int(1).Int(3).Text());
}

// Adds a native text asset for the reference tests to point at.
class ScriptReferenceFieldTest : public ScriptFieldTest
{
protected:
    void SetUp() override
    {
        ScriptFieldTest::SetUp();
        m_Note = CheckedObjectCast<TextAsset>(
            CreateObjectFromClassId(TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }
    void TearDown() override
    {
        // A test may destroy the note itself, so its ID is looked up before it is destroyed here.
        // The base TearDown follows last, as it takes away the scripts and the manager.
        if (Object::IDToPointer(m_NoteID()))
            DestroyObjectLocked(m_Note);
        ScriptFieldTest::TearDown();
    }
    // Gives 0 for a null pointer but reads the ID from the object otherwise, so a test that
    // destroys the note must also set m_Note to null.
    int m_NoteID() const { return m_Note ? m_Note->GetInstanceID() : 0; }

    TextAsset* m_Note = nullptr;
};

TEST_F(ScriptReferenceFieldTest, ReferencesNameTheirClassAndRoundTrip)
{
    MonoBehaviour& script = Script("References");
    MonoObject* instance = script.GetInstance();
    const TypeTree tree = StoredTypeTree(script);
    // Listed in field order: target, picture, note, peer, any. The name after the $ is the class
    // declared by the field, not that of the object it holds at the moment.
    const char* const types[] = {"PPtr<$GameObject>", "PPtr<$Texture2D>", "PPtr<$TextAsset>", "PPtr<$References>",
                                 "PPtr<$Object>"};
    ASSERT_EQ(FieldNodes(tree).size(), 5u);
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(FieldNodes(tree)[i]->m_Type, types[i]);
        ASSERT_EQ(FieldNodes(tree)[i]->m_Children.size(), 2u);
        EXPECT_EQ(FieldNodes(tree)[i]->m_Children[0]->m_Name, "m_FileID");
    }

    Orvun::GameObject& target = MakeGameObject("Target");
    MonoObject* targetWrapper = NativeObjectToManaged(&target);
    SetObject(instance, "target", targetWrapper);
    SetObject(instance, "note", NativeObjectToManaged(m_Note));
    // The script refers to itself, so its own ID must appear in its own bytes.
    SetObject(instance, "peer", instance);
    SetObject(instance, "any", NativeObjectToManaged(m_Note));
    // A reference takes two ints, the instance ID and a zero. picture was never assigned and is
    // written as 0, 0. note and any hold the same asset and so store the same ID.
    EXPECT_EQ(FieldBytes(script), StoredBytes()
                                      .Int(target.GetInstanceID()).Int(0)
                                      .Int(0).Int(0)
                                      .Int(m_Note->GetInstanceID()).Int(0)
                                      .Int(script.GetInstanceID()).Int(0)
                                      .Int(m_Note->GetInstanceID()).Int(0)
                                      .Text());
    ASSERT_TRUE(RoundTrip(script, [&] {
        for (const char* name : {"target", "note", "peer", "any"})
            SetObject(instance, name, nullptr);
    }));
    // The comparison is by managed pointer: reading has to find the existing wrapper of the native
    // object and not make a second one, or managed identity checks would break.
    EXPECT_EQ(GetObject(instance, "target"), targetWrapper);
    EXPECT_EQ(GetObject(instance, "note"), NativeObjectToManaged(m_Note));
    EXPECT_EQ(GetObject(instance, "peer"), instance);
    EXPECT_EQ(GetObject(instance, "any"), NativeObjectToManaged(m_Note));
}

TEST_F(ScriptReferenceFieldTest, DestroyedTargetsAndObjectsOfAnotherClassReadNull)
{
    MonoBehaviour& script = Script("References");
    MonoObject* instance = script.GetInstance();
    // A text asset where a game object, a texture and a script belong: damaged or foreign data.
    const int note = m_Note->GetInstanceID();
    // The same valid ID goes into all five references, so what differs between the results is only
    // the class each field declares.
    const std::string wrongClasses =
        StoredBytes().Int(note).Int(0).Int(note).Int(0).Int(note).Int(0).Int(note).Int(0).Int(note).Int(0).Text();
    // A wrong class makes the single field null; the read as a whole still succeeds and goes on to
    // the later fields.
    ASSERT_TRUE(ReadFieldBytes(script, wrongClasses));
    EXPECT_EQ(GetObject(instance, "target"), nullptr);
    EXPECT_EQ(GetObject(instance, "picture"), nullptr);
    EXPECT_EQ(GetObject(instance, "peer"), nullptr);
    EXPECT_NE(GetObject(instance, "note"), nullptr);
    EXPECT_NE(GetObject(instance, "any"), nullptr) << "a derived class is accepted";

    // Taken while the note still exists, so the bytes hold its real ID. After the destruction that
    // ID no longer leads to an object, and the fields must read null.
    const std::string stored = FieldBytes(script);
    DestroyObjectLocked(m_Note);
    // TearDown would otherwise read the ID through a freed object.
    m_Note = nullptr;
    ASSERT_TRUE(ReadFieldBytes(script, stored));
    EXPECT_EQ(GetObject(instance, "note"), nullptr);
    EXPECT_EQ(GetObject(instance, "any"), nullptr);
}

// Maps one instance ID to another and records the flags it was handed with.
class MapOne : public GenerateIDFunctor
{
public:
    MapOne(SInt32 from, SInt32 to) : m_From(from), m_To(to) {}
    // IDs other than the chosen one pass through unchanged and unrecorded, so the size of m_Flags
    // is the number of references that matched.
    SInt32 GenerateInstanceID(SInt32 instanceID, int metaFlags) override
    {
        if (instanceID != m_From)
            return instanceID;
        m_Flags.push_back(metaFlags);
        return m_To;
    }
    std::vector<int> m_Flags;

private:
    SInt32 m_From;
    SInt32 m_To;
};

TEST_F(ScriptReferenceFieldTest, RemappingSeesScriptReferencesAndWritesThemBack)
{
    MonoBehaviour& script = Script("References");
    MonoObject* instance = script.GetInstance();
    Orvun::GameObject& first = MakeGameObject("First");
    Orvun::GameObject& second = MakeGameObject("Second");
    SetObject(instance, "target", NativeObjectToManaged(&first));
    SetObject(instance, "note", NativeObjectToManaged(m_Note));
    {
        // The functor is declared before the transfer that keeps a pointer to it, so it is
        // destroyed after it. The block keeps this pair apart from the second one below.
        MapOne functor(first.GetInstanceID(), second.GetInstanceID());
        PPtrRemapTransfer remap(kNoTransferOptions, true);
        remap.SetGenerateIDFunctor(&functor);
        script.RemapReferences(remap);
        // Only target refers to the first object, so exactly one call may match. The flag checked
        // next marks the reference as one held by a script field.
        ASSERT_EQ(functor.m_Flags.size(), 1u);
        EXPECT_EQ(functor.m_Flags[0] & kMetaFlagScriptField, kMetaFlagScriptField);
    }
    // Remapping must write the new object back into the managed field, not just report the old ID.
    EXPECT_EQ(GetObject(instance, "target"), NativeObjectToManaged(&second));
    // The note's ID is now mapped to a game object. The remapped result goes through a class check
    // as well, so the field becomes null and never holds a wrapper of the wrong type.
    MapOne functor(m_Note->GetInstanceID(), second.GetInstanceID());
    PPtrRemapTransfer remap(kNoTransferOptions, true);
    remap.SetGenerateIDFunctor(&functor);
    script.RemapReferences(remap);
    EXPECT_EQ(GetObject(instance, "note"), nullptr) << "a game object cannot stand in a text asset field";
}

TEST_F(ScriptFieldTest, CopyingCopiesScriptFieldsOnlyBetweenTheSameLayout)
{
    MonoBehaviour& source = Script("PrivateAll");
    MonoBehaviour& same = Script("PrivateAll");
    MonoBehaviour& other = Script("TwoBools");
    // 77 differs from the script's initial 2, so finding it in the other component proves the
    // copy.
    Set<SInt32>(source.GetInstance(), "basePublic", 77);
    LogCapture log;
    CopySerialized(source, same);
    EXPECT_EQ(Get<SInt32>(same.GetInstance(), "basePublic"), 77);
    // The layouts differ, so the script fields must stay untouched. The bytes of 77 read into the
    // bool 'first' would have made it true. The single message also shows that the matching copy
    // before it logged nothing.
    CopySerialized(source, other);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Source and Destination Types do not match"});
    EXPECT_FALSE(Get<bool>(other.GetInstance(), "first"));
}

TEST_F(ScriptFieldTest, ScriptObjectsStoreTheirFieldsAlike)
{
    // The script asset for the class is made before the object is created by class name; both are
    // destroyed at the end of the test.
    MonoScript* script = ScriptingTestEnvironment::Manager().CreateMonoScriptForClass(
        ScriptingTestEnvironment::TestClass("StoredAsset"));
    ASSERT_NE(script, nullptr);
    MonoObject* created = CreateScriptableObjectByName("StoredAsset");
    ASSERT_NE(created, nullptr);
    // Creation returns the managed object; the native component behind it comes from the wrapper's
    // cached pointer and is what gets stored and read.
    MonoBehaviour* asset = CheckedObjectCast<MonoBehaviour>(GetManagedCachedPtr(created));
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(FieldNames(StoredTypeTree(*asset)), "number,label");
    ASSERT_TRUE(RoundTrip(*asset, [&] { Set<SInt32>(created, "number", 0); }));
    // 4 is the value the object had on creation. The round trip set it to 0 in between, so it was
    // restored from the bytes.
    EXPECT_EQ(Get<SInt32>(created, "number"), 4);
    // The object goes before the script asset it refers to.
    DestroyObjectLocked(asset);
    DestroyObjectLocked(script);
}
}  // namespace
