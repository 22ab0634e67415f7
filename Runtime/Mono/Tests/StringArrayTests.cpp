#include <gtest/gtest.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cstring>

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/ScriptingTypeQueries.h"
#include "ScriptingTestEnvironment.h"

namespace
{
struct TextCase
{
    const char* name;
    std::string text;
};

const TextCase kTexts[] = {
    {"empty", ""},
    {"ascii", "Hello, world"},
    {"256 ascii (fast path)", std::string(256, 'a')},
    {"257 ascii", std::string(257, 'b')},
    {"latin", "h\xC3\xA9llo w\xC3\xB6rld"},
    {"japanese", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"},
    {"outside the basic plane", "smile \xF0\x9F\x98\x80"},
    {"non-ascii in a long text", std::string(300, 'c') + "\xC3\xA9"},
};

TEST(ManagedStringTest, RoundTripsTextThroughManagedCode)
{
    for (const TextCase& c : kTexts)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ConvertManagedString(StdStringToManaged(c.text)), c.text);
        ScriptingInvocation echo("ScriptingTests", "Methods", "Echo");
        echo.Arguments().AddString(c.text.c_str());
        EXPECT_EQ(ConvertManagedString(reinterpret_cast<MonoString*>(echo.Invoke())), c.text);
    }
}

TEST(ManagedStringTest, CountsUTF16CodeUnits)
{
    EXPECT_EQ(ManagedStringLength(StdStringToManaged("h\xC3\xA9llo")), 5);
    EXPECT_EQ(ManagedStringLength(StdStringToManaged("\xF0\x9F\x98\x80")), 2);
}

TEST(ManagedStringTest, NeverGivesNullForBadText)
{
    const char invalid[] = "ab\xFF\xFE" "cd";
    for (MonoString* string : {NewManagedStringOrEmpty(nullptr), NewManagedStringOrEmpty(invalid),
                               NewManagedStringFromUTF8Length(invalid, 6), NewManagedStringFromUTF16(nullptr)})
    {
        ASSERT_NE(string, nullptr);
        EXPECT_EQ(ManagedStringLength(string), 0);
    }
    EXPECT_EQ(ConvertManagedString(nullptr), "");
}

TEST(ManagedStringTest, MakesStringsFromCountedUTF8AndFromUTF16)
{
    EXPECT_EQ(ConvertManagedString(NewManagedStringFromUTF8Length("h\xC3\xA9llo and more", 6)), "h\xC3\xA9llo");
    const unsigned short utf16[] = {'h', 0xE9, 0xD83D, 0xDE00, 0};
    EXPECT_EQ(ConvertManagedString(NewManagedStringFromUTF16(utf16)), "h\xC3\xA9\xF0\x9F\x98\x80");
}

TEST(ManagedStringTest, CopiesAsciiUnitsUntilTheFirstOther)
{
    const unsigned short units[] = {'a', 'b', 200, 'c'};
    char out[4] = {'-', '-', '-', '-'};
    EXPECT_FALSE(CopyAsciiUTF16(out, units, 4));
    EXPECT_EQ(std::string(out, 4), "ab--");
    EXPECT_TRUE(CopyAsciiUTF16(out, units, 2));
    EXPECT_FALSE(IsAsciiUTF16(units, 4));
    EXPECT_TRUE(IsAsciiUTF16(units, 2));
}

TEST(ManagedStringTest, FormatsTheUnsupportedEnumMessage)
{
    std::string message;
    FormatUnsupportedEnumTypeMessage(message, mono_class_get_type(mono_get_int64_class()),
                                     mono_class_get_type(ScriptingTestEnvironment::TestClass("Methods")), "m_Kind");
    EXPECT_EQ(message, "Unsupported enum type 'System.Int64' used for field 'm_Kind' in class 'ScriptingTests.Methods'");
}

