// Screen-space GUI elements without drawing: where a GUI texture lies, what a layer's hit test
// answers and when it sees an element, the colour and nine-slice a GUI texture writes, the text's
// pixel place, and DrawGUITexture's geometry and uv scale.

#include <cmath>

#include "GUIScriptFixture.h"
#include "Runtime/Core/Serialize/TransferUtility.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/DrawGUITexture.h"
#include "Runtime/IMGUI/GUIElement.h"
#include "Runtime/IMGUI/GUIText.h"
#include "Runtime/IMGUI/GUITexture.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"

namespace
{
// Expected pixel values in the tests follow from this 200 by 100 screen: a normalized position of
// 0.5, 0.5 lands on pixel 100, 50, and a scale of 0.1 spans 20 by 10 pixels.
constexpr float kWidth = 200.0f;
constexpr float kHeight = 100.0f;

// Gives every test a fixed screen, one shared 32 by 32 texture and one GUI layer on a camera. Game
// objects made through MakeObject are destroyed in TearDown, so a test need not clean them up
// itself.
class GUIElementTest : public GUIScriptTest
{
protected:
    void SetUp() override
    {
        GUIScriptTest::SetUp();
        GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, kWidth, kHeight));
        m_Texture = static_cast<Texture2D*>(
            CreateObjectFromClassId(ClassID::Texture2D, 0, kMemTexture, kCreateObjectDefault));
        m_Texture->ResetDefaults();
        // The side of 32 matters to the nine-slice test, where a border of 8 texels becomes a u of
        // 8 / 32 = 0.25. A failed ASSERT here skips the test body, but TearDown still runs.
        ASSERT_TRUE(m_Texture->InitTexture(32, 32, kTexFormatRGBA32, 0, 1, 0));
        Orvun::GameObject* camera = MakeObject("Camera");
        Orvun::ProduceAndAddComponent(*camera, ClassID::Camera, nullptr);
        Orvun::ProduceAndAddComponent(*camera, ClassID::GUILayer, nullptr);
        m_Layer = camera->QueryComponent<GUILayer>();
        ASSERT_NE(nullptr, m_Layer);
    }

    void TearDown() override
    {
        // Going through instance IDs lets a test destroy its own objects first: their lookup gives
        // null and they are skipped. The texture goes last, after the elements that refer to it.
        for (int instanceID : m_Objects)
            if (Object* object = Object::IDToPointer(instanceID))
                Orvun::DestroyObjectWithChecks(object);
        DestroyObjectLocked(m_Texture);
        GUIScriptTest::TearDown();
    }

    Orvun::GameObject* MakeObject(const char* name)
    {
        Orvun::GameObject* gameObject = Orvun::CreateGameObject(name, "Transform", nullptr);
        m_Objects.push_back(gameObject->GetInstanceID());
        return gameObject;
    }

    // A GUI texture at the normalized position and local z with the scale and pixel inset.
    GUITexture* MakeTexture(const char* name, float x, float y, float z, float scale, const Rectf& inset,
                            int layer = 0)
    {
        Orvun::GameObject* gameObject = MakeObject(name);
        gameObject->SetLayer(layer);
        gameObject->GetTransform()->SetLocalPosition(Vector3f(x, y, z));
        // Only x and y take the scale. With a scale of 0 the element's size comes from the pixel
        // inset alone.
        gameObject->GetTransform()->SetLocalScale(Vector3f(scale, scale, 1.0f));
        Orvun::ProduceAndAddComponent(*gameObject, ClassID::GUITexture, nullptr);
        GUITexture* texture = gameObject->QueryComponent<GUITexture>();
        texture->SetTexture(PPtr<Texture>(m_Texture->GetInstanceID()));
        texture->SetPixelInset(inset);
        return texture;
    }

    // Lets the layer take the pending changes, as its render does first (the set is empty of
    // drawable elements without a device, so nothing is drawn).
    void RenderLayer() { m_Layer->Render(); }

    // Owned by the fixture and shared by all elements from MakeTexture, so a change a test makes
    // to it shows in each of them.
    Texture2D* m_Texture = nullptr;
    // Belongs to the camera object and is destroyed with it, so it must not be destroyed
    // separately.
    GUILayer* m_Layer = nullptr;
    std::vector<int> m_Objects;
};

