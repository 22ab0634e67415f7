#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/GradientNEW.h"
#include "Runtime/Mono/GUIStyle.h"
#include "Runtime/Mono/ScriptFieldTransfer.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "ScriptFieldFixture.h"

namespace
{
// The stored bytes of a native record alone.
template <class T>
std::string StoredRecord(T& record)
{
    dynamic_array<UInt8> data(kMemSerialization);
    MemoryCacheWriter writer(data);
    BinaryWriteTransfer transfer(kNoTransferOptions);
    transfer.GetCursor().Init(writer);
    transfer.Transfer(record, "Base");
    transfer.GetCursor().Complete();
    return AsText(data);
}

class ScriptStyleFieldTest : public ScriptFieldTest
{
protected:
    template <class T>
    static T* Native(MonoObject* instance, const char* field)
    {
        return static_cast<T*>(GetWrapperNativePointer(GetObject(instance, field)));
    }
};

TEST_F(ScriptStyleFieldTest, ConstructorsMakeTheNativeRecordsWithTheirDefaults)
{
    const CommonScriptingClasses& classes = GetScriptingManager().GetCommonClasses();
    MonoObject* style = NewConstructedObject(classes.guiStyle);
    GUIStyle* native = static_cast<GUIStyle*>(GetWrapperNativePointer(style));
    ASSERT_NE(native, nullptr);
    EXPECT_TRUE(native->m_RichText);
    EXPECT_TRUE(native->m_StretchWidth);
    EXPECT_FALSE(native->m_StretchHeight);
    EXPECT_EQ(native->m_States[7].textColor.a, 1.0f);
    EXPECT_NE(GetWrapperNativePointer(NewConstructedObject(classes.rectOffset)), nullptr);
    GradientNEW* gradient = static_cast<GradientNEW*>(GetWrapperNativePointer(NewConstructedObject(classes.gradient)));
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(gradient->GetNumColorKeys(), 2);
    AnimationCurve* curve =
        static_cast<AnimationCurve*>(GetWrapperNativePointer(NewConstructedObject(classes.animationCurve)));
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->GetKeyCount(), 0);

    // The finaliser's call, twice: the record is freed once.
    MonoMethod* cleanup = mono_class_get_method_from_name(classes.guiStyle, "Cleanup", 0);
    ASSERT_NE(cleanup, nullptr);
    for (int i = 0; i < 2; ++i)
        mono_runtime_invoke(cleanup, style, nullptr, nullptr);
    EXPECT_EQ(GetWrapperNativePointer(style), nullptr);
}

TEST_F(ScriptStyleFieldTest, NullWrapperFieldsStoreDefaultsAndKeepThem)
{
    MonoBehaviour& script = Script("Wrappers");
    MonoObject* instance = script.GetInstance();
    const std::string bytes = FieldBytes(script);
    GUIStyle style;
    RectOffset offset;
    AnimationCurve curve;
    GradientNEW gradient;
    EXPECT_EQ(bytes, StoredRecord(style) + StoredRecord(offset) + StoredRecord(curve) + StoredRecord(gradient) +
                         StoredBytes().Int(0).Int(0).Text());
    EXPECT_EQ(StoredRecord(style).size(), 312u) << "an unnamed style";
    for (const char* field : {"style", "offset", "curve", "gradient"})
        EXPECT_NE(GetWrapperNativePointer(GetObject(instance, field)), nullptr) << field;
    EXPECT_NE(GetObject(instance, "styles"), nullptr);

    const TypeTree tree = StoredTypeTree(script);
    EXPECT_EQ(FieldNodes(tree)[0]->m_Type, "GUIStyle");
    EXPECT_EQ(FieldNodes(tree)[0]->m_ByteSize, -1) << "the name varies";
    EXPECT_EQ(FieldNodes(tree)[1]->m_Type, "RectOffset");
    EXPECT_EQ(FieldNodes(tree)[1]->m_ByteSize, 16);
    EXPECT_EQ(FieldNodes(tree)[2]->m_Type, "AnimationCurve");
    EXPECT_EQ(FieldNodes(tree)[3]->m_Type, "GradientNEW");
    EXPECT_EQ(FieldNodes(tree)[1]->m_Children[0]->m_MetaFlag & kMetaFlagScriptField, kMetaFlagScriptField);
}

