/*
 * Checks how a Material joins the values it saves, the property sheet built from them and the
 * shader that declares them. Setters write to both saved values and sheet, and BuildProperties
 * makes the sheet again from the saved values and the shader's declarations. Several tests
 * therefore read the same property twice, through GetSavedProperties and through GetProperties or
 * a getter, because the two may differ in colour space or in which names they hold. The rest
 * covers keywords, pass activation, instancing, default materials, copying and the stored form.
 * Shaders come from source text, and the fixture's recording device and log show the side effects.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/Math/ColorSpaceConversion.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Shaders/ShaderLab/Pass.h"
#include "Runtime/Shaders/ShaderLab/SubShader.h"
#include "ShaderRuntimeFixture.h"

using Orvun::Material;

namespace
{
// Has a colour, a vector, a range and a texture, as they are treated differently. _Color has
// unequal channels so that a swapped one shows, and _Tint is a Vector so that it can prove that no
// colour conversion happens. There is no Queue tag, which leaves the render queue at its default.
const char kColoredSource[] = "Shader \"Colored\" { Properties { _Color (\"c\", Color) = (1,0.5,0.25,1)"
                              " _Tint (\"t\", Vector) = (0.5,0.5,0.5,0.5) _Gloss (\"g\", Range(0,1)) = 0.5"
                              " _MainTex (\"m\", 2D) = \"white\" {} }"
                              " SubShader { Tags { \"RenderType\" = \"Opaque\" } Pass { } } }";

class MaterialTest : public ShaderRuntimeTest
{
protected:
    // Keeps the shader in m_Shader so that a test can make further materials from it or look at
    // its users; a second call replaces that pointer with a new shader.
    Material* MakeMaterial()
    {
        m_Shader = MakeShader(kColoredSource);
        return Material::CreateWithShader(m_Shader, 0);
    }

    static FastPropertyName Name(const char* text) { return FastPropertyName(text); }

    Shader* m_Shader = nullptr;
};

TEST_F(MaterialTest, ANewMaterialTakesTheShadersDefaultsIntoItsSavedValues)
{
    Material* material = MakeMaterial();
    EXPECT_STREQ("Colored", material->GetName());
    EXPECT_EQ(0.5f, material->GetFloat(Name("_Gloss")));
    EXPECT_EQ(ColorRGBA(1, 0.5f, 0.25f, 1), material->GetColor(Name("_Color")));
    const OrvunPropertySheet& saved = material->GetSavedProperties();
    ASSERT_TRUE(saved.m_Floats.Find(ID("_Gloss")));
    ASSERT_TRUE(saved.m_Colors.Find(ID("_Tint")));
    // Scale and offset of a texture are saved in its m_TexEnvs entry, so a colour entry for them
    // would store the same values twice.
    EXPECT_FALSE(saved.m_Colors.Find(ID("_MainTex_ST"))) << "texture companions are no colours";
    const OrvunTexEnv* texture = saved.m_TexEnvs.Find(ID("_MainTex"));
    ASSERT_TRUE(texture);
    EXPECT_EQ(Vector2f(1, 1), texture->m_Scale);
    EXPECT_EQ(Vector2f(0, 0), texture->m_Offset);
    // Creating the material must have linked it into the shader's list of users.
    EXPECT_EQ(1, m_Shader->GetMaterialUsers().First() == nullptr ? 0 : 1);
}

TEST_F(MaterialTest, AValueSavedForANameTheShaderLacksSurvivesButIsNotAProperty)
{
    Material* material = MakeMaterial();
    // Inserted straight into the saved values, as if left from another shader; the sheet learns of
    // it at the next BuildProperties at the earliest.
    material->GetSavedProperties().m_Floats.Insert(ID("_Unknown"), 3.0f);
    material->BuildProperties();
    // The rebuilt sheet leaves out names the shader does not declare, so the getter gives 0
    // although 3 is still saved.
    EXPECT_EQ(0.0f, material->GetFloat(Name("_Unknown")));
    EXPECT_TRUE(material->GetSavedProperties().m_Floats.Find(ID("_Unknown")));
    EXPECT_FALSE(material->HasProperty(Name("_Unknown")));
    EXPECT_TRUE(material->HasProperty(Name("_Gloss")));
}

TEST_F(MaterialTest, ColoursAreSavedInGammaAndSentLinear)
{
    const ColorRGBA gamma(0.5f, 0.25f, 0.75f, 0.5f);
    Material* gammaMaterial = MakeMaterial();
    gammaMaterial->SetColor(Name("_Color"), gamma);
    EXPECT_EQ(gamma, gammaMaterial->GetColor(Name("_Color")));
    // In gamma space the sheet holds the same number that was set.
    EXPECT_EQ(0.5f, gammaMaterial->GetProperties().GetVectors().at(ID("_Color")).x);

    // Must come before the next material is created, because the conversion of its defaults
    // happens while its sheet is built.
    UseLinearColorSpace();
    Material* material = Material::CreateWithShader(m_Shader, 0);
    const Vector4f built = material->GetProperties().GetVectors().at(ID("_Color"));
    // Green and blue are checked because the default red is 1, which is the same in both spaces
    // and would prove nothing.
    EXPECT_FLOAT_EQ(GammaToLinearSpace(0.5f), built.y) << "saved colours go linear when the sheet is built";
    EXPECT_FLOAT_EQ(GammaToLinearSpace(0.25f), built.z);
    material->SetColor(Name("_Color"), gamma);
    // The saved colour stays in gamma and is compared exactly: 0.5 is saved while the sheet gets
    // its linear value.
    EXPECT_EQ(gamma, *material->GetSavedProperties().m_Colors.Find(ID("_Color")));
    const Vector4f& sent = material->GetProperties().GetVectors().at(ID("_Color"));
    EXPECT_FLOAT_EQ(GammaToLinearSpace(0.5f), sent.x);
    EXPECT_EQ(0.5f, sent.w) << "alpha stays";
    const ColorRGBA back = material->GetColor(Name("_Color"));
    // GetColor converts the linear sheet value back to gamma, so rounding calls for a tolerance;
    // alpha was never converted and must match exactly.
    EXPECT_NEAR(gamma.r, back.r, 1e-5f);
    EXPECT_NEAR(gamma.g, back.g, 1e-5f);
    EXPECT_NEAR(gamma.b, back.b, 1e-5f);
    EXPECT_EQ(gamma.a, back.a);

    // Component 3 is alpha and component 0 is red. Both get 0.25, yet the sheet must hold 0.25 for
    // alpha and the converted value for red.
    material->SetColorIndexed(Name("_Color"), 3, 0.25f);
    material->SetColorIndexed(Name("_Color"), 0, 0.25f);
    EXPECT_EQ(0.25f, material->GetProperties().GetVectors().at(ID("_Color")).w) << "alpha never converts";
    EXPECT_FLOAT_EQ(GammaToLinearSpace(0.25f), material->GetProperties().GetVectors().at(ID("_Color")).x);
    EXPECT_EQ(0.25f, material->GetSavedProperties().m_Colors.Find(ID("_Color"))->a);

    // The same numbers under a name declared as Vector stay 0.5 even in linear space, so it is the
    // declared type that decides.
    material->SetColor(Name("_Tint"), gamma);
    EXPECT_EQ(0.5f, material->GetProperties().GetVectors().at(ID("_Tint")).x) << "a vector is no colour";
}

TEST_F(MaterialTest, GettersOfAbsentValuesGiveTheirDefaults)
{
    Material* material = MakeMaterial();
    EXPECT_EQ(Vector2f(1, 1), material->GetTextureScale(Name("_None")));
    EXPECT_EQ(Vector2f(0, 0), material->GetTextureOffset(Name("_None")));
    EXPECT_EQ(ColorRGBA(0, 0, 0, 0), material->GetColor(Name("_None")));
    // The shader's default "white" is not reported as a texture of the material; nothing has been
    // assigned, so the getter gives null.
    EXPECT_EQ(nullptr, material->GetTexture(Name("_MainTex")));
    const float kFour[4] = {1, 2, 3, 4};
    // Four floats are too few for a matrix. GetMatrix must answer identity instead of reading past
    // them.
    material->GetProperties().SetArray(ID("_Four"), 4, kFour);
    const Matrix4x4f four = material->GetMatrix(Name("_Four"));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(Matrix4x4f::identity[i], four[i]) << i;
    Matrix4x4f matrix;
    for (int i = 0; i < 16; ++i)
        matrix[i] = float(i);
    material->SetMatrix(Name("_M"), matrix);
    // The last element is checked because it would be wrong if fewer than 16 floats were stored.
    EXPECT_EQ(15.0f, material->GetMatrix(Name("_M"))[15]);

    material->SetTextureScale(Name("_MainTex"), Vector2f(2, 3));
    material->SetTextureOffset(Name("_MainTex"), Vector2f(0.5f, 0.25f));
    EXPECT_EQ(Vector2f(2, 3), material->GetTextureScale(Name("_MainTex")));
    EXPECT_EQ(Vector2f(0.5f, 0.25f), material->GetTextureOffset(Name("_MainTex")));
    // Component 3 is the y of the offset, so 0.25 becomes 0.75 in the saved values.
    material->SetTextureScaleOffsetComponent(Name("_MainTex"), 3, 0.75f);
    EXPECT_EQ(0.75f, material->GetSavedProperties().m_TexEnvs.Find(ID("_MainTex"))->m_Offset.y);
}

TEST_F(MaterialTest, KeywordsKeepTheirOrderAndTheMaskFollowsThem)
{
    Material* material = MakeMaterial();
    material->EnableKeyword("B_ON");
    material->EnableKeyword("A_ON");
    // Enabling a keyword again neither adds a second entry nor moves the first one.
    material->EnableKeyword("B_ON");
    EXPECT_EQ((std::vector<std::string>{"B_ON", "A_ON"}), material->GetShaderKeywords());
    EXPECT_TRUE(material->GetKeywordMask().IsEnabled(CreateShaderKeyword("A_ON")));
    material->DisableKeyword("B_ON");
    // Disabling a keyword that was never enabled must leave the list alone.
    material->DisableKeyword("MISSING");
    EXPECT_EQ((std::vector<std::string>{"A_ON"}), material->GetShaderKeywords());
    EXPECT_FALSE(material->GetKeywordMask().IsEnabled(CreateShaderKeyword("B_ON")));

    // The loop body is empty because the condition does the work: each call registers one more
    // distinct name until the table is full and kNoShaderKeyword comes back.
    for (int i = 0; CreateShaderKeyword(("FILL_" + std::to_string(i)).c_str()) != kNoShaderKeyword; ++i)
    {
    }
    material->EnableKeyword("ONE_TOO_MANY");
    ShaderKeywordSet onlyA;
    // Works with a full table because A_ON was registered before it filled up, and a known name
    // needs no new slot.
    onlyA.Enable(CreateShaderKeyword("A_ON"));
    EXPECT_EQ(onlyA, material->GetKeywordMask()) << "a full keyword table sets no bit";
}

TEST_F(MaterialTest, SetPassAddsTheMaterialsKeywordsOnlyForTheActivation)
{
    Material* material = MakeMaterial();
    material->EnableKeyword("LIGHTMAP_ON");
    // Starting from an empty global set, a mask of 0 after SetPass shows that the material's
    // LIGHTMAP_ON was taken out again.
    GetGlobalShaderKeywordSet().Reset();
    // Drops the calls made during setup, so the counts below belong to this one activation.
    m_Device->ClearCalls();
    EXPECT_TRUE(material->SetPass(0, 0));
    EXPECT_EQ(0u, GetGlobalShaderKeywordSet().GetMask());
    EXPECT_EQ(1, m_Device->CountCalls("SetTextureCombiners"));
    EXPECT_EQ(1, m_Device->CountCalls("SetDepthState"));
    EXPECT_EQ(1, material->GetPassCount());
}

TEST_F(MaterialTest, AnInstantiatedMaterialBelongsToItsOwnerOnce)
{
    Material* material = MakeMaterial();
    material->SetName("Mat");
    material->SetCustomRenderQueue(2500);
    material->SetColor(Name("_Color"), ColorRGBA(0, 1, 0, 1));
    Material* owner = Create<Material>();
    Material* copy = Material::GetInstantiatedMaterial(material, owner, true);
    ASSERT_NE(material, copy);
    EXPECT_STREQ("Mat (Instance)", copy->GetName());
    EXPECT_EQ(owner->GetInstanceID(), copy->GetOwnerInstanceID());
    EXPECT_EQ(2500, copy->GetActualRenderQueue());
    EXPECT_EQ(ColorRGBA(0, 1, 0, 1), copy->GetColor(Name("_Color")));
    // The copy already belongs to this owner, so it is given back as it is; copying it again would
    // add another suffix and lose the identity callers rely on.
    EXPECT_EQ(copy, Material::GetInstantiatedMaterial(copy, owner, true));
    EXPECT_STREQ("Mat (Instance)", copy->GetName()) << "the suffix once";
    EXPECT_EQ(0, m_Log.Count("Instantiating material"));

    // A different owner gets a copy of its own from the same source.
    EXPECT_NE(copy, Material::GetInstantiatedMaterial(material, Create<Material>(), false));
    EXPECT_EQ(0, m_Log.Count("Instantiating material")) << "a player is always playing: no edit-mode warning";
}

TEST_F(MaterialTest, SetShaderWithNoneKeepsTheSheetUntilTheNextBuild)
{
    Material* material = MakeMaterial();
    ShaderLab::PropertySheet* sheet = material->GetRuntimeProperties();
    // Unlinks the material from m_Shader at once, but leaves the sheet pointer valid. From here
    // GetShader answers with the default shader in place of null.
    material->SetShader(nullptr);
    EXPECT_EQ(sheet, material->GetRuntimeProperties());
    EXPECT_EQ(GetDefaultShader(), material->GetShader());
    EXPECT_TRUE(m_Shader->GetMaterialUsers().IsEmpty());
    // This is the step that drops _Color, since the sheet is now built for a shader without
    // properties.
    material->BuildProperties();
    EXPECT_FALSE(material->HasProperty(Name("_Color"))) << "the default shader declares nothing";
    EXPECT_EQ("fallback", material->GetTag("RenderType", true, "fallback")) << "not the default shader's";
    material->SetShader(m_Shader);
    EXPECT_EQ("Opaque", material->GetTag("RenderType", true, "fallback"));
    // No custom queue was set, so the number comes from the shader.
    EXPECT_EQ(2000, material->GetActualRenderQueue());
}

TEST_F(MaterialTest, TheDefaultMaterialUsesTheShaderNamedDiffuse)
{
    // Asked for before any shader named Diffuse exists, so the default shader has to stand in.
    Material* fallback = Material::GetDefaultMaterial();
    ASSERT_TRUE(fallback);
    EXPECT_EQ(GetDefaultShader(), fallback->GetShader()) << "no Diffuse loaded";
    // Repeated calls give the same material, as checked below. Destroying the first one makes the
    // next call create another and look the shader up again, now that Diffuse is about to be
    // loaded.
    DestroyObjectWithChecks(fallback);
    Shader* diffuse = MakeShader("Shader \"Diffuse\" { SubShader { Pass { } } }");
    Material* material = Material::GetDefaultMaterial();
    ASSERT_TRUE(material);
    EXPECT_EQ(diffuse, material->GetShader());
    EXPECT_EQ(Material::kHiddenFlags, material->GetHideFlags());
    EXPECT_EQ(material, Material::GetDefaultMaterial());
    EXPECT_EQ(Material::GetFallbackMaterial(), Material::GetFallbackMaterial());
}

TEST_F(MaterialTest, MaterialsMadeFromOthersTakeTheirValues)
{
    Material* source = MakeMaterial();
    source->SetColor(Name("_Color"), ColorRGBA(0, 1, 0, 1));
    source->EnableKeyword("SOURCE_ONLY");
    // Takes over the shader and the property values, so the green set on the source shows up here.
    Material* copy = Material::CreateWithMaterial(source, 0);
    EXPECT_EQ(m_Shader, copy->GetShader());
    EXPECT_EQ(ColorRGBA(0, 1, 0, 1), copy->GetColor(Name("_Color")));
    EXPECT_TRUE(copy->GetShaderKeywords().empty()) << "keywords are not copied";

    Material* other = Material::CreateWithShaderText("Shader \"Text\" { Properties { _Color (\"c\", Color) = "
                                                     "(1,1,1,1) } SubShader { Pass { } } }",
                                                     0);
    ASSERT_TRUE(other);
    EXPECT_STREQ("Text", other->GetName());
    EXPECT_TRUE(other->GetShader()->IsSupported());
    // Unlike CreateWithMaterial, this takes values only: white from the shader text becomes the
    // source's green, and the shader is kept.
    other->CopyPropertiesFromMaterial(*source);
    EXPECT_EQ(ColorRGBA(0, 1, 0, 1), other->GetColor(Name("_Color")));
    EXPECT_STREQ("Text", other->GetShader()->GetName()) << "the shader stays";

    // From itself: the values stay, and the sheet is read before it is let go.
    source->CopyPropertiesFromMaterial(*source);
    EXPECT_EQ(ColorRGBA(0, 1, 0, 1), source->GetColor(Name("_Color")));
}

// A script's "new Material(null)" reaches these with nothing to copy: a nameless material without
// a shader of its own (it draws with the default one), not a crash.
TEST_F(MaterialTest, MaterialsMadeFromNoShaderOrNoSourceHaveNoShader)
{
    for (Material* material : {Material::CreateWithShader(nullptr, 0), Material::CreateWithMaterial(nullptr, 0)})
    {
        ASSERT_TRUE(material);
        // GetShaderPPtr shows the reference as stored, which is null; GetShader puts the default
        // shader in its place.
        EXPECT_EQ(nullptr, material->GetShaderPPtr().Get());
        EXPECT_EQ(GetDefaultShader(), material->GetShader());
        EXPECT_STREQ("", material->GetName());
    }
}

TEST_F(MaterialTest, SavedMapsKeepTheFirstValueOfARepeatedName)
{
    // The entries are _B = 1, _A = 2, _B = 3. push_back does not look for repeats, so the map is
    // neither sorted nor unique until Normalize leaves two entries, with _B = 1.
    SavedPropertyMap<float> map;
    SavedProperty<float> entry;
    entry.first = Name("_B");
    entry.second = 1;
    map.push_back(entry);
    entry.first = Name("_A");
    entry.second = 2;
    map.push_back(entry);
    entry.first = Name("_B");
    entry.second = 3;
    map.push_back(entry);
    map.Normalize();
    ASSERT_EQ(2u, map.size());
    EXPECT_EQ(1.0f, *map.Find(ID("_B")));
    // The key is the index and not the text, so whichever name was interned first comes first,
    // even if that is _B.
    EXPECT_LT(map[0].first.index, map[1].first.index) << "in key order";
}
}  // namespace

namespace
{
TEST_F(MaterialTest, StoredFormsOfShaderAndMaterial)
{
    Shader* shader = MakeShader(kColoredSource);
    // The stored layout written out by hand. Changing a field's name, type, order or flags fails
    // here, which is the warning that existing data may no longer read the same. A size of -1
    // marks a node of variable length.
    const std::vector<std::string> shaderFields = {
        "Base: Shader size=-1 flags=0x8000",
        "  m_Name: string size=-1 flags=0x8001",
        "  m_Script: string size=-1 flags=0x8001",
        "  m_PathName: string size=-1 flags=0x8001",
        "  m_Dependencies: vector size=-1",
        "  m_ShaderIsBaked: bool size=1 flags=0x4000",
    };
    EXPECT_EQ(shaderFields, DescribeTypeTreeNode(BuildTypeTreeOf(*shader), ""));
    // A reference takes 8 bytes, two ints of 4.
    EXPECT_EQ((std::vector<std::string>{"data: PPtr<Shader> size=8",
                                        "  m_FileID: int size=4 flags=0x1", "  m_PathID: int size=4 flags=0x1"}),
              DescribeTypeTreeNode(BuildTypeTreeOf(*shader), "m_Dependencies.Array.data"));

    Material* material = Material::CreateWithShader(shader, 0);
    const TypeTree tree = BuildTypeTreeOf(*material);
    EXPECT_EQ((std::vector<std::string>{"Base: Material size=-1 flags=0x8000 version=3",
                                        "  m_Name: string size=-1 flags=0x8001",
                                        "  m_Shader: PPtr<Shader> size=8",
                                        "  m_ShaderKeywords: vector size=-1 flags=0x8000",
                                        "  m_CustomRenderQueue: int size=4",
                                        "  m_SavedProperties: OrvunPropertySheet size=-1 flags=0x8000 version=2"}),
              DescribeTypeTreeNode(tree, ""));
    // The 24 bytes are the 8 of the texture reference plus 8 for each of the two vectors.
    EXPECT_EQ((std::vector<std::string>{"second: OrvunTexEnv size=24",
                                        "  m_Texture: PPtr<Texture> size=8", "  m_Scale: Vector2f size=8",
                                        "  m_Offset: Vector2f size=8"}),
              DescribeTypeTreeNode(tree, "m_SavedProperties.m_TexEnvs.Array.data.second"));

    material->EnableKeyword("GLOW_ON");
    material->SetCustomRenderQueue(3100);
    material->SetColor(Name("_Color"), ColorRGBA(0.25f, 0.5f, 0.75f, 1));
    // Made empty, with no shader or values, so whatever matches afterwards must have come through
    // the stored form.
    Material* copy = Create<Material>();
    ASSERT_TRUE(CopyThroughStoredForm(*material, *copy));
    EXPECT_EQ(shader, copy->GetShader());
    EXPECT_EQ(material->GetShaderKeywords(), copy->GetShaderKeywords());
    EXPECT_EQ(3100, copy->GetCustomRenderQueue());
    // Read from the saved values, because those are what is stored; the sheet is not part of the
    // layout above.
    EXPECT_EQ(ColorRGBA(0.25f, 0.5f, 0.75f, 1), *copy->GetSavedProperties().m_Colors.Find(ID("_Color")));
    EXPECT_EQ(material->GetSavedProperties().m_Floats.size(), copy->GetSavedProperties().m_Floats.size());

    Shader* shaderCopy = Create<Shader>();
    ASSERT_TRUE(CopyThroughStoredForm(*shader, *shaderCopy));
    EXPECT_EQ(shader->GetScript(), shaderCopy->GetScript());
}
}  // namespace