TEST_F(GUIElementTest, AScaleZeroTextureWithACentredInsetCoversTheMiddle64Pixels)
{
    // The position gives 100, 50 and the inset moves it by -32 on both axes, hence 68, 18. The
    // scale adds nothing to the inset's 64 by 64.
    GUITexture* texture = MakeTexture("Centre", 0.5f, 0.5f, 0.0f, 0.0f, Rectf(-32.0f, -32.0f, 64.0f, 64.0f));
    const Rectf rect = texture->GetScreenRect(Rectf(0.0f, 0.0f, kWidth, kHeight));
    EXPECT_EQ(Rectf(68.0f, 18.0f, 64.0f, 64.0f), rect);
    EXPECT_EQ(128, texture->GetColorBytes().r) << "the default 0.5 grey";
    EXPECT_EQ(128, texture->GetColorBytes().a);
}

TEST_F(GUIElementTest, TheHigherZWinsTheHitTestLayerTwoIsNeverHitAndOutsideTheViewportNothingIs)
{
    // Scaled elements are centred on their position: this one covers x 50 to 150 and y 25 to 75,
    // while the front one covers only x 80 to 120 and y 40 to 60.
    MakeTexture("Back", 0.5f, 0.5f, 0.0f, 0.5f, Rectf());
    GUITexture* front = MakeTexture("Front", 0.5f, 0.5f, 1.0f, 0.2f, Rectf());
    MakeTexture("Ignored", 0.1f, 0.1f, 2.0f, 0.1f, Rectf(), 2);
    // Starts at x 180 and runs to 680, far past the right edge at 200. It shares no pixel with the
    // back texture, which ends at 150, so the hit at 190 can only be this one.
    GUITexture* wide = MakeTexture("Wide", 0.9f, 0.5f, 0.0f, 0.0f, Rectf(0.0f, -10.0f, 500.0f, 20.0f));
    RenderLayer();
    EXPECT_EQ(front, m_Layer->HitTest(100.0f, 50.0f)) << "z 1 over z 0";
    // Any hit other than the front texture must be the back one, since no other element covers 60,
    // 50.
    EXPECT_NE(nullptr, m_Layer->HitTest(60.0f, 50.0f)) << "only the back texture reaches there";
    EXPECT_NE(front, m_Layer->HitTest(60.0f, 50.0f));
    EXPECT_EQ(nullptr, m_Layer->HitTest(20.0f, 10.0f)) << "layer 2 is not hit";
    EXPECT_EQ(wide, m_Layer->HitTest(190.0f, 50.0f));
    EXPECT_EQ(nullptr, m_Layer->HitTest(250.0f, 50.0f)) << "the element reaches there, the viewport does not";
}

TEST_F(GUIElementTest, AnElementEnabledIsHitOnlyOnceALayerRenderedAndTogglingDoesNotPileUpChanges)
{
    GUITexture* texture = MakeTexture("Late", 0.5f, 0.5f, 0.0f, 0.5f, Rectf());
    // Creating the element only queues its enabling; the hit test reads the set that a render has
    // brought up to date.
    EXPECT_EQ(nullptr, m_Layer->HitTest(100.0f, 50.0f)) << "not until a layer renders";
    RenderLayer();
    EXPECT_EQ(texture, m_Layer->HitTest(100.0f, 50.0f));

    // The last pass has i = 999, which is odd, so the element ends up disabled with that single
    // change waiting.
    for (int i = 0; i < 1000; ++i)
        texture->SetEnabled(i % 2 == 0);
    EXPECT_EQ(1u, CountPendingGUIElementChanges()) << "one change per element, the last one";
    // Elements made and destroyed while no layer renders leave nothing behind.
    for (int i = 0; i < 100; ++i)
        Orvun::DestroyObjectWithChecks(MakeTexture("Brief", 0.5f, 0.5f, 0.0f, 0.1f, Rectf())->GetGameObject());
    // The one change left is still the disable from the loop above; the hundred brief elements
    // took theirs with them.
    EXPECT_EQ(1u, CountPendingGUIElementChanges());
    EXPECT_EQ(texture, m_Layer->HitTest(100.0f, 50.0f)) << "the set is as the last render left it";
    RenderLayer();
    EXPECT_EQ(nullptr, m_Layer->HitTest(100.0f, 50.0f)) << "the last change was a disable";
    EXPECT_EQ(0u, CountPendingGUIElementChanges());
}