// Fills an array of T natively, hands it to the script that reverses it, and reads the result in place.
template <class T>
void ExpectArrayRoundTrip(MonoClass* elementClass, const char* method, const std::vector<T>& values)
{
    MonoArray* array = NewManagedArray(elementClass, values.size());
    ASSERT_EQ(GetManagedArrayLength(array), values.size());
    for (size_t i = 0; i < values.size(); ++i)
        *static_cast<T*>(GetManagedArrayElementPtr(array, i, sizeof(T))) = values[i];
    ScriptingInvocation reverse("ScriptingTests", "Arrays", method);
    reverse.Arguments().AddArray(array);
    MonoArray* reversed = reinterpret_cast<MonoArray*>(reverse.Invoke());
    ASSERT_EQ(GetManagedArrayLength(reversed), values.size());
    const T* start = GetManagedArrayStart<T>(reversed);
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(start[i], values[values.size() - 1 - i]) << i;
}

TEST(ManagedArrayTest, RoundTripsArraysOfEachValueKind)
{
    {
        SCOPED_TRACE("bool");
        ExpectArrayRoundTrip<unsigned char>(mono_get_boolean_class(), "ReverseBooleans", {1, 0, 0, 1, 1});
    }
    {
        SCOPED_TRACE("byte");
        ExpectArrayRoundTrip<unsigned char>(mono_get_byte_class(), "ReverseBytes", {0, 1, 127, 128, 255});
    }
    {
        SCOPED_TRACE("short");
        ExpectArrayRoundTrip<short>(mono_get_int16_class(), "ReverseShorts", {-32768, -1, 0, 32767});
    }
    {
        SCOPED_TRACE("char");
        ExpectArrayRoundTrip<unsigned short>(mono_get_char_class(), "ReverseChars", {'a', 0xE9, 0xD83D, 0xDE00});
    }
    {
        SCOPED_TRACE("int");
        ExpectArrayRoundTrip<int>(mono_get_int32_class(), "ReverseInts", {INT32_MIN, -1, 0, 1, INT32_MAX});
    }
    {
        SCOPED_TRACE("long");
        ExpectArrayRoundTrip<long long>(mono_get_int64_class(), "ReverseLongs", {INT64_MIN, 0, INT64_MAX});
    }
    {
        SCOPED_TRACE("float");
        ExpectArrayRoundTrip<float>(mono_get_single_class(), "ReverseFloats", {-1.5f, 0.0f, 3.25e10f});
    }
    {
        SCOPED_TRACE("double");
        ExpectArrayRoundTrip<double>(mono_get_double_class(), "ReverseDoubles", {-1e300, 0.5, 2.0});
    }
    {
        SCOPED_TRACE("empty");
        ExpectArrayRoundTrip<int>(mono_get_int32_class(), "ReverseInts", {});
    }
}

