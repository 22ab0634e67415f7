/*
 * Tests the building of UI atlases and typefaces from a content description, by building, starting
 * the managed scripts and reading the resulting script objects and textures back. A passing test
 * writes its images, wraps its entries with Description, calls Build, then StartScripts, and only
 * then reads instances, since their fields are reached through the running Mono domain. Images are
 * painted by functions that later give the expected texels too, and glyphs are compared with what
 * FreeType renders here. Fault tests stop at Build and compare the single message it reports. The
 * tests share the path IDs and reference IDs that Description, Atlas and Typeface hand out.
 */
#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <functional>
#include <memory>

#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Files/Path.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Graphics/Image/ImageView.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ObjectsFromScripts.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Text/Font.h"
#include "Tools/Common/ToolScripting.h"
#include "Tools/Tests/ContentFixture.h"
#include "Tools/Tests/ManagedFields.h"
#include "Tools/Tests/ToolPrograms.h"

using nlohmann::json;

namespace
{
// Reads in binary mode so that no line end is translated. A file that cannot be opened gives an
// empty string, not an error.
std::string ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// An absolute font choice shared by both sides of the glyph tests: the description passes this
// path to the build and Face opens the same file, so differences come from the baking and not from
// the font.
const std::string kDejaVuSans = std::string(ORVUN_DEJAVU_FOLDER) + "/DejaVuSans.ttf";
const std::string kSampleShaders = GetParentPath(ORVUN_SAMPLE_DESCRIPTION) + "/Shaders";

// The members stand in the byte order of an RGBA32 texel, which is how WritePng stores them and
// TexelAt reads them.
struct Rgba
{
    uint8_t r, g, b, a;
};
// A fixture image's colour at (x, y), y down from the top.
typedef std::function<Rgba(int x, int y)> Painter;

// Colours that tell every texel of a fixture apart.
Rgba Gradient(int x, int y, uint8_t blue)
{
    // Neighbours differ by 9 in red or green, so a picture shifted by one pixel is noticed. The
    // widest fixture, 20 pixels, reaches 10 + 19 * 9 = 181. From x = 28 on the value would pass
    // 255 and wrap, and colours would start to lose their order.
    return Rgba{uint8_t(10 + x * 9), uint8_t(10 + y * 9), blue, 255};
}

// Holds whole pixels, for rectangles read from the managed side as floats and for glyph places
// read as integers.
struct PixelRect
{
    int x, y, width, height;  // y down from the top
};

// Adds the toolkit's scripts, image writing and managed field access to ContentTest. GoogleTest
// makes a new fixture object for each test, so every test has its own m_Scripting.
class ContentToolkitTest : public ContentTest
{
protected:
    // Writes a PNG through the engine's encoder.
    void WritePng(const std::string& name, int width, int height, const Painter& paint)
    {
        Texture2D* texture =
            static_cast<Texture2D*>(CreateObjectFromClassId(ClassID::Texture2D, 0, kMemTexture, kCreateObjectDefault));
        texture->ResetDefaults();
        ASSERT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1, 0));
        ImageView view;
        ASSERT_TRUE(texture->GetImageView(view, 0, 0));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const Rgba c = paint(x, y);
                // Texture rows count from the bottom while the painter counts from the top, so y =
                // 0 goes to row height - 1. Without the flip the PNG would be upside down and the
                // border and trim checks would see top and bottom exchanged.
                uint8_t* texel = view.GetRow(height - 1 - y) + x * 4;
                texel[0] = c.r, texel[1] = c.g, texel[2] = c.b, texel[3] = c.a;
            }
        dynamic_array<uint8_t> png(kMemTempAlloc);
        ASSERT_TRUE(texture->EncodeToPNG(png));
        DestroyObjectLocked(texture);
        // Built from the iterator pair, because PNG data contains zero bytes that would end a C
        // string early.
        ASSERT_TRUE(m_Folder.Write(name, std::string(png.begin(), png.end())));
    }

    // One level whose assets are the toolkit scripts, the shader "UI/Colored" and the entries.
    static json Description(const json& entries)
    {
        // These three entries take the indexes 0 to 2 and the path IDs 2 to 4. The first entry a
        // test passes therefore becomes assets[3], the index in the expected fault messages, and
        // StartScripts relies on 2 and 3 being the scripts. Adding an entry here changes both.
        json assets = json::array({
            {{"class", "MonoScript"}, {"id", "atlasScript"}, {"pathID", 2},
             {"fields", {{"m_Name", "UISpriteAtlas"}, {"m_ClassName", "UISpriteAtlas"}, {"m_AssemblyName", "OrvunGame.dll"}}}},
            {{"class", "MonoScript"}, {"id", "faceScript"}, {"pathID", 3},
             {"fields", {{"m_Name", "UITypeface"}, {"m_ClassName", "UITypeface"}, {"m_AssemblyName", "OrvunGame.dll"}}}},
            {{"class", "Shader"}, {"id", "colored"}, {"pathID", 4}, {"source", kSampleShaders + "/UIColored.shader"}},
        });
        for (const json& entry : entries)
            assets.push_back(entry);
        json description = MinimalDescription();
        description["managed"] = json::array({{{"file", "OrvunEngine.dll"}, {"source", "OrvunEngine.dll"}},
                                              {{"file", "OrvunGame.dll"}, {"source", "OrvunGame.dll"}}});
        // The same names in the same order, with the empty one in the middle, are passed to
        // ToolScripting::Start in StartScripts. Keep the two lists alike.
        description["managers"]["MonoManager"] = {{"m_AssemblyNames", {"OrvunEngine.dll", "", "OrvunGame.dll"}}};
        description["levels"][0]["assets"] = assets;
        return description;
    }

    // The ID "atlas" is what a typeface names in its own "atlas" reference, and path ID 100 is
    // what the tests pass to Instance. The script and shader references resolve only inside a
    // Description, which defines both IDs.
    static json Atlas(const json& sprites, int pathID = 100)
    {
        return json{{"uiAtlas", "Menu Atlas"}, {"id", "atlas"},     {"pathID", pathID},
                    {"script", {{"ref", "atlasScript"}}}, {"shader", {{"ref", "colored"}}}, {"sprites", sprites}};
    }

    // Gives a bitmap typeface without a place for its glyphs: the caller adds either "shader", for
    // a texture of its own, or "atlas" with "atlasSpriteName". The size of 16 has to match the
    // size given to Face in the tests that compare glyphs.
    static json Typeface(const std::string& characters, int pathID = 200)
    {
        return json{{"uiTypeface", "Title Face"}, {"id", "face"},          {"pathID", pathID},
                    {"script", {{"ref", "faceScript"}}}, {"font", kDejaVuSans}, {"size", 16},
                    {"characters", characters}};
    }

    // The built scripts running with their script assets read.
    void StartScripts()
    {
        // Runs after Build, since it starts from the built data. The two MonoScript assets, path
        // IDs 2 and 3, are then loaded before a test asks for a component that uses them.
        ASSERT_TRUE(m_Scripting->Start(m_Data, {"OrvunEngine.dll", "", "OrvunGame.dll"}));
        for (int asset = 2; asset <= 3; ++asset)
            Load("sharedassets0.assets", asset);
    }

    // Gives the managed object behind a built component, or null when the loaded object does not
    // cast to a MonoBehaviour. Tests assert on the result before they read fields from it.
    MonoObject* Instance(int pathID)
    {
        MonoBehaviour* component = CheckedObjectCast<MonoBehaviour>(Load("sharedassets0.assets", pathID));
        return component ? component->GetInstance() : nullptr;
    }

    // The elements of a List<T> of class instances.
    static std::vector<MonoObject*> Elements(MonoObject* list)
    {
        std::vector<MonoObject*> elements;
        // The count comes from _size because the _items array of a List is its capacity and may be
        // longer. Slots past _size hold no elements.
        const int count = ManagedValue<SInt32>(list, "_size");
        MonoArray* items = reinterpret_cast<MonoArray*>(ManagedField(list, "_items"));
        for (int i = 0; i < count; ++i)
            elements.push_back(GetManagedObjectArrayElement(items, size_t(i)));
        return elements;
    }
    static std::vector<int> Integers(MonoObject* list)
    {
        // The same walk as Elements, but the array holds the integers themselves and not
        // references, so the values are read straight from the array's storage. A null list counts
        // as empty, which lets a glyph without any kerning list compare equal to an empty
        // expectation.
        std::vector<int> values;
        if (!list)
            return values;
        const int count = ManagedValue<SInt32>(list, "_size");
        MonoArray* items = reinterpret_cast<MonoArray*>(ManagedField(list, "_items"));
        for (int i = 0; i < count; ++i)
            values.push_back(GetManagedArrayStart<SInt32>(items)[i]);
        return values;
    }
    static PixelRect RectOf(MonoObject* entry, const char* name)
    {
        MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(entry), name);
        // The field is a value type, so Mono copies its contents into the buffer. Four floats are
        // expected in the order x, y, width, height; a field of a larger type would write past r.
        // The casts cut off fractions, which suits rectangles given in whole pixels.
        float r[4];
        mono_field_get_value(entry, field, r);
        return PixelRect{int(r[0]), int(r[1]), int(r[2]), int(r[3])};
    }
    // The texel at (x, y), y down from the top.
    static Rgba TexelAt(Texture2D& texture, int x, int y)
    {
        ImageView view;
        texture.GetImageView(view, 0, 0);
        // Undoes the row order of the texture in the same way as WritePng, so a painter's (x, y)
        // and an atlas position both count down from the top.
        const uint8_t* texel = view.GetRow(texture.ImageHeight() - 1 - y) + x * 4;
        return Rgba{texel[0], texel[1], texel[2], texel[3]};
    }
    static void ExpectTexels(Texture2D& texture, const PixelRect& at, int sourceX, int sourceY, const Painter& paint)
    {
        // The source offset says which painter pixel lies at the rectangle's top left corner: 0, 0
        // for an untrimmed sprite and 2, 2 for the trimmed frame. The assertion leaves this helper
        // at the first wrong texel, so a misplaced sprite gives one failure and not one for each
        // texel, and the calling test goes on.
        for (int y = 0; y < at.height; ++y)
            for (int x = 0; x < at.width; ++x)
            {
                const Rgba expected = paint(sourceX + x, sourceY + y);
                const Rgba actual = TexelAt(texture, at.x + x, at.y + y);
                ASSERT_TRUE(expected.r == actual.r && expected.g == actual.g && expected.b == actual.b &&
                            expected.a == actual.a)
                    << "texel " << x << ", " << y << " of the rectangle at " << at.x << ", " << at.y;
            }
    }
    // The one fault the build reports, after what starting the scripts logged.
    static std::string Fault(const LogCapture& log)
    {
        std::vector<std::string> faults;
        // Other messages may precede the fault, so only those with the fault prefix are collected.
        // rfind with position 0 tests the start of the message alone.
        for (const std::string& message : log.Messages())
            if (message.rfind("Invalid content description", 0) == 0)
                faults.push_back(message);
        // The fault is returned only if it is the single one and also the last message logged.
        // With two faults, or with anything logged after the fault, the whole log is returned
        // instead, so the comparison in ExpectFault fails and shows everything.
        return faults.size() == 1 && faults.back() == log.Messages().back() ? faults.back() : log.AllText();
    }
    void ExpectFault(const json& description, const std::string& message)
    {
        // The capture has to exist before Build runs, or the messages it compares would be missed.
        LogCapture log;
        EXPECT_FALSE(Build(description));
        EXPECT_EQ(message, Fault(log));
    }

    // Stopped before the object model stops, whose objects it hosts.
    void TearDown() override
    {
        m_Scripting.reset();
        ContentTest::TearDown();
    }

    // Made with the fixture but not started: a test calls Start once its build has succeeded, and
    // the fault tests never do.
    std::unique_ptr<ToolScripting> m_Scripting = std::make_unique<ToolScripting>();
};

