// GUI drawing on Mesa's OpenGL ES 2.0 (a true 2.0 context) with the sample's built-in GUI shaders,
// read back pixel by pixel: a box drawn across a pushed clip's edge shows only inside the clip's
// visible rectangle, a repaint into a target without pixels loads no projection, styles drawn
// with the GUI's own materials are culled, dimmed and clipped as the GUI state and the style say,
// and a camera's GUI layer draws its elements back to front whatever their layer. The expected
// pixels are worked out from the clip rules and the elements' rectangles by hand.

#include <mono/metadata/object.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>
#include <string>

#include "GUIScriptFixture.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/GLES20/GLES20Capabilities.h"
#include "Runtime/Graphics/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Testing/GLCallCounter.h"
#include "Runtime/Graphics/Testing/GLES20TestContext.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/IMGUI/DrawGUITexture.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/IMGUI/GUIElement.h"
#include "Runtime/IMGUI/GUITexture.h"
#include "Runtime/IMGUI/GUIClipState.h"
#include "Runtime/IMGUI/GUIStyleDraw.h"
#include "Runtime/IMGUI/Testing/SampleBuiltinResources.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Loading/PathNamePersistentManager.h"
#include "Runtime/Loading/UnloadUnusedAssets.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Text/WideText.h"
#include "Runtime/Shaders/ShaderLab/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/Testing/TestShaderRuntime.h"

namespace
{
constexpr int kSize = 64;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

GLES20TestContext& Context()
{
    static GLES20TestContext s_Context(kSize);
    return s_Context;
}

// One device for the suite: the built-in shaders read from the file keep their programs on it.
class GUIDrawGLES20Test : public GUIScriptTest
{
protected:
    static void SetUpTestSuite()
    {
        s_Runtime = new TestShaderRuntime();
        s_Runtime->Start([] {
            Context().Bind();
            GLES20PlatformInfo platform;
            platform.systemMemoryMB = 1024;
            return CreateGLES20Device(platform);
        });
        // The sample's built-in GUI shaders, read from its built-in resource file as the player
        // reads them.
        UseSampleBuiltinResources();
    }

    static void TearDownTestSuite()
    {
        StopUsingSampleBuiltinResources();
        CleanupGUIClipResources();
        // The built-in shaders outlive the suite (the scripting host deletes every object at the
        // end); what they keep on the suite's device is let go before the device goes.
        std::vector<Object*> shaders;
        Object::FindObjectsOfType(ClassID::Shader, &shaders, false);
        for (Object* shader : shaders)
            shader->ReleaseMainThreadResources();
        s_Runtime->StopShaderLab();
        s_Runtime->Stop();
        delete s_Runtime;
        s_Runtime = nullptr;
    }

    void SetUp() override
    {
        ASSERT_EQ("", Context().Error());
        GUIScriptTest::SetUp();
        m_Screen.SetScreenSize(kSize, kSize);
        SetScreenManager(&m_Screen);
        m_Material = GetGUIBlendMaterial();
        ASSERT_NE(nullptr, m_Material);
        ASSERT_TRUE(m_Material->GetShader()->IsSupported());
        m_White = static_cast<Texture2D*>(CreateObjectFromClassId(ClassID::Texture2D, 0, kMemTexture,
                                                                  kCreateObjectDefault));
        m_WhiteID = m_White->GetInstanceID();
        m_White->ResetDefaults();
        ASSERT_TRUE(m_White->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, 0));
        const ColorRGBABytes white[16] = {
            {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255},
            {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255},
            {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255},
            {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}};
        m_White->SetPixels32(0, white, 16);
        m_White->Apply(false, false);
        ASSERT_NE(nullptr, InitializeGUIClipTexture());
        m_Style.m_States[0].background.SetInstanceID(m_White->GetInstanceID());
        m_Style.m_Font.SetInstanceID(BuiltinFontID());
        Context().Bind();
        PrepareFlatDrawing(*s_Runtime->GetDevice());
    }

