// What the running player connects by itself: every slot of the modules this build has, the
// built-in textures, the camera's entries for render textures and pixel reads, and the GUI's part
// in an authorization request. Each test drives a real player in a child of its own.

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Classes/ModuleConnections.h"
#include "Classes/OrvunPlayer.h"
#include "Classes/PlayerTests/PlayerRun.h"
#include "Classes/PlayerTests/PlayerRunTest.h"
#include "Runtime/Core/Utilities/SlotInventory.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderTexturePool.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Loading/AsyncOperation.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Player/UserAuthorizationManager.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderLab/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"

namespace
{
// Adds to PlayerRunTest a way to show slot rows as text, so that a failed comparison prints the
// slots concerned.
class EngineWiringRunTest : public PlayerRunTest
{
protected:
    // Every row adds " table::slot" with its leading space, so no rows give exactly the empty
    // string. Comparing the result with "" therefore checks for emptiness and names the offending
    // slots at once.
    static std::string Names(const std::vector<SlotRow>& rows)
    {
        std::string names;
        for (const SlotRow& row : rows)
            names += std::string(" ") + row.table + "::" + row.slot;
        return names;
    }
};

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}
}  // namespace

// The test body runs twice. In the parent it starts the child and judges its result and output; in
// the child it goes past the first block and drives the player.
TEST_F(EngineWiringRunTest, TheStartedPlayerLeavesNoSlotOfItsModulesEmpty)
{
    if (!InChild())
    {
        ExpectChildPassed();
        EXPECT_EQ(std::string::npos, m_Output.find("slot empty")) << m_Output;
        return;
    }
    OrvunPlayer player;
    Start(player, {"--frames", "2"});
    EXPECT_EQ("", Names(ListEmptySlots()));
    // The inventory holds the slots of the modules still to come, empty and not reported.
    bool unbuilt = false;
    // One row of an unbuilt module is enough to set the flag. Without this check, an inventory
    // that had lost those rows would still pass the comparison above.
    for (const SlotRow& row : ListSlots())
        unbuilt = unbuilt || !GetSlotModuleInfo(row.module).built;
    EXPECT_TRUE(unbuilt);
    RunToTheEnd(player);
}

// The test host's list of connections without the text module's: the check at the end of start-up
// names exactly the text module's slots, and nothing else changes.
TEST_F(EngineWiringRunTest, WithoutOneModulesConnectionTheCheckNamesThatModulesSlots)
{
    // The two lines looked for here are printed by the child's own ReportEmptySlots call further
    // down, not by a player's start-up.
    if (!InChild())
    {
        ExpectChildPassed();
        EXPECT_NE(std::string::npos, m_Output.find("slot empty: WorldServices::clearTextCache (module Text)"))
            << m_Output;
        EXPECT_NE(std::string::npos, m_Output.find("slot empty: PlayerLoopServices::cleanupTextCache (module Text)"))
            << m_Output;
        return;
    }
    // No player is made in this child. The connection functions are called directly, and the text
    // module's entry is kept aside so that it can be connected later, between two snapshots.
    size_t count = 0;
    const ModuleConnection* connections = GetModuleConnections(count);
    const ModuleConnection* text = nullptr;
    for (size_t i = 0; i < count; ++i)
    {
        if (connections[i].module == SlotModule::Text)
            text = &connections[i];
        else
            connections[i].connect();
    }
    // The pointer is called through below, so the test has to stop here when the table has no text
    // entry.
    ASSERT_NE(nullptr, text);
    // The slots are listed before and after the text module connects. Whatever else is empty
    // stands in both lists and drops out of the difference.
    const std::vector<SlotRow> without = ListEmptySlots();
    // Has to run before text->connect(), while the text slots are still empty, or the lines the
    // parent expects would not be printed.
    EXPECT_GT(ReportEmptySlots(), 0);
    text->connect();
    const std::vector<SlotRow> with = ListEmptySlots();

    std::set<std::string> missing;
    // Builds the set difference "without" minus "with". A slot empty in both lists is inserted
    // here and erased by the next loop, so only the slots filled by text->connect() remain.
    for (const SlotRow& row : without)
        missing.insert(std::string(row.table) + "::" + row.slot);
    for (const SlotRow& row : with)
        missing.erase(std::string(row.table) + "::" + row.slot);
    const std::set<std::string> textSlots = {"PlayerLoopServices::cleanupTextCache", "WorldServices::clearTextCache"};
    EXPECT_EQ(textSlots, missing);
    // The names alone do not show which module a slot is filed under, so the rows behind the
    // remaining names are checked for that as well.
    for (const SlotRow& row : without)
    {
        if (missing.count(std::string(row.table) + "::" + row.slot))
        {
            EXPECT_EQ(SlotModule::Text, row.module) << row.slot;
        }
    }
}

