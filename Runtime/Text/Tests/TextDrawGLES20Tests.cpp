// Text drawn on Mesa's OpenGL ES 2.0 with the sample's text shader, read back pixel by pixel: a
// text mesh through a camera's forward render loop, and a layout through its own draw call. Where
// the layout puts a glyph quad the text's colour shows, everywhere else the clear colour. Beside
// them, which material a text mesh gives its renderer.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Graphics/GLES20/GLES20Capabilities.h"
#include "Runtime/Graphics/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/GraphicsClasses.h"
#include "Runtime/Graphics/Testing/GLES20TestContext.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Meshes/MeshesClasses.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ObjectCloning.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/Testing/PlayerFixture.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/ForwardRenderLoop.h"
#include "Runtime/Rendering/MeshRenderer.h"
#include "Runtime/Rendering/RenderLoop.h"
#include "Runtime/Rendering/Renderer.h"
#include "Runtime/Rendering/RenderingClasses.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/Testing/TestShaderRuntime.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextClasses.h"
#include "Runtime/Text/TextLayoutGenerator.h"
#include "Runtime/Text/TextMesh.h"
#include "Runtime/Text/WideText.h"
#include "TextFixture.h"

namespace
{
constexpr int kSize = 256;
constexpr uint32_t kClearWord = 0xFFFF0000u; // opaque blue, red in the low byte
constexpr uint32_t kTextWord = 0xFF0000FFu;  // opaque red

// A pixel box, (0, 0) the bottom left, edges excluded.
struct PixelBox
{
    int x0, y0, x1, y1;
    bool Contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    // Within a pixel of an edge, where rasterising rules decide.
    bool NearEdge(int x, int y) const
    {
        const bool inX = x >= x0 - 1 && x <= x1, inY = y >= y0 - 1 && y <= y1;
        return (inX && (y == y0 - 1 || y == y0 || y == y1 - 1 || y == y1)) ||
               (inY && (x == x0 - 1 || x == x0 || x == x1 - 1 || x == x1));
    }
};

std::string ReadText(const char* path)
{
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<uint32_t> ReadFrame()
{
    std::vector<uint32_t> words(size_t(kSize) * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            words[size_t(y) * kSize + x] = TextGLContext().ReadPixel(x, y);
    return words;
}
} // namespace

// The player's object model with the rendering and text classes, the shader runtime on Mesa's
// device, the sample's text shader, and fonts whose glyph "x" is a solid box.
class TextDrawGLES20Test : public PlayerTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ("", TextGLContext().Error());
        AnnounceGraphicsClasses();
        AnnounceShaderClasses();
        AnnounceMeshesClasses();
        AnnounceRenderingClasses();
        AnnounceTextClasses();
        PlayerTest::SetUp();
        Install<TimeManager>(kTimeManagerSlot);
        ConnectRendererCallbacks();
        ConnectForwardRenderLoop();
        m_ShaderRuntime.Start([] {
            TextGLContext().Bind();
            GLES20PlatformInfo platform;
            platform.systemMemoryMB = 1024;
            return CreateGLES20Device(platform);
        });
        GetCameraRegistry().SetWindowRect(Rectf(0, 0, kSize, kSize));
        m_Shader = Create<Shader>();
        m_Shader->SetScriptText(ReadText(ORVUN_FONT_SHADER));
        ASSERT_TRUE(m_Shader->IsSupported());
    }

    void TearDown() override
    {
        TextLayoutGenerator::ReleaseAll();
        GetRenderLoopServices() = RenderLoopServices();
        m_ShaderRuntime.StopShaderLab();
        PlayerTest::TearDown();
        m_ShaderRuntime.Stop();
    }

    // A fully covered Alpha8 texture under the glyph "x" (8 wide, 10 high, advance 12) and the
    // space (advance 12); the font's size is 10 and one of its pixels 0.1 world units.
    Font* MakeBoxFont()
    {
        Texture2D* texture = Create<Texture2D>();
        EXPECT_TRUE(texture->InitTexture(2, 2, kTexFormatAlpha8, 0, 1, 0));
        const ColorRGBABytes opaque[4] = {{0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}};
        texture->SetPixels32(0, opaque, 4);
        texture->SetFilterMode(0);
        texture->Apply(false, false);
        Font* font = Create<Font>();
        font->ResetDefaults();
        CharacterInfo box;
        box.index = 'x';
        box.width = 12.0f;
        box.vert = Rectf(0.0f, 0.0f, 8.0f, -10.0f);
        box.uv = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
        CharacterInfo space = box;
        space.index = ' ';
        space.vert = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
        font->SetCharacterRects({box, space});
        font->SetFontSize(10);
        font->SetAscent(10.0f);
        font->SetLineSpacing(12.0f);
        font->SetTexture(PPtr<Texture>(texture));
        font->OnLoaded(kLoadModeCreatedByCode);
        font->SetPixelScale(0.1f);
        return font;
    }