    void TearDown() override
    {
        // A test's unused-asset collection may already have freed it.
        if (Object* white = Object::IDToPointer(m_WhiteID))
            DestroyObjectLocked(white);
        SetScreenManager(nullptr);
        GUIScriptTest::TearDown();
    }

    // The built-in font, named by the test's styles: the GUI looks its default up once a process,
    // and a suite before this one, without built-in resources, may have found none.
    static int BuiltinFontID()
    {
        Object* font = GetBuiltinResourceManager().GetResource(ClassID::Font, "Arial.ttf");
        return font ? font->GetInstanceID() : 0;
    }

    static TestShaderRuntime* s_Runtime;
    // One repaint clip pass drawing the style in the rectangle; the draw calls it made.
    int DrawBox(const Rectf& rect, const Rectf& clip)
    {
        GUIState& state = GetGUIState();
        InputEvent repaint;
        repaint.type = InputEvent::kRepaint;
        state.clipState.BeginOnGUI(repaint);
        state.clipState.Push(repaint, clip, Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), false);
        GLCallCounter counter;
        m_Style.Draw(state, rect, GUIContent(), false, false, false, false);
        const int draws = counter.Count(kGLES20_DrawElements) + counter.Count(kGLES20_DrawArrays);
        state.clipState.Pop(repaint);
        state.clipState.EndOnGUI(repaint);
        return draws;
    }

    GUIStyle m_Style;
    ScreenManager m_Screen;
    Orvun::Material* m_Material = nullptr;
    Texture2D* m_White = nullptr;
    int m_WhiteID = 0;
};

TestShaderRuntime* GUIDrawGLES20Test::s_Runtime = nullptr;

TEST_F(GUIDrawGLES20Test, ABoxAcrossAPushedClipsEdgeShowsOnlyInsideTheVisibleRectangle)
{
    GUIClipState clip;
    InputEvent repaint;
    repaint.type = InputEvent::kRepaint;
    clip.BeginOnGUI(repaint);
    // The clip covers screen pixels x 10..39, y 10..29 (GUI y down); the box, in the clip's
    // coordinates (20, 5) to (60, 45), covers screen x 30..69, y 15..54.
    clip.Push(repaint, Rectf(10.0f, 10.0f, 30.0f, 20.0f), Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), false);
    DrawGUITexture(Rectf(20.0f, 5.0f, 40.0f, 40.0f), m_White, ColorRGBABytes(255, 255, 255, 255), m_Material);
    int lit = 0;
    for (int row = 0; row < kSize; ++row)
        for (int x = 0; x < kSize; ++x)
        {
            const int y = kSize - 1 - row; // GUI rows from the top
            const bool inside = x >= 30 && x < 40 && y >= 15 && y < 30;
            const uint32_t pixel = Context().ReadPixel(x, row);
            lit += pixel == kWhite ? 1 : 0;
            EXPECT_EQ(inside ? kWhite : kBlack, pixel) << "GUI pixel " << x << "," << y;
        }
    EXPECT_EQ(10 * 15, lit);
    clip.Pop(repaint);
    clip.EndOnGUI(repaint);
}

TEST_F(GUIDrawGLES20Test, ARepaintIntoATargetWithoutPixelsLoadsNoProjection)
{
    GfxDevice& device = *s_Runtime->GetDevice();
    Matrix4x4f marker;
    marker.SetScale(Vector3f(3.0f, 3.0f, 3.0f));
    device.SetProjectionMatrix(marker);
    m_Screen.SetScreenSize(0, 0);
    GUIClipState clip;
    InputEvent repaint;
    repaint.type = InputEvent::kRepaint;
    clip.BeginOnGUI(repaint);
    clip.Push(repaint, Rectf(10.0f, 10.0f, 30.0f, 20.0f), Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), false);
    const Matrix4x4f& projection = device.GetProjectionMatrix();
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            EXPECT_TRUE(std::isfinite(projection.Get(row, column))) << row << "," << column;
            EXPECT_EQ(marker.Get(row, column), projection.Get(row, column)) << row << "," << column;
        }
}
}  // namespace