namespace
{
// A quad over the whole active target through the material's first pass.
void DrawQuad(Orvun::Material& material)
{
    GfxDevice& device = *CurrentGfxDevice();
    // With all three matrices at identity the vertex positions are clip coordinates already, so
    // corners at -1 and 1 reach the edges of the viewport whatever matrices an earlier camera left
    // in the device.
    device.SetProjectionMatrix(Matrix4x4f::identity);
    device.SetViewMatrix(Matrix4x4f::identity);
    device.SetWorldMatrix(Matrix4x4f::identity);
    // A failed ASSERT returns from this helper only. The immediate block is then never opened,
    // while the calling test goes on with the failure recorded.
    ASSERT_TRUE(material.SetPass(0, material.GetShader()->GetActiveSubShaderIndex()));
    device.ImmediateBegin(kImmediateQuads);
    const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (const auto& corner : corners)
    {
        // Maps positions from -1..1 to texture coordinates 0..1: the corner (-1, 1) gets (0, 1)
        // and the corner (1, -1) gets (1, 0).
        device.ImmediateTexCoordEveryUnit((corner[0] + 1) / 2, (corner[1] + 1) / 2, 0);
        device.ImmediateVertex(corner[0], corner[1], 0);
    }
    device.ImmediateEnd();
}

// An unlit shader showing its one texture property, unset unless a test sets it, times _Color.
Orvun::Material* MaterialShowing(const std::string& property, const std::string& defaultName)
{
    // The property's name goes into the shader's name, the Properties block, the sampler uniform
    // and the texture lookup; the last three must agree for the material's texture to reach the
    // sampler. Both stages sit in the "vp" program, split by VERTEX and FRAGMENT, so the "fp"
    // program holds only its header. Cull Off and ZTest Always let the quad draw whatever its
    // winding and the stored depth, and ZWrite Off leaves the depth as it was for the next draw.
    const std::string source = "Shader \"Test/Show" + property + "\" {\nProperties {\n    _Color (\"Colour\", Color) = (1,1,1,1)\n    " +
                               property + " (\"Texture\", 2D) = \"" + defaultName +
                               "\" {}\n}\nSubShader {\n    Pass {\n        Cull Off ZTest Always ZWrite Off\n"
                               "        Program \"vp\" {\n            SubProgram \"gles \" {\n\"!!GLES\n"
                               "#ifdef VERTEX\nuniform highp mat4 glstate_matrix_mvp;\nattribute vec4 _glesVertex;\n"
                               "attribute vec4 _glesMultiTexCoord0;\nvarying mediump vec2 xlv_uv;\nvoid main()\n{\n"
                               "    gl_Position = glstate_matrix_mvp * _glesVertex;\n    xlv_uv = _glesMultiTexCoord0.xy;\n}\n"
                               "#endif\n#ifdef FRAGMENT\nuniform sampler2D " +
                               property + ";\nuniform lowp vec4 _Color;\nvarying mediump vec2 xlv_uv;\nvoid main()\n{\n"
                                          "    gl_FragColor = texture2D(" +
                               property +
                               ", xlv_uv) * _Color;\n}\n#endif\n\"\n            }\n        }\n"
                               "        Program \"fp\" {\n            SubProgram \"gles \" {\n\"!!GLES\"\n            }\n"
                               "        }\n    }\n}\n}\n";
    Orvun::Material* material = Orvun::Material::CreateWithShaderText(source, 0);
    // A material whose shader the device does not support is reported as null too, so one null
    // check in the caller covers both failures.
    return material && material->GetShader()->IsSupported() ? material : nullptr;
}

struct Rgba
{
    int r, g, b, a;
};

// Reads from the framebuffer bound at the time, so the target to be examined must still be active.
// GL counts y from the bottom row.
Rgba ReadPixel(int x, int y)
{
    uint8_t pixel[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

// A difference of 1 per channel is allowed for rounding between the shader's fractions and the
// stored bytes. The trace names the draw that failed, since the helper's own lines are the same
// for every call.
void ExpectNear(const Rgba& expected, const Rgba& actual, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_NEAR(expected.r, actual.r, 1);
    EXPECT_NEAR(expected.g, actual.g, 1);
    EXPECT_NEAR(expected.b, actual.b, 1);
    EXPECT_NEAR(expected.a, actual.a, 1);
}
}  // namespace

// The player makes the built-in textures with its device: a texture property left unset draws the
// default its shader names, never what the draw before it bound.
TEST_F(EngineWiringRunTest, AnUnsetTexturePropertyDrawsItsBuiltinDefault)
{
    if (!InChild())
    {
        ExpectChildPassed();
        return;
    }
    OrvunPlayer player;
    Start(player, {"--frames", "2"});
    ASSERT_NE(nullptr, GetBuiltinWhiteTexture());
    ASSERT_NE(nullptr, GetAttenuationTableTexture());

    // Pixel (4, 4), read after each draw, lies well inside this 8 x 8 target, and the viewport is
    // set to the same size so that the quad covers it all.
    RenderTexture* target = GetRenderTexturePool()->GetTemporary(8, 8, 0, 0, 0, 0, 1);
    ASSERT_NE(nullptr, target);
    ASSERT_TRUE(RenderTexture::SetActive(target));
    GfxDevice& device = *CurrentGfxDevice();
    device.SetViewport(0, 0, 8, 8);

    // A draw of a red texture first, whose texture unit the next draws would inherit.
    Orvun::Material* textured = MaterialShowing("_MainTex", "white");
    ASSERT_NE(nullptr, textured);
    Texture2D* red =
        static_cast<Texture2D*>(CreateObjectFromClassId(ClassID::Texture2D, 0, kMemTexture, kCreateObjectDefault));
    ASSERT_TRUE(red->InitTexture(2, 2, kTexFormatRGBA32, 0, 1, 0));
    // 2 x 2 pixels of four bytes make the 16 bytes cleared here. The loop then sets bytes 0 and 3
    // of each pixel, for i = 1 bytes 4 and 7, which gives opaque red.
    std::fill_n(red->GetImageData(), 16, uint8_t(0));
    for (int i = 0; i < 4; ++i)
        red->GetImageData()[i * 4] = red->GetImageData()[i * 4 + 3] = 255;
    // Comes after the bytes are written and before the draw that samples them.
    red->UpdateImageData();
    textured->SetTexture(FastPropertyName("_MainTex"), red);
    // Starts from black, so a red pixel can only come from the draw that follows.
    device.Clear(kGfxClearAll, ColorRGBA(0, 0, 0, 1), 1.0f, 0);
    DrawQuad(*textured);
    ExpectNear({255, 0, 0, 255}, ReadPixel(4, 4), "the red texture");

    // Uses the same property name as the red draw but sets no texture. White times (0.2, 0.6, 1.0)
    // reads back as 51, 153, 255; a red texture still bound would give 51, 0, 0.
    Orvun::Material* white = MaterialShowing("_MainTex", "white");
    ASSERT_NE(nullptr, white);
    white->SetColor(FastPropertyName("_Color"), ColorRGBA(0.2f, 0.6f, 1.0f, 1.0f));
    DrawQuad(*white);
    ExpectNear({51, 153, 255, 255}, ReadPixel(4, 4), "\"white\" gives the colour alone");

    Orvun::Material* bump = MaterialShowing("_BumpMap", "bump");
    ASSERT_NE(nullptr, bump);
    // _Color keeps its default of 1 here, so the pixel is the texture's own value: 127 stands for
    // nearly 0 on a -1..1 scale and 255 for 1. The draw before left 51, 153, 255, 255, so a quad
    // that drew nothing would fail too.
    DrawQuad(*bump);
    ExpectNear({127, 127, 255, 127}, ReadPixel(4, 4), "\"bump\" is the flat normal");

    // The target is made inactive before it goes back to the pool, so the device does not keep
    // drawing into a texture that the pool may hand out again.
    RenderTexture::SetActive(nullptr);
    GetRenderTexturePool()->ReleaseTemporary(target);
    RunToTheEnd(player);
}

// A camera on the right half of the screen, through the rendering module's entries.
TEST_F(EngineWiringRunTest, RenderTexturesAndPixelReadsFollowTheCurrentCamera)
{
    if (!InChild())
    {
        ExpectChildPassed();
        return;
    }
    OrvunPlayer player;
    Start(player, {"--frames", "2"});
    // The component names form a list that the null pointer ends.
    Orvun::GameObject* eye = Orvun::CreateGameObject("eye", "Transform", "Camera", nullptr);
    Camera* camera = static_cast<Camera*>(eye->GetComponentExactType(ClassID::Camera));
    ASSERT_NE(nullptr, camera);
    camera->SetNormalizedViewportRect(Rectf(0.5f, 0.0f, 0.5f, 1.0f));
    CameraRegistry& registry = GetCameraRegistry();
    // Kept for the comparisons below and to put the registry back at the end of the test.
    const Rectf window = registry.GetWindowRect();
    // With a width of 0 the comparisons of half widths would hold without proving anything.
    ASSERT_GT(window.width, 0.0f);
    registry.SetCurrentCamera(camera);
    camera->SetupRender(kRenderFlagSetTargetAndViewport);
    // GL returns x, y, width and height. For a window 960 wide the camera's right half has x 480
    // and width 480.
    GLint own[4] = {};
    glGetIntegerv(GL_VIEWPORT, own);
    EXPECT_EQ(int(window.width / 2), own[0]);
    EXPECT_EQ(int(window.width / 2), own[2]);
    EXPECT_EQ(int(window.height), own[3]);

    // Size 0 is the current camera's size.
    RenderTexture* temporary = GetRenderTexturePool()->GetTemporary(0, 0, 0, 0, 0, 0, 1);
    ASSERT_NE(nullptr, temporary);
    EXPECT_EQ(int(window.width / 2), temporary->GetWidth());
    EXPECT_EQ(int(window.height), temporary->GetHeight());
    // Activating the texture and then going back to the screen must bring back the camera's own
    // rectangle, with its x offset, rather than the whole window. All four values are compared.
    ASSERT_TRUE(RenderTexture::SetActive(temporary));
    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    GLint restored[4] = {};
    glGetIntegerv(GL_VIEWPORT, restored);
    EXPECT_EQ(std::vector<GLint>(own, own + 4), std::vector<GLint>(restored, restored + 4));
    GetRenderTexturePool()->ReleaseTemporary(temporary);

    // Reads from the back buffer start at the window's origin: rows 4 to 7 are green, the rest black.
    GfxDevice& device = *CurrentGfxDevice();
    // A frame is opened only when none is open, and only a frame opened here is closed again
    // below.
    const bool begun = !device.IsInsideFrame();
    if (begun)
        device.BeginFrame();
    // A scissor rectangle limits clears as well, so one left over from earlier would keep part of
    // the buffer from turning black.
    device.DisableScissor();
    device.Clear(kGfxClearAll, ColorRGBA(0, 0, 0, 1), 1.0f, 0);
    device.SetScissorRect(0, 4, 8, 4);
    device.Clear(kGfxClearColor, ColorRGBA(0, 1, 0, 1), 1.0f, 0);
    device.DisableScissor();
    // Moves the window's origin up by 4, so row r of the window is row r + 4 of the buffer. The 8
    // rows read are buffer rows 4 to 11: texture rows 0 to 3 are green and 4 to 7 black, and the
    // pixels at rows 3 and 4 check both sides of that edge.
    registry.SetWindowRect(Rectf(0.0f, 4.0f, window.width, window.height));
    Texture2D* read =
        static_cast<Texture2D*>(CreateObjectFromClassId(ClassID::Texture2D, 0, kMemTexture, kCreateObjectDefault));
    ASSERT_TRUE(read->InitTexture(8, 8, kTexFormatARGB32, 0, 1, 0));
    // The read happens before EndFrame, while the back buffer still holds what was just cleared
    // into it.
    read->ReadPixels(0, 0, 0, 8, 8, 0, 0, false, false);
    if (begun)
        device.EndFrame();
    EXPECT_EQ(ColorRGBA(0, 1, 0, 1), read->GetPixel(0, 2, 0)) << "row 0 of the window is row 4 of the buffer";
    EXPECT_EQ(ColorRGBA(0, 1, 0, 1), read->GetPixel(0, 5, 3));
    EXPECT_EQ(ColorRGBA(0, 0, 0, 1), read->GetPixel(0, 5, 4));
    // The registry is shared with the running player, so the window and the current camera are put
    // back before the remaining frames run.
    registry.SetWindowRect(window);
    registry.SetCurrentCamera(nullptr);
    RunToTheEnd(player);
}

// The GUI's frame asks for the dialog while a request is pending: it is made once and goes with the
// reply. This bundle has no dialog script, which the one error says.
TEST_F(EngineWiringRunTest, AnAuthorizationRequestMakesItsDialogOnceUntilTheReply)
{
    const std::string missingScript = "needs the script class 'UserAuthorizationDialog'";
    if (!InChild())
    {
        ExpectChildPassed();
        // The request stays pending over more than one frame, so a count of exactly one also shows
        // that the error is not repeated each frame.
        EXPECT_EQ(1u, Count(m_Output, missingScript)) << m_Output;
        return;
    }
    OrvunPlayer player;
    Start(player, {"--frames", "8"});
    auto dialogs = [] {
        std::vector<Object*> objects;
        Object::FindObjectsOfType(ClassID::GameObject, &objects, false);
        return std::count_if(objects.begin(), objects.end(), [](Object* object) {
            // The dialog: no name, hidden in the hierarchy.
            return object->GetHideFlags() == 1 &&
                   std::string(static_cast<Orvun::GameObject*>(object)->GetName()).empty();
        });
    };
    // Other objects may match the same test, so the checks compare with this count rather than
    // with 0.
    const auto before = dialogs();
    UserAuthorizationManager& manager = GetUserAuthorizationManager();
    AsyncOperation* request = manager.RequestUserAuthorization(4);
    EXPECT_FALSE(request->IsDone());
    // The first frame after the request makes the dialog, and the second must not add another. The
    // budget of 8 frames leaves room for every RunFrame expected to return true here.
    ASSERT_TRUE(player.RunFrame());
    EXPECT_EQ(before + 1, dialogs());
    ASSERT_TRUE(player.RunFrame());
    EXPECT_EQ(before + 1, dialogs()) << "one dialog for the request";
    // The request is done as soon as the reply is given, before any frame runs, while the dialog
    // is counted only after the next frame.
    manager.ReplyToUserAuthorizationRequest(true, false);
    EXPECT_TRUE(request->IsDone());
    EXPECT_TRUE(manager.HasUserAuthorization(4));
    ASSERT_TRUE(player.RunFrame());
    EXPECT_EQ(before, dialogs()) << "the reply takes the dialog away";
    // The request is read after the reply, so it is released only once nothing here uses it any
    // more.
    request->Release();
    RunToTheEnd(player);
}

// The modules still to come are the ones the README says are not built yet.
TEST(SlotInventoryTest, EveryModuleNotBuiltYetIsNamedInTheReadmesList)
{
    std::ifstream file(ORVUN_README);
    ASSERT_TRUE(file.good());
    std::string paragraph;
    std::string line;
    // Leaves the paragraph's first line in "line". When no line starts with those words the stream
    // ends in a failed state, the next loop does not run, and the assertion on the empty paragraph
    // reports it.
    while (std::getline(file, line) && line.rfind("Not built yet:", 0) != 0)
    {
    }
    // Joins the lines up to the first blank one with spaces, so a name of two words broken across
    // lines is still found.
    for (; file && !line.empty(); std::getline(file, line))
        paragraph += line + " ";
    ASSERT_FALSE(paragraph.empty());
    // A module has a row for each of its slots; the set reduces them to one check per module.
    std::set<int> modules;
    for (const SlotRow& row : ListSlots())
        modules.insert(int(row.module));
    for (int module : modules)
    {
        const SlotModuleInfo& info = GetSlotModuleInfo(SlotModule(module));
        if (!info.built)
        {
            EXPECT_NE(std::string::npos, paragraph.find(info.readmeName)) << info.name << " as " << info.readmeName;
        }
    }
}
