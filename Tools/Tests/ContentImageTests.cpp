/*
 * Builds textures, sprites and scene components from image files and descriptions, then loads them
 * back and compares fields and pixels. The fixture copies sample images into the temporary folder,
 * where relative names in a description are looked up; ExpectFilePixels decodes the source file
 * again and compares it with the built texture. Tests unload objects between building and loading,
 * so that the checks see what was written. The failure test instead compares messages, and the
 * bytes of an earlier good build.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/Path.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Graphics/Image/ImageDecoding.h"
#include "Runtime/Graphics/Image/ImageView.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Rendering/Flare.h"
#include "Runtime/Rendering/Halo.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/Projector.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Rendering/Skybox.h"
#include "Runtime/Rendering/WindZone.h"
#include "Runtime/Shaders/Material.h"
#include "Tools/Tests/ContentFixture.h"

using nlohmann::json;

namespace
{
const std::string kSampleImages = GetParentPath(ORVUN_SAMPLE_DESCRIPTION) + "/Images";

// A failed read is recorded with EXPECT, because GoogleTest's ASSERT macros cannot be used in a
// function that returns a value. The caller carries on with whatever was read.
std::string ReadFile(const std::string& path)
{
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(bytes, path)) << path;
    return bytes;
}

// Level 0 of the texture against the same file decoded by the player's loader.
void ExpectFilePixels(Texture2D& texture, const std::string& file)
{
    const std::string bytes = ReadFile(file);
    // A scratch texture, made only to receive the decoded file; it is destroyed once the
    // comparison is done.
    Texture2D* decoded = static_cast<Texture2D*>(
        CreateObjectFromClassId(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
    // A failed ASSERT leaves this helper only; the calling test goes on with its next line.
    ASSERT_TRUE(LoadMemoryImageIntoTexture(*decoded, bytes.data(), bytes.size(), false, false));
    ImageView expected;
    ImageView actual;
    ASSERT_TRUE(decoded->GetImageView(expected, 0, 0));
    ASSERT_TRUE(texture.GetImageView(actual, 0, 0));
    ASSERT_EQ(expected.GetFormat(), actual.GetFormat());
    ASSERT_EQ(expected.GetWidth(), actual.GetWidth());
    ASSERT_EQ(expected.GetHeight(), actual.GetHeight());
    // The byte count comes from the expected view alone, so format, width and height have to be
    // proved equal before this. The cast makes the multiplication run in size_t.
    EXPECT_EQ(0, std::memcmp(expected.GetData(), actual.GetData(), size_t(expected.GetRowBytes()) * expected.GetHeight()));
    DestroyObjectLocked(decoded);
}

class ContentImageTest : public ContentTest
{
protected:
    void SetUp() override
    {
        // The base SetUp makes the temporary folder the description folder, which is why the
        // copies below can be named "Images/Logo.png" in the descriptions.
        ContentTest::SetUp();
        for (const char* name : {"Logo.png", "Backdrop.jpg", "Flare.png"})
            ASSERT_TRUE(m_Folder.Write(std::string("Images/") + name, ReadFile(kSampleImages + "/" + name)));
    }
};

TEST_F(ContentImageTest, TexturesAndSpritesAreMadeFromImageFiles)
{
    LogCapture log;
    ASSERT_TRUE(Build(WithAssets(json::parse(R"([
        {"class": "Texture2D", "id": "logo", "pathID": 2, "image": "Images/Logo.png",
         "fields": {"m_Name": "Logo", "m_TextureSettings": {"m_WrapMode": 1}}},
        {"class": "Texture2D", "id": "backdrop", "pathID": 3, "image": "Images/Backdrop.jpg", "mipmaps": false},
        {"class": "Texture2D", "pathID": 4, "image": "Images/Logo.png", "format": 4},
        {"class": "Sprite", "pathID": 5, "fields": {"m_Name": "Logo"},
         "sprite": {"texture": {"ref": "logo"}, "rect": {"x": 0, "y": 0, "width": 64, "height": 64},
                    "pivot": {"x": 0, "y": 0}, "meshType": 0}}
    ])"))));
    EXPECT_TRUE(log.Entries().empty()) << log.AllText();
    // Drops the objects the build left in memory, so the loads below have to bring them back from
    // the written file.
    UnloadAllObjects();
    Texture2D* logo = CheckedObjectCast<Texture2D>(Load("sharedassets0.assets", 2));
    ASSERT_NE(nullptr, logo);
    EXPECT_STREQ("Logo", logo->GetName());
    // No "format" was given for this asset, so ARGB32 is the tool's own choice for this PNG. The
    // asset at path ID 4 uses the same file with format 4 and has to come out as RGBA32.
    EXPECT_EQ(kTexFormatARGB32, logo->GetTextureFormat());
    // Mipmaps are made unless the description turns them off, as it does for the backdrop.
    EXPECT_TRUE(logo->HasMipMap());
    EXPECT_EQ(1, logo->GetWrapMode());
    ExpectFilePixels(*logo, kSampleImages + "/Logo.png");
    // The corner is transparent, the centre opaque.
    EXPECT_EQ(0, logo->GetImageData()[0]);
    // ARGB32 keeps alpha in the first of a pixel's four bytes. In the 64 pixel wide image, column
    // 32 of row 32 is pixel 32 * 64 + 32 = 2080, so its alpha is byte 8320.
    EXPECT_EQ(255, logo->GetImageData()[(32 * 64 + 32) * 4]);

    Texture2D* backdrop = CheckedObjectCast<Texture2D>(Load("sharedassets0.assets", 3));
    ASSERT_NE(nullptr, backdrop);
    EXPECT_EQ(kTexFormatRGB24, backdrop->GetTextureFormat());
    EXPECT_FALSE(backdrop->HasMipMap());
    ExpectFilePixels(*backdrop, kSampleImages + "/Backdrop.jpg");

    Texture2D* converted = CheckedObjectCast<Texture2D>(Load("sharedassets0.assets", 4));
    ASSERT_NE(nullptr, converted);
    EXPECT_EQ(kTexFormatRGBA32, converted->GetTextureFormat());
    // Compares the red of the same pixel in two layouts: byte 8321 in ARGB32, after alpha, and
    // byte 8320 in RGBA32, where red comes first. Equal values show that the channels were moved
    // and not just relabelled.
    EXPECT_EQ(logo->GetImageData()[(32 * 64 + 32) * 4 + 1], converted->GetImageData()[(32 * 64 + 32) * 4]);

    Sprite* sprite = CheckedObjectCast<Sprite>(Load("sharedassets0.assets", 5));
    ASSERT_NE(nullptr, sprite);
    // The same pointer, not an equal texture: the sprite's reference leads to the logo loaded
    // above.
    EXPECT_EQ(logo, sprite->GetRenderData().texture.Get());
    ASSERT_EQ(4u, sprite->GetRenderData().vertices.size());
    // The rectangle is 64 pixels wide and the pivot is at 0, so the far edge lies at 0.64 units,
    // which is 100 pixels to a unit.
    EXPECT_FLOAT_EQ(0.64f, sprite->GetRenderData().vertices[1].pos.x);
}

TEST_F(ContentImageTest, BadImagesFailTheBuildAndLeaveTheFolder)
{
    // A good build comes first, so that there are files a failing build could spoil; their bytes
    // are kept to compare after each case.
    ASSERT_TRUE(Build(MinimalDescription()));
    const std::string before = ReadFile(DataPath("sharedassets0.assets"));
    const std::string png = ReadFile(kSampleImages + "/Logo.png");
    // Half of a real PNG still starts with a valid signature, so the fault is found while
    // decoding. The text file below fails earlier, as no known image type; its 12 characters are
    // the 12 bytes the message counts.
    ASSERT_TRUE(m_Folder.Write("Images/Cut.png", png.substr(0, png.size() / 2)));
    ASSERT_TRUE(m_Folder.Write("Images/Text.png", "not an image"));
    struct Case
    {
        const char* name;
        const char* assets;
        std::string message;
    };
    const std::string at = "Invalid content description at levels[0].assets[0]";
    // Each description breaks one rule, and the message has to name the exact place. Format 10
    // lies outside the listed 1 to 8, 13 and 37. The sprite's rectangle starts at x 32 and is 64
    // wide, so it ends at 96 in a texture of 64; the sprite is the second asset, which is why that
    // message says assets[1] and does not use the common prefix.
    const Case cases[] = {
        {"missing", R"([{"class": "Texture2D", "image": "Images/None.png"}])",
         at + ".image: " + NotFound("Images/None.png")},
        {"damaged", R"([{"class": "Texture2D", "image": "Images/Cut.png"}])",
         at + ".image: the file '" + (m_Folder / "Images/Cut.png") +
             "' cannot be used: Could not decode the PNG image: the file ends before its image data does"},
        {"no image", R"([{"class": "Texture2D", "image": "Images/Text.png"}])",
         at + ".image: the file '" + (m_Folder / "Images/Text.png") +
             "' cannot be used: Could not load the image: its 12 bytes are neither a PNG nor a JPEG file"},
        {"not a texture", R"([{"class": "TextAsset", "image": "Images/Logo.png"}])",
         at + ".image: only a Texture2D is made from an image file, not a TextAsset"},
        {"image field given", R"([{"class": "Texture2D", "image": "Images/Logo.png", "fields": {"m_Width": 4}}])",
         at + ".fields.m_Width: is set by the image file and cannot be given"},
        {"compressed format", R"([{"class": "Texture2D", "image": "Images/Logo.png", "format": 10}])",
         at + ".format: must be an uncompressed texture format: 1 to 8, 13 or 37"},
        {"format without image", R"([{"class": "Texture2D", "format": 4}])", at + ".format: is given only with \"image\""},
        {"sprite outside its texture",
         R"([{"class": "Texture2D", "id": "t", "image": "Images/Logo.png"},
             {"class": "Sprite", "sprite": {"texture": {"ref": "t"}, "rect": {"x": 32, "y": 0, "width": 64, "height": 8}}}])",
         "Invalid content description at levels[0].assets[1].sprite.rect: must be a non-empty rectangle inside the "
         "64x64 texture"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new capture for each case keeps messages of earlier cases out of the count.
        LogCapture log;
        EXPECT_FALSE(Build(WithAssets(json::parse(c.assets))));
        ASSERT_EQ(1u, log.Messages().size()) << log.AllText();
        EXPECT_EQ(c.message, log.Messages()[0]);
        // EXPECT_TRUE over a comparison prints only the note when it fails; EXPECT_EQ would print
        // the bytes of both files.
        EXPECT_TRUE(before == ReadFile(DataPath("sharedassets0.assets"))) << "the last good build was changed";
    }
}

TEST_F(ContentImageTest, TheSampleImagesLoadWithTheirFilesPixels)
{
    // Replaces the fixture's folders with those the sample needs. The output still goes to m_Data,
    // so the sample's own folder is only read from.
    m_Sources.descriptionFolder = GetParentPath(ORVUN_SAMPLE_DESCRIPTION);
    m_Sources.searchFolders = {ORVUN_MANAGED_DIR, ORVUN_DEJAVU_FOLDER, ORVUN_SAMPLE_SOUNDS};
    std::string description;
    ASSERT_TRUE(ReadWholeFile(description, ORVUN_SAMPLE_DESCRIPTION));
    // Calls the builder directly, since Build would take parsed JSON and write it out again; here
    // the sample's text is used as it stands.
    ASSERT_TRUE(BuildContentFromText(description, m_Sources, m_Data));
    UnloadAllObjects();
    SerializedFile* shared = Open("sharedassets1.assets");
    ASSERT_NE(nullptr, shared);
    int found = 0;
    bool atlasFound = false;
    // The object table gives class and path ID, so textures and sprites are picked out without
    // loading objects of other classes.
    for (const ObjectEntry& entry : shared->GetObjects())
    {
        if (entry.classID == Texture2D::kClassID)
        {
            Texture2D* texture = CheckedObjectCast<Texture2D>(Load("sharedassets1.assets", entry.pathID));
            ASSERT_NE(nullptr, texture);
            // The toolkit atlas packs several files; its own tests compare its sprites.
            if (std::string(texture->GetName()) == "Menu Atlas")
            {
                EXPECT_EQ(kTexFormatRGBA32, texture->GetTextureFormat());
                atlasFound = true;
                // The atlas is skipped before the count and noted in a flag of its own, so it is
                // not part of the 4 expected below.
                continue;
            }
            // Ties a texture's name to its source file. A texture added to the sample under
            // another name fails the next assertion, so this table and the final count have to
            // follow the sample.
            const std::map<std::string, std::string> files = {
                {"Logo", "Logo.png"}, {"Backdrop", "Backdrop.jpg"}, {"White", "White.png"}};
            const auto file = files.find(texture->GetName());
            // Must come before file->second is read, as the end iterator has no entry behind it.
            ASSERT_NE(files.end(), file) << texture->GetName();
            ExpectFilePixels(*texture, kSampleImages + "/" + file->second);
            ++found;
        }
        if (entry.classID == Sprite::kClassID)
        {
            Sprite* sprite = CheckedObjectCast<Sprite>(Load("sharedassets1.assets", entry.pathID));
            ASSERT_NE(nullptr, sprite);
            EXPECT_FALSE(sprite->GetRenderData().indices.empty());
            ++found;
        }
    }
    // The logo, the backdrop, the toolkit's white texture and the logo's sprite.
    EXPECT_EQ(4, found);
    EXPECT_TRUE(atlasFound);
}

TEST_F(ContentImageTest, SceneFeaturesAreWrittenWithTheirFlareTextureAndElements)
{
    // The assets refer to each other by id, and the scene objects below use the same ids to reach
    // "sky" and "flare" across files. The shader's source file is written only after this, which
    // is early enough because parsing the JSON opens no files.
    json description = WithAssets(json::parse(R"([
        {"class": "Texture2D", "id": "glow", "pathID": 2, "image": "Images/Flare.png"},
        {"class": "Flare", "id": "flare", "pathID": 3,
         "fields": {"m_Name": "Glint", "m_FlareTexture": {"ref": "glow"}, "m_TextureLayout": 3, "m_UseFog": false,
                    "m_Elements": [{"m_ImageIndex": 2, "m_Position": 0.5, "m_Size": 12, "m_Color": [1, 0.5, 0.25, 1],
                                    "m_Rotate": true},
                                   {"m_ImageIndex": 1, "m_Size": 3}]}},
        {"class": "Shader", "id": "plain", "pathID": 5, "source": "Plain.shader"},
        {"class": "Material", "id": "sky", "pathID": 4, "shader": {"ref": "plain"}, "fields": {"m_Name": "Sky"}}
    ])"));
    ASSERT_TRUE(m_Folder.Write("Plain.shader", "Shader \"Plain\" { SubShader { Pass { } } }"));
    // Replaces the minimal level's single "Root" object. The components that are checked have
    // fixed path IDs, 50 to 55, by which they are loaded from mainData.
    description["levels"][0]["objects"] = json::parse(R"([
        {"name": "Eye", "components": [{"class": "Camera"}, {"class": "FlareLayer", "pathID": 50},
                                       {"class": "Skybox", "pathID": 51, "fields": {"m_CustomSkybox": {"ref": "sky"}}}]},
        {"name": "Glow", "components": [{"class": "Halo", "pathID": 52,
                                         "fields": {"m_Color": {"rgba": 4278255615}, "m_Size": 2.5}}]},
        {"name": "Sun", "components": [{"class": "LensFlare", "pathID": 53,
            "fields": {"m_Flare": {"ref": "flare"}, "m_Brightness": 0.4, "m_FadeSpeed": 6, "m_Directional": true,
                       "m_IgnoreLayers": {"m_Bits": 4}}}]},
        {"name": "Slide", "components": [{"class": "Projector", "pathID": 54,
            "fields": {"m_Orthographic": true, "m_OrthographicSize": 2, "m_FarClipPlane": 30,
                       "m_IgnoreLayers": {"m_Bits": 256}}}]},
        {"name": "Breeze", "components": [{"class": "WindZone", "pathID": 55,
            "fields": {"m_Mode": 1, "m_Radius": 7, "m_WindPulseFrequency": 0.5}}]}
    ])");
    // The render settings and the halo manager are no components of a game object, so they are
    // added to the level's list as objects of their own, with a class and a path ID.
    description["levels"][0]["objects"].push_back(json::parse(R"(
        {"class": "RenderSettings", "pathID": 70,
         "fields": {"m_SkyboxMaterial": {"ref": "sky"}, "m_HaloStrength": 0.25, "m_FlareStrength": 0.75}})"));
    description["levels"][0]["objects"].push_back(json::parse(R"({"class": "HaloManager", "pathID": 71})"));
    LogCapture log;
    ASSERT_TRUE(Build(description)) << log.AllText();
    EXPECT_TRUE(log.Entries().empty()) << log.AllText();
    UnloadAllObjects();

    Flare* flare = CheckedObjectCast<Flare>(Load("sharedassets0.assets", 3));
    ASSERT_NE(nullptr, flare);
    EXPECT_EQ(3, flare->GetTextureLayout());
    EXPECT_FALSE(flare->GetUseFog());
    ASSERT_NE(nullptr, flare->GetTexture());
    // The cast holds because the flare's texture was described as a Texture2D.
    ExpectFilePixels(*static_cast<Texture2D*>(flare->GetTexture()), kSampleImages + "/Flare.png");
    // Asserted, not just expected, since both elements are indexed below.
    ASSERT_EQ(2u, flare->GetElements().size());
    const FlareElement& first = flare->GetElements()[0];
    EXPECT_EQ(2u, first.m_ImageIndex);
    EXPECT_FLOAT_EQ(0.5f, first.m_Position);
    EXPECT_FLOAT_EQ(12.0f, first.m_Size);
    // Blue is the third number of the described [1, 0.5, 0.25, 1]. The red of 1 would not show
    // whether the channels keep their order.
    EXPECT_FLOAT_EQ(0.25f, first.m_Color.b);
    EXPECT_TRUE(first.m_Rotate);
    EXPECT_TRUE(first.m_Zoom) << "unset fields keep the default element's";
    EXPECT_EQ(1u, flare->GetElements()[1].m_ImageIndex);
    EXPECT_FLOAT_EQ(3.0f, flare->GetElements()[1].m_Size);

    // The description sets no fields on the layer, so loading it as the right class is the whole
    // check.
    ASSERT_NE(nullptr, CheckedObjectCast<FlareLayer>(Load("mainData", 50)));
    Skybox* skybox = CheckedObjectCast<Skybox>(Load("mainData", 51));
    ASSERT_NE(nullptr, skybox);
    ASSERT_NE(nullptr, skybox->GetMaterial());
    EXPECT_STREQ("Sky", skybox->GetMaterial()->GetName());
    Halo* halo = CheckedObjectCast<Halo>(Load("mainData", 52));
    ASSERT_NE(nullptr, halo);
    // The described number 4278255615 is 0xFF00FFFF. Red is the lowest byte, so the parts are red
    // 255, green 255, blue 0 and alpha 255.
    EXPECT_EQ(ColorRGBABytes(255, 255, 0, 255), halo->GetColor());
    EXPECT_FLOAT_EQ(2.5f, halo->GetSize());
    LensFlare* lens = CheckedObjectCast<LensFlare>(Load("mainData", 53));
    ASSERT_NE(nullptr, lens);
    // The lens flare is in mainData and its flare in sharedassets0.assets; the equal pointer shows
    // that the reference between the files resolves to the object already loaded.
    EXPECT_EQ(flare, lens->GetFlare());
    EXPECT_FLOAT_EQ(0.4f, lens->GetBrightness());
    EXPECT_FLOAT_EQ(6.0f, lens->GetFadeSpeed());
    EXPECT_TRUE(lens->GetDirectional());
    // The mask comes back as a plain number: 4 has only bit 2 set, and the projector's 256 below
    // only bit 8.
    EXPECT_EQ(4u, lens->GetIgnoreLayers());
    Projector* projector = CheckedObjectCast<Projector>(Load("mainData", 54));
    ASSERT_NE(nullptr, projector);
    EXPECT_TRUE(projector->GetOrthographic());
    EXPECT_FLOAT_EQ(2.0f, projector->GetOrthographicSize());
    EXPECT_FLOAT_EQ(30.0f, projector->GetFarClipPlane());
    EXPECT_FLOAT_EQ(0.1f, projector->GetNearClipPlane()) << "unset fields keep their defaults";
    EXPECT_EQ(256u, projector->GetIgnoreLayers());
    WindZone* wind = CheckedObjectCast<WindZone>(Load("mainData", 55));
    ASSERT_NE(nullptr, wind);
    EXPECT_EQ(1, wind->GetMode());
    EXPECT_FLOAT_EQ(7.0f, wind->GetRadius());
    EXPECT_FLOAT_EQ(0.5f, wind->GetWindPulseFrequency());
    // Not given in the description, so this is the component's default.
    EXPECT_FLOAT_EQ(1.0f, wind->GetWindMain());
    RenderSettings* settings = CheckedObjectCast<RenderSettings>(Load("mainData", 70));
    ASSERT_NE(nullptr, settings);
    // The settings give the material's instance ID instead of a pointer. It has to equal that of
    // the skybox component's material, as both refer to "sky".
    EXPECT_EQ(skybox->GetMaterial()->GetInstanceID(), settings->GetSkyboxMaterialInstanceID());
    EXPECT_FLOAT_EQ(0.25f, settings->GetHaloStrength());
    EXPECT_FLOAT_EQ(0.75f, settings->GetFlareStrength());
    EXPECT_NE(nullptr, CheckedObjectCast<HaloManager>(Load("mainData", 71)));
}
}  // namespace