namespace
{

// A script's Graphics.DrawTexture inside a repaint; false when the call raised.
bool ScriptDrawTexture(MonoClass* checks, Texture2D* texture, int tinted)
{
    MonoMethod* draw = mono_class_get_method_from_name(checks, "Draw", 2);
    void* arguments[] = {NativeObjectToManaged(texture), &tinted};
    MonoObject* exception = nullptr;
    GUIClipState clip;
    InputEvent repaint;
    repaint.type = InputEvent::kRepaint;
    clip.BeginOnGUI(repaint);
    mono_runtime_invoke(draw, nullptr, arguments, &exception);
    clip.EndOnGUI(repaint);
    return exception == nullptr;
}

TEST_F(GUIDrawGLES20Test, AScriptsDrawTextureKeepsTheTexelsAtTheNeutralTintAndClampsAColour)
{
    // Two texels, red then green, point-sampled over the left half: red in x 0..15, green in 16..31.
    Texture2D* texture = static_cast<Texture2D*>(CreateObjectFromClassId(ClassID::Texture2D, 0, kMemTexture,
                                                                        kCreateObjectDefault));
    texture->ResetDefaults();
    ASSERT_TRUE(texture->InitTexture(2, 1, kTexFormatRGBA32, 0, 1, 0));
    const ColorRGBABytes texels[2] = {{200, 30, 10, 255}, {20, 180, 90, 255}};
    texture->SetPixels32(0, texels, 2);
    texture->SetFilterMode(kTexFilterNearest);
    texture->Apply(false, false);

    ASSERT_TRUE(ScriptDrawTexture(TestClass("DrawTextureChecks"), texture, 0));
    // Tint 128 is the neutral one: the texel times 128 / 255 times 2, within a step of rounding.
    const auto near = [](uint32_t pixel, const ColorRGBABytes& expected) {
        const int channels[3] = {int(pixel & 0xFF), int((pixel >> 8) & 0xFF), int((pixel >> 16) & 0xFF)};
        const int wanted[3] = {expected.r, expected.g, expected.b};
        for (int c = 0; c < 3; ++c)
            if (std::abs(channels[c] - std::min(255, (wanted[c] * 256 + 127) / 255)) > 1)
                return false;
        return true;
    };
    for (int row = 0; row < kSize; row += 9)
    {
        EXPECT_TRUE(near(Context().ReadPixel(7, row), texels[0])) << std::hex << Context().ReadPixel(7, row);
        EXPECT_TRUE(near(Context().ReadPixel(24, row), texels[1])) << std::hex << Context().ReadPixel(24, row);
        EXPECT_EQ(kBlack, Context().ReadPixel(40, row)) << "the right half is not drawn";
    }

    // (2, -1, 0.5, 1) becomes the tint (255, 0, 127, 255): white texels come out (255, 0, 254).
    ASSERT_TRUE(ScriptDrawTexture(TestClass("DrawTextureChecks"), m_White, 1));
    const uint32_t tinted = Context().ReadPixel(7, 30);
    EXPECT_EQ(255u, tinted & 0xFF);
    EXPECT_EQ(0u, (tinted >> 8) & 0xFF);
    EXPECT_NEAR(254, int((tinted >> 16) & 0xFF), 1);

    LogCapture log;
    ASSERT_TRUE(ScriptDrawTexture(TestClass("DrawTextureChecks"), nullptr, 0));
    EXPECT_TRUE(log.Contains("DrawGUITexture: texture is null"));
    DestroyObjectLocked(texture);
}

TEST_F(GUIDrawGLES20Test, ADisabledGUIDrawsTheBackgroundAtHalfAlpha)
{
    const Rectf whole(0.0f, 0.0f, kSize, kSize);
    EXPECT_EQ(1, DrawBox(Rectf(8.0f, 8.0f, 16.0f, 16.0f), whole));
    EXPECT_EQ(kWhite, Context().ReadPixel(16, kSize - 1 - 16));
    GetGUIState().enabled = 0;
    EXPECT_EQ(1, DrawBox(Rectf(40.0f, 8.0f, 16.0f, 16.0f), whole));
    GetGUIState().enabled = 1;
    // Half-alpha white over the black clear.
    const uint32_t half = Context().ReadPixel(48, kSize - 1 - 16);
    EXPECT_NEAR(128, int(half & 0xFF), 2);
    EXPECT_NEAR(128, int((half >> 8) & 0xFF), 2);
    EXPECT_EQ(kBlack, Context().ReadPixel(48, kSize - 1 - 40)) << "nothing below the box";
}

TEST_F(GUIDrawGLES20Test, ABoxEntirelyAboveOrBelowTheVisibleAreaIsNotDrawnAtAll)
{
    const Rectf band(0.0f, 20.0f, kSize, 20.0f); // visible rows 0..19 of the clip
    EXPECT_EQ(0, DrawBox(Rectf(8.0f, 25.0f, 16.0f, 4.0f), band)) << "below";
    EXPECT_EQ(0, DrawBox(Rectf(8.0f, -10.0f, 16.0f, 4.0f), band)) << "above";
    EXPECT_EQ(1, DrawBox(Rectf(8.0f, 15.0f, 16.0f, 10.0f), band)) << "across the bottom edge, cut by the clip";
    EXPECT_EQ(kWhite, Context().ReadPixel(10, kSize - 1 - (20 + 17)));
    EXPECT_EQ(kBlack, Context().ReadPixel(10, kSize - 1 - (20 + 21))) << "below the clip";
}
}  // namespace