TEST_F(GUIElementTest, TheNineSliceWritesSixteenVerticesAndKeepsItsBordersAt100PixelsWide)
{
    // Position and scale are zero, so the screen rectangle equals the inset: x 10 to 110 and y 20
    // to 60.
    GUITexture* texture = MakeTexture("Framed", 0.0f, 0.0f, 0.0f, 0.0f, Rectf(10.0f, 20.0f, 100.0f, 40.0f));
    texture->SetBorders(8, 8, 8, 8);
    GUITextureGeometry geometry;
    ASSERT_TRUE(texture->BuildGeometry(texture->GetScreenRect(Rectf(0.0f, 0.0f, kWidth, kHeight)), geometry));
    // A nine-slice is a grid of 4 by 4 vertices, and its 9 quads take 6 indices each, which makes
    // 54.
    EXPECT_EQ(16, geometry.vertexCount);
    EXPECT_EQ(54, geometry.indexCount);
    // Borders keep their 8 pixels whatever the width: 10 + 8 = 18 and 110 - 8 = 102. The matching
    // u values are 8 / 32 and 24 / 32, so only the middle column stretches.
    const float xs[4] = {10.0f, 18.0f, 102.0f, 110.0f};
    const float us[4] = {0.0f, 0.25f, 0.75f, 1.0f};
    for (int column = 0; column < 4; ++column)
    {
        EXPECT_EQ(xs[column], geometry.vertices[column].x);
        EXPECT_EQ(us[column], geometry.vertices[column].u);
    }
    EXPECT_EQ(20.0f, geometry.vertices[0].y) << "rows from the bottom";
    // Vertices are stored row by row, four to a row, so index 4 opens the second row, at 20 + 8 =
    // 28.
    EXPECT_EQ(28.0f, geometry.vertices[4].y);
    // Each quad is two triangles: lower left, upper left, lower right, then lower right, upper
    // left, upper right. The vertex above number n is n + 4.
    const uint16_t firstQuad[6] = {0, 4, 1, 1, 4, 5};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(firstQuad[i], geometry.indices[i]);
    // Index 48 is the first of the ninth quad, as the eight before it use 8 x 6 indices.
    EXPECT_EQ(10, geometry.indices[53 - 5]) << "the last quad starts at vertex 4 x 2 + 2";
    EXPECT_EQ(128, geometry.vertices[7].color.g);
}