TEST(ManagedArrayTest, RoundTripsArraysOfStringsAndObjects)
{
    const std::vector<std::string> texts = {"one", "", "dr\xC3\xA9i", std::string(300, 'x')};
    MonoArray* strings = StringVectorToManagedArray(texts);
    ScriptingInvocation reverseStrings("ScriptingTests", "Arrays", "ReverseStrings");
    reverseStrings.Arguments().AddArray(strings);
    MonoArray* reversed = reinterpret_cast<MonoArray*>(reverseStrings.Invoke());
    ASSERT_EQ(GetManagedArrayLength(reversed), texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(ConvertManagedString(GetManagedStringArrayElement(reversed, i)), texts[texts.size() - 1 - i]);

    MonoArray* objects = NewManagedArray(mono_get_object_class(), 3);
    MonoObject* methods = NewScriptingObject(ScriptingTestEnvironment::TestClass("Methods"));
    MonoObject* text = reinterpret_cast<MonoObject*>(StdStringToManaged("text"));
    SetManagedObjectArrayElement(objects, 0, methods);
    SetManagedObjectArrayElement(objects, 2, text);
    ScriptingInvocation reverseObjects("ScriptingTests", "Arrays", "ReverseObjects");
    reverseObjects.Arguments().AddArray(objects);
    MonoArray* back = reinterpret_cast<MonoArray*>(reverseObjects.Invoke());
    ASSERT_EQ(GetManagedArrayLength(back), 3u);
    EXPECT_EQ(GetManagedObjectArrayElement(back, 0), text);
    EXPECT_EQ(GetManagedObjectArrayElement(back, 1), nullptr);
    EXPECT_EQ(GetManagedObjectArrayElement(back, 2), methods);
}

TEST(ManagedArrayTest, HandlesEmptyNullAndMultiDimensionalArrays)
{
    MonoArray* empty = StringVectorToManagedArray({});
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(GetManagedArrayLength(empty), 0u);
    EXPECT_EQ(mono_class_get_element_class(mono_object_get_class(reinterpret_cast<MonoObject*>(empty))),
              mono_get_string_class());
    EXPECT_EQ(GetManagedArrayLength(nullptr), 0u);

    MonoArray* grid = NewManaged2DArray(2, 3, mono_get_int32_class());
    ASSERT_EQ(GetManagedArrayLengthUnchecked(grid), 6u);
    for (int i = 0; i < 6; ++i)
        GetManagedArrayStart<int>(grid)[i] = i + 1;
    ScriptingInvocation sum("ScriptingTests", "Arrays", "Sum2D");
    sum.Arguments().AddArray(grid);
    EXPECT_EQ(*static_cast<int*>(mono_object_unbox(sum.Invoke())), 2021);
    MonoArray* cube = NewManaged3DArray(2, 3, 4, mono_get_byte_class());
    EXPECT_EQ(GetManagedArrayLengthUnchecked(cube), 24u);
    EXPECT_EQ(2, GetManagedArrayRank(grid));
    EXPECT_EQ(3, GetManagedArrayRank(cube));
    EXPECT_EQ(1, GetManagedArrayRank(empty));
    EXPECT_EQ(0, GetManagedArrayRank(nullptr));
    const size_t expected[] = {2, 3, 4, 0};
    for (int d = 0; d < 4; ++d)
        EXPECT_EQ(expected[d], GetManagedArrayDimensionLength(cube, d)) << d;
    EXPECT_EQ(3u, GetManagedArrayDimensionLength(grid, 1));
    EXPECT_EQ(0u, GetManagedArrayDimensionLength(empty, 0));
    EXPECT_EQ(0u, GetManagedArrayDimensionLength(grid, -1));
}

TEST(ManagedTypeQueryTest, AnswersTypeQuestions)
{
    EXPECT_EQ(SystemTypeOf(nullptr), nullptr);
    MonoObject* type = SystemTypeOf(mono_get_string_class());
    ASSERT_NE(type, nullptr);
    EXPECT_STREQ(mono_class_get_name(mono_object_get_class(type)), "RuntimeType");

    mono_bool yes = 1, no = 0;
    int one = 1;
    EXPECT_TRUE(BoxedBoolIsTrue(mono_value_box(mono_domain_get(), mono_get_boolean_class(), &yes)));
    EXPECT_FALSE(BoxedBoolIsTrue(mono_value_box(mono_domain_get(), mono_get_boolean_class(), &no)));
    EXPECT_FALSE(BoxedBoolIsTrue(mono_value_box(mono_domain_get(), mono_get_int32_class(), &one)));
    EXPECT_FALSE(BoxedBoolIsTrue(nullptr));
}

TEST(ManagedTypeQueryTest, FindsTheItemFieldOfGenericLists)
{
    MonoClass* methods = ScriptingTestEnvironment::TestClass("Methods");
    MonoType* list = mono_field_get_type(mono_class_get_field_from_name(methods, "numbers"));
    MonoType* plain = mono_field_get_type(mono_class_get_field_from_name(methods, "plain"));
    MonoClassField* items = ListElementField(mono_type_get_type(list), list);
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(mono_type_get_type(mono_field_get_type(items)), MONO_TYPE_SZARRAY);
    EXPECT_EQ(ListElementField(mono_type_get_type(plain), plain), nullptr);
}
}
