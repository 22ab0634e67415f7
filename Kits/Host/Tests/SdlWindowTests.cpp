/*
 * Checks that frames given to a window appear at the right place and colour, and that SDL input
 * comes back as ScenarioEvent values. The fixture opens a 320 by 568 window on the offscreen
 * driver and drains the event queue before the test body runs. Input tests push hand-made SDL
 * events and then poll the window once; picture tests show a frame and read pixels back from the
 * window surface. The X11 test stays outside the fixture because it needs a real server, so it
 * reruns itself in a child process under xvfb-run.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Kits/Host/Display.h"
#include "Kits/Host/SdlWindow.h"
#include "Tests/ChildRun.h"

namespace
{
// The window surface's pixel at (x, y) as 0xRRGGBB.
uint32_t ShownPixel(SDL_Window* window, int x, int y)
{
    // Fetched anew on every call, since SDL invalidates the old surface when the window is
    // resized.
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    // The failure value has a nonzero top byte, so it can never equal a 0xRRGGBB colour and the
    // comparison fails visibly.
    if (!surface)
        return 0xDEADBEEF;
    SDL_LockSurface(surface);
    uint32_t value = 0;
    // Rows are pitch bytes apart, which may be more than width times the pixel size.
    const uint8_t* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
    memcpy(&value, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
    SDL_UnlockSurface(surface);
    uint8_t r, g, b;
    SDL_GetRGB(value, surface->format, &r, &g, &b);
    return (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
}

RgbaImage HalvesImage(int width, int height)
{
    // Left half red, right half blue, alpha 0 so that a blending copy would show.
    RgbaImage image;
    image.width = width;
    image.height = height;
    // The resize zero-fills, so green and alpha need no writes in the loop below.
    image.pixels.resize(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            uint8_t* pixel = &image.pixels[(static_cast<size_t>(y) * width + x) * 4];
            // With a width of 640, x = 319 is the last red column and x = 320 the first blue one.
            pixel[0] = x < width / 2 ? 255 : 0;
            pixel[2] = x < width / 2 ? 0 : 255;
        }
    }
    return image;
}

// Queues a press or release; the state field is derived from type so the two agree. SDL copies the
// event into its queue, so the local may go out of scope.
void PushMouseButton(Uint32 type, Uint8 button, int x, int y, Uint8 clicks)
{
    SDL_Event event;
    memset(&event, 0, sizeof(event));
    event.type = type;
    event.button.button = button;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    event.button.clicks = clicks;
    SDL_PushEvent(&event);
}

void PushMouseMotion(int x, int y)
{
    SDL_Event event;
    memset(&event, 0, sizeof(event));
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    SDL_PushEvent(&event);
}

void PushKey(SDL_Keycode key)
{
    SDL_Event event;
    memset(&event, 0, sizeof(event));
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
}

class SdlWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // No X server here: SDL's offscreen driver keeps real window surfaces in memory.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::string error;
        // The driver variable must be set before this call, as SDL reads it when its video part
        // starts. A fatal failure here keeps the test body from running.
        ASSERT_TRUE(m_Window.Open("orvun test", 320, 568, error)) << error;
        // Drop what opening the window queued.
        std::vector<ScenarioEvent> ignored;
        m_Window.PollEvents(ignored);
    }

    std::vector<ScenarioEvent> Poll()
    {
        std::vector<ScenarioEvent> events;
        m_Window.PollEvents(events);
        return events;
    }

    SdlWindow m_Window;
};

TEST_F(SdlWindowTest, ShowsTheFrameScaledToTheWindow)
{
    std::string error;
    ASSERT_TRUE(m_Window.Show(HalvesImage(640, 1136), error)) << error;
    // The 640-pixel image is halved to 320, which moves the colour edge from 320 to 160. Sampling
    // at 158 and 162 keeps two pixels clear of it, so smoothing at the edge would not matter;
    // (319, 567) is the window's last pixel.
    EXPECT_EQ(0xFF0000u, ShownPixel(m_Window.GetHandle(), 10, 300));
    EXPECT_EQ(0xFF0000u, ShownPixel(m_Window.GetHandle(), 158, 300));
    EXPECT_EQ(0x0000FFu, ShownPixel(m_Window.GetHandle(), 162, 300));
    EXPECT_EQ(0x0000FFu, ShownPixel(m_Window.GetHandle(), 319, 567));
}

TEST_F(SdlWindowTest, TheMouseIsOneFingerMeasuredInPoints)
{
    // The window drawn at twice its size in points: positions come back in points.
    SDL_SetWindowSize(m_Window.GetHandle(), 640, 1136);
    // No button is down yet, so this move must give no touch; the one after the left release must
    // give none either.
    PushMouseMotion(5, 5);
    PushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 20, 40, 2);
    // The right button goes down and up while the left is held, and must neither start a second
    // finger nor end the first.
    PushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 21, 41, 1);
    PushMouseMotion(30, 60);
    PushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 31, 61, 1);
    PushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 32, 64, 2);
    PushMouseMotion(40, 80);
    std::vector<ScenarioEvent> events;
    for (const ScenarioEvent& event : Poll())
    {
        // Other kinds are dropped, since resizing the window may queue events of its own.
        if (event.kind == ScenarioEventKind::kTouch)
            events.push_back(event);
    }
    ASSERT_EQ(3u, events.size());
    const TouchPhase phases[] = {TouchPhase::kBegan, TouchPhase::kMoved, TouchPhase::kEnded};
    // Halved window positions: the press at (20, 40) becomes (10, 20), the move to (30, 60)
    // becomes (15, 30) and the release at (32, 64) becomes (16, 32).
    const float xs[] = {10.0f, 15.0f, 16.0f};
    const float ys[] = {20.0f, 30.0f, 32.0f};
    for (size_t i = 0; i < events.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(phases[i], events[i].touch.phase);
        EXPECT_EQ(0, events[i].touch.finger);
        // The move carries the press's click count too, although an SDL motion event has no such
        // field.
        EXPECT_EQ(2, events[i].touch.tapCount);
        EXPECT_FLOAT_EQ(xs[i], events[i].touch.x);
        EXPECT_FLOAT_EQ(ys[i], events[i].touch.y);
    }
}

TEST_F(SdlWindowTest, TypingAndComposingGoToTheKeyboardAndClosingQuits)
{
    SDL_Event text;
    memset(&text, 0, sizeof(text));
    text.type = SDL_TEXTINPUT;
    strcpy(text.text.text, "h\xC3\xA9");
    SDL_PushEvent(&text);
    SDL_Event editing;
    memset(&editing, 0, sizeof(editing));
    editing.type = SDL_TEXTEDITING;
    strcpy(editing.edit.text, "k\xC3\xA1");
    SDL_PushEvent(&editing);
    // A plain letter key yields no event, because its text arrives through SDL_TEXTINPUT. That is
    // why six pushed events come back as five.
    PushKey(SDLK_a);
    PushKey(SDLK_RETURN);
    PushKey(SDLK_ESCAPE);
    SDL_Event quit;
    memset(&quit, 0, sizeof(quit));
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);

    const std::vector<ScenarioEvent> events = Poll();
    ASSERT_EQ(5u, events.size());
    EXPECT_EQ(ScenarioEventKind::kKeyboard, events[0].kind);
    EXPECT_EQ("h\xC3\xA9", events[0].text);
    EXPECT_EQ(KeyboardAction::kNone, events[0].keyboardAction);
    EXPECT_FALSE(events[0].composes);
    // The input method's text being composed is a keyboard event of its own.
    EXPECT_EQ(ScenarioEventKind::kKeyboard, events[1].kind);
    EXPECT_TRUE(events[1].composes);
    EXPECT_EQ("k\xC3\xA1", events[1].composition);
    EXPECT_TRUE(events[1].text.empty());
    // Return gives kDone and Escape gives kCancel, in the order they were pushed.
    EXPECT_EQ(KeyboardAction::kDone, events[2].keyboardAction);
    EXPECT_EQ(KeyboardAction::kCancel, events[3].keyboardAction);
    EXPECT_EQ(ScenarioEventKind::kQuit, events[4].kind);
}

TEST_F(SdlWindowTest, AWindowedDisplayShowsWhatIsPresented)
{
    // The fixture's window is not needed here; the display opens its own.
    m_Window.Close();
    Display display;
    Display::Settings settings;
    settings.width = 64;
    settings.height = 32;
    settings.scale = 2.0f;
    settings.window = true;
    settings.title = "orvun test";
    std::string error;
    ASSERT_TRUE(display.Open(settings, error)) << error;
    ASSERT_NE(nullptr, display.GetWindow());
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(display.GetWindow()->GetHandle(), &width, &height);
    // Settings are in pixels and the window in points: 64 / 2 = 32 wide and 32 / 2 = 16 high.
    EXPECT_EQ(32, width);
    EXPECT_EQ(16, height);

    // Drawn straight through GL, so this relies on Open having left the display's context current.
    // Present must leave it current as well, which is checked below.
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(display.Present(error)) << error;
    EXPECT_EQ(0x00FF00u, ShownPixel(display.GetWindow()->GetHandle(), 16, 8));
    EXPECT_TRUE(display.GetContext().IsCurrent());

    ASSERT_TRUE(display.Resize(32, 64, error)) << error;
    SDL_GetWindowSize(display.GetWindow()->GetHandle(), &width, &height);
    EXPECT_EQ(16, width);
    EXPECT_EQ(32, height);
}

TEST(SdlWindowX11Test, ShowsTheFrameOnARealXServer)
{
    // The parent only launches the child and checks its exit code; everything after this block
    // runs in the child, under the virtual server.
    if (!IsTestChild())
    {
        EXPECT_EQ(0, RunThisTestInChild("xvfb-run -a env SDL_VIDEODRIVER=x11"));
        return;
    }
    SdlWindow window;
    std::string error;
    ASSERT_TRUE(window.Open("orvun x11 test", 64, 32, error)) << error;
    ASSERT_TRUE(window.Show(HalvesImage(128, 64), error)) << error;
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(window.GetHandle(), &x, &y);
    // Ask the X server itself what it shows at a point of the window.
    auto shown = [&](int px, int py) {
        // The crop is in root coordinates, so the window's position is added to the point.
        // Standard error is merged in, so that a failing command explains itself in the assertion
        // message.
        const std::string command = "import -window root -depth 8 -crop 1x1+" + std::to_string(x + px) + "+" +
                                    std::to_string(y + py) + " txt:- 2>&1";
        std::string output;
        if (FILE* pipe = popen(command.c_str(), "r"))
        {
            char buffer[256];
            while (fgets(buffer, sizeof(buffer), pipe))
                output += buffer;
            pclose(pipe);
        }
        return output;
    };
    // The server may take a moment to draw what the window sent.
    std::string right = shown(48, 16);
    // Waits up to 20 times 50 ms, plus the time the command takes. Once the right half is blue the
    // frame has arrived, so the left half is read just once.
    for (int attempt = 0; attempt < 20 && right.find("#0000FF") == std::string::npos; ++attempt)
    {
        SDL_Delay(50);
        right = shown(48, 16);
    }
    EXPECT_NE(std::string::npos, right.find("#0000FF")) << right;
    const std::string left = shown(16, 16);
    EXPECT_NE(std::string::npos, left.find("#FF0000")) << left;
}
}