namespace
{
// A GUI texture over the screen's middle under a camera's GUI layer, drawn on the suite's device.
class GUITextureOnLayer
{
public:
    explicit GUITextureOnLayer(GfxDevice& device) : m_Device(device)
    {
        GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, kSize, kSize));
        m_Camera = Orvun::CreateGameObject("Camera", "Transform", nullptr);
        Orvun::ProduceAndAddComponent(*m_Camera, ClassID::Camera, nullptr);
        Orvun::ProduceAndAddComponent(*m_Camera, ClassID::GUILayer, nullptr);
        m_Element = Orvun::CreateGameObject("Element", "Transform", nullptr);
        m_Element->GetTransform()->SetLocalPosition(Vector3f(0.5f, 0.5f, 0.0f));
        m_Element->GetTransform()->SetLocalScale(Vector3f(0.5f, 0.5f, 1.0f));
        Orvun::ProduceAndAddComponent(*m_Element, ClassID::GUITexture, nullptr);
    }
    ~GUITextureOnLayer()
    {
        Orvun::DestroyObjectWithChecks(m_Element);
        Orvun::DestroyObjectWithChecks(m_Camera);
    }

    GUITexture& Element() { return *m_Element->QueryComponent<GUITexture>(); }

    // Red, green and blue of the middle pixel once the layer drew over black.
    std::array<int, 3> Render()
    {
        PrepareFlatDrawing(m_Device);
        m_Camera->QueryComponent<GUILayer>()->Render();
        const uint32_t pixel = Context().ReadPixel(32, 32);
        return {int(pixel & 0xFF), int((pixel >> 8) & 0xFF), int((pixel >> 16) & 0xFF)};
    }

private:
    GfxDevice& m_Device;
    Orvun::GameObject* m_Camera = nullptr;
    Orvun::GameObject* m_Element = nullptr;
};

// A 4 × 4 texture of one colour, under the instance ID when one is given.
int MakeOneColourTexture(ColorRGBABytes colour, int instanceID = 0)
{
    Texture2D* made = static_cast<Texture2D*>(
        CreateObjectFromClassId(ClassID::Texture2D, instanceID, kMemTexture, kCreateObjectDefault));
    made->ResetDefaults();
    EXPECT_TRUE(made->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, 0));
    std::vector<ColorRGBABytes> pixels(16, colour);
    made->SetPixels32(0, pixels.data(), 16);
    made->Apply(false, false);
    return made->GetInstanceID();
}