    Orvun::Material* MakeFontMaterial(Font& font)
    {
        Orvun::Material* material = Orvun::Material::CreateWithShader(m_Shader, 0);
        material->SetTexture(FastPropertyName("_MainTex"), font.GetTexture().Get());
        return material;
    }

    // The built-in "Font.mat" (as built-in resources hold it, over the built-in font's texture).
    Orvun::Material* MakeBuiltinFontMaterial()
    {
        Orvun::Material* material = MakeInFile<Orvun::Material>(BuiltinResourceManager::kResourceFileName, 10100);
        material->ResetDefaults();
        material->SetShader(m_Shader);
        GetBuiltinResourceManager().BuildTable();
        return material;
    }

    // An orthographic camera at (0.8, -0.25, -5) looking down +z, 100 pixels to a world unit,
    // clearing to blue: world (x, y) is pixel (128 + 100 (x - 0.8), 128 + 100 (y + 0.25)).
    void NewCamera()
    {
        Orvun::GameObject& gameObject = NewGameObject("camera", Vector3f(0.8f, -0.25f, -5.0f));
        Camera* camera = static_cast<Camera*>(Orvun::ProduceAndAddComponent(gameObject, Camera::kClassID, nullptr));
        ASSERT_NE(nullptr, camera);
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(kSize / 200.0f);
        camera->SetClearFlags(kClearSolidColor);
        camera->SetBackgroundColor(ColorRGBA(0, 0, 1, 1));
        camera->SetRenderingPath(kRenderPathForward);
        gameObject.Activate();
    }