TEST_F(ScriptStyleFieldTest, RichTextIsTheSecondByteAfterTheAlignmentAndPaddingIsZero)
{
    GUIStyle style;
    style.m_Alignment = 4;
    style.m_WordWrap = true;
    const std::string rich = StoredRecord(style);
    style.m_RichText = false;
    const std::string plain = StoredRecord(style);
    // Name, eight states, four offsets, the font, font size, font style and the alignment.
    const size_t afterAlignment = 4 + 8 * 24 + 4 * 16 + 8 + 3 * 4;
    EXPECT_EQ(rich.substr(afterAlignment - 4, 8), StoredBytes().Int(4).Byte(1).Byte(1).Byte(0).Byte(0).Text());
    EXPECT_EQ(plain.substr(afterAlignment - 4, 8), StoredBytes().Int(4).Byte(1).Byte(0).Byte(0).Byte(0).Text());
    EXPECT_EQ(rich.substr(0, afterAlignment), plain.substr(0, afterAlignment));
    EXPECT_EQ(rich.substr(afterAlignment + 4), plain.substr(afterAlignment + 4));
}

TEST_F(ScriptStyleFieldTest, StylesAndOffsetsRoundTripAndStylesRemapTheirReferences)
{
    MonoBehaviour& script = Script("Wrappers");
    MonoObject* instance = script.GetInstance();
    FieldBytes(script);
    GUIStyle& style = *Native<GUIStyle>(instance, "style");
    style.m_Name = "Title";
    style.m_FontSize = 14;
    style.m_States[2].background.SetInstanceID(script.GetInstanceID());
    style.m_ClipOffset = Vector2f(3, 4);
    Native<RectOffset>(instance, "offset")->bottom = -3;
    const CommonScriptingClasses& classes = GetScriptingManager().GetCommonClasses();
    MonoArray* offsets = NewManagedArray(classes.rectOffset, 2);
    MonoObject* first = NewConstructedObject(classes.rectOffset);
    static_cast<RectOffset*>(GetWrapperNativePointer(first))->left = 9;
    SetManagedObjectArrayElement(offsets, 0, first);
    SetObject(instance, "offsets", offsets);

    ASSERT_TRUE(RoundTrip(script, [&] {
        style = GUIStyle();
        Native<RectOffset>(instance, "offset")->bottom = 0;
        SetObject(instance, "offsets", nullptr);
    }));
    EXPECT_EQ(style.m_Name, "Title");
    EXPECT_EQ(style.m_FontSize, 14);
    EXPECT_EQ(style.m_States[2].background.GetInstanceID(), script.GetInstanceID());
    EXPECT_EQ(style.m_ClipOffset.x, 0.0f) << "reading leaves the members that are not stored";
    EXPECT_EQ(Native<RectOffset>(instance, "offset")->bottom, -3);
    MonoArray* read = reinterpret_cast<MonoArray*>(GetObject(instance, "offsets"));
    ASSERT_EQ(GetManagedArrayLength(read), 2u);
    EXPECT_EQ(static_cast<RectOffset*>(GetWrapperNativePointer(GetManagedObjectArrayElement(read, 0)))->left, 9);
    ASSERT_NE(GetManagedObjectArrayElement(read, 1), nullptr) << "a null element was stored as a default";

    struct Collect : GenerateIDFunctor
    {
        SInt32 GenerateInstanceID(SInt32 instanceID, int metaFlags) override
        {
            if (instanceID == target)
                flags = metaFlags;
            return instanceID;
        }
        SInt32 target = 0;
        int flags = -1;
    } collect;
    collect.target = script.GetInstanceID();
    style.m_States[2].background.SetInstanceID(0);
    style.m_Font.SetInstanceID(collect.target);
    PPtrRemapTransfer remap(kNoTransferOptions, false);
    remap.SetGenerateIDFunctor(&collect);
    TransferScriptFields(MakeScriptFieldContext(instance, script.GetClass(), classes, 0), remap);
    EXPECT_EQ(collect.flags & kMetaFlagScriptField, kMetaFlagScriptField) << "the style's font reached the functor";
}
}  // namespace