// Two overlapping GUI textures and one on layer 2 under a camera's GUI layer, on the device: the
// higher local z is drawn last, and layer 2, which hit tests ignore, is drawn all the same.
TEST_F(GUIDrawGLES20Test, AGUILayerDrawsHigherZLastAndDrawsLayerTwoToo)
{
    GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, kSize, kSize));
    std::vector<int> objects;
    const auto make = [&](const char* name) {
        Orvun::GameObject* gameObject = Orvun::CreateGameObject(name, "Transform", nullptr);
        objects.push_back(gameObject->GetInstanceID());
        return gameObject;
    };
    Orvun::GameObject* camera = make("Camera");
    Orvun::ProduceAndAddComponent(*camera, ClassID::Camera, nullptr);
    Orvun::ProduceAndAddComponent(*camera, ClassID::GUILayer, nullptr);
    GUILayer* layer = camera->QueryComponent<GUILayer>();
    ASSERT_NE(nullptr, layer);
    ASSERT_NE(nullptr, GetGUITextureMaterial());
    // One opaque texture of one colour each; the element's colour is the default mid grey.
    std::vector<int> textures;
    const auto texture = [&](ColorRGBABytes colour) {
        textures.push_back(MakeOneColourTexture(colour));
        return textures.back();
    };
    // Pixel insets at scale 0 from the screen's centre (32, 32), y up.
    const auto element = [&](const char* name, int image, float z, const Rectf& inset, int gameLayer) {
        Orvun::GameObject* gameObject = make(name);
        gameObject->SetLayer(gameLayer);
        gameObject->GetTransform()->SetLocalPosition(Vector3f(0.5f, 0.5f, z));
        gameObject->GetTransform()->SetLocalScale(Vector3f(0.0f, 0.0f, 1.0f));
        Orvun::ProduceAndAddComponent(*gameObject, ClassID::GUITexture, nullptr);
        GUITexture* guiTexture = gameObject->QueryComponent<GUITexture>();
        guiTexture->SetTexture(PPtr<Texture>(image));
        guiTexture->SetPixelInset(inset);
    };
    // The front one is made first, so drawing in the order of making would put it behind.
    element("Front", texture(ColorRGBABytes(0, 255, 0, 255)), 1.0f, Rectf(-8.0f, -8.0f, 16.0f, 16.0f), 0);
    element("Back", texture(ColorRGBABytes(255, 0, 0, 255)), 0.0f, Rectf(-16.0f, -16.0f, 32.0f, 32.0f), 0);
    element("Ignored", texture(ColorRGBABytes(0, 0, 255, 255)), 0.0f, Rectf(-30.0f, 20.0f, 8.0f, 8.0f), 2);
    layer->Render();
    const auto channels = [](int x, int y) {
        const uint32_t pixel = Context().ReadPixel(x, y); // rows from the bottom, as the insets
        return std::array<int, 3>{int(pixel & 0xFF), int((pixel >> 8) & 0xFF), int((pixel >> 16) & 0xFF)};
    };
    const std::array<int, 3> centre = channels(32, 32);
    EXPECT_GT(centre[1], 0) << "the z 1 texture covers the centre";
    EXPECT_EQ(0, centre[0]) << "nothing of the z 0 texture shows through it";
    const std::array<int, 3> ring = channels(20, 32);
    EXPECT_GT(ring[0], 0) << "the z 0 texture around the front one";
    EXPECT_EQ(0, ring[1]);
    const std::array<int, 3> ignored = channels(5, 55);
    EXPECT_GT(ignored[2], 0) << "the layer 2 texture is drawn";
    EXPECT_EQ(ignored[2], centre[1]) << "each at the element's own colour";
    EXPECT_EQ(kBlack, Context().ReadPixel(60, 5)) << "outside every element";
    EXPECT_EQ(nullptr, layer->HitTest(5.0f, 55.0f)) << "and never hit";
    for (int instanceID : objects)
        if (Object* object = Object::IDToPointer(instanceID))
            Orvun::DestroyObjectWithChecks(object);
    for (int made : textures)
        DestroyObjectLocked(Object::IDToPointer(made));
}
}  // namespace