    Orvun::GameObject& NewGameObject(const char* name, const Vector3f& position)
    {
        Orvun::GameObject* gameObject = static_cast<Orvun::GameObject*>(
            CreateObjectFromClassId(Orvun::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        gameObject->ResetDefaults();
        gameObject->SetName(name);
        gameObject->OnLoaded(kLoadModeCreatedByCode);
        Orvun::ProduceAndAddComponent(*gameObject, Transform::kClassID, nullptr);
        gameObject->GetTransform()->SetPosition(position);
        return *gameObject;
    }

    // An active game object at the origin with a mesh renderer and a text mesh in the font.
    TextMesh& NewLabel(Font& font)
    {
        Orvun::GameObject& label = NewGameObject("label", Vector3f::zero);
        Orvun::ProduceAndAddComponent(label, MeshRenderer::kClassID, nullptr);
        TextMesh& textMesh = *static_cast<TextMesh*>(Orvun::ProduceAndAddComponent(label, TextMesh::kClassID, nullptr));
        // The font first: an active text mesh without one would look for the built-in font.
        textMesh.SetFont(PPtr<Font>(&font));
        label.Activate();
        return textMesh;
    }

    static MeshRenderer* RendererOf(TextMesh& textMesh)
    {
        return static_cast<MeshRenderer*>(textMesh.GetGameObject()->GetComponentExactType(MeshRenderer::kClassID));
    }

    // Every pixel of the frame: the text's colour inside the boxes, the clear colour outside; the
    // pixels along the boxes' edges are left to the rasteriser.
    void ExpectBoxes(const std::vector<PixelBox>& boxes)
    {
        const std::vector<uint32_t> frame = ReadFrame();
        int wrong = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
            {
                bool inside = false, edge = false;
                for (const PixelBox& box : boxes)
                {
                    inside = inside || box.Contains(x, y);
                    edge = edge || box.NearEdge(x, y);
                }
                if (edge)
                    continue;
                const uint32_t want = inside ? kTextWord : kClearWord;
                if (frame[size_t(y) * kSize + x] != want && wrong++ < 5)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << frame[size_t(y) * kSize + x]
                                  << ", not " << want;
            }
        EXPECT_EQ(0, wrong);
    }

    TestShaderRuntime m_ShaderRuntime;
    Shader* m_Shader = nullptr;
};

// The text mesh "x x" in red at character size 0.5, anchored upper left at the origin: its glyphs
// lie at world x 0 to 0.4 and 1.2 to 1.6, y -0.5 to 0.
TEST_F(TextDrawGLES20Test, ATextMeshDrawsItsGlyphsWithItsFontsMaterial)
{
    Font* font = MakeBoxFont();
    Orvun::Material* own = MakeFontMaterial(*font);
    Orvun::Material* builtin = MakeBuiltinFontMaterial();
    NewCamera();
    const struct
    {
        const char* name;
        Orvun::Material* fontMaterial;
    } cases[] = {{"the font's material", own}, {"the built-in font material over the font's texture", nullptr}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        font->SetDefaultMaterialInstanceID(c.fontMaterial ? c.fontMaterial->GetInstanceID() : 0);
        TextMesh& textMesh = NewLabel(*font);
        MeshRenderer* renderer = RendererOf(textMesh);
        textMesh.SetCharacterSize(0.5f);
        textMesh.SetColor(ColorRGBABytes(255, 0, 0, 255));
        textMesh.SetText("x x");
        ASSERT_EQ(1, renderer->MaterialCount());
        Orvun::Material* drawnWith = renderer->MaterialAt(0).Get();
        ASSERT_NE(nullptr, drawnWith);
        if (c.fontMaterial)
            EXPECT_EQ(c.fontMaterial, drawnWith);
        else
            EXPECT_NE(builtin, drawnWith) << "the built-in material is shared; the text mesh draws with a copy";
        EXPECT_EQ(font->GetTexture().Get(), drawnWith->GetTexture(FastPropertyName("_MainTex")));

        LogCapture log;
        UpdateAllRenderers();
        GetCameraRegistry().RenderOnscreenCameras();
        EXPECT_EQ("", log.AllText());
        ExpectBoxes({{48, 103, 88, 153}, {168, 103, 208, 153}});
        DestroyGameObjectHierarchy(*textMesh.GetGameObject());
    }
}

// The layout of "x x" in red drawn by its own call under a pass of the font's material, with a
// projection of the frame's pixels (y down, as layouts run) and the layout placed at (20, 30) four
// times its size: glyphs from x 20 to 52 and 116 to 148, y 30 to 70 from the top.
TEST_F(TextDrawGLES20Test, ALayoutDrawsItsGlyphsUnderTheCurrentPass)
{
    Font* font = MakeBoxFont();
    Orvun::Material* material = MakeFontMaterial(*font);
    TextLayoutGenerator::Settings settings;
    settings.fontInstanceID = font->GetInstanceID();
    settings.color = ColorRGBABytes(255, 0, 0, 255);
    TextLayoutGenerator& generator = TextLayoutGenerator::Get(Utf8ToWide("x x"), settings);

    LogCapture log;
    GfxDevice& device = *m_ShaderRuntime.GetDevice();
    device.Clear(kGfxClearAll, ColorRGBA(0, 0, 1, 1), 1.0f, 0);
    Matrix4x4f projection, world;
    projection.SetOrtho(0.0f, float(kSize), float(kSize), 0.0f, -1.0f, 100.0f);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(Matrix4x4f::identity);
    world.SetTranslate(Vector3f(20.0f, 30.0f, 0.0f));
    world.Get(0, 0) = world.Get(1, 1) = 4.0f;
    device.SetWorldMatrix(world);
    const VertexChannelBindings* channels = material->SetPass(0, 0);
    ASSERT_NE(nullptr, channels);
    generator.Draw(*channels);
    EXPECT_EQ("", log.AllText());
    ExpectBoxes({{20, kSize - 70, 52, kSize - 30}, {116, kSize - 70, 148, kSize - 30}});
}

// The material a text mesh gives its renderer follows the font; one set on the renderer by content
// or scripts stays. A copy of the built-in material made for a font without one is the text mesh's
// and goes when it is no longer used.
TEST_F(TextDrawGLES20Test, TheRenderersMaterialFollowsTheFontUnlessItWasSetOtherwise)
{
    MakeBuiltinFontMaterial();
    Font* first = MakeBoxFont();
    Font* second = MakeBoxFont();
    Font* bare = MakeBoxFont();
    first->SetDefaultMaterialInstanceID(MakeFontMaterial(*first)->GetInstanceID());
    second->SetDefaultMaterialInstanceID(MakeFontMaterial(*second)->GetInstanceID());
    TextMesh* textMesh = &NewLabel(*first);
    MeshRenderer* renderer = RendererOf(*textMesh);
    auto drawnWith = [renderer] { return renderer->MaterialAt(0).GetInstanceID(); };
    EXPECT_EQ(first->GetDefaultMaterialInstanceID(), drawnWith());

    textMesh->SetFont(PPtr<Font>(second));
    EXPECT_EQ(second->GetDefaultMaterialInstanceID(), drawnWith());

    textMesh->SetFont(PPtr<Font>(bare));
    Orvun::Material* copy = renderer->MaterialAt(0).Get();
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(textMesh->GetInstanceID(), copy->GetOwnerInstanceID());
    EXPECT_EQ(bare->GetTexture().Get(), copy->GetTexture(FastPropertyName("_MainTex")));
    const int copyID = copy->GetInstanceID();
    textMesh->SetText("x");
    EXPECT_EQ(copyID, drawnWith()) << "one copy for as long as the font has no material";

    textMesh->SetFont(PPtr<Font>(first));
    EXPECT_EQ(first->GetDefaultMaterialInstanceID(), drawnWith());
    EXPECT_EQ(nullptr, Object::IDToPointer(copyID));

    Orvun::Material* chosen = MakeFontMaterial(*first);
    renderer->SetMaterial(PPtr<Orvun::Material>(chosen), 0);
    textMesh->SetFont(PPtr<Font>(second));
    EXPECT_EQ(chosen->GetInstanceID(), drawnWith());
}

// The copy of the built-in material is the text mesh's: it goes with the text mesh, whether the
// text mesh goes alone or with its game object, and whichever of the text mesh and the renderer goes
// first.
TEST_F(TextDrawGLES20Test, TheTextMeshsCopyOfTheBuiltinMaterialGoesWithIt)
{
    MakeBuiltinFontMaterial();
    Font* font = MakeBoxFont();
    const struct
    {
        const char* name;
        void (*destroy)(TextMesh& textMesh, MeshRenderer& renderer);
    } cases[] = {
        {"the game object",
         [](TextMesh& textMesh, MeshRenderer&) { DestroyGameObjectHierarchy(*textMesh.GetGameObject()); }},
        {"the text mesh alone", [](TextMesh& textMesh, MeshRenderer&) { Orvun::DestroyObjectWithChecks(&textMesh); }},
        {"the renderer, then the text mesh",
         [](TextMesh& textMesh, MeshRenderer& renderer) {
             Orvun::DestroyObjectWithChecks(&renderer, true);
             Orvun::DestroyObjectWithChecks(&textMesh);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TextMesh& textMesh = NewLabel(*font);
        textMesh.SetText("x");
        MeshRenderer& renderer = *RendererOf(textMesh);
        const Orvun::Material* copy = renderer.MaterialAt(0).Get();
        ASSERT_NE(nullptr, copy);
        ASSERT_EQ(textMesh.GetInstanceID(), copy->GetOwnerInstanceID());
        const int copyID = copy->GetInstanceID();
        const int gameObjectID = textMesh.GetGameObject()->GetInstanceID();
        c.destroy(textMesh, renderer);
        EXPECT_EQ(nullptr, Object::IDToPointer(copyID));
        if (Object* gameObject = Object::IDToPointer(gameObjectID))
            DestroyGameObjectHierarchy(*static_cast<Orvun::GameObject*>(gameObject));
    }
}

// A copy of a label does not draw with the original's copy of the built-in material, which shows
// the original's font and goes with the original.
TEST_F(TextDrawGLES20Test, ACopiedLabelDrawsWithACopyOfItsOwn)
{
    MakeBuiltinFontMaterial();
    Font* font = MakeBoxFont();
    Font* other = MakeBoxFont();
    TextMesh& original = NewLabel(*font);
    original.SetText("x");
    const int originalCopyID = RendererOf(original)->MaterialAt(0).GetInstanceID();
    Orvun::GameObject* clone = static_cast<Orvun::GameObject*>(DuplicateObject(original.GetGameObject()));
    ASSERT_NE(nullptr, clone);
    TextMesh& copied = *static_cast<TextMesh*>(clone->GetComponentExactType(TextMesh::kClassID));
    MeshRenderer& renderer = *RendererOf(copied);
    EXPECT_NE(originalCopyID, renderer.MaterialAt(0).GetInstanceID());

    original.SetFont(PPtr<Font>(other));
    DestroyGameObjectHierarchy(*original.GetGameObject());
    const Orvun::Material* drawnWith = renderer.MaterialAt(0).Get();
    ASSERT_NE(nullptr, drawnWith);
    EXPECT_EQ(copied.GetInstanceID(), drawnWith->GetOwnerInstanceID());
    EXPECT_EQ(font->GetTexture().Get(), drawnWith->GetTexture(FastPropertyName("_MainTex")));
}