TEST_F(GUIElementTest, DrawGUITextureWritesAPlainQuadOrANineSliceAndRefusesTexturesWithoutPixels)
{
    GUITextureGeometry geometry;
    const ColorRGBABytes white(255, 255, 255, 255);
    // Edges are rounded to whole pixels, each on its own: left floor(10.4 + 0.5) = 10, top
    // floor(10.6 + 0.5) = 11. With all four borders zero a plain quad is written. Here y grows
    // downwards, unlike in the GUI texture's own geometry.
    ASSERT_TRUE(BuildGUITextureGeometry(Rectf(10.4f, 10.6f, 20.0f, 20.0f), *m_Texture, Rectf(0, 0, 1, 1), 0, 0, 0, 0,
                                        white, geometry));
    EXPECT_EQ(4, geometry.vertexCount);
    EXPECT_EQ(6, geometry.indexCount);
    EXPECT_EQ(10.0f, geometry.vertices[0].x);
    EXPECT_EQ(31.0f, geometry.vertices[0].y) << "the bottom edge first: floor(30.6 + 0.5)";
    EXPECT_EQ(11.0f, geometry.vertices[2].y);
    ASSERT_TRUE(BuildGUITextureGeometry(Rectf(0, 0, 100, 50), *m_Texture, Rectf(0, 0, 1, 1), 8, 8, 8, 8, white,
                                        geometry));
    EXPECT_EQ(16, geometry.vertexCount);
    EXPECT_EQ(54, geometry.indexCount);
    // The bottom edge is at 50 and the border is 8, so 50 - 8 = 42.
    EXPECT_EQ(42.0f, geometry.vertices[4].y) << "the second row is the bottom border up";

    Texture2D* empty =
        static_cast<Texture2D*>(CreateObjectFromClassId(ClassID::Texture2D, 0, kMemTexture, kCreateObjectDefault));
    // Without InitTexture the texture has no size to divide the borders by.
    empty->ResetDefaults();
    EXPECT_FALSE(BuildGUITextureGeometry(Rectf(0, 0, 100, 50), *empty, Rectf(0, 0, 1, 1), 8, 8, 8, 8, white,
                                         geometry))
        << "a texture without pixels would give infinite uv";
    // The same geometry object held 16 vertices from the call before, so a refused build must also
    // clear it.
    EXPECT_EQ(0, geometry.vertexCount);
    DestroyObjectLocked(empty);

    LogCapture capture;
    DrawGUITexture(Rectf(0, 0, 10, 10), nullptr, white, nullptr);
    EXPECT_EQ(1, capture.Count("DrawGUITexture: texture is null"));
}

TEST_F(GUIElementTest, ANonPowerOfTwoTextureSamplesThePartOfItsDeviceTextureItFills)
{
    Texture2D* npot =
        static_cast<Texture2D*>(CreateObjectFromClassId(ClassID::Texture2D, 0, kMemTexture, kCreateObjectDefault));
    npot->ResetDefaults();
    // The capability is global, so its value is kept and written back for the tests that follow.
    // It has to be lowered before InitTexture for the sides to be padded to 128 and 64.
    const int saved = gGraphicsCaps.npotSupport;
    gGraphicsCaps.npotSupport = kNPOTNone;
    ASSERT_TRUE(npot->InitTexture(100, 50, kTexFormatRGBA32, 0, 1, 0));
    ASSERT_EQ(128, npot->DeviceWidth());
    ASSERT_EQ(64, npot->DeviceHeight());
    float scaleX = 0.0f, scaleY = 0.0f;
    CalculateGUITextureScale(*npot, scaleX, scaleY);
    // The filled part is 100 / 128 across and 50 / 64 up, both 0.78125.
    EXPECT_FLOAT_EQ(0.78125f, scaleX);
    EXPECT_FLOAT_EQ(0.78125f, scaleY);
    CalculateGUITextureScale(*m_Texture, scaleX, scaleY);
    EXPECT_EQ(1.0f, scaleX) << "power-of-two sides";
    gGraphicsCaps.npotSupport = saved;
    DestroyObjectLocked(npot);
}

TEST_F(GUIElementTest, WithoutTheBuiltInFontAGUITextHasNoFontAndNoRectangle)
{
    Orvun::GameObject* gameObject = MakeObject("Label");
    Orvun::ProduceAndAddComponent(*gameObject, ClassID::GUIText, nullptr);
    GUIText* text = gameObject->QueryComponent<GUIText>();
    text->SetText("Orvun");
    LogCapture capture;
    Font* font = nullptr;
    Orvun::Material* material = nullptr;
    text->GetFontAndMaterial(font, material);
    EXPECT_EQ(nullptr, font);
    // Counted before GetScreenRect is called, so only the explicit font lookup above contributes.
    EXPECT_EQ(1, capture.Count("Couldn't load default font!"));
    EXPECT_EQ(Rectf(), text->GetScreenRect(Rectf(0.0f, 0.0f, kWidth, kHeight)));
}
}  // namespace