namespace
{
// A GUI texture draws with a sheet of its own: the shared GUI-texture material never names its
// texture, so an unused-asset collection frees the image it showed last once it shows another.
TEST_F(GUIDrawGLES20Test, AGUITextureDrawsThroughItsOwnSheetAndLeavesTheSharedMaterialAlone)
{
    GUITextureOnLayer layer(*s_Runtime->GetDevice());
    Orvun::Material* shared = GetGUITextureMaterial();
    ASSERT_NE(nullptr, shared);
    const int green = MakeOneColourTexture(ColorRGBABytes(0, 255, 0, 255));
    const int red = MakeOneColourTexture(ColorRGBABytes(255, 0, 0, 255));
    layer.Element().SetTexture(PPtr<Texture>(green));

    const std::array<int, 3> first = layer.Render();
    EXPECT_GT(first[1], 0) << "drawn green";
    EXPECT_EQ(0, first[0]);
    EXPECT_EQ(nullptr, shared->GetTexture(FastPropertyName("_MainTex")));

    layer.Element().SetTexture(PPtr<Texture>(red));
    testing::internal::CaptureStdout();
    UnloadUnusedAssets(false);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(nullptr, Object::IDToPointer(green)) << "nothing shows the green image any more";
    ASSERT_NE(nullptr, Object::IDToPointer(red));
    const std::array<int, 3> second = layer.Render();
    EXPECT_GT(second[0], 0) << "drawn red";
    EXPECT_EQ(0, second[1]);
    DestroyObjectLocked(Object::IDToPointer(red));
}
}  // namespace

namespace
{
// A texture replaced behind the element's reference (destroyed, and another of the same size made
// under its instance ID, as a reload does) is the one drawn next, not the freed one.
TEST_F(GUIDrawGLES20Test, ATextureReplacedBehindAGUITexturesReferenceIsTheOneDrawn)
{
    GUITextureOnLayer layer(*s_Runtime->GetDevice());
    const int id = MakeOneColourTexture(ColorRGBABytes(0, 255, 0, 255));
    layer.Element().SetTexture(PPtr<Texture>(id));
    const std::array<int, 3> green = layer.Render();
    EXPECT_GT(green[1], 0) << "drawn green";
    EXPECT_EQ(0, green[0]);

    DestroyObjectLocked(Object::IDToPointer(id));
    ASSERT_EQ(id, MakeOneColourTexture(ColorRGBABytes(255, 0, 0, 255), id));
    // Uploaded last, so a draw that binds no texture of its own would show this one.
    const int other = MakeOneColourTexture(ColorRGBABytes(0, 0, 255, 255));
    const std::array<int, 3> red = layer.Render();
    EXPECT_EQ(green[1], red[0]) << "drawn red at the element's colour";
    EXPECT_EQ(0, red[1]);
    EXPECT_EQ(0, red[2]);
    DestroyObjectLocked(Object::IDToPointer(id));
    DestroyObjectLocked(Object::IDToPointer(other));
}

// The GUI-texture shader let go of its parsed form (as shaders are whose error shader goes) parses
// again when next drawn with, as every other use of a shader does: by a GUI texture through its own
// sheet, and by a script's texture through the shared material.
TEST_F(GUIDrawGLES20Test, GUITexturesDrawWithTheirShaderUnparsed)
{
    Shader* shader = GetGUITextureShader();
    Orvun::Material* shared = GetGUITextureMaterial();
    ASSERT_TRUE(shader && shared);
    GUITextureOnLayer layer(*s_Runtime->GetDevice());
    const int id = MakeOneColourTexture(ColorRGBABytes(0, 255, 0, 255));
    shader->Unload();
    ASSERT_EQ(nullptr, shader->GetRuntimeShader());
    layer.Element().SetTexture(PPtr<Texture>(id));
    const std::array<int, 3> element = layer.Render();

    shader->Unload();
    PrepareFlatDrawing(*s_Runtime->GetDevice());
    GUIClipState clip;
    InputEvent repaint;
    repaint.type = InputEvent::kRepaint;
    clip.BeginOnGUI(repaint);
    DrawGUITexture(Rectf(16.0f, 16.0f, 32.0f, 32.0f), static_cast<Texture*>(Object::IDToPointer(id)),
                   ColorRGBABytes(255, 255, 255, 255), nullptr);
    clip.EndOnGUI(repaint);
    const uint32_t script = Context().ReadPixel(32, 32);
    // Parsed again whatever the outcome, for the suite's later tests.
    shader->EnsureParsed();

    EXPECT_GT(element[1], 0) << "the element drawn green";
    EXPECT_EQ(0, element[0]);
    EXPECT_GT(int((script >> 8) & 0xFF), 0) << "the script's texture drawn green";
    EXPECT_EQ(0, int(script & 0xFF));
    DestroyObjectLocked(Object::IDToPointer(id));
}
}  // namespace

