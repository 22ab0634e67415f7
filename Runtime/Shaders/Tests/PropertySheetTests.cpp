/*
 * Checks how a PropertySheet stores floats, vectors, arrays and texture environments, and where a
 * lookup lands when the sheet does not hold the name. Lookups try the sheet, then the global
 * sheet, then the current device's built-in values, then a default, and report which of these
 * answered. GpuProgramParameters keeps the addresses it found between gatherings, and a lookup
 * stamp shared by the sheets tells when they may no longer hold. The global sheet and the current
 * device are shared state, so a test that swaps the device puts the fixture's one back before it
 * ends.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "Runtime/Graphics/GpuProgramParameters.h"
#include "Runtime/Shaders/ShaderLab/PropertySheet.h"
#include "ShaderLabFixture.h"

namespace
{
using namespace ShaderLab;

// A sheet released when the test ends.
struct SheetHolder
{
    // Left accessible because the static lookups and the copy constructor need the sheet itself
    // and not the holder.
    PropertySheet* sheet;
    explicit SheetHolder(PropertySheet* s) : sheet(s) {}
    // Gives up the reference taken by new, also when a failed assertion leaves the test early.
    ~SheetHolder() { sheet->Release(); }
    PropertySheet* operator->() const { return sheet; }
};

// Compares each component with gtest's float tolerance, so quotients such as 1/32 need not match
// bit for bit.
void ExpectVector(const Vector4f& expected, const Vector4f& actual)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(expected[i], actual[i]) << "component " << i;
}

class PropertySheetTest : public ShaderLabTest
{
protected:
    Vector4f VectorOf(const PropertySheet* sheet, const char* name)
    {
        PropertySource source;
        return *PropertySheet::GetVectorValuePtr(sheet, ID(name), source);
    }
};

TEST_F(PropertySheetTest, ATextureCreatesItsScaleOffsetAndTexelSizeVectors)
{
    SheetHolder sheet(new PropertySheet());
    Texture2D* texture = MakeTexture(64, 32);
    sheet->SetTexture(ID("_MainTex"), texture);

    EXPECT_TRUE(sheet->HasProperty(ID("_MainTex")));
    EXPECT_TRUE(sheet->HasProperty(ID("_MainTex_ST")));
    EXPECT_TRUE(sheet->HasProperty(ID("_MainTex_TexelSize")));
    ExpectVector(Vector4f(1, 1, 0, 0), sheet->GetVectors().at(ID("_MainTex_ST")));
    // The texel size holds the inverse size and then the size: 64 by 32 gives (1/64, 1/32, 64,
    // 32).
    ExpectVector(Vector4f(1.0f / 64, 1.0f / 32, 64, 32), sheet->GetVectors().at(ID("_MainTex_TexelSize")));
    EXPECT_EQ(texture->GetTextureID(), sheet->FindTexEnv(ID("_MainTex"))->GetTextureID());

    // Setting null keeps the entry. Its texture ID becomes 0 and the texel size turns to all ones,
    // so the old texture's size does not linger.
    sheet->SetTexture(ID("_MainTex"), nullptr);
    ExpectVector(Vector4f(1, 1, 1, 1), sheet->GetVectors().at(ID("_MainTex_TexelSize")));
    EXPECT_EQ(0, sheet->FindTexEnv(ID("_MainTex"))->GetTextureID());

    // A name whose first assignment is null must end up with the same vectors as one that was
    // cleared.
    SheetHolder fresh(new PropertySheet());
    fresh->SetTexture(ID("_Detail"), nullptr);
    ExpectVector(Vector4f(1, 1, 1, 1), fresh->GetVectors().at(ID("_Detail_TexelSize")));
    ExpectVector(Vector4f(1, 1, 0, 0), fresh->GetVectors().at(ID("_Detail_ST")));
    EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();
}

TEST_F(PropertySheetTest, ABuiltinTexelSizeNameWritesTheDevicesVector)
{
    SheetHolder sheet(new PropertySheet());
    sheet->SetTexture(ID("white"), MakeTexture(4, 8));
    // This derived name is one of the built-ins, so its vector is written to the device by index:
    // 4 by 8 gives (1/4, 1/8, 4, 8). The name white_ST is not built in and stays in the sheet, as
    // the checks below show.
    const int index = GetShaderPropertyBuiltinIndex(ID("white_TexelSize"));
    ExpectVector(Vector4f(0.25f, 0.125f, 4, 8), m_Device->GetBuiltinParamValues().GetVectorParam(index));
    EXPECT_FALSE(sheet->HasProperty(ID("white_TexelSize")));
    EXPECT_TRUE(sheet->HasProperty(ID("white_ST")));

    // Reached by index on the device current at the time, never through a kept address.
    RecordingGfxDevice replacement;
    SetCurrentGfxDevice(&replacement);
    sheet->SetTexture(ID("white"), MakeTexture(2, 2));
    ExpectVector(Vector4f(0.5f, 0.5f, 2, 2), replacement.GetBuiltinParamValues().GetVectorParam(index));
    // The replacement device is a local, so the fixture's device is made current again before it
    // is destroyed and before the sheet is released.
    SetCurrentGfxDevice(m_Device.get());
}

TEST_F(PropertySheetTest, ADimensionMismatchIsLoggedOnceWithThePropertyAndAssignedAnyway)
{
    SheetHolder sheet(new PropertySheet());
    ParserTextureData cube;
    cube.dimension = kTexDimCube;
    // The entry is declared as a cubemap beforehand. An entry that SetTexture creates by itself
    // accepts any dimension, as the last part of this test shows, and would log nothing.
    sheet->AddTexEnvEntry(ID("_Cube"), new TexEnv(cube));
    Texture2D* texture = MakeTexture(4, 4);
    sheet->SetTexture(ID("_Cube"), texture);
    EXPECT_EQ(1, m_Log.Count("Error assigning 2D texture to cubemap texture property '_Cube': Dimensions must match"))
        << m_Log.AllText();
    // The total is checked as well as the exact text, so a second message in other words would
    // also fail.
    EXPECT_EQ(1u, m_Log.Entries().size()) << m_Log.AllText();
    EXPECT_EQ(texture->GetTextureID(), sheet->FindTexEnv(ID("_Cube"))->GetTextureID());

    m_Log.Clear();
    sheet->SetTexture(ID("_Any"), texture);
    EXPECT_TRUE(m_Log.Entries().empty()) << "a property declared any accepts every dimension";
}

TEST_F(PropertySheetTest, ArraysGrowAtTheEndAndShrinkInPlace)
{
    SheetHolder sheet(new PropertySheet());
    const int matrix = ID("_Matrix");
    float values[16];
    for (int i = 0; i < 16; ++i)
        values[i] = float(i);
    // The first array sits at the start of the buffer, so offsets are counted from it.
    sheet->SetArray(ID("_Other"), 4, values);
    // Both addresses are looked up afresh on each call, since a growing buffer may move. The
    // distance between them is counted in floats and stays comparable.
    auto offsetOf = [&](int id, int& count) {
        int otherCount = 0;
        return sheet->FindArray(id, count) - sheet->FindArray(ID("_Other"), otherCount);
    };
    int count = 0;
    sheet->SetArray(matrix, 16, values);
    // _Other fills floats 0 to 3, so the matrix takes 4 to 19.
    EXPECT_EQ(4, offsetOf(matrix, count));
    EXPECT_EQ(16, count);

    // Copies values 8 to 11 over the start of the existing slot, which is why the first element
    // reads 8 afterwards.
    sheet->SetArray(matrix, 4, values + 8);
    EXPECT_EQ(4, offsetOf(matrix, count)) << "shrinking keeps the offset";
    EXPECT_EQ(4, count);
    EXPECT_FLOAT_EQ(8, sheet->FindArray(matrix, count)[0]);

    sheet->SetArray(matrix, 16, values);
    // The new offset is 4 + 16 = 20: the shrunken array still takes up its first 16 floats, so the
    // end of the buffer did not move back.
    EXPECT_EQ(20, offsetOf(matrix, count)) << "growing moves the array to the end of the buffer";
    EXPECT_EQ(16, count);
    EXPECT_FLOAT_EQ(15, sheet->FindArray(matrix, count)[15]);
    int otherCount = 0;
    // Moving one array must leave its neighbour's contents and length alone.
    EXPECT_FLOAT_EQ(0, sheet->FindArray(ID("_Other"), otherCount)[0]);
    EXPECT_EQ(4, otherCount);
}

TEST_F(PropertySheetTest, ValueArraysFallBackToTheGlobalSheetThenTheIdentity)
{
    SheetHolder sheet(new PropertySheet());
    const int id = ID("_CustomMatrix");
    const float four[4] = {1, 2, 3, 4};
    float sixteen[16];
    // Starts at 100 so that the global array cannot be mistaken for the sheet's values or the
    // identity, which both start with 1.
    for (int i = 0; i < 16; ++i)
        sixteen[i] = float(i + 100);
    sheet->SetArray(id, 4, four);

    // A request for 16 floats rejects an array of 4 and looks further, while a request for 20,
    // more than a matrix holds, accepts those 4 and reports a count of 4. The sheet's array and
    // the identity both begin with 1, so source and count tell them apart. An ID of 0x80000000
    // plus an index names a built-in matrix: index 2 exists and reads 0 from the device, index 15
    // is past the end and gives the identity.
    const struct
    {
        const char* name;
        int id;
        int wanted;
        bool globalHasIt;
        PropertySource source;
        int count;
        float first;
    } cases[] = {
        {"the sheet holds enough", id, 4, false, kPropertySourceSheet, 4, 1},
        {"too few: identity", id, 16, false, kPropertySourceDefault, 16, 1},
        {"wanting more than a matrix takes what is there", id, 20, false, kPropertySourceSheet, 4, 1},
        {"too few: the global sheet", id, 16, true, kPropertySourceGlobal, 16, 100},
        {"no name", -1, 16, false, kPropertySourceNoName, 16, 1},
        {"a built-in matrix", int(0x80000002u), 16, false, kPropertySourceBuiltin, 16, 0},
        {"past the built-in matrices", int(0x80000000u | 15), 16, false, kPropertySourceDefault, 16, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The array stays in the global sheet for the remaining rows. They use other IDs, so the
        // two rows expecting the sheet's 4 floats or the identity for this ID must come first.
        if (c.globalHasIt)
            GetGlobalPropertySheet()->SetArray(id, 16, sixteen);
        PropertySource source;
        int count = 0;
        const float* values = PropertySheet::GetValueArrayPtr(sheet.sheet, c.id, c.wanted, count, source);
        EXPECT_EQ(c.source, source);
        EXPECT_EQ(c.count, count);
        EXPECT_FLOAT_EQ(c.first, values[0]);
    }
}

TEST_F(PropertySheetTest, FloatsAndVectorsFallBackThroughGlobalBuiltinAndDefault)
{
    SheetHolder sheet(new PropertySheet());
    sheet->SetFloat(ID("_Shininess"), 0.5f);
    GetGlobalPropertySheet()->SetFloat(ID("_GlobalFloat"), 2.0f);
    GetGlobalPropertySheet()->SetVector(ID("_GlobalVector"), Vector4f(1, 2, 3, 4));
    m_Device->GetBuiltinParamValues().SetVectorParam(kShaderVecTime, Vector4f(7, 8, 9, 10));

    // Each row is found in a different place. A float read of a built-in vector yields its x, here
    // 7. Index 118 after the 0x40000000 tag is past the last vector. 0xBFFFFFFF has the top bits
    // of a built-in matrix, so it must not be taken for a vector and ends at the default.
    const struct
    {
        const char* name;
        int id;
        PropertySource source;
        float value;
    } floats[] = {
        {"the sheet", ID("_Shininess"), kPropertySourceSheet, 0.5f},
        {"the global sheet", ID("_GlobalFloat"), kPropertySourceGlobal, 2.0f},
        {"a built-in vector's x", ID("_Time"), kPropertySourceBuiltin, 7.0f},
        {"nowhere", ID("_Missing"), kPropertySourceDefault, 0.0f},
        {"no name", -1, kPropertySourceNoName, 0.0f},
        {"past the built-in vectors", int(0x40000000u | 118), kPropertySourceDefault, 0.0f},
        {"a plain integer from a script", int(0xBFFFFFFFu), kPropertySourceDefault, 0.0f},
    };
    for (const auto& c : floats)
    {
        SCOPED_TRACE(c.name);
        PropertySource source;
        // The pointer is read without a check, as a lookup that finds nothing still returns the
        // address of a default value.
        EXPECT_FLOAT_EQ(c.value, *PropertySheet::GetFloatValuePtr(sheet.sheet, c.id, source));
        EXPECT_EQ(c.source, source);
    }
    PropertySource source;
    ExpectVector(Vector4f(1, 2, 3, 4), *PropertySheet::GetVectorValuePtr(sheet.sheet, ID("_GlobalVector"), source));
    EXPECT_EQ(kPropertySourceGlobal, source);
    // A null sheet is allowed: the search simply goes on to the places after it.
    ExpectVector(Vector4f(7, 8, 9, 10), *PropertySheet::GetVectorValuePtr(nullptr, ID("_Time"), source));
    EXPECT_EQ(kPropertySourceBuiltin, source);
    ExpectVector(Vector4f(), *PropertySheet::GetVectorValuePtr(sheet.sheet, int(0x40000000u | 118), source));
    EXPECT_EQ(kPropertySourceDefault, source);
}

TEST_F(PropertySheetTest, TheDeviceSeesSheetAndGlobalLocations)
{
    SheetHolder sheet(new PropertySheet());
    sheet->SetFloat(ID("_Own"), 1.0f);
    GetGlobalPropertySheet()->SetFloat(ID("_Shared"), 2.0f);
    // This lookup knows just the sheet and the global one, so the built-in _Time counts as not
    // found here, although GetFloatValuePtr would answer it.
    const struct
    {
        const char* name;
        ShaderPropertyLocation location;
    } cases[] = {{"_Own", kShaderPropertyInSheet}, {"_Shared", kShaderPropertyGlobal},
                 {"_Time", kShaderPropertyNotFound}, {"_Nowhere", kShaderPropertyNotFound}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ShaderPropertyLocation location;
        const void* address = nullptr;
        sheet->GetFloat(ID(c.name), location, address);
        EXPECT_EQ(c.location, location);
        // Compares two truth values: the address must be null exactly when the location is not
        // found.
        EXPECT_EQ(c.location == kShaderPropertyNotFound, address == nullptr);
    }
}

// Program parameters keep where each name's value lies in a sheet between gatherings; every
// change that moves a lookup must show in the next gathering.
TEST_F(PropertySheetTest, RepeatedGatheringSeesEveryChangeOfWhereAValueLies)
{
    // One parameter object serves every gathering in this test, so addresses remembered for one
    // sheet are still there when the next is read.
    GpuProgramParameters params;
    params.AddVectorParam(0, kShaderParamFloat, 4, "_Tint", ID("_Tint"), nullptr);
    // _Gloss has a single component but still takes a slot of four floats, so the block is 3 × 16
    // = 48 bytes and its last three floats read 0.
    params.AddVectorParam(1, kShaderParamFloat, 1, "_Gloss", ID("_Gloss"), nullptr);
    params.AddVectorParam(2, kShaderParamFloat, 4, "_Time", ID("_Time"), nullptr);
    auto gathered = [&](const PropertySheet* sheet) {
        std::vector<uint8_t> buffer(params.GetValuesSize());
        bool error = false;
        params.PrepareValues(*sheet, buffer.data(), buffer.data(), nullptr, error);
        std::vector<float> values(buffer.size() / 4);
        std::memcpy(values.data(), buffer.data(), buffer.size());
        // Registration order is by name ID; answer the values by name.
        std::vector<float> byName;
        // Each parameter starts four floats after the one before, so entry i covers floats 4i to
        // 4i + 3.
        for (const char* name : {"_Tint", "_Gloss", "_Time"})
            for (size_t i = 0; i < params.GetValueParams().size(); ++i)
                if (params.GetValueParams()[i].nameID == ID(name))
                    byName.insert(byName.end(), values.begin() + 4 * i, values.begin() + 4 * i + 4);
        return byName;
    };
    using Values = std::vector<float>;
    SheetHolder first(new PropertySheet());
    SheetHolder second(new PropertySheet());
    first->SetVector(ID("_Tint"), Vector4f(1, 0, 0, 1));
    m_Device->GetBuiltinParamValues().SetVectorParam(kShaderVecTime, Vector4f(1, 2, 3, 4));
    EXPECT_EQ((Values{1, 0, 0, 1, 0, 0, 0, 0, 1, 2, 3, 4}), gathered(first.sheet));
    // The second sheet is empty. Reusing the address kept for the first would show its red tint
    // instead of zeros.
    EXPECT_EQ((Values{0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4}), gathered(second.sheet)) << "another sheet, its own";

    // Neither write adds a name, so the kept addresses remain right and must already show the new
    // numbers.
    first->SetVector(ID("_Tint"), Vector4f(0, 1, 0, 1));
    m_Device->GetBuiltinParamValues().SetVectorParam(kShaderVecTime, Vector4f(5, 6, 7, 8));
    EXPECT_EQ((Values{0, 1, 0, 1, 0, 0, 0, 0, 5, 6, 7, 8}), gathered(first.sheet)) << "values changed in place";

    // Both names are new to the global sheet, so a gathering that had settled on the default for
    // them has to search again.
    GetGlobalPropertySheet()->SetFloat(ID("_Gloss"), 0.25f);
    GetGlobalPropertySheet()->SetVector(ID("_Tint"), Vector4f(0, 0, 1, 1));
    EXPECT_EQ((Values{0, 0, 1, 1, 0.25f, 0, 0, 0, 5, 6, 7, 8}), gathered(second.sheet)) << "names new to the global sheet";
    second->SetFloat(ID("_Gloss"), 0.5f);
    EXPECT_EQ((Values{0, 0, 1, 1, 0.5f, 0, 0, 0, 5, 6, 7, 8}), gathered(second.sheet)) << "the sheet's own shadows the global";
    // The first sheet keeps its own green tint but now takes _Gloss from the global sheet, while
    // the second sheet's 0.5 must not leak into it.
    EXPECT_EQ((Values{0, 1, 0, 1, 0.25f, 0, 0, 0, 5, 6, 7, 8}), gathered(first.sheet));

    // A sheet made where a freed one was, holding nothing, must not be read through the freed
    // one's addresses: it shows the global tint.
    for (int round = 0; round < 4; ++round)
    {
        // Even rounds store a tint of nines and odd rounds store nothing. If the allocator reuses
        // the memory, an odd round reading 9 would have followed an old address; the global tint
        // (0, 0, 1, 1) gives 0.
        SheetHolder fresh(new PropertySheet());
        if (round % 2 == 0)
            fresh->SetVector(ID("_Tint"), Vector4f(9, 9, 9, 9));
        EXPECT_EQ(round % 2 == 0 ? 9.0f : 0.0f, gathered(fresh.sheet)[0]) << "round " << round;
    }
}

// What keeps kept addresses valid: the stamp moves with every change of where a lookup lands,
// whether or not the allocator hands a freed sheet's memory out again, and only then.
TEST_F(PropertySheetTest, TheLookupStampMovesWhenALookupCouldLandElsewhere)
{
    SheetHolder sheet(new PropertySheet());
    // Both names exist before the table runs, so the first three changes overwrite values in place
    // and must leave the stamp alone.
    sheet->SetVector(ID("_Tint"), Vector4f(1, 1, 1, 1));
    sheet->SetFloat(ID("_Gloss"), 1.0f);
    // The rows run in order and each adds a name not used before, since adding it a second time
    // would move nothing. The stamp is read through one sheet even when the change is made to the
    // global sheet or to a new one, so it has to be common to them all.
    const struct
    {
        const char* change;
        bool moves;
        std::function<void()> make;
    } cases[] = {
        {"a vector set again", false, [&] { sheet->SetVector(ID("_Tint"), Vector4f(2, 2, 2, 2)); }},
        {"a component set again", false, [&] { sheet->SetVectorComponent(ID("_Tint"), 1, 3.0f); }},
        {"a float set again", false, [&] { sheet->SetFloat(ID("_Gloss"), 2.0f); }},
        {"a new vector", true, [&] { sheet->SetVector(ID("_Other"), Vector4f()); }},
        {"a new component's vector", true, [&] { sheet->SetVectorComponent(ID("_Third"), 0, 1.0f); }},
        {"a new float", true, [&] { sheet->SetFloat(ID("_Shine"), 1.0f); }},
        {"a new global vector", true, [&] { GetGlobalPropertySheet()->SetVector(ID("_Sky"), Vector4f()); }},
        {"a texture's derived vectors", true, [&] { sheet->SetTexture(ID("_Detail"), nullptr); }},
        {"a sheet made", true, [&] { (new PropertySheet())->Release(); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.change);
        const uint64_t before = sheet->GetLookupStamp();
        c.make();
        // Only a difference is required; nothing relies on how far the stamp moves.
        EXPECT_EQ(c.moves, sheet->GetLookupStamp() != before);
    }
    PropertySheet* freed = new PropertySheet();
    // Taken after the sheet was made, so the move that follows comes from freeing it. The table's
    // last row makes and frees in one step and cannot separate the two.
    const uint64_t beforeFree = sheet->GetLookupStamp();
    freed->Release();
    EXPECT_NE(beforeFree, sheet->GetLookupStamp()) << "a sheet freed";
}

TEST_F(PropertySheetTest, TexEnvLookupsFallBackInOrder)
{
    SheetHolder sheet(new PropertySheet());
    Texture2D* own = MakeTexture(4, 4);
    Texture2D* shared = MakeTexture(4, 4);
    Texture2D* white = MakeTexture(4, 4);
    SetBuiltinTexture("white", nullptr, white);

    // An environment without a texture of its own falls back to its default name. The first entry
    // names a built-in texture and the second a property of the global sheet, which covers both
    // ways of resolving it.
    ParserTextureData withDefault;
    withDefault.dimension = kTexDim2D;
    withDefault.defaultTextureName = "white";
    sheet->AddTexEnvEntry(ID("_Empty"), new TexEnv(withDefault));
    withDefault.defaultTextureName = "_SharedTex";
    sheet->AddTexEnvEntry(ID("_EmptyWithGlobalDefault"), new TexEnv(withDefault));
    sheet->SetTexture(ID("_Own"), own);
    GetGlobalPropertySheet()->SetTexture(ID("_SharedTex"), shared);
    GetGlobalPropertySheet()->SetTexture(ID("_GlobalOnly"), shared);

    // A texture found under the right name is still passed over when its dimension does not fit:
    // _Own is 2D, so it answers a request for 2D or for any, but a cubemap request gets the
    // default environment with texture 0.
    const struct
    {
        const char* name;
        int wanted;
        PropertySource source;
        TextureID texture;
    } cases[] = {
        {"_Own", kTexDim2D, kPropertySourceSheet, own->GetTextureID()},
        {"_Own", kTexDimAny, kPropertySourceSheet, own->GetTextureID()},
        {"_Empty", kTexDim2D, kPropertySourceBuiltin, white->GetTextureID()},
        {"_EmptyWithGlobalDefault", kTexDim2D, kPropertySourceGlobal, shared->GetTextureID()},
        {"_GlobalOnly", kTexDim2D, kPropertySourceGlobal, shared->GetTextureID()},
        {"white", kTexDim2D, kPropertySourceBuiltin, white->GetTextureID()},
        {"_Own", kTexDimCube, kPropertySourceDefault, 0},
        {"_Nowhere", kTexDim2D, kPropertySourceDefault, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name + std::string(" wanting ") + GetTextureDimensionName(c.wanted));
        PropertySource source;
        const TexEnv* found = PropertySheet::GetTexEnv(sheet.sheet, ID(c.name), c.wanted, source);
        // A lookup returns an environment even for an unknown name, and the default case below
        // also checks that it is the shared object for the wanted dimension and not a copy.
        ASSERT_NE(nullptr, found);
        EXPECT_EQ(c.source, source);
        EXPECT_EQ(c.texture, found->GetTextureID());
        if (c.source == kPropertySourceDefault)
        {
            EXPECT_EQ(GetDefaultTexEnv(c.wanted), found);
        }
    }
    int dimension, texGen;
    // The tag 0xC0000000 marks built-in textures and index 14 is past the last one. The dimension
    // is then -1, which callers can tell from a real one.
    PropertySheet::GetTextureDimensionAndTexGen(sheet.sheet, int(0xC0000000u | 14), dimension, texGen);
    EXPECT_EQ(-1, dimension) << "past the built-in textures";
    PropertySheet::GetTextureDimensionAndTexGen(sheet.sheet, ID("_GlobalOnly"), dimension, texGen);
    EXPECT_EQ(kTexDim2D, dimension);
}

TEST_F(PropertySheetTest, LerpInterpolatesTheFirstSheetsValuesTowardsTheSecond)
{
    SheetHolder a(new PropertySheet()), b(new PropertySheet()), result(new PropertySheet());
    a->SetFloat(ID("_F"), 2.0f);
    a->SetFloat(ID("_OnlyInA"), 4.0f);
    a->SetVector(ID("_V"), Vector4f(0, 2, 4, 6));
    b->SetFloat(ID("_F"), 4.0f);
    b->SetFloat(ID("_OnlyInB"), 9.0f);
    b->SetVector(ID("_V"), Vector4f(2, 2, 2, 2));

    // At 0 the result equals the first sheet. Its names alone decide what is written, so _OnlyInB
    // does not appear.
    result->LerpFrom(*a.sheet, *b.sheet, 0.0f);
    EXPECT_FLOAT_EQ(2.0f, result->GetFloats().at(ID("_F")));
    EXPECT_FLOAT_EQ(4.0f, result->GetFloats().at(ID("_OnlyInA")));
    ExpectVector(Vector4f(0, 2, 4, 6), result->GetVectors().at(ID("_V")));
    EXPECT_FALSE(result->HasProperty(ID("_OnlyInB")));

    // The result already holds values from the first call, and these are overwritten. A float that
    // the second sheet lacks moves towards 0, so _OnlyInA goes from 4 to 0.
    result->LerpFrom(*a.sheet, *b.sheet, 1.0f);
    EXPECT_FLOAT_EQ(4.0f, result->GetFloats().at(ID("_F")));
    EXPECT_FLOAT_EQ(0.0f, result->GetFloats().at(ID("_OnlyInA")));
    ExpectVector(Vector4f(2, 2, 2, 2), result->GetVectors().at(ID("_V")));
}

TEST_F(PropertySheetTest, ACopyHasIndependentEnvironmentsShowingTheSameTextures)
{
    SheetHolder original(new PropertySheet());
    Texture2D* first = MakeTexture(8, 8);
    original->SetTexture(ID("_MainTex"), first);
    original->SetTextureScale(ID("_MainTex"), 2, 3);
    original->SetFloat(ID("_F"), 1);

    // The copy gets environments of its own, so the texture now has two users, one for each sheet.
    SheetHolder copy(new PropertySheet(*original.sheet));
    EXPECT_NE(original->FindTexEnv(ID("_MainTex")), copy->FindTexEnv(ID("_MainTex")));
    EXPECT_EQ(first->GetTextureID(), copy->FindTexEnv(ID("_MainTex"))->GetTextureID());
    ExpectVector(Vector4f(2, 3, 0, 0), copy->GetVectors().at(ID("_MainTex_ST")));
    EXPECT_EQ(2u, first->GetTexEnvUserCount());

    Texture2D* second = MakeTexture(16, 16);
    copy->SetTexture(ID("_MainTex"), second);
    // Setting the offset keeps the copied scale, so the vector becomes (2, 3, 0.5, 0.25), while
    // the original still shows an offset of 0.
    copy->SetTextureOffset(ID("_MainTex"), 0.5f, 0.25f);
    copy->SetFloat(ID("_F"), 5);
    EXPECT_EQ(first->GetTextureID(), original->FindTexEnv(ID("_MainTex"))->GetTextureID());
    ExpectVector(Vector4f(2, 3, 0, 0), original->GetVectors().at(ID("_MainTex_ST")));
    ExpectVector(Vector4f(2, 3, 0.5f, 0.25f), copy->GetVectors().at(ID("_MainTex_ST")));
    EXPECT_FLOAT_EQ(1, original->GetFloats().at(ID("_F")));
    // Giving the copy another texture removes one user from the first, which leaves each texture
    // with a single one.
    EXPECT_EQ(1u, first->GetTexEnvUserCount());
    EXPECT_EQ(1u, second->GetTexEnvUserCount());
    // The size counts what the sheet stores as well as the object itself.
    EXPECT_GT(copy->GetMemorySize(), sizeof(PropertySheet));
}

TEST_F(PropertySheetTest, ScaleAndOffsetSettersKeepTheScaleOffsetVectorInStep)
{
    SheetHolder sheet(new PropertySheet());
    Texture2D* texture = MakeTexture(4, 4);
    // The texture's own UV scale is multiplied into the scale but not into the offset: 2 × 0.5 = 1
    // and 4 × 0.25 = 1, with 0.1 and 0.2 unchanged.
    texture->SetUVScale(0.5f, 0.25f);
    sheet->SetTextureWithScaleAndOffset(ID("_MainTex"), texture, 2, 4, 0.1f, 0.2f);
    ExpectVector(Vector4f(1, 1, 0.1f, 0.2f), sheet->GetVectors().at(ID("_MainTex_ST")));
    // Component 0 is the x scale and is multiplied again, 4 × 0.5 = 2. Component 3 is the y offset
    // and is stored as given.
    sheet->SetTextureScaleOffsetComponent(ID("_MainTex"), 0, 4);
    sheet->SetTextureScaleOffsetComponent(ID("_MainTex"), 3, 0.7f);
    ExpectVector(Vector4f(2, 1, 0.1f, 0.7f), sheet->GetVectors().at(ID("_MainTex_ST")));

    // There is no texture object to ask, so the caller supplies the size, the texel size and the
    // UV scale next to the ID. With the default scale of 1, the UV scale (0.5, 1) goes straight
    // into the first half of _Font_ST.
    sheet->SetTextureByID(ID("_Font"), 77, 32, 16, 1.0f / 32, 1.0f / 16, 0.5f, 1);
    EXPECT_EQ(77, sheet->FindTexEnv(ID("_Font"))->GetTextureID());
    EXPECT_EQ(kTexDim2D, sheet->FindTexEnv(ID("_Font"))->GetDimension());
    ExpectVector(Vector4f(1.0f / 32, 1.0f / 16, 32, 16), sheet->GetVectors().at(ID("_Font_TexelSize")));
    ExpectVector(Vector4f(0.5f, 1, 0, 0), sheet->GetVectors().at(ID("_Font_ST")));
}
}  // namespace
