#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <sys/wait.h>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/mono-gc.h>
#include <mono/metadata/threads.h>

#include <string>
#include <thread>
#include <vector>

#include "Classes/Orvun/DisplayManager.h"
#include "Testing/PlayerRuns/PlayerRunTest.h"
#include "Classes/ScreenManagerIPhone.h"
#include "Classes/ShellEvents.h"
#include "Classes/UI/OrvunViewController.h"
#include "Kits/Host/CrashReporter.h"
#include "Kits/Host/Host.h"
#include "Kits/Host/Tests/ReadPng.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Testing/GLCallCounter.h"
#include "Runtime/Graphics/Testing/RenderTextureTesting.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Player/LevelRequests.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/Bindings/DisplayBindings.h"
#include "Runtime/Rendering/CameraRegistry.h"

namespace
{
using DisplayRunTest = PlayerRunTest;

// An active game object with a camera, made as scripts make them.
Camera& NewCamera(const char* name)
{
    Orvun::GameObject* gameObject = static_cast<Orvun::GameObject*>(
        CreateObjectFromClassId(Orvun::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->ResetDefaults();
    gameObject->SetName(name);
    gameObject->OnLoaded(kLoadModeCreatedByCode);
    std::string error;
    EXPECT_TRUE(Orvun::ProduceAndAddComponent(*gameObject, Transform::kClassID, &error)) << error;
    Camera* camera = static_cast<Camera*>(Orvun::ProduceAndAddComponent(*gameObject, Camera::kClassID, &error));
    EXPECT_TRUE(camera) << error;
    gameObject->Activate();
    return *camera;
}

// The framebuffer the engine renders to has the surface's depth buffer attached.
GLuint AttachedDepth(const OrvunRenderingSurface& surface)
{
    BindRenderingFramebuffer(surface);
    GLint name = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                          &name);
    return static_cast<GLuint>(name);
}

// Draws a near red and then a far green full-screen quad with the depth test on, and reads the
// middle pixel: red when the rendering framebuffer has a working depth buffer.
uint32_t DepthTestedPixel(const OrvunRenderingSurface& surface)
{
    const char* vertexSource = "attribute vec3 p; void main() { gl_Position = vec4(p, 1.0); }";
    const char* fragmentSource = "precision mediump float; uniform vec4 c; void main() { gl_FragColor = c; }";
    const GLuint program = glCreateProgram();
    for (const auto& stage : {std::make_pair(GL_VERTEX_SHADER, vertexSource), std::make_pair(GL_FRAGMENT_SHADER, fragmentSource)})
    {
        const GLuint shader = glCreateShader(stage.first);
        glShaderSource(shader, 1, &stage.second, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    glBindAttribLocation(program, 0, "p");
    glLinkProgram(program);
    glUseProgram(program);
    BindRenderingFramebuffer(surface);
    glViewport(0, 0, surface.targetW, surface.targetH);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glClearDepthf(1.0f);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableVertexAttribArray(0);
    const GLint colour = glGetUniformLocation(program, "c");
    for (const auto& quad : {std::make_pair(-0.5f, 0), std::make_pair(0.5f, 1)})
    {
        const float z = quad.first;
        const float corners[] = {-1, -1, z, 1, -1, z, -1, 1, z, 1, 1, z};
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, corners);
        glUniform4f(colour, quad.second == 0 ? 1.0f : 0.0f, quad.second == 1 ? 1.0f : 0.0f, 0.0f, 1.0f);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    glDisableVertexAttribArray(0);
    glDisable(GL_DEPTH_TEST);
    unsigned char pixel[4] = {};
    glReadPixels(surface.targetW / 2, surface.targetH / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glUseProgram(0);
    glDeleteProgram(program);
    return pixel[0] | (pixel[1] << 8) | (pixel[2] << 16);
}

const uint32_t kRed = 0x0000ff;

// The length of the managed Display.displays.
int ManagedDisplayCount()
{
    MonoClass* display = mono_class_from_name(GetMonoManager().GetEngineImage(), "OrvunEngine", "Display");
    MonoClassField* field = display ? mono_class_get_field_from_name(display, "displays") : nullptr;
    if (!field)
        return -1;
    MonoArray* displays = nullptr;
    mono_field_static_get_value(mono_class_vtable(mono_domain_get(), display), field, &displays);
    return displays ? static_cast<int>(mono_array_length(displays)) : -1;
}

RenderingSurfaceParams ParamsOf(const OrvunRenderingSurface& surface)
{
    RenderingSurfaceParams params;
    params.renderW = static_cast<int>(surface.targetW);
    params.renderH = static_cast<int>(surface.targetH);
    params.use32bitColor = surface.use32bitColor;
    params.use24bitDepth = surface.use24bitDepth;
    return params;
}
}  // namespace

TEST_F(DisplayRunTest, TurningTheDeviceUnderAutomaticRotationGivesALandscapePicture)
{
    if (!InChild())
    {
        ExpectChildPassed();
        return;
    }
    WriteScenario("{\"frame\":5,\"orientation\":\"landscapeRight\"}\n"
                  "{\"frame\":8,\"screenshot\":\"" + GetChildFolder() + "/landscape.png\"}\n");
    OrvunPlayer player;
    Start(player, {"--frames", "10", "--scenario", GetChildFolder() + "/scenario.jsonl"});
    Host& host = player.GetHost();
    EXPECT_EQ(1, GetContentOrientation());
    GetScreenManagerPtr()->SetRequestedOrientation(kAutoRotation);
    const int screenFramebuffers = host.GetDisplay().GetSystemFramebuffer().GetCreationCount();
    uint64_t presentsBefore = 0;
    do
        presentsBefore = host.GetDisplay().GetPresentCount();
    while (player.RunFrame() && host.GetRootViewController().GetRotationCount() == 0);
    ASSERT_EQ(1, host.GetRootViewController().GetRotationCount());
    // The turn redrew at the new size twice: once not shown (the surface's refresh), once shown
    // (the rotation's own), before the frame's own shown one.
    EXPECT_EQ(presentsBefore + 2, host.GetDisplay().GetPresentCount());
    EXPECT_EQ(4, host.GetRootViewController().GetInterfaceOrientation());
    EXPECT_EQ(4, GetContentOrientation());
    EXPECT_EQ(kLandscapeRight, GetScreenManagerPtr()->GetScreenOrientation());
    const OrvunRenderingSurface& surface = *GetMainDisplaySurface();
    EXPECT_EQ(1136u, surface.systemW);
    EXPECT_EQ(640u, surface.systemH);
    EXPECT_EQ(0u, surface.targetFB);
    EXPECT_EQ(screenFramebuffers + 1, host.GetDisplay().GetSystemFramebuffer().GetCreationCount());
    EXPECT_NE(0u, AttachedDepth(surface));
    RunToTheEnd(player);
    RgbaImage shot;
    ASSERT_TRUE(ReadPng(GetChildFolder() + "/landscape.png", shot));
    EXPECT_EQ(1136, shot.width);
    EXPECT_EQ(640, shot.height);
}

TEST_F(DisplayRunTest, AFixedOrientationIsForcedAtTheNextFrame)
{
    if (!InChild())
    {
        ExpectChildPassed();
        return;
    }
    OrvunPlayer player;
    Start(player, {"--frames", "5"});
    Host& host = player.GetHost();
    std::vector<std::string> posted;
    for (const char* name : {"kOrvunViewWillRotate", "kOrvunViewDidRotate"})
        host.GetNotificationCenter().AddObserver(name, [&](const Notification& n) { posted.push_back(n.name); });
    GetScreenManagerPtr()->SetRequestedOrientation(kLandscapeLeft);
    EXPECT_EQ(8u, SupportedInterfaceOrientations());
    EXPECT_FALSE(ShouldAutorotate());
    // The device turning does not rotate a fixed orientation.
    host.GetRootViewController().SetDeviceOrientation(4);
    EXPECT_EQ(0, host.GetRootViewController().GetRotationCount());
    ASSERT_TRUE(player.RunFrame());
    EXPECT_EQ(3, GetContentOrientation());
    EXPECT_EQ(3, host.GetRootViewController().GetInterfaceOrientation());
    EXPECT_EQ(3, host.GetRootViewController().GetStatusBarOrientation());
    EXPECT_EQ(1136u, GetMainDisplaySurface()->systemW);
    // A forced rotation is the shell's own: the controllers post nothing.
    EXPECT_TRUE(posted.empty());
    // A pending orientation equal to the content's is cleared without a rotation.
    const int framebuffers = host.GetDisplay().GetSystemFramebuffer().GetCreationCount();
    SetPendingOrientation(3);
    ASSERT_TRUE(player.RunFrame());
    EXPECT_EQ(framebuffers, host.GetDisplay().GetSystemFramebuffer().GetCreationCount());
    RunToTheEnd(player);
}

TEST_F(DisplayRunTest, EachChangeOfTheSurfaceRebuildsOnlyWhatDependsOnIt)
{
    if (!InChild())
    {
        ExpectChildPassed();
        return;
    }
    OrvunPlayer player;
    Start(player, {"--frames", "4"});
    Host& host = player.GetHost();
    DisplayConnection& main = *DisplayManager::Instance()->MainDisplay();
    OrvunRenderingSurface& surface = main.GetSurface();
    const SystemFramebuffer& drawable = host.GetDisplay().GetSystemFramebuffer();
    ASSERT_NE(0u, surface.systemFB);
    EXPECT_EQ(640u, surface.systemW);
    EXPECT_EQ(0u, surface.targetFB);
    EXPECT_FALSE(drawable.GetFormat().depthStencil);
    EXPECT_FALSE(GetGLExtensionFlags().hasAppleMultisample);
    EXPECT_TRUE(GetGLExtensionFlags().hasPackedDepthStencil);
    EXPECT_EQ(surface.depthRB, AttachedDepth(surface));

    GLCallCounter counter;
    const int layers = drawable.GetCreationCount();
    // The same parameters again: nothing is made.
    main.RecreateSurface(ParamsOf(surface));
    EXPECT_EQ(0, counter.Total()) << counter.Describe();
    EXPECT_EQ(layers, drawable.GetCreationCount());

    // 16-bit colour without a target: the screen's framebuffer is rebuilt, and as it owned the
    // depth buffer, a new one is made and attached.
    RenderingSurfaceParams params = ParamsOf(surface);
    params.use32bitColor = false;
    main.RecreateSurface(params);
    EXPECT_EQ(layers + 1, drawable.GetCreationCount());
    EXPECT_EQ(static_cast<uint32_t>(GL_RGB565), surface.colorFormat);
    ASSERT_NE(0u, surface.depthRB);
    EXPECT_EQ(surface.depthRB, AttachedDepth(surface));
    EXPECT_EQ(static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE), glCheckFramebufferStatus(GL_FRAMEBUFFER));
    EXPECT_EQ(kRed, DepthTestedPixel(surface));

    // A lower rendering size: an off-screen target with the depth buffer at its size.
    params = ParamsOf(surface);
    params.renderW = 320;
    params.renderH = 480;
    counter.Reset();
    main.RecreateSurface(params);
    EXPECT_EQ(1, counter.Count(kGLES20_GenTextures));
    ASSERT_NE(0u, surface.targetFB);
    EXPECT_EQ(320u, surface.targetW);
    EXPECT_EQ(640u, surface.systemW);
    EXPECT_EQ(surface.depthRB, AttachedDepth(surface));

    // 32-bit colour back with the target: screen and target rebuilt, the depth buffer kept and
    // attached to the new target.
    const uint32_t depth = surface.depthRB;
    params.use32bitColor = true;
    counter.Reset();
    main.RecreateSurface(params);
    EXPECT_EQ(1, counter.Count(kGLES20_GenTextures));
    EXPECT_EQ(0, counter.Count(kGLES20_GenRenderbuffers));
    EXPECT_EQ(depth, surface.depthRB);
    EXPECT_EQ(depth, AttachedDepth(surface));
    EXPECT_EQ(kRed, DepthTestedPixel(surface));

    // 16-bit depth: only the depth buffer.
    params.use24bitDepth = false;
    counter.Reset();
    const int layersNow = drawable.GetCreationCount();
    main.RecreateSurface(params);
    EXPECT_EQ(1, counter.Count(kGLES20_GenRenderbuffers));
    EXPECT_EQ(0, counter.Count(kGLES20_GenTextures));
    EXPECT_EQ(0, counter.Count(kGLES20_GenFramebuffers));
    EXPECT_EQ(layersNow, drawable.GetCreationCount());
    EXPECT_EQ(static_cast<uint32_t>(GL_DEPTH_COMPONENT16), surface.depthFormat);

    // Multisampling is not offered here: the request is stored as 0.
    params.msaaSamples = 4;
    main.RecreateSurface(params);
    EXPECT_EQ(0, surface.msaaSamples);
    EXPECT_EQ(0u, surface.msaaFB);

    // The screen's own size: the target goes.
    params.renderW = -1;
    params.renderH = -1;
    main.RecreateSurface(params);
    EXPECT_EQ(0u, surface.targetFB);
    EXPECT_EQ(0u, surface.targetColorRT);
    EXPECT_EQ(surface.depthRB, AttachedDepth(surface));
    EXPECT_EQ(kRed, DepthTestedPixel(surface));

    // GL errors are printed with the place they were found and the work goes on. The error is
    // made behind the table, whose checks in a debug build would take it first.
    LogCapture log;
    glBindFramebuffer(0x1234, 0);
    CheckGLError("Classes/Orvun/GlesHelper", 42);
    EXPECT_EQ(std::vector<std::string>{"OpenGLES error 0x0500 found at Classes/Orvun/GlesHelper:42, made by that call or "
                                       "one before it (a debug build logs the call that made it)\n"},
              log.Messages());
    DisplayManager::Initialize(host);
    EXPECT_EQ(1, log.Count("[DisplayManager Initialize] called after creating handler"));
    EXPECT_EQ(&main, DisplayManager::Instance()->MainDisplay());
    RunToTheEnd(player);
}

TEST_F(DisplayRunTest, ASecondScreenAppliesItsResolutionAfterItsPresentAndLeavesWhenDisconnected)
{
    if (!InChild())
    {
        ExpectChildPassed();
        return;
    }
    OrvunPlayer player;
    Start(player, {"--frames", "5"});
    Host& host = player.GetHost();
    DisplayManager& displays = *DisplayManager::Instance();
    Screen& external = host.ConnectScreen(800, 600, 1.0f);
    EXPECT_EQ(2, displays.DisplayCount());
    // The scripts' display list follows at once; their event comes with the next frame.
    EXPECT_EQ(2, ManagedDisplayCount());
    EXPECT_TRUE(GetShellEventFlags().displaysUpdated);
    ASSERT_TRUE(player.RunFrame());
    EXPECT_FALSE(GetShellEventFlags().displaysUpdated);
    EXPECT_TRUE(IsDisplayAvailable(&external));
    int width = 0;
    int height = 0;
    GetDisplaySystemSize(&external, width, height);
    EXPECT_EQ(800, width);
    EXPECT_EQ(600, height);
    DisplayConnection& connection = *displays.Display(&external);
    EXPECT_EQ(connection.GetSurface().depthRB, AttachedDepth(connection.GetSurface()));

    SetDisplayRenderingResolution(&external, 400, 300);
    EXPECT_EQ(800u, connection.GetSurface().targetW);
    LogCapture log;
    ASSERT_TRUE(connection.Present());
    EXPECT_EQ(400u, connection.GetSurface().targetW);
    EXPECT_EQ(300u, connection.GetSurface().targetH);
    EXPECT_EQ(400.0f, connection.GetRequestedWidth());
    EXPECT_EQ(300.0f, connection.GetRequestedHeight());
    EXPECT_EQ(1u, external.GetPresentCount());
    ASSERT_TRUE(connection.Present());
    // The second present blits up; this bundle has no copy shader, and the blit says so instead of
    // leaving a silent black screen.
    EXPECT_EQ(1, log.Count("The shader \"Hidden/BlitCopy\" is missing"));

    // Cameras drawing into the screen, a disabled one among them, go back to the back buffer when
    // it leaves; a camera drawing into a texture stays there.
    CameraRenderBuffer color, depth;
    GetDisplayRenderingBuffers(&external, &color.surface, &depth.surface);
    ASSERT_NE(nullptr, color.surface);
    Camera& onScreen = NewCamera("on the screen");
    onScreen.SetTargetBuffers(&color, 1, depth);
    Camera& disabled = NewCamera("disabled on the screen");
    disabled.SetTargetBuffers(&color, 1, depth);
    disabled.SetEnabled(false);
    Camera& intoTexture = NewCamera("into a texture");
    RenderTexture* texture = NewRenderTexture(8, 8);
    intoTexture.SetTargetTexture(texture);
    ASSERT_EQ(color.surface, onScreen.GetTargetColorSurface(0));

    void* const gone = &external;
    host.DisconnectScreen(external);
    EXPECT_EQ(1, displays.DisplayCount());
    EXPECT_EQ(1, ManagedDisplayCount());
    GfxDevice& device = *CurrentGfxDevice();
    for (const Camera* camera : {&onScreen, &disabled})
    {
        EXPECT_EQ(device.GetBackBufferColorSurface(), camera->GetTargetColorSurface(0));
        EXPECT_EQ(device.GetBackBufferDepthSurface(), camera->GetTargetDepthSurface());
    }
    EXPECT_EQ(texture, intoTexture.GetTargetTexture());
    EXPECT_EQ(texture->GetColorSurfaceHandle(), intoTexture.GetTargetColorSurface(0));

    // The scripts' entries: a handle kept from before names no screen now and is not looked into;
    // the main screen's still answers.
    const DisplayServices& services = GetDisplayServices();
    int keptWidth = -5, keptHeight = -5;
    EXPECT_FALSE(services.systemSize(gone, keptWidth, keptHeight));
    EXPECT_EQ(-5, keptWidth);
    RenderSurfaceBase* keptColor = nullptr;
    EXPECT_FALSE(services.renderingBuffers(gone, &keptColor, nullptr));
    EXPECT_EQ(nullptr, keptColor);
    EXPECT_FALSE(services.setRenderingResolution(gone, 320, 240));
    void* mainScreen = &host.GetMainScreen();
    EXPECT_TRUE(services.systemSize(mainScreen, keptWidth, keptHeight));
    EXPECT_EQ(640, keptWidth);
    EXPECT_EQ(1136, keptHeight);
    RunToTheEnd(player);
}

namespace
{
GLint BoundFramebuffer()
{
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    return bound;
}

// The device clears the screen's engine surfaces; the pixel is read from the framebuffer given.
uint32_t ClearedThroughTheDevice(RenderSurfaceBase* color, RenderSurfaceBase* depth, GLuint readFramebuffer,
                                 const ColorRGBA& clearColor)
{
    GfxDevice& device = *CurrentGfxDevice();
    device.SetRenderTargets(1, &color, depth, 0, -1);
    device.SetViewport(0, 0, 4, 4);
    device.Clear(kGfxClearAll, clearColor, 1.0f, 0);
    device.FinishRendering();
    glBindFramebuffer(GL_FRAMEBUFFER, readFramebuffer);
    unsigned char pixel[4] = {};
    glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return pixel[0] | (pixel[1] << 8) | (pixel[2] << 16);
}
}  // namespace

TEST_F(DisplayRunTest, TheEngineDrawsIntoEachScreensOwnBuffers)
{
    if (!InChild())
    {
        ExpectChildPassed();
        return;
    }
    OrvunPlayer player;
    Start(player, {"--frames", "5"});
    GfxDevice& device = *CurrentGfxDevice();
    DisplayConnection& main = *DisplayManager::Instance()->MainDisplay();
    OrvunRenderingSurface& surface = main.GetSurface();
    // The main screen's records are the device's back buffer, bound as its rendering framebuffer.
    EXPECT_EQ(device.GetBackBufferColorSurface(), surface.orvunColorBuffer);
    EXPECT_EQ(device.GetBackBufferDepthSurface(), surface.orvunDepthBuffer);
    // Mesa has no multisampled screens to tell the device of.
    EXPECT_FALSE(MainDisplayUsesMSAA());
    RenderTexture* texture = NewRenderTexture(8, 8);
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    EXPECT_EQ(GLint(surface.systemFB), BoundFramebuffer());

    // A lower rendering size: the back buffer is now the off-screen target.
    RenderingSurfaceParams params = ParamsOf(surface);
    params.renderW = 320;
    params.renderH = 568;
    main.RecreateSurface(params);
    ASSERT_NE(0u, surface.targetFB);
    EXPECT_EQ(device.GetBackBufferColorSurface(), surface.orvunColorBuffer);
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    EXPECT_EQ(GLint(surface.targetFB), BoundFramebuffer());
    EXPECT_EQ(kRed, ClearedThroughTheDevice(surface.orvunColorBuffer, surface.orvunDepthBuffer, surface.targetFB,
                                            ColorRGBA(1, 0, 0, 1)));

    // Another screen's buffers are surfaces of their own, drawn into through a framebuffer of the
    // device's, and follow the screen's rebuild.
    Host& host = player.GetHost();
    Screen& external = host.ConnectScreen(200, 100, 1.0f);
    RenderSurfaceBase* color = nullptr;
    RenderSurfaceBase* depth = nullptr;
    GetDisplayRenderingBuffers(&external, &color, &depth);
    ASSERT_NE(nullptr, color);
    ASSERT_NE(nullptr, depth);
    EXPECT_NE(device.GetBackBufferColorSurface(), color);
    OrvunRenderingSurface& second = DisplayManager::Instance()->Display(&external)->GetSurface();
    EXPECT_EQ(kRed, ClearedThroughTheDevice(color, depth, second.systemFB, ColorRGBA(1, 0, 0, 1)));
    SetDisplayRenderingResolution(&external, 100, 50);
    ASSERT_TRUE(DisplayManager::Instance()->Display(&external)->Present());
    ASSERT_NE(0u, second.targetFB);
    GetDisplayRenderingBuffers(&external, &color, nullptr);
    EXPECT_EQ(second.orvunColorBuffer, color);
    EXPECT_EQ(0x00ff00u, ClearedThroughTheDevice(color, second.orvunDepthBuffer, second.targetFB,
                                                 ColorRGBA(0, 1, 0, 1)));
    RenderTexture::SetActive(nullptr);
    host.DisconnectScreen(external);
    // The screen's buffers went with it; the main screen's are still drawn into.
    EXPECT_EQ(kRed, ClearedThroughTheDevice(surface.orvunColorBuffer, surface.orvunDepthBuffer, surface.targetFB,
                                            ColorRGBA(1, 0, 0, 1)));
    // Screens still connected at the end give their records back before the device goes; the
    // device's back buffer stays.
    Screen& last = host.ConnectScreen(64, 64, 1.0f);
    GetDisplayRenderingBuffers(&last, &color, &depth);
    ASSERT_NE(nullptr, color);
    DisplayManager::Instance()->DestroyEngineSurfaces();
    EXPECT_EQ(nullptr, DisplayManager::Instance()->Display(&last)->GetSurface().orvunColorBuffer);
    EXPECT_EQ(nullptr, surface.orvunColorBuffer);
    ASSERT_NE(nullptr, device.GetBackBufferColorSurface());
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    EXPECT_EQ(GLint(surface.targetFB), BoundFramebuffer());
    RunToTheEnd(player);
}

namespace
{
uint32_t PixelOf(GLuint framebuffer, int x, int y)
{
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    unsigned char pixel[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return pixel[0] | (pixel[1] << 8) | (pixel[2] << 16);
}

void ClearRect(int x, int y, int width, int height, float red, float green)
{
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, width, height);
    glClearColor(red, green, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

int DrawCalls(const GLCallCounter& counter)
{
    return counter.Count(kGLES20_DrawArrays) + counter.Count(kGLES20_DrawElements);
}
}  // namespace

TEST_F(DisplayRunTest, APictureRenderedBelowTheScreensSizeIsDrawnOverTheWholeScreen)
{
    if (!InChild())
    {
        ExpectChildPassed();
        return;
    }
    // The sample ships the copy shader.
    OrvunPlayer player;
    Start(player, {"--frames", "5"}, ORVUN_SAMPLE_BUNDLE);
    DisplayConnection& main = *DisplayManager::Instance()->MainDisplay();
    OrvunRenderingSurface& surface = main.GetSurface();
    RenderingSurfaceParams params = ParamsOf(surface);
    params.renderW = 320;
    params.renderH = 568;
    main.RecreateSurface(params);
    ASSERT_NE(0u, surface.targetFB);
    ASSERT_EQ(640u, surface.systemW);
    ASSERT_EQ(1136u, surface.systemH);

    // The picture: red on the left, green on the right.
    glBindFramebuffer(GL_FRAMEBUFFER, surface.targetFB);
    ClearRect(0, 0, 160, 568, 1.0f, 0.0f);
    ClearRect(160, 0, 160, 568, 0.0f, 1.0f);
    const Rectf window = GetCameraRegistry().GetWindowRect();
    LogCapture log;
    GLCallCounter counter;
    ASSERT_TRUE(main.Present());
    EXPECT_EQ(1, DrawCalls(counter)) << counter.Describe();
    EXPECT_EQ(std::vector<std::string>{}, log.Messages());
    EXPECT_EQ(window.width, GetCameraRegistry().GetWindowRect().width);
    EXPECT_EQ(window.height, GetCameraRegistry().GetWindowRect().height);
    // Each picture pixel covers two by two screen pixels, up to both edges.
    EXPECT_EQ(kRed, PixelOf(surface.systemFB, 0, 0));
    EXPECT_EQ(kRed, PixelOf(surface.systemFB, 310, 1135));
    EXPECT_EQ(0x00ff00u, PixelOf(surface.systemFB, 330, 0));
    EXPECT_EQ(0x00ff00u, PixelOf(surface.systemFB, 639, 1135));

    // A rebuilt target (a new texture, perhaps under the old name) is shown, not the old one.
    params.use32bitColor = !params.use32bitColor;
    main.RecreateSurface(params);
    glBindFramebuffer(GL_FRAMEBUFFER, surface.targetFB);
    ClearRect(0, 0, 320, 568, 0.0f, 1.0f);
    ASSERT_TRUE(main.Present());
    EXPECT_EQ(0x00ff00u, PixelOf(surface.systemFB, 0, 0));
    params.use32bitColor = !params.use32bitColor;
    main.RecreateSurface(params);

    // At the screen's own size nothing is blitted.
    params.renderW = -1;
    params.renderH = -1;
    main.RecreateSurface(params);
    ASSERT_EQ(0u, surface.targetFB);
    counter.Reset();
    ASSERT_TRUE(main.Present());
    EXPECT_EQ(0, DrawCalls(counter)) << counter.Describe();
    // The remaining frames of the loop blit too, without a complaint.
    params.renderW = 320;
    params.renderH = 568;
    main.RecreateSurface(params);
    RunToTheEnd(player);
    EXPECT_EQ(std::vector<std::string>{}, log.Messages());
}

namespace
{
// The managed binding itself, as the runtime calls it for an exception nobody caught.
void CallUnhandledExceptionHandler()
{
    MonoClass* handler =
        mono_class_from_name(GetMonoManager().GetEngineImage(), "OrvunEngine", "UnhandledExceptionHandler");
    ASSERT_NE(nullptr, handler);
    MonoMethod* method = mono_class_get_method_from_name(handler, "HandleUnhandledException", 2);
    ASSERT_NE(nullptr, method);
    void* arguments[] = {nullptr, nullptr};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(method, nullptr, arguments, &exception);
    EXPECT_EQ(nullptr, exception);
}
}  // namespace

TEST_F(DisplayRunTest, AnUnhandledExceptionOnTheMainThreadLeavesACrashReport)
{
    if (!InChild())
    {
        // The child ended by the abort signal, after the worker thread's call returned.
        EXPECT_NE(std::string::npos, m_Output.find("worker thread returned")) << m_Output;
        const std::string reports = m_Folder + "/home/Library/Caches/CrashReports";
        const std::vector<std::string> names = CrashReporter::ListReports(reports);
        ASSERT_EQ(1u, names.size()) << m_Output;
        CrashReport report;
        std::string error;
        ASSERT_TRUE(CrashReporter::ReadReport(reports + "/" + names[0], report, error)) << error;
        EXPECT_EQ(SIGABRT, report.signal);
        // Nothing is logged on the way: the report holds the state.
        EXPECT_EQ(std::string::npos, m_Output.find("Unhandled managed exception")) << m_Output;
        return;
    }
    OrvunPlayer player;
    Start(player, {"--frames", "4"});
    std::thread worker([] {
        mono_thread_attach(mono_get_root_domain());
        CallUnhandledExceptionHandler();
        mono_thread_detach(mono_thread_current());
    });
    worker.join();
    std::printf("worker thread returned\n");
    std::fflush(stdout);
    CallUnhandledExceptionHandler();
    ADD_FAILURE() << "the process went on after an unhandled exception on the main thread";
}

TEST_F(DisplayRunTest, ALevelLoadInvalidatesTheDeviceStateAndCollectsOnce)
{
    if (!InChild())
    {
        ExpectChildPassed();
        return;
    }
    OrvunPlayer player;
    Start(player, {"--frames", "6"});
    GLCallCounter counter;
    ASSERT_TRUE(player.RunFrame());
    const int frameFrontFaces = counter.Count(kGLES20_FrontFace);
    const int collections = mono_gc_collection_count(mono_gc_max_generation());
    counter.Reset();
    ASSERT_TRUE(LoadLevel(0, kLoadLevelSingle));
    ASSERT_TRUE(player.RunFrame());
    // The device's state reset sets the front face again.
    EXPECT_EQ(frameFrontFaces + 1, counter.Count(kGLES20_FrontFace)) << counter.Describe();
    EXPECT_EQ(collections + 1, mono_gc_collection_count(mono_gc_max_generation()));
    RunToTheEnd(player);
}

TEST_F(DisplayRunTest, ScriptsReadTheDevicesLanguageAndReachability)
{
    if (!InChild())
    {
        ExpectChildPassed();
        return;
    }
    std::ofstream(GetChildFolder() + "/device.json") << "{\"languages\":[\"hr\",\"en\"],\"reachabilityFlags\":262146}";
    OrvunPlayer player;
    Start(player, {"--frames", "3", "--device", GetChildFolder() + "/device.json"});
    const struct
    {
        const char* property;
        int value;
    } cases[] = {{"get_systemLanguage", 31}, {"get_internetReachability", 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.property);
        MonoObject* boxed = CallStaticMethodByClassName("Application", c.property, nullptr);
        ASSERT_NE(nullptr, boxed);
        EXPECT_EQ(c.value, *static_cast<int*>(mono_object_unbox(boxed)));
    }
    RunToTheEnd(player);
}