namespace
{
// Text wider than its box through the built-in font: with the style's clipping on nothing lies
// right of the box, with it off (overflow) the text runs on past it.
TEST_F(GUIDrawGLES20Test, AStylesClippingCutsItsTextAtTheBoxOnlyWhenOn)
{
    m_Style.m_States[0].background.SetInstanceID(0);
    m_Style.m_States[0].textColor = ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
    ASSERT_NE(nullptr, m_Style.GetCurrentFont());
    GUIContent content;
    content.text = Utf8ToWide("MMMMMMMM");
    GUIState& state = GetGUIState();
    InputEvent repaint;
    repaint.type = InputEvent::kRepaint;
    // Lit pixels of a box 12 wide at the row, and of the columns right of it.
    const auto draw = [&](float y, int clipping, int& inside, int& right) {
        m_Style.m_Clipping = clipping;
        state.clipState.BeginOnGUI(repaint);
        state.clipState.Push(repaint, Rectf(0.0f, 0.0f, kSize, kSize), Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f),
                             false);
        m_Style.Draw(state, Rectf(4.0f, y, 12.0f, 24.0f), content, false, false, false, false);
        state.clipState.Pop(repaint);
        state.clipState.EndOnGUI(repaint);
        inside = right = 0;
        for (int row = int(y); row < int(y) + 24; ++row)
            for (int x = 0; x < kSize; ++x)
            {
                const bool lit = (Context().ReadPixel(x, kSize - 1 - row) & 0xFF) > 64;
                (x >= 4 && x < 16 ? inside : right) += lit && x >= 4 ? 1 : 0;
            }
    };
    int inside = 0, right = 0;
    draw(2.0f, 1, inside, right);
    EXPECT_GT(inside, 0) << "the text's start shows in the box";
    EXPECT_EQ(0, right) << "clipped at the box's right edge";
    draw(34.0f, 0, inside, right);
    EXPECT_GT(inside, 0);
    EXPECT_GT(right, 0) << "overflowing past the box";
}

// Word wrap needs a text width; with the image only there is none, so no layout is made, while
// the same content with the image left of the text is laid out.
TEST_F(GUIDrawGLES20Test, WordWrapWithTheImageOnlyMakesNoLayout)
{
    ASSERT_NE(nullptr, m_Style.GetCurrentFont());
    GUIContent content;
    content.text = Utf8ToWide("Orvun wraps");
    content.image = m_White;
    m_Style.m_WordWrap = true;
    m_Style.m_ImagePosition = 2; // image only
    EXPECT_EQ(nullptr, m_Style.GetTextLayout(Rectf(0.0f, 0.0f, 40.0f, 40.0f), content, ColorRGBABytes(255, 255, 255, 255)));
    m_Style.m_ImagePosition = 0; // image left
    EXPECT_NE(nullptr, m_Style.GetTextLayout(Rectf(0.0f, 0.0f, 40.0f, 40.0f), content, ColorRGBABytes(255, 255, 255, 255)));
}
}  // namespace

