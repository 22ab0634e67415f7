/*
 * Plays whole runs of a Host from options and a scenario of JSON lines, and checks what each frame
 * delivers, draws and reports. The fixture writes a bundle, a device profile and the scenario into
 * a temporary folder; a test adjusts m_Options, calls Start, then lets Run or a loop of its own
 * launch the application and step through the frames. BeginFrame plays the lines that are due and
 * EndFrame writes the screenshots, so drawing belongs between the two. Options count only if set
 * before Start, while alerts, views and Game Center screens are put up after it.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Kits/Host/Host.h"
#include "Tests/ReadPng.h"
#include "Tests/RecordingDelegate.h"
#include "Testing/TempFolder.h"

namespace
{
// An event together with the frame it came in, so that a test can check both what was delivered
// and when.
struct Delivered
{
    // Frames count from 1: the clock has already moved on to the new frame when BeginFrame
    // delivers its events.
    int64_t frame;
    ScenarioEvent event;
};

// Each test gets a fresh folder and a host that has not started. A host starts only once, so tests
// that need further starts make Host objects of their own.
class HostTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The identifier names the preferences file and, when no home is given, the sandbox folder
        // too.
        m_Folder.Write("Game.app/Info.json", "{\"CFBundleIdentifier\":\"com.orvun.dance\"}");
        m_Folder.MakeFolder("Game.app/Data");
        // Pixels, not points: at the default scale of 2 this is a screen of 16 x 24 points, and
        // the scenarios give their touches in points.
        m_Folder.Write("device.json", "{\"screenWidth\":32,\"screenHeight\":48}");
        m_Options.bundlePath = m_Folder / "Game.app";
        m_Options.home = m_Folder / "home";
        m_Options.devicePath = m_Folder / "device.json";
    }

    // Writes the scenario, even an empty one, and starts m_Host with it. The reason for a failure
    // goes to m_StartError, which tests print or compare.
    bool Start(const std::string& scenario)
    {
        m_Folder.Write("scenario.jsonl", scenario);
        m_Options.scenarioPath = m_Folder / "scenario.jsonl";
        std::string error;
        const bool started = m_Host.Start(m_Options, error);
        m_StartError = error;
        return started;
    }

    // Runs frames until the host ends the run (at most `limit`); each frame clears the screen to
    // a colour of its own, so screenshots show which frame they caught.
    int Run(int limit = 100)
    {
        // The application has to be launched before the first frame; this gives the delegate
        // DidFinishLaunching and DidBecomeActive.
        m_Host.GetApplication().Launch(m_Delegate);
        int frames = 0;
        auto deliver = [this](const ScenarioEvent& event) {
            m_Delivered.push_back({static_cast<int64_t>(m_Host.GetFrameClock().GetFrameCount()), event});
        };
        // The limit is tested first, so no frame is begun that would not be drawn and ended. A
        // later Run on the same host goes on from the clock's frame, although `frames` starts from
        // 0 again.
        while (frames < limit && m_Host.BeginFrame(deliver))
        {
            ++frames;
            // Frame 2 clears to 2 / 255, which reads back from an eight-bit channel as a red of 2.
            // The numbers stay distinct up to frame 255.
            glClearColor(frames / 255.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            std::string error;
            EXPECT_TRUE(m_Host.EndFrame(error)) << error;
        }
        // Counts only frames that were drawn and ended. When a terminate line stops frame 2, this
        // is 1 although the clock has reached 2.
        return frames;
    }

    // Declared before the host and so destroyed after it: the host's home, scenario and
    // screenshots lie in this folder.
    TempFolder m_Folder{"host"};
    HostOptions m_Options;
    Host m_Host;
    RecordingDelegate m_Delegate;
    std::vector<Delivered> m_Delivered;
    std::string m_StartError;
};

TEST_F(HostTest, StartsTheRunFromItsOptions)
{
    ASSERT_TRUE(Start("")) << m_StartError;
    EXPECT_EQ("com.orvun.dance", m_Host.GetBundle().GetIdentifier());
    EXPECT_EQ(m_Folder / "home", m_Host.GetSandbox().GetHome());
    EXPECT_EQ(m_Folder / "home/Library/Preferences/com.orvun.dance.json", m_Host.GetUserDefaults().GetPath());
    // There is no preferences file yet in the new home, and that does not count as an error; a
    // damaged one does.
    EXPECT_TRUE(m_Host.GetUserDefaults().LastError().empty());
    EXPECT_EQ(32, m_Host.GetDisplay().GetSystemFramebuffer().GetWidth());
    EXPECT_EQ(48, m_Host.GetDisplay().GetSystemFramebuffer().GetHeight());
    EXPECT_FALSE(m_Host.GetDisplay().IsWindowed());
    // Other tests lean on this: a scenario time of 0.05 s falls on frame 3 however fast the
    // machine runs.
    EXPECT_EQ(FrameClock::Mode::kVirtual, m_Host.GetFrameClock().GetMode());

    std::string error;
    // A second start is refused even with the very options that worked the first time.
    EXPECT_FALSE(m_Host.Start(m_Options, error));
    EXPECT_EQ("the host has already started", error);
}

// The check takes the screen as the interface stands at the touch's frame: upright at first, then
// on its side once the interface turns to landscape.
TEST_F(HostTest, TouchesOffTheScreenAsTheInterfaceStandsAtTheirFrameAreWarnedAbout)
{
    // 32 x 48 pixels at the default scale of 2: 16 x 24 points upright, 24 x 16 on its side.
    ASSERT_TRUE(Start("{\"frame\":1,\"touch\":{\"phase\":\"began\",\"x\":16,\"y\":24}}\n"
                      "{\"frame\":2,\"touch\":{\"phase\":\"ended\",\"x\":17,\"y\":24}}\n"
                      "{\"frame\":4,\"touch\":{\"phase\":\"began\",\"x\":20,\"y\":10}}\n"
                      "{\"frame\":5,\"touch\":{\"phase\":\"ended\",\"x\":10,\"y\":20}}\n"))
        << m_StartError;
    EXPECT_EQ("", m_Host.TakeScenarioWarnings()) << "nothing is played before its frame";
    // Plays the first two lines. The touch at (16, 24) lies exactly on the far edges of the 16 x
    // 24 points and passes; 17 is beyond the width and is warned about.
    EXPECT_EQ(3, Run(3));
    EXPECT_EQ(m_Folder / "scenario.jsonl" +
                  ":2: the touch at (17, 24) lies outside the screen of the device profile, 16 x 24 points (portrait) "
                  "from the top left\n",
              m_Host.TakeScenarioWarnings());
    EXPECT_EQ("", m_Host.TakeScenarioWarnings()) << "each warning is given once";
    // Turned between frames 3 and 4, so the last two touches are measured against 24 x 16. (20,
    // 10) now fits although 20 exceeds the upright width, and (10, 20) does not although it would
    // have fitted upright.
    m_Host.GetRootViewController().SetInterfaceOrientation(3);
    // The clock carries on, so these are frames 4 to 6.
    Run(3);
    EXPECT_EQ(m_Folder / "scenario.jsonl" +
                  ":4: the touch at (10, 20) lies outside the screen of the device profile, 24 x 16 points (landscape) "
                  "from the top left\n",
              m_Host.TakeScenarioWarnings());
    // Played all the same.
    EXPECT_EQ(4u, m_Delivered.size());
}

// Mixes nearly every kind of line to show which ones the host keeps to itself. The lines need not
// be in order of frame: the microphone's, with frame 3, comes last.
TEST_F(HostTest, EachFrameGetsItsEventsAndTheHostActsOnItsOwn)
{
    ASSERT_TRUE(Start("{\"frame\":1,\"touch\":{\"phase\":\"began\",\"x\":5,\"y\":6}}\n"
                      "{\"frame\":2,\"screenshot\":\"" + (m_Folder / "two.png") + "\"}\n"
                      "{\"frame\":2,\"language\":\"vi\"}\n"
                      "{\"time\":0.05,\"touch\":{\"phase\":\"ended\",\"x\":5,\"y\":6}}\n"
                      "{\"frame\":3,\"orientation\":\"landscapeRight\"}\n"
                      "{\"frame\":4,\"lifecycle\":\"resignActive\"}\n"
                      "{\"frame\":5,\"lifecycle\":\"becomeActive\"}\n"
                      "{\"frame\":6,\"quit\":true}\n"
                      "{\"frame\":6,\"alert\":{\"button\":0}}\n"
                      "{\"frame\":7,\"alert\":{\"button\":1}}\n"
                      "{\"frame\":3,\"microphone\":{\"name\":\"Headset\",\"file\":\"voice.wav\"}}\n"))
        << m_StartError;
    // The alert line of frame 6 touches a button of the alert shown.
    std::vector<int> answers;
    // Shown before the first frame, so it is still waiting when frame 6 comes. Button 0 is its
    // "OK". The quit line stands before the alert line of the same frame, and the alert is
    // answered all the same.
    m_Host.GetAlerts().Show({"title", "message", {"OK"}, [&](int button) { answers.push_back(button); }});
    // Record devices are there from the start, not delivered at a frame.
    ASSERT_EQ(1u, m_Host.GetMicrophones().size());
    EXPECT_EQ("Headset", m_Host.GetMicrophones()[0].text);
    EXPECT_EQ("voice.wav", m_Host.GetMicrophones()[0].file);
    // The quit ends the run after its own frame.
    EXPECT_EQ(6, Run());

    // Of the eleven lines only the two touches reach the callback.
    ASSERT_EQ(2u, m_Delivered.size());
    EXPECT_EQ(1, m_Delivered[0].frame);
    EXPECT_EQ(TouchPhase::kBegan, m_Delivered[0].event.touch.phase);
    // 0.05 s is the time of frame 3.
    EXPECT_EQ(3, m_Delivered[1].frame);
    EXPECT_EQ(TouchPhase::kEnded, m_Delivered[1].event.touch.phase);
    EXPECT_EQ(std::vector<int>{0}, answers);
    EXPECT_TRUE(m_Host.GetAlerts().GetShown().empty());
    // The device turned; the root controller has no rotation answers, so its class's default
    // (every orientation but upside down) lets the interface follow.
    EXPECT_EQ(4, m_Host.GetRootViewController().GetDeviceOrientation());
    EXPECT_EQ(4, m_Host.GetRootViewController().GetInterfaceOrientation());

    // The first two calls come from the launch, the next two from the lifecycle lines of frames 4
    // and 5, and the last from the quit.
    EXPECT_EQ((std::vector<std::string>{"DidFinishLaunching", "DidBecomeActive", "WillResignActive", "DidBecomeActive",
                                        "WillTerminate"}),
              m_Delegate.calls);
    EXPECT_TRUE(m_Host.GetApplication().IsTerminated());
    // The language line of frame 2 puts its language at the front of the profile's list.
    EXPECT_EQ("vi", m_Host.GetDeviceProfile().GetLanguages().front());
    RgbaImage shot;
    ASSERT_TRUE(ReadPng(m_Folder / "two.png", shot));
    EXPECT_EQ(2, shot.PixelAt(0, 0)[0]);
    // Once the run has ended no further frame begins.
    EXPECT_FALSE(m_Host.BeginFrame(nullptr));
}

TEST_F(HostTest, AScreenshotCatchesItsOwnFrame)
{
    // Screenshots can be asked for in the options or by a scenario line; this test uses one of
    // each and expects the same timing from both.
    m_Options.screenshots.push_back({3, m_Folder / "three.png"});
    // The host's own limit ends this run, long before Run's limit of 100.
    m_Options.frames = 4;
    ASSERT_TRUE(Start("{\"frame\":2,\"screenshot\":\"" + (m_Folder / "two.png") + "\"}\n")) << m_StartError;
    EXPECT_EQ(4, Run());
    // Frame N clears to red N; its picture is written before frame N + 1 draws.
    const struct
    {
        const char* name;
        int red;
    } shots[] = {{"two.png", 2}, {"three.png", 3}};
    for (const auto& shot : shots)
    {
        SCOPED_TRACE(shot.name);
        RgbaImage image;
        ASSERT_TRUE(ReadPng(m_Folder / shot.name, image));
        EXPECT_EQ(32, image.width);
        EXPECT_EQ(48, image.height);
        // A picture taken one frame early or late would be off by one here, for example 1 or 3 in
        // place of 2. The pixel is the last one, at the corner opposite (0, 0).
        EXPECT_EQ(shot.red, image.PixelAt(31, 47)[0]);
    }
    // Running out of frames terminates the application just as a quit line does.
    EXPECT_EQ((std::vector<std::string>{"DidFinishLaunching", "DidBecomeActive", "WillTerminate"}), m_Delegate.calls);
}

TEST_F(HostTest, ScreenshotsOfFramesTheRunNeverReachesAreReported)
{
    // Frame 10 lies beyond the run's three frames and frame 2 within them, so only the first of
    // these two may be reported.
    m_Options.screenshots.push_back({10, m_Folder / "ten.png"});
    m_Options.screenshots.push_back({2, m_Folder / "two.png"});
    m_Options.frames = 3;
    ASSERT_TRUE(Start("{\"time\":100,\"screenshot\":\"" + (m_Folder / "late.png") + "\"}\n")) << m_StartError;
    EXPECT_EQ(3, Run());
    // Each miss is named the way it was asked for, by second or by frame. The scenario's comes
    // before the options' one.
    EXPECT_EQ("the screenshot \"" + (m_Folder / "late.png") + "\" of second 100 was not taken: the run ended after frame 3\n"
              "the screenshot \"" + (m_Folder / "ten.png") + "\" of frame 10 was not taken: the run ended after frame 3\n",
              m_Host.DescribeMissedScreenshots());
    RgbaImage taken;
    EXPECT_TRUE(ReadPng(m_Folder / "two.png", taken)) << "the frame the run reached was taken";
}

TEST_F(HostTest, AScreenshotAfterATerminateInItsFrameIsMissed)
{
    ASSERT_TRUE(Start("{\"frame\":1,\"screenshot\":\"" + (m_Folder / "one.png") + "\"}\n"
                      "{\"frame\":2,\"lifecycle\":\"terminate\"}\n"
                      "{\"frame\":2,\"screenshot\":\"" + (m_Folder / "two.png") + "\"}\n"))
        << m_StartError;
    // BeginFrame refuses frame 2 because of the terminate line, so only one frame is drawn. The
    // message still says frame 2, which is where the clock stood.
    EXPECT_EQ(1, Run());
    EXPECT_EQ("the screenshot \"" + (m_Folder / "two.png") + "\" of frame 2 was not taken: the run ended after frame 2\n",
              m_Host.DescribeMissedScreenshots());
}

// The views lie over the framebuffer: the launch frame is them over black, and each screenshot
// has them over the frame's picture.
TEST_F(HostTest, TheLaunchFrameAndScreenshotsShowTheRootViews)
{
    // The last field marks this as a picture of the launch rather than of a numbered frame.
    m_Options.screenshots.push_back({0, m_Folder / "launch.png", true});
    m_Options.screenshots.push_back({1, m_Folder / "one.png"});
    m_Options.screenshots.push_back({2, m_Folder / "two.png"});
    m_Options.frames = 2;
    ASSERT_TRUE(Start("")) << m_StartError;
    RootView& views = m_Host.GetRootView();
    // 32 x 48 pixels divided by the scale of 2: the views are laid out in points.
    EXPECT_EQ(16.0f, views.GetBoundsWidth());
    EXPECT_EQ(24.0f, views.GetBoundsHeight());
    // A 16 x 24 point picture of green over the left half of the screen.
    RgbaImage image;
    image.width = 2;
    image.height = 1;
    // One opaque green pixel and one fully clear one. Stretched over the bounds, each covers 8
    // points, which is 16 pixel columns: 0 to 15 are green and 16 to 31 clear.
    image.pixels = {0, 255, 0, 255, 0, 0, 0, 0};
    views.SetImage(image);
    std::string error;
    // Comes before the application's launch and the first BeginFrame, so no frame has drawn
    // anything beneath the views.
    ASSERT_TRUE(m_Host.ShowLaunchFrame(error)) << error;
    RgbaImage launch;
    ASSERT_TRUE(ReadPng(m_Folder / "launch.png", launch));
    ASSERT_EQ(32, launch.width);
    ASSERT_EQ(48, launch.height);
    // Columns 3 and 28 keep well away from the seam at column 16, where scaling may blend the two
    // halves.
    EXPECT_EQ(255, launch.PixelAt(3, 40)[1]);
    EXPECT_EQ(0, launch.PixelAt(28, 40)[1]) << "black under the clear half";
    // The picture is opaque even where the image over it is clear.
    EXPECT_EQ(255, launch.PixelAt(28, 40)[3]);

    // Frame 1 with the image gone and the indicator at the centre, frame 2 without it.
    views.SetImage(RgbaImage());
    // (8, 12) in points is pixel (16, 24), the middle of the screen.
    views.ShowActivityIndicator(1, 8.0f, 12.0f);
    m_Host.GetApplication().Launch(m_Delegate);
    for (int frame = 1; frame <= 2; ++frame)
    {
        ASSERT_TRUE(m_Host.BeginFrame(nullptr));
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ASSERT_TRUE(m_Host.EndFrame(error)) << error;
        // Hidden only after EndFrame has written frame 1's picture, so that one shows the
        // indicator and frame 2's does not. The second time round there is nothing left to hide.
        views.HideActivityIndicator();
    }
    RgbaImage one, two;
    ASSERT_TRUE(ReadPng(m_Folder / "one.png", one));
    ASSERT_TRUE(ReadPng(m_Folder / "two.png", two));
    // A spoke of the small white indicator, 7 points above the centre, whitens the red there.
    EXPECT_GT(one.PixelAt(16, 10)[1], 200);
    EXPECT_EQ(0, two.PixelAt(16, 10)[1]);
    EXPECT_EQ(255, two.PixelAt(16, 10)[0]);
    EXPECT_EQ("", m_Host.DescribeMissedScreenshots());
}

TEST_F(HostTest, ALaunchScreenshotIsMissedWhenTheLaunchFrameIsNeverShown)
{
    m_Options.screenshots.push_back({0, m_Folder / "launch.png", true});
    m_Options.frames = 1;
    ASSERT_TRUE(Start("")) << m_StartError;
    // Run launches the application but does not call ShowLaunchFrame, so reaching every frame is
    // not enough to take this picture.
    EXPECT_EQ(1, Run());
    EXPECT_EQ("the screenshot \"" + (m_Folder / "launch.png") +
                  "\" of the launch was not taken: the launch screen was never shown\n",
              m_Host.DescribeMissedScreenshots());
}

namespace
{
// Counts the calls that get as far as the view's responder, which shows which touches were kept
// from it.
class CountingResponder : public TouchResponder
{
public:
    void TouchesBegan(const std::vector<Touch*>&, const std::vector<Touch*>&) override { ++began; }
    void TouchesMoved(const std::vector<Touch*>&, const std::vector<Touch*>&) override {}
    void TouchesEnded(const std::vector<Touch*>&, const std::vector<Touch*>&) override { ++ended; }
    void TouchesCancelled(const std::vector<Touch*>&, const std::vector<Touch*>&) override {}
    int began = 0;
    int ended = 0;
};

// Notes the advert's callbacks in the order they come.
class ActionAdvert : public AdvertDelegate
{
public:
    void DidLoadAd() override { calls.push_back("loaded"); }
    void DidFailToReceiveAd(const std::string&) override { calls.push_back("failed"); }
    // Answering true lets the touched banner start its action.
    bool ActionShouldBegin(bool) override
    {
        calls.push_back("begin");
        return true;
    }
    void ActionDidFinish() override { calls.push_back("finished"); }
    std::vector<std::string> calls;
};
}  // namespace

// A touch that begins on a shown banner is the banner's to its end, and so is every touch while
// its action is on; the scenario's advert line ends the action.
TEST_F(HostTest, TouchesOnABannerAndDuringItsActionNeverReachTheView)
{
    // Replaces the profile from SetUp, and has to come before Start, which reads it. With no
    // loading time the banner is up before the touch of frame 2.
    m_Folder.Write("device.json", "{\"screenWidth\":32,\"screenHeight\":48,\"advertLoadSeconds\":0}");
    m_Options.frames = 6;
    ASSERT_TRUE(Start("{\"frame\":2,\"touch\":{\"phase\":\"began\",\"x\":8,\"y\":21}}\n"
                      "{\"frame\":3,\"touch\":{\"phase\":\"ended\",\"x\":8,\"y\":21}}\n"
                      "{\"frame\":3,\"touch\":{\"phase\":\"began\",\"x\":4,\"y\":4,\"finger\":1}}\n"
                      "{\"frame\":4,\"advert\":\"finish\"}\n"
                      "{\"frame\":5,\"touch\":{\"phase\":\"began\",\"x\":4,\"y\":4,\"finger\":2}}\n"
                      "{\"frame\":6,\"touch\":{\"phase\":\"ended\",\"x\":4,\"y\":4,\"finger\":2}}\n"))
        << m_StartError;
    View view(16, 24);
    CountingResponder responder;
    m_Host.GetTouchSource().SetTarget(&view, &responder);
    ActionAdvert advert;
    const int banner = m_Host.GetAdverts().Create(AdvertService::Kind::kBanner, &advert);
    // The touch at (8, 21) falls on the banner, those at (4, 4) do not.
    m_Host.GetAdverts().SetFrame(banner, 8, 21, 16, 6);
    m_Host.GetApplication().Launch(m_Delegate);
    // Hands the events to the device, so that touches take their way through the touch source to
    // the view instead of ending up in m_Delivered. Nothing is drawn or ended, as no screenshot is
    // asked for.
    while (m_Host.BeginFrame([this](const ScenarioEvent& event) { m_Host.DeliverToDevice(event); }))
    {
        // By now the lifted touch of this frame has started the banner's action.
        if (m_Host.GetFrameClock().GetFrameCount() == 3)
        {
            EXPECT_EQ(banner, m_Host.GetAdverts().GetActionAdvert());
        }
    }
    EXPECT_EQ((std::vector<std::string>{"loaded", "begin", "finished"}), advert.calls);
    // Three touches begin. The one of frame 2 belongs to the banner, finger 1 in frame 3 falls
    // within the action, and only finger 2 in frame 5, after the finish line of frame 4, gets
    // through.
    EXPECT_EQ(1, responder.began);
    EXPECT_EQ(1, responder.ended);
    // The view and the responder go at the end of this body, before the fixture's host, so the
    // touch source must let go of them first.
    m_Host.GetTouchSource().SetTarget(nullptr, nullptr);
}

TEST_F(HostTest, ATerminateEventEndsTheRunBeforeItsFrame)
{
    ASSERT_TRUE(Start("{\"frame\":2,\"touch\":{\"phase\":\"began\",\"x\":1,\"y\":1}}\n"
                      "{\"frame\":2,\"lifecycle\":\"terminate\"}\n"
                      "{\"frame\":2,\"touch\":{\"phase\":\"ended\",\"x\":1,\"y\":1}}\n"))
        << m_StartError;
    EXPECT_EQ(1, Run());
    // The lines of a frame play in order up to the terminate: the touch before it is delivered,
    // the one after it is dropped.
    ASSERT_EQ(1u, m_Delivered.size());
    EXPECT_EQ(TouchPhase::kBegan, m_Delivered[0].event.touch.phase);
    EXPECT_EQ("WillTerminate", m_Delegate.calls.back());
    // The launch's two calls and WillTerminate; no WillResignActive comes in between.
    EXPECT_EQ(3u, m_Delegate.calls.size());
}

TEST_F(HostTest, WorkPostedFromAnotherThreadRunsBeforeTheNextFrame)
{
    m_Options.frames = 2;
    ASSERT_TRUE(Start("{\"frame\":1,\"touch\":{\"phase\":\"began\",\"x\":1,\"y\":1}}\n")) << m_StartError;
    std::vector<std::string> order;
    std::thread other([&] { m_Host.GetMainQueue().Post([&] { order.push_back("work"); }); });
    // Joined first, so the work is surely in the queue when the frame begins and no other thread
    // touches `order` any more.
    other.join();
    m_Host.GetApplication().Launch(m_Delegate);
    ASSERT_TRUE(m_Host.BeginFrame([&](const ScenarioEvent&) { order.push_back("touch"); }));
    // BeginFrame runs the posted work before it delivers the frame's events.
    EXPECT_EQ((std::vector<std::string>{"work", "touch"}), order);
}

TEST_F(HostTest, ScreenshotsThatFailAreReportedAndTheOthersWritten)
{
    m_Options.frames = 1;
    // Nothing makes the folder "missing", so this one cannot be written. It stands first in the
    // list to show that its failure does not hold up the next.
    m_Options.screenshots.push_back({1, m_Folder / "missing/a.png"});
    m_Options.screenshots.push_back({1, m_Folder / "b.png"});
    ASSERT_TRUE(Start("")) << m_StartError;
    m_Host.GetApplication().Launch(m_Delegate);
    ASSERT_TRUE(m_Host.BeginFrame(nullptr));
    std::string error;
    EXPECT_FALSE(m_Host.EndFrame(error));
    EXPECT_EQ(0u, error.find("cannot write " + (m_Folder / "missing/a.png") + ": ")) << error;
    EXPECT_TRUE(std::filesystem::is_regular_file(m_Folder / "b.png"));
    // The failed screenshot is not tried again, so its error is reported once.
    EXPECT_TRUE(m_Host.EndFrame(error)) << error;
    EXPECT_FALSE(m_Host.BeginFrame(nullptr));
}

TEST_F(HostTest, ABadScenarioStopsTheStartWithEveryBadLine)
{
    EXPECT_FALSE(Start("{\"frame\":1,\"quit\":true}\n{\"frame\":1}\n\n{\"time\":-1,\"quit\":true}\n"));
    const std::string path = m_Folder / "scenario.jsonl";
    EXPECT_EQ("the scenario cannot be played:\n" + path +
                  ":2: has no event (events are touch, accelerometer, gyroscope, location, heading, language, "
                  "keyboard, lifecycle, orientation, alert, webPage, screenshot, quit, microphone, screen, gameCenter, "
                  "advert, remoteRegistration, remoteNotification, openURL)\n" +
                  path + ":4: \"time\" must be a number of seconds, 0 or more",
              m_StartError);
    // A host whose start failed has no frames to give.
    EXPECT_FALSE(m_Host.BeginFrame(nullptr));
}

TEST_F(HostTest, OtherStartFailuresNameTheirCause)
{
    m_Options.devicePath = m_Folder / "absent.json";
    EXPECT_FALSE(Start(""));
    EXPECT_EQ("cannot open " + (m_Folder / "absent.json") + ": No such file or directory", m_StartError);

    Host other;
    HostOptions options = m_Options;
    // An empty path is allowed and means no device file is read, so the start gets as far as the
    // bundle.
    options.devicePath.clear();
    options.bundlePath = m_Folder / "Absent.app";
    std::string error;
    EXPECT_FALSE(other.Start(options, error));
    EXPECT_EQ("the bundle folder " + (m_Folder / "Absent.app") + " does not exist", error);

    Host third;
    // A plain file stands where the home should be, so no Library folder can be made inside it.
    m_Folder.Write("file", "");
    options.bundlePath = m_Folder / "Game.app";
    options.home = m_Folder / "file";
    EXPECT_FALSE(third.Start(options, error));
    EXPECT_EQ("cannot make the folder " + (m_Folder / "file/Library") + ": " + (m_Folder / "file") + " is not a folder",
              error);
}

TEST_F(HostTest, ADamagedUserDefaultsFileIsLeftForTheCallerToReport)
{
    m_Folder.Write("home/Library/Preferences/com.orvun.dance.json", "not json");
    // Damaged preferences do not stop the start; the only sign of them is LastError.
    ASSERT_TRUE(Start("")) << m_StartError;
    EXPECT_NE(std::string::npos, m_Host.GetUserDefaults().LastError().find("is not a user-defaults file"));
}

TEST_F(HostTest, GameCenterIsThereOnlyWithAStoreAndABadStoreStopsTheStart)
{
    ASSERT_TRUE(Start("")) << m_StartError;
    EXPECT_FALSE(m_Host.GetGameCenter().IsAvailable());

    m_Folder.Write("gc.json", R"({"localPlayer":{"alias":"Ana"}})");
    m_Options.gameCenterPath = m_Folder / "gc.json";
    // A new host, because m_Host has started without a store. It uses the same home.
    Host withStore;
    std::string error;
    ASSERT_TRUE(withStore.Start(m_Options, error)) << error;
    EXPECT_TRUE(withStore.GetGameCenter().IsAvailable());
    // Begins as an error, so the test also fails if no answer ever arrives.
    GameCenterError answer{GameCenterError::kFailure, "unanswered"};
    withStore.GetGameCenter().Authenticate([&](const GameCenterError& e) { answer = e; });
    withStore.GetGameCenter().ReportAchievement("first", 10, [&](const GameCenterError& e) { answer = e; });
    // The answers need not have come when the calls return; this waits for them before `answer` is
    // read.
    withStore.GetGameCenter().WaitUntilIdle();
    EXPECT_FALSE(answer.IsError()) << answer.description;
    // The report was kept in the sandbox.
    EXPECT_TRUE(std::filesystem::is_regular_file(m_Folder / "home/Library/GameCenter.json"));

    // The kept file is read at the next start along with the store, and here "friends" is a string
    // instead of a list.
    m_Folder.Write("home/Library/GameCenter.json", R"({"friends":"G:2"})");
    Host damaged;
    EXPECT_FALSE(damaged.Start(m_Options, error));
    EXPECT_EQ((m_Folder / "home/Library/GameCenter.json") + ": \"friends\" must be an array", error);
}

TEST_F(HostTest, AScenarioLineClosesTheGameCenterViewShown)
{
    ASSERT_TRUE(Start("{\"frame\":5,\"gameCenter\":\"close\"}\n{\"frame\":8,\"gameCenter\":\"close\"}\n"))
        << m_StartError;
    GameCenterService& gameCenter = m_Host.GetGameCenter();
    std::vector<std::string> closed;
    GameCenterView board;
    board.kind = GameCenterView::kLeaderboard;
    board.category = "dance";
    board.timeScope = 1;
    // The handler runs when the line of frame 5 closes the board. By then the place is free again,
    // which is why the ShowView inside it succeeds.
    ASSERT_TRUE(gameCenter.ShowView(board, [&] {
        closed.push_back("board at " + std::to_string(m_Host.GetFrameClock().GetFrameCount()));
        GameCenterView achievements;
        achievements.kind = GameCenterView::kAchievements;
        // Shown from the closing handler: the next line closes it.
        EXPECT_TRUE(gameCenter.ShowView(achievements, [&] {
            closed.push_back("achievements at " + std::to_string(m_Host.GetFrameClock().GetFrameCount()));
        }));
    }));
    // One view at a time.
    EXPECT_FALSE(gameCenter.ShowView(board, [&] { closed.push_back("second board"); }));
    EXPECT_EQ("dance", gameCenter.GetShownView().category);
    Run(10);
    // The achievements appear during frame 5 but wait for the line of frame 8, since one line
    // closes one view.
    EXPECT_EQ((std::vector<std::string>{"board at 5", "achievements at 8"}), closed);
    EXPECT_EQ(GameCenterView::kNone, gameCenter.GetShownView().kind);
    // The scenario's lines are the host's: none reached the shell.
    for (const Delivered& delivered : m_Delivered)
        EXPECT_NE(ScenarioEventKind::kGameCenter, delivered.event.kind);
}

TEST_F(HostTest, WithoutAHomeTheSandboxIsUnderTheDataHome)
{
    const char* previous = getenv("XDG_DATA_HOME");
    // Copied, because the setenv below may invalidate the pointer getenv returned.
    const std::string saved = previous ? previous : "";
    setenv("XDG_DATA_HOME", (m_Folder / "data").c_str(), 1);
    m_Options.home.clear();
    // Kept in a variable rather than asserted here: a failed ASSERT leaves the test at once, and
    // the changed environment would leak into later tests.
    const bool started = Start("");
    // A variable that was not set before is removed again, not left empty.
    previous ? setenv("XDG_DATA_HOME", saved.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    ASSERT_TRUE(started) << m_StartError;
    EXPECT_EQ(m_Folder / "data/com.orvun.dance", m_Host.GetSandbox().GetHome());
    // The start makes the sandbox's folders itself; nothing in the test did.
    EXPECT_TRUE(TempFolder::IsFolder(m_Folder / "data/com.orvun.dance/Library/Preferences"));
}
}