bool Apart(const PixelRect& a, const PixelRect& b, int gap)
{
    // True if at least gap free pixels lie between the two along one axis; the other axis may
    // overlap. With a at x = 0, 12 wide, and gap 1, b passes at x = 13 but not at x = 12, where
    // the two would touch.
    return a.x + a.width + gap <= b.x || b.x + b.width + gap <= a.x || a.y + a.height + gap <= b.y ||
           b.y + b.height + gap <= a.y;
}

// The three sprites of the atlas tests: an opaque button, a frame with a transparent edge of 2
// pixels at its left and top, and a bar.
Rgba ButtonPixel(int x, int y) { return Gradient(x, y, 200); }
// Painted at 10x10, this leaves the opaque part at (2, 2) with a size of 8x8, the numbers the
// trimming checks rest on.
Rgba FramePixel(int x, int y) { return x < 2 || y < 2 ? Rgba{0, 0, 0, 0} : Gradient(x, y, 100); }
Rgba BarPixel(int x, int y) { return Gradient(x, y, 50); }

// Checks one atlas from the managed sprite list through its material to the texels. Only the frame
// asks for trimming, so the button and the bar show that sizes and paddings stay untouched without
// it.
TEST_F(ContentToolkitTest, AnAtlasPacksItsSpritesInFileOrderWithBordersAndTrimmedPaddings)
{
    WritePng("UI/Button.png", 12, 8, ButtonPixel);
    WritePng("UI/Frame.png", 10, 10, FramePixel);
    WritePng("UI/Bar.png", 6, 4, BarPixel);
    // Borders are given as left, top, right, bottom. The button's differ between the axes, so a
    // mix-up of horizontal and vertical values shows in its inner rectangle.
    ASSERT_TRUE(Build(Description(json::array({Atlas(json::parse(R"([
        {"name": "button", "file": "UI/Button.png", "border": [3, 2, 3, 2]},
        {"name": "frame", "file": "UI/Frame.png", "border": [4, 4, 4, 4], "trim": true},
        {"name": "bar", "file": "UI/Bar.png"}])"))}))));
    StartScripts();
    MonoObject* atlas = Instance(100);
    ASSERT_NE(nullptr, atlas);
    EXPECT_EQ(0, ManagedValue<SInt32>(atlas, "coordinates")) << "Pixels";
    const std::vector<MonoObject*> sprites = Elements(ManagedField(atlas, "sprites"));
    ASSERT_EQ(3u, sprites.size());
    EXPECT_EQ("button", ManagedText(sprites[0], "name"));
    EXPECT_EQ("frame", ManagedText(sprites[1], "name"));
    EXPECT_EQ("bar", ManagedText(sprites[2], "name"));

    // The managed field holds a wrapper; its cached pointer leads to the engine's own object,
    // which is what the checks on shader and texture need.
    Orvun::Material* material = CheckedObjectCast<Orvun::Material>(GetManagedCachedPtr(ManagedField(atlas, "material")));
    ASSERT_NE(nullptr, material);
    ASSERT_NE(nullptr, material->GetShader());
    EXPECT_STREQ("UI/Colored", material->GetShader()->GetName());
    Texture2D* texture = CheckedObjectCast<Texture2D>(material->GetTexture(FastPropertyName("_MainTex")));
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(kTexFormatRGBA32, texture->GetTextureFormat());
    EXPECT_FALSE(texture->HasMipMap());

    const PixelRect button = RectOf(sprites[0], "outerRect");
    const PixelRect frame = RectOf(sprites[1], "outerRect");
    const PixelRect bar = RectOf(sprites[2], "outerRect");
    EXPECT_EQ(12, button.width);
    EXPECT_EQ(8, button.height);
    EXPECT_EQ(8, frame.width) << "two transparent columns trimmed";
    EXPECT_EQ(8, frame.height);
    EXPECT_EQ(6, bar.width);
    EXPECT_EQ(4, bar.height);
    EXPECT_TRUE(Apart(button, frame, 1) && Apart(button, bar, 1) && Apart(frame, bar, 1)) << "padding 1";
    ExpectTexels(*texture, button, 0, 0, ButtonPixel);
    // The rectangle starts at the first kept pixel, which is (2, 2) of the painted image.
    ExpectTexels(*texture, frame, 2, 2, FramePixel);
    ExpectTexels(*texture, bar, 0, 0, BarPixel);

    const PixelRect buttonInner = RectOf(sprites[0], "innerRect");
    // The inner rectangle is the outer one less its borders: 12 - 3 - 3 = 6 wide and 8 - 2 - 2 = 4
    // high.
    EXPECT_EQ(button.x + 3, buttonInner.x);
    EXPECT_EQ(button.y + 2, buttonInner.y);
    EXPECT_EQ(6, buttonInner.width);
    EXPECT_EQ(4, buttonInner.height);
    // The frame's border of 4 loses the 2 trimmed pixels at the left and top.
    const PixelRect frameInner = RectOf(sprites[1], "innerRect");
    // Left and top keep 4 - 2 = 2 pixels of border, while right and bottom keep all 4, so the
    // inner size is 8 - 2 - 4 = 2 each way.
    EXPECT_EQ(frame.x + 2, frameInner.x);
    EXPECT_EQ(frame.y + 2, frameInner.y);
    EXPECT_EQ(2, frameInner.width);
    EXPECT_EQ(2, frameInner.height);
    // Paddings are fractions of the trimmed size and not of the image: 2 / 8 = 0.25, where 2 / 10
    // would give 0.2. Nothing was transparent at the right and bottom, so those stay zero.
    EXPECT_FLOAT_EQ(0.25f, ManagedValue<float>(sprites[1], "padLeft"));
    EXPECT_FLOAT_EQ(0.25f, ManagedValue<float>(sprites[1], "padTop"));
    EXPECT_FLOAT_EQ(0.0f, ManagedValue<float>(sprites[1], "padRight"));
    EXPECT_FLOAT_EQ(0.0f, ManagedValue<float>(sprites[1], "padBottom"));
    const PixelRect barInner = RectOf(sprites[2], "innerRect");
    EXPECT_TRUE(barInner.x == bar.x && barInner.y == bar.y && barInner.width == 6 && barInner.height == 4)
        << "no border: the inner rectangle is the outer one";
    EXPECT_FLOAT_EQ(0.0f, ManagedValue<float>(sprites[0], "padLeft"));

    Orvun::GameObject* holder = CheckedObjectCast<MonoBehaviour>(Load("sharedassets0.assets", 100))->GetGameObject();
    ASSERT_NE(nullptr, holder);
    EXPECT_STREQ("Menu Atlas", holder->GetName());
    EXPECT_TRUE(holder->IsPersistent()) << "kept in the shared-assets file";
    // Scripts find it among all objects, not among the scene's.
    MonoReflectionType* type =
        mono_type_get_object(mono_domain_get(), mono_class_get_type(mono_object_get_class(atlas)));
    EXPECT_EQ(1u, GetManagedArrayLength(FindAllObjectsOfType(type, kFindAllObjects)));
    EXPECT_EQ(0u, GetManagedArrayLength(FindAllObjectsOfType(type, kFindSceneObjects)));
}

// Each case breaks one thing in an otherwise usable atlas and expects a message that leads to the
// sprite, and to the property where one is to blame.
TEST_F(ContentToolkitTest, AtlasFaultsNameTheSprite)
{
    WritePng("UI/Button.png", 12, 8, ButtonPixel);
    WritePng("UI/Wide.png", 20, 4, BarPixel);
    WritePng("UI/Square.png", 10, 10, ButtonPixel);
    const std::string png = ReadBytes(m_Folder / "UI/Button.png");
    // The first half still begins with the PNG signature, so the file is taken for a PNG and fails
    // while its data is decoded. The text file below has no known signature and fails before any
    // decoding.
    ASSERT_TRUE(m_Folder.Write("UI/Cut.png", png.substr(0, png.size() / 2)));
    ASSERT_TRUE(m_Folder.Write("UI/Text.png", "no picture here"));
    // Index 3, because Description puts two scripts and the shader in front of the atlas.
    const std::string at = "Invalid content description at levels[0].assets[3]";
    struct Case
    {
        const char* name;
        json atlas;
        std::string message;
    };
    json small = Atlas(json::parse(R"([{"name": "wide", "file": "UI/Wide.png"}])"));
    // The sprite is 20 wide and only 4 high: one side above the limit is enough for the fault,
    // whatever its area.
    small["maxSize"] = 16;
    json crowded = Atlas(json::parse(R"([{"name": "a", "file": "UI/Square.png"}, {"name": "b", "file": "UI/Square.png"},
        {"name": "c", "file": "UI/Square.png"}, {"name": "d", "file": "UI/Square.png"}])"));
    // Each square fits alone, but two need 10 + 10 = 20 pixels in a row or column even without
    // padding, which is more than 16. The fault is expected on 'a', the first entry.
    crowded["maxSize"] = 16;
    const Case cases[] = {
        {"two sprites of one name",
         Atlas(json::parse(R"([{"name": "b", "file": "UI/Button.png"}, {"name": "b", "file": "UI/Square.png"}])")),
         at + ".sprites[1].name: the sprite 'b' is named twice in this atlas"},
        {"damaged image", Atlas(json::parse(R"([{"name": "cut", "file": "UI/Cut.png"}])")),
         at + ".sprites[0].file: the image '" + (m_Folder / "UI/Cut.png") +
             "' of the sprite 'cut' cannot be used: Could not decode the PNG image: the file ends before its image "
             "data does"},
        {"not an image", Atlas(json::parse(R"([{"name": "words", "file": "UI/Text.png"}])")),
         at + ".sprites[0].file: the image '" + (m_Folder / "UI/Text.png") +
             "' of the sprite 'words' cannot be used: Could not load the image: its 15 bytes are neither a PNG nor a "
             "JPEG file"},
        {"missing image", Atlas(json::parse(R"([{"name": "gone", "file": "UI/None.png"}])")),
         at + ".sprites[0].file: " + NotFound("UI/None.png")},
        {"above the largest size", small,
         at + ".sprites[0]: the sprite 'wide' is 20x4 pixels, larger than the atlas's largest size 16"},
        {"not fitting beside the others", crowded,
         at + ".sprites[0]: the sprite 'a' does not fit into an atlas of at most 16x16 pixels beside the sprites "
              "before it"},
        {"bad border", Atlas(json::parse(R"([{"name": "b", "file": "UI/Button.png", "border": [1, 2]}])")),
         at + ".sprites[0].border: takes 4 values in the order left, top, right, bottom"},
        {"sprite without file", Atlas(json::parse(R"([{"name": "b"}])")),
         at + ".sprites[0]: needs a \"name\" and a \"file\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ExpectFault(Description(json::array({c.atlas})), c.message);
    }
}

// The face the tool bakes from, read here with FreeType itself.
class Face
{
public:
    explicit Face(int size)
    {
        FT_Init_FreeType(&m_Library);
        FT_New_Face(m_Library, kDejaVuSans.c_str(), 0, &m_Face);
        // The size is in 64ths of a point and a width of 0 means the same as the height. At 72
        // dots per inch a point is a pixel, so 16 becomes 1024 units and an em of 16 pixels.
        FT_Set_Char_Size(m_Face, 0, size * 64, 72, 72);
    }
    ~Face()
    {
        // The face goes first, because closing the library also frees the faces it still owns and
        // would leave m_Face dangling.
        FT_Done_Face(m_Face);
        FT_Done_FreeType(m_Library);
    }
    // Lets a test read the current glyph and the size metrics as if it held the FT_Face itself.
    FT_Face operator->() const { return m_Face; }
    FT_Face Get() const { return m_Face; }

private:
    FT_Library m_Library = nullptr;
    FT_Face m_Face = nullptr;
};

// Compares every stored glyph measure and texel with FreeType's own rendering. The four characters
// cover a kerned pair, a glyph that reaches below the base line and one without any pixels.
TEST_F(ContentToolkitTest, ABitmapTypefaceHoldsTheFacesGlyphsOnItsOwnWhiteTexture)
{
    json face = Typeface("AVj ");
    // With a shader and no atlas the typeface gets a material of its own, read below from
    // ownMaterial.
    face["shader"] = {{"ref", "colored"}};
    ASSERT_TRUE(Build(Description(json::array({face}))));
    StartScripts();
    MonoObject* typeface = Instance(200);
    ASSERT_NE(nullptr, typeface);
    MonoObject* set = ManagedField(typeface, "glyphData");
    ASSERT_NE(nullptr, set);
    const Face reference(16);
    EXPECT_EQ(16, ManagedValue<SInt32>(set, "fontSize"));
    // FreeType measures are in 64ths of a pixel, so they are divided by 64 and rounded to the
    // nearest whole pixel.
    EXPECT_EQ(int(std::lround(reference->size->metrics.ascender / 64.0)), ManagedValue<SInt32>(set, "baseLine"));
    const std::vector<MonoObject*> glyphs = Elements(ManagedField(set, "glyphs"));
    // The space is stored like the others. It has an advance but an empty bitmap, so the texel
    // loops below do not run for it.
    ASSERT_EQ(4u, glyphs.size());

    Orvun::Material* material = CheckedObjectCast<Orvun::Material>(GetManagedCachedPtr(ManagedField(typeface, "ownMaterial")));
    ASSERT_NE(nullptr, material);
    Texture2D* texture = CheckedObjectCast<Texture2D>(material->GetTexture(FastPropertyName("_MainTex")));
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(texture->ImageWidth(), ManagedValue<SInt32>(set, "textureWidth"));
    EXPECT_EQ(texture->ImageHeight(), ManagedValue<SInt32>(set, "textureHeight"));
    EXPECT_EQ(kTexFormatRGBA32, texture->GetTextureFormat());

    const char codes[] = {'A', 'V', 'j', ' '};
    for (size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(codes[i]);
        MonoObject* glyph = glyphs[i];
        EXPECT_EQ(codes[i], ManagedValue<SInt32>(glyph, "code"));
        EXPECT_EQ(15, ManagedValue<SInt32>(glyph, "channel"));
        // Hinting would change outlines and advances, so the flags here have to agree with those
        // the glyphs were baked with.
        FT_Load_Char(reference.Get(), FT_ULong(codes[i]), FT_LOAD_NO_HINTING | FT_LOAD_RENDER);
        // A face has one glyph slot, which the next FT_Load_Char overwrites. The values must be
        // used before another character is loaded.
        const FT_GlyphSlot slot = reference->glyph;
        EXPECT_EQ(int(std::lround(slot->advance.x / 64.0)), ManagedValue<SInt32>(glyph, "advance"));
        EXPECT_EQ(int(slot->bitmap.width), ManagedValue<SInt32>(glyph, "width"));
        EXPECT_EQ(int(slot->bitmap.rows), ManagedValue<SInt32>(glyph, "height"));
        EXPECT_EQ(slot->bitmap_left, ManagedValue<SInt32>(glyph, "offsetX"));
        // Down from the line's top: the ascent above the glyph's top row.
        EXPECT_EQ(int(std::lround(reference->size->metrics.ascender / 64.0)) - slot->bitmap_top,
                  ManagedValue<SInt32>(glyph, "offsetY"));
        const PixelRect at{ManagedValue<SInt32>(glyph, "x"), ManagedValue<SInt32>(glyph, "y"), int(slot->bitmap.width),
                           int(slot->bitmap.rows)};
        // Checked before any texel is read, so a wrong glyph rectangle ends the test here and does
        // not lead to reads beyond the image.
        ASSERT_LE(at.x + at.width, texture->ImageWidth());
        ASSERT_LE(at.y + at.height, texture->ImageHeight());
        for (int y = 0; y < at.height; ++y)
            for (int x = 0; x < at.width; ++x)
            {
                const Rgba texel = TexelAt(*texture, at.x + x, at.y + y);
                ASSERT_TRUE(texel.r == 255 && texel.g == 255 && texel.b == 255) << x << ", " << y;
                // Coverage is stored in alpha alone and the colour stays white, even where nothing
                // is drawn. Rows of the FreeType bitmap are pitch bytes apart, which can be more
                // than the width.
                ASSERT_EQ(slot->bitmap.buffer[y * slot->bitmap.pitch + x], texel.a) << x << ", " << y;
            }
    }
    // The face's own kerning, stored with the second glyph of each pair.
    std::vector<int> expected;
    // Every character is tried as the first of a pair with 'V' as the second, including 'V'
    // itself. The order of codes is also the order expected in the stored list.
    for (size_t p = 0; p < 4; ++p)
    {
        FT_Vector amount{0, 0};
        FT_Get_Kerning(reference.Get(), FT_Get_Char_Index(reference.Get(), FT_ULong(codes[p])),
                       FT_Get_Char_Index(reference.Get(), 'V'), FT_KERNING_UNFITTED, &amount);
        // Unfitted kerning is in 64ths of a pixel. An amount of -65 rounds to -1 and is kept,
        // while -20 rounds to 0 and must not be stored at all.
        const int pixels = int(std::lround(amount.x / 64.0));
        if (pixels != 0)
            expected.insert(expected.end(), {codes[p], pixels});
    }
    EXPECT_EQ(expected, Integers(ManagedField(glyphs[1], "kerningPairs")));
}

// The glyphs are packed as one picture into the atlas beside the button, and glyph positions stay
// relative to that picture.
TEST_F(ContentToolkitTest, ABitmapTypefaceInAnAtlasIsOneSpriteOfIt)
{
    WritePng("UI/Button.png", 12, 8, ButtonPixel);
    json face = Typeface("Orvun");
    // Takes the place of a shader: the typeface draws from the atlas's texture, so ownMaterial
    // stays null further down.
    face["atlas"] = {{"ref", "atlas"}};
    face["atlasSpriteName"] = "title";
    ASSERT_TRUE(
        Build(Description(json::array({Atlas(json::parse(R"([{"name": "button", "file": "UI/Button.png"}])")), face}))));
    StartScripts();
    MonoObject* atlas = Instance(100);
    MonoObject* typeface = Instance(200);
    ASSERT_TRUE(atlas && typeface);
    const std::vector<MonoObject*> sprites = Elements(ManagedField(atlas, "sprites"));
    // The typeface's sprite follows the ones listed in the atlas entry.
    ASSERT_EQ(2u, sprites.size());
    EXPECT_EQ("button", ManagedText(sprites[0], "name"));
    EXPECT_EQ("title", ManagedText(sprites[1], "name"));
    EXPECT_EQ(atlas, ManagedField(typeface, "sourceAtlas"));
    EXPECT_EQ(nullptr, ManagedField(typeface, "ownMaterial"));
    MonoObject* set = ManagedField(typeface, "glyphData");
    EXPECT_EQ("title", ManagedText(set, "atlasSpriteName"));
    const PixelRect title = RectOf(sprites[1], "outerRect");
    // The stored texture size is that of the sprite and not of the whole atlas texture.
    EXPECT_EQ(title.width, ManagedValue<SInt32>(set, "textureWidth"));
    EXPECT_EQ(title.height, ManagedValue<SInt32>(set, "textureHeight"));

    // Each glyph's coverage sits at its rectangle inside the title sprite.
    Orvun::Material* material = CheckedObjectCast<Orvun::Material>(GetManagedCachedPtr(ManagedField(atlas, "material")));
    Texture2D* texture = CheckedObjectCast<Texture2D>(material->GetTexture(FastPropertyName("_MainTex")));
    ASSERT_NE(nullptr, texture);
    const Face reference(16);
    for (MonoObject* glyph : Elements(ManagedField(set, "glyphs")))
    {
        const int code = ManagedValue<SInt32>(glyph, "code");
        SCOPED_TRACE(code);
        FT_Load_Char(reference.Get(), FT_ULong(code), FT_LOAD_NO_HINTING | FT_LOAD_RENDER);
        const FT_Bitmap& bitmap = reference->glyph->bitmap;
        // Glyph positions count from the sprite's top left corner. With the title at x = 14, a
        // glyph at x = 3 is found at 17 in the texture.
        const int gx = title.x + ManagedValue<SInt32>(glyph, "x"), gy = title.y + ManagedValue<SInt32>(glyph, "y");
        for (int y = 0; y < int(bitmap.rows); ++y)
            for (int x = 0; x < int(bitmap.width); ++x)
                ASSERT_EQ(bitmap.buffer[y * bitmap.pitch + x], TexelAt(*texture, gx + x, gy + y).a) << x << ", " << y;
    }
}

TEST_F(ContentToolkitTest, ADynamicTypefaceReferencesItsFont)
{
    // Written out here because Typeface adds "font", which is a fault together with "dynamic", as
    // the last case of the typeface faults shows.
    json face = {{"uiTypeface", "Label Face"}, {"pathID", 200}, {"script", {{"ref", "faceScript"}}},
                 {"dynamic", {{"ref", "label"}}}, {"size", 16}};
    // The font and its texture are entries of their own, linked by ID: the typeface refers to the
    // font and the font to the texture.
    ASSERT_TRUE(Build(Description(json::array(
        {json{{"class", "Texture2D"}, {"id", "labelTexture"}, {"fields", {{"m_TextureFormat", 1}}}},
         json{{"class", "Font"}, {"id", "label"}, {"font", kDejaVuSans}, {"fields", {{"m_Texture", {{"ref", "labelTexture"}}}}}},
         face}))));
    StartScripts();
    MonoObject* typeface = Instance(200);
    ASSERT_NE(nullptr, typeface);
    Font* font = CheckedObjectCast<Font>(GetManagedCachedPtr(ManagedField(typeface, "dynamicSource")));
    ASSERT_NE(nullptr, font);
    EXPECT_TRUE(font->IsDynamic());
    EXPECT_EQ(16, ManagedValue<SInt32>(typeface, "dynamicSizeValue"));
    EXPECT_EQ(0, ManagedValue<SInt32>(ManagedField(typeface, "glyphData"), "fontSize")) << "no glyphs of its own";
}

// Covers bad characters, unusable font files and properties that exclude or need each other. Each
// face must give exactly one fault.
TEST_F(ContentToolkitTest, TypefaceFaultsNameTheCharacterOrTheFile)
{
    std::ifstream source(kDejaVuSans, std::ios::binary);
    // The beginning of a real font, cut after 600 bytes. It and the plain text are expected to
    // fail with different FreeType error numbers, so both kinds of file are tried.
    std::string start(600, '\0');
    source.read(&start[0], std::streamsize(start.size()));
    ASSERT_TRUE(m_Folder.Write("Cut.ttf", start));
    ASSERT_TRUE(m_Folder.Write("Words.ttf", "plainly no font"));
    const std::string at = "Invalid content description at levels[0].assets[3]";
    json cut = Typeface("A");
    cut["font"] = "Cut.ttf";
    json words = Typeface("A");
    words["font"] = "Words.ttf";
    json sprite = Typeface("A");
    sprite["atlasSpriteName"] = "x";
    json both = Typeface("A");
    // No object here has the ID 'x', yet the one fault expected is about "font" being given beside
    // "dynamic".
    both["dynamic"] = {{"ref", "x"}};
    struct Case
    {
        const char* name;
        json face;
        std::string message;
    };
    const Case cases[] = {
        {"a character the face lacks", Typeface(u8"A\u4E2D"),
         at + ".characters: the face has no glyph for the character U+4E2D"},
        {"a character twice", Typeface("ABA"), at + ".characters: gives the character 'A' (U+0041) twice"},
        {"outside the basic plane", Typeface(u8"A\U0001F600"),
         at + ".characters: holds a character outside the basic plane, which a glyph set cannot store"},
        {"a damaged font file", cut,
         at + ".characters: the font file cannot be read: it is damaged or of a kind FreeType does not know "
              "(FreeType error 2)"},
        {"no font at all", words,
         at + ".characters: the font file cannot be read: it is damaged or of a kind FreeType does not know "
              "(FreeType error 85)"},
        {"a sprite name without atlas", sprite, at + ".atlasSpriteName: is given only with \"atlas\""},
        {"bitmap and dynamic", both, at + ".font: is given only for a bitmap typeface, not with \"dynamic\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A copy, since the cases are constant and the shader may have to be added.
        json face = c.face;
        // Bitmap faces without an atlas get the shader that the passing test uses, so that the
        // property under test is what sets them apart from a valid typeface. The case with a
        // sprite name has no "atlas" and gets the shader too.
        if (!face.contains("dynamic") && !face.contains("atlas"))
            face["shader"] = {{"ref", "colored"}};
        ExpectFault(Description(json::array({face})), c.message);
    }
}

// Places a game object with a child among the assets of the first level and refers to it from a
// component in the second one.
TEST_F(ContentToolkitTest, AHierarchyInTheAssetsIsKeptInTheSharedFileAndReferencedFromAnotherLevel)
{
    json description = Description(json::array({json::parse(R"({
        "name": "Popup", "id": "popup", "pathID": 300,
        "children": [{"name": "Label", "id": "popupLabel", "pathID": 310}]})"),
        json::parse(R"({"class": "MonoScript", "id": "performerScript", "fields": {"m_Name": "Performer",
            "m_ClassName": "Performer", "m_Namespace": "Game", "m_AssemblyName": "ContentTestScripts.dll"}})")}));
    description["managed"].push_back({{"file", "ContentTestScripts.dll"}, {"source", "ContentTestScripts.dll"}});
    // The extra assembly has to appear among the managed files and among the assembly names, and
    // at the same place in the list given to Start below.
    description["managers"]["MonoManager"]["m_AssemblyNames"].push_back("ContentTestScripts.dll");
    description["levels"].push_back(json::parse(R"({"scene": "Assets/Next.scene", "objects": [
        {"name": "Holder", "components": [{"class": "MonoBehaviour", "pathID": 40,
            "fields": {"m_Script": {"ref": "performerScript"}, "partner": {"ref": "popup"}}}]}]})"));
    // A path of the other level does not find it.
    json byPath = description;
    // 'Popup' is the object's name and 'popup' its ID. The two differ only in case, so this also
    // shows that IDs are matched exactly.
    byPath["levels"][1]["objects"][0]["components"][0]["fields"]["partner"] = {{"ref", "Popup"}};
    ExpectFault(byPath, "Invalid content description at levels[1].objects[0].components[0].fields.partner.ref: no "
                        "object has the ID 'Popup' and no game object of this level has that path");

    // Builds the valid description in the same fixture after the failed attempt.
    ASSERT_TRUE(Build(description));
    ASSERT_TRUE(m_Scripting->Start(m_Data, {"OrvunEngine.dll", "", "OrvunGame.dll", "ContentTestScripts.dll"}));
    Orvun::GameObject* popup = CheckedObjectCast<Orvun::GameObject>(Load("sharedassets0.assets", 300));
    ASSERT_NE(nullptr, popup);
    EXPECT_TRUE(popup->IsPersistent());
    Orvun::GameObject* label = CheckedObjectCast<Orvun::GameObject>(Load("sharedassets0.assets", 310));
    ASSERT_NE(nullptr, label);
    EXPECT_STREQ("Label", label->GetName());
    // Parents are linked between transforms, so the way from the label to the popup goes over both
    // transforms.
    ASSERT_NE(nullptr, label->GetTransform()->GetParent());
    EXPECT_EQ(popup, label->GetTransform()->GetParent()->GetGameObject());
    // The script assets are read before the component in level0, whose managed instance depends on
    // its script.
    for (int script : {2, 3, 7})
        Load("sharedassets0.assets", script);
    MonoBehaviour* holder = CheckedObjectCast<MonoBehaviour>(Load("level0", 40));
    ASSERT_TRUE(holder && holder->GetInstance());
    // Compares addresses: the reference across files has to lead to the object loaded above and
    // not to a second copy of it.
    EXPECT_EQ(popup, GetManagedCachedPtr(ManagedField(holder->GetInstance(), "partner"))) << "the level's field refers to it";

}

// Runs the dump program on the built file and looks for field names of both scripts in its output.
// Apart from the quoted sprite name "title" no values are checked, so this guards that the fields
// are shown and not what they hold.
TEST_F(ContentToolkitTest, TheDumpShowsTheAtlasAndTypefaceFields)
{
    WritePng("UI/Button.png", 12, 8, ButtonPixel);
    json face = Typeface("AV");
    face["atlas"] = {{"ref", "atlas"}};
    face["atlasSpriteName"] = "title";
    ASSERT_TRUE(Build(Description(
        json::array({Atlas(json::parse(R"([{"name": "button", "file": "UI/Button.png", "border": [3, 2, 3, 2]}])")), face}))));
    const ProgramRun run = RunDump(DataPath("sharedassets0.assets"));
    // The program's output is added to the failure, as it is the only account of why the run ended
    // with an error.
    ASSERT_EQ(0, run.status) << run.output;
    for (const char* shown : {"sprites", "outerRect", "innerRect", "padLeft", "coordinates", "glyphData", "fontSize",
                              "baseLine", "textureWidth", "atlasSpriteName", "\"title\"", "kerningPairs", "advance",
                              "channel"})
        EXPECT_NE(std::string::npos, run.output.find(shown)) << shown;
}
}  // namespace