namespace
{
// A text field whose text is drawn fully transparent, so that only the selection and the cursor
// show over the black clear, in the built-in font.
class GUITextFieldGLES20Test : public GUIDrawGLES20Test
{
protected:
    void SetUp() override
    {
        GUIDrawGLES20Test::SetUp();
        CreateBuiltinTextures();
        m_Field.m_Font.SetInstanceID(BuiltinFontID());
        ASSERT_NE(nullptr, m_Field.GetCurrentFont());
        m_Field.m_States[0].textColor = ColorRGBA(1.0f, 1.0f, 1.0f, 0.0f);
    }

    void Draw(const Rectf& rect, const GUIContent& content, int first, int last)
    {
        GUIState& state = GetGUIState();
        InputEvent repaint;
        repaint.type = InputEvent::kRepaint;
        state.clipState.BeginOnGUI(repaint);
        m_Field.DrawWithTextSelection(state, rect, content, false, false, false, true, false, first, last,
                                      ColorRGBA(0.0f, 1.0f, 0.0f, 1.0f), ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f));
        state.clipState.EndOnGUI(repaint);
    }

    static uint32_t Pixel(float x, float y) { return Context().ReadPixel(int(x), kSize - 1 - int(y)); }

    GUIStyle m_Field;
};

constexpr uint32_t kRed = 0xFF0000FFu;
constexpr uint32_t kGreen = 0xFF00FF00u;

TEST_F(GUITextFieldGLES20Test, ASelectionOverThreeLinesLightsThreePiecesAndNothingOutsideThem)
{
    GUIContent content;
    content.text = u"ab\ncd\nef";
    const Rectf rect(2.0f, 2.0f, 60.0f, 60.0f);
    Draw(rect, content, 1, 7);
    const Vector2f p1 = m_Field.GetCursorPixelPosition(rect, content, 1);
    const Vector2f p2 = m_Field.GetCursorPixelPosition(rect, content, 7);
    const float line = m_Field.GetLineHeight();
    ASSERT_GT(line, 4.0f);
    ASSERT_GT(p2.y, p1.y + line) << "three lines";
    ASSERT_GT(p1.x, rect.x + 1.0f);
    // Inside the first, middle and last piece; then left of the start and right of the end.
    EXPECT_EQ(kRed, Pixel(rect.GetXMax() - 2.0f, p1.y + line / 2));
    EXPECT_EQ(kRed, Pixel(p1.x + 1.0f, p1.y + line / 2));
    EXPECT_EQ(kRed, Pixel(rect.x + 1.0f, p1.y + line + 1.0f));
    EXPECT_EQ(kRed, Pixel(p2.x - 1.0f, p2.y + line / 2));
    EXPECT_EQ(kBlack, Pixel(p1.x - 2.0f, p1.y + line / 2)) << "before the selection";
    EXPECT_EQ(kBlack, Pixel(p2.x + 2.0f, p2.y + line / 2)) << "after the selection";
}

TEST_F(GUITextFieldGLES20Test, TheCursorAfterATextThatFillsTheFieldIsDrawnInsideIt)
{
    GUIContent content;
    content.text = u"abc";
    const float width = m_Field.CalcSize(content).x;
    const Rectf rect(10.0f, 10.0f, width, 20.0f);
    const Vector2f end = m_Field.GetCursorPixelPosition(rect, content, 3);
    ASSERT_EQ(rect.GetXMax(), end.x) << "the end lies on the field's right edge";
    Draw(rect, content, 3, 3);
    EXPECT_EQ(kGreen, Pixel(end.x - 1.0f, end.y + 2.0f)) << "one pixel left";
    EXPECT_EQ(kBlack, Pixel(end.x, end.y + 2.0f));
}
}  // namespace