namespace
{
// Damaged stored forms: every truncation and a sweep of flipped bytes of a valid GUI text, GUI
// texture and GUI layer read into fresh objects, which must then measure and build safely.
template <class T>
void ReadDamaged(const dynamic_array<UInt8>& valid, void (*use)(T&))
{
    // The bound is inclusive: the sweep starts with no bytes at all and ends with the complete,
    // undamaged form.
    for (size_t length = 0; length <= valid.size(); ++length)
    {
        dynamic_array<UInt8> bytes(kMemSerialization);
        bytes.assign(valid.begin(), valid.begin() + length);
        // A new object for each round keeps values from an earlier read from hiding what this one
        // leaves unset. It has no game object, so the callback must work on a bare component.
        T* object = static_cast<T*>(CreateObjectFromClassId(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        ReadObjectFromMemory(*object, bytes, 0);
        use(*object);
        DestroyObjectLocked(object);
    }
    for (size_t at = 0; at < valid.size(); ++at)
    {
        dynamic_array<UInt8> bytes = valid;
        // The mask is not zero, so the byte always changes; one byte is damaged per round, since
        // the copy starts from the valid form.
        bytes[at] ^= 0xA5;
        T* object = static_cast<T*>(CreateObjectFromClassId(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        ReadObjectFromMemory(*object, bytes, 0);
        use(*object);
        DestroyObjectLocked(object);
    }
}

TEST_F(GUIElementTest, DamagedStoredElementsReadIntoObjectsThatMeasureSafely)
{
    LogCapture quiet;
    GUITexture* texture = MakeTexture("Stored", 0.5f, 0.5f, 0.0f, 0.1f, Rectf(1, 2, 3, 4));
    texture->SetBorders(8, 8, 8, 8);
    dynamic_array<UInt8> textureBytes(kMemSerialization);
    WriteObjectToMemory(*texture, textureBytes, 0);
    // The callback is passed as a plain function pointer, so the lambda cannot capture anything.
    ReadDamaged<GUITexture>(textureBytes, [](GUITexture& read) {
        GUITextureGeometry geometry;
        const Rectf rect = read.GetScreenRect(Rectf(0.0f, 0.0f, kWidth, kHeight));
        read.BuildGeometry(rect, geometry);
        // The build may refuse or write a full nine-slice; any other count means half-built
        // geometry. Its return value is not needed for this.
        EXPECT_TRUE(geometry.vertexCount == 0 || geometry.vertexCount == 16);
    });

    Orvun::GameObject* gameObject = MakeObject("Label");
    Orvun::ProduceAndAddComponent(*gameObject, ClassID::GUIText, nullptr);
    GUIText* text = gameObject->QueryComponent<GUIText>();
    text->SetText("Stored text");
    dynamic_array<UInt8> textBytes(kMemSerialization);
    WriteObjectToMemory(*text, textBytes, 0);
    // No rectangle is expected from damaged text; the call only has to return.
    ReadDamaged<GUIText>(textBytes, [](GUIText& read) { read.GetScreenRect(Rectf(0.0f, 0.0f, kWidth, kHeight)); });

    dynamic_array<UInt8> layerBytes(kMemSerialization);
    WriteObjectToMemory(*m_Layer, layerBytes, 0);
    // No layer renders in this test, so the elements made above are still pending and cannot be
    // hit.
    ReadDamaged<GUILayer>(layerBytes, [](GUILayer& read) { EXPECT_EQ(nullptr, read.HitTest(10.0f, 10.0f)); });
}
}  // namespace
