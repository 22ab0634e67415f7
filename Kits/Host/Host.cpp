/*
 * Starts the services of one run from the options, then drives them tick by tick. Start has to
 * succeed first, because the tick functions refuse to run until it has set the started flag. In
 * each tick BeginFrame advances the clock and the timed services, runs the main queue, gathers
 * input from the window and the scenario feed, and sends it through Dispatch, which acts on it or
 * passes it to the caller's handler. Screenshots are only queued there and written by EndFrame.
 * When the run ends, EndRun collects the ones that were not reached for DescribeMissedScreenshots.
 */
#include "Kits/Host/Host.h"

#include <algorithm>
#include <chrono>
#include <sstream>
#include <utility>

#include "Kits/Host/HostFiles.h"
#include "Kits/Host/PngWriter.h"
#include "Kits/Host/ScenarioParser.h"

// Members are built in the header's declaration order, so the main queue must stay declared above
// the notification center, and the notification center above the keyboard service.
Host::Host() : m_NotificationCenter(m_MainQueue), m_Keyboard(m_NotificationCenter)
{
    m_Application.SetNotificationCenter(&m_NotificationCenter);
}

bool Host::Start(const HostOptions& options, std::string& error)
{
    if (m_Started)
    {
        error = "the host has already started";
        return false;
    }
    m_Options = options;
    if (!options.devicePath.empty() && !m_DeviceProfile.LoadFile(options.devicePath, error))
        return false;
    // The bundle has to be open before the sandbox starts, because its identifier picks the
    // default home and names the user-defaults file. The chain stops at the first failure, so
    // `error` keeps that step's reason.
    if (!m_Bundle.Open(options.bundlePath, options.dataPath, error) || !StartSandbox(error) || !StartScenario(error))
        return false;

    Display::Settings settings;
    settings.width = m_DeviceProfile.GetScreenWidth();
    settings.height = m_DeviceProfile.GetScreenHeight();
    settings.scale = m_DeviceProfile.GetScreenScale();
    settings.window = options.window;
    settings.title = m_Bundle.GetIdentifier();
    if (!m_Display.Open(settings, error))
        return false;
    // The profile gives pixels while views and the keyboard work in points: 640 x 960 pixels at
    // scale 2 become 320 x 480 points.
    m_Keyboard.SetViewSize(settings.width / settings.scale, settings.height / settings.scale);
    m_Screens.clear();
    // The main screen is the one given the display, and it must be first because GetMainScreen
    // returns the front of the list.
    m_Screens.push_back(std::make_unique<Screen>(settings.width, settings.height, settings.scale, &m_Display));
    m_RootView.SetScale(settings.scale);
    m_RootView.SetBounds(settings.width / settings.scale, settings.height / settings.scale);
    m_Display.SetViews(&m_RootView);
    // Without a window the clock is virtual, and BeginFrame tells the cameras so on each tick.
    m_FrameClock = std::make_unique<FrameClock>(options.window ? FrameClock::Mode::kRealTime : FrameClock::Mode::kVirtual);
    const std::chrono::duration<double> sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    // The calendar counts from 2001, not 1970: a system time of 1300000000 seconds becomes
    // 321692800.
    m_Notifications.SetCalendarStart(sinceEpoch.count() - kSeconds1970To2001);
    // Set last, so that after a failure in any step above BeginFrame and ShowLaunchFrame still
    // refuse to run.
    m_Started = true;
    return true;
}

// The screen joins the list before the post, so an observer already finds it in GetScreens. The
// list holds pointers, so the returned reference survives later growth and ends when the screen is
// disconnected.
Screen& Host::ConnectScreen(int widthPixels, int heightPixels, float scale)
{
    m_Screens.push_back(std::make_unique<Screen>(widthPixels, heightPixels, scale, nullptr));
    Screen& screen = *m_Screens.back();
    Notification notification;
    notification.name = kScreenDidConnectNotification;
    notification.object = &screen;
    m_NotificationCenter.Post(notification);
    return screen;
}

void Host::DisconnectScreen(Screen& screen)
{
    if (screen.IsMain())
        return;
    Notification notification;
    notification.name = kScreenDidDisconnectNotification;
    notification.object = &screen;
    // Posted while the screen is still alive and listed, since the notification points at it. The
    // search starts only afterwards, so no iterator is held across the post.
    m_NotificationCenter.Post(notification);
    for (auto it = m_Screens.begin(); it != m_Screens.end(); ++it)
    {
        if (it->get() == &screen)
        {
            m_Screens.erase(it);
            return;
        }
    }
}

bool Host::StartSandbox(std::string& error)
{
    std::string home = m_Options.home;
    if (home.empty() && !Sandbox::GetDefaultHome(m_Bundle.GetIdentifier(), home, error))
        return false;
    m_Sandbox = std::make_unique<Sandbox>(home);
    const std::string library = m_Sandbox->GetLibraryDirectory();
    // An empty path is how the sandbox signals failure here; the reason has to be fetched from it
    // separately.
    if (library.empty())
    {
        error = m_Sandbox->LastError();
        return false;
    }
    const std::string preferences = library + "/Preferences";
    if (!HostFiles::CreateFolders(preferences, error))
        return false;
    m_UserDefaults = std::make_unique<UserDefaults>(preferences + "/" + m_Bundle.GetIdentifier() + ".json");
    return m_GameCenter.Open(m_Options.gameCenterPath, library + "/GameCenter.json", error);
}

bool Host::StartScenario(std::string& error)
{
    if (!m_Options.scenarioPath.empty())
    {
        ScenarioParser parser;
        if (!parser.ParseFile(m_Options.scenarioPath))
        {
            error = "the scenario cannot be played:\n" + parser.FormatErrors(m_Options.scenarioPath);
            // Drops the last character, the line end after the final error. The text is never
            // empty here, because it starts with the fixed sentence above.
            error.pop_back();
            return false;
        }
        for (const ScenarioEvent& event : parser.GetEvents())
        {
            // Microphones are devices rather than timed events, so they stay out of the feed and
            // BeginFrame never dispatches them.
            if (event.kind == ScenarioEventKind::kMicrophone)
                m_Microphones.push_back(event);
            else
                m_Feed.Add(event);
        }
    }
    // Command-line screenshots become ordinary feed events, so they are dispatched, and reported
    // when missed, just like the scenario's own. Launch ones belong to no frame and wait for
    // ShowLaunchFrame.
    for (const ScreenshotRequest& request : m_Options.screenshots)
    {
        if (request.launch)
        {
            m_LaunchScreenshots.push_back(request.path);
            continue;
        }
        ScenarioEvent event;
        event.kind = ScenarioEventKind::kScreenshot;
        event.frame = request.frame;
        event.text = request.path;
        m_Feed.Add(event);
    }
    return true;
}

bool Host::IsRunEnding() const
{
    // A budget of zero or less means no limit, and testing that first keeps a negative number out
    // of the unsigned cast. With a budget of 3, the ticks that find 0, 1 or 2 frames counted go
    // ahead, and the one that finds 3 ends the run.
    const bool budgetSpent = m_Options.frames > 0 && m_FrameClock->GetFrameCount() >= static_cast<uint64_t>(m_Options.frames);
    return m_QuitRequested || budgetSpent || m_Application.IsTerminated();
}

bool Host::BeginFrame(const EventHandler& deliver)
{
    if (!m_Started || m_RunOver)
        return false;
    // Checked before the clock steps, so a quit handled in the last tick still let that tick's
    // frame be drawn and its screenshots be written.
    if (IsRunEnding())
    {
        m_Application.Terminate();
        EndRun({});
        return false;
    }
    const double time = m_FrameClock->NextFrame();
    const int64_t frame = static_cast<int64_t>(m_FrameClock->GetFrameCount());
    m_RootView.SetTime(time);
    // Camera frames due now reach their queues first, so the main queue's land in this tick too.
    m_Cameras.Advance(time, m_FrameClock->GetMode() == FrameClock::Mode::kVirtual);
    m_Adverts.Advance(time);
    m_Notifications.Advance(time);
    // Runs before input is gathered, so work that the dispatch below puts on the queue is not run
    // by this call and waits for a later one.
    m_MainQueue.RunPending();

    std::vector<ScenarioEvent> events;
    if (SdlWindow* window = m_Display.GetWindow())
    {
        window->PollEvents(events);
        for (ScenarioEvent& event : events)
        {
            // Window events are stamped with this tick's frame and time, as they were not
            // scheduled by the feed.
            event.frame = frame;
            event.time = time;
        }
        // Must come before the feed's events are added: only the window's mouse may press an
        // alert's buttons, while scenario touches pass by and answer alerts with their own event
        // kind.
        TakeAlertTouches(*window, events);
    }
    m_Feed.TakeDue(frame, time, events);
    for (size_t i = 0; i < events.size(); ++i)
    {
        if (!Dispatch(events[i], deliver))
        {
            // The events after the one that ended the run have already left the feed, so they are
            // handed over separately. If event 1 of 4 ends it, events 2 and 3 go to EndRun.
            EndRun(std::vector<ScenarioEvent>(events.begin() + i + 1, events.end()));
            return false;
        }
    }
    return true;
}

// The mouse answers the alert the window shows: a press made while one is shown goes to it, and
// its release on one of the alert's buttons touches that button; a press the game took before
// the alert came stays the game's until its release.
void Host::TakeAlertTouches(const SdlWindow& window, std::vector<ScenarioEvent>& events)
{
    std::vector<ScenarioEvent> kept;
    for (const ScenarioEvent& event : events)
    {
        if (event.kind != ScenarioEventKind::kTouch)
        {
            kept.push_back(event);
            continue;
        }
        // Ownership is decided at the press alone and holds for the moves and the release that
        // follow, so an alert that appears mid-press does not cut the game's touch in two.
        if (event.touch.phase == TouchPhase::kBegan)
            m_PressOnAlert = !m_Alerts.GetShown().empty();
        if (!m_PressOnAlert)
        {
            kept.push_back(event);
            continue;
        }
        if (event.touch.phase != TouchPhase::kEnded)
            continue;
        m_PressOnAlert = false;
        const auto& shown = m_Alerts.GetShown();
        // The alert may have gone between press and release. The release is still swallowed, since
        // the game never saw the press.
        if (shown.empty())
            continue;
        const AlertLayout layout = LayOutAlert(shown.front().buttons.size(), static_cast<float>(window.GetWidthPoints()),
                                               static_cast<float>(window.GetHeightPoints()));
        for (size_t i = 0; i < layout.buttons.size(); ++i)
            if (layout.buttons[i].Contains(event.touch.x, event.touch.y))
            {
                // The layout's index is the button number the alert service expects. The loop
                // stops at once, so one release touches at most one button.
                m_Alerts.Touch(static_cast<int>(i));
                break;
            }
    }
    events.swap(kept);
}

void Host::EndRun(const std::vector<ScenarioEvent>& undelivered)
{
    m_RunOver = true;
    // Two sources count as missed: events taken for this tick but not dispatched, and those still
    // waiting in the feed. BeginFrame returns early once the run is over, so the list is not
    // filled twice.
    for (const std::vector<ScenarioEvent>& events : {undelivered, m_Feed.GetPending()})
        for (const ScenarioEvent& event : events)
            if (event.kind == ScenarioEventKind::kScreenshot)
                m_MissedScreenshots.push_back(event);
}

std::string Host::DescribeMissedScreenshots() const
{
    const uint64_t frames = m_FrameClock ? m_FrameClock->GetFrameCount() : 0;
    std::string text;
    // ShowLaunchFrame empties this list, so whatever is left here was never attempted.
    for (const std::string& path : m_LaunchScreenshots)
        text += "the screenshot \"" + path + "\" of the launch was not taken: the launch screen was never shown\n";
    for (const ScenarioEvent& event : m_MissedScreenshots)
    {
        // Uses the unit the request was made in, giving for example "of frame 120 was not taken:
        // the run ended after frame 90".
        std::ostringstream when;
        if (event.stampedByTime)
            when << "second " << event.time;
        else
            when << "frame " << event.frame;
        text += "the screenshot \"" + event.text + "\" of " + when.str() + " was not taken: the run ended after frame " +
                std::to_string(frames) + "\n";
    }
    return text;
}

bool Host::DeliverToDevice(const ScenarioEvent& event)
{
    const double now = m_FrameClock ? m_FrameClock->GetTimestamp() : 0.0;
    switch (event.kind)
    {
    case ScenarioEventKind::kTouch:
        // A touch kept by an advert still returns true, because the result tells whether the kind
        // of event belongs to a device service, not who received it.
        if (!TouchTakenByAdvert(event.touch))
            m_TouchSource.Deliver(event.touch, now);
        return true;
    case ScenarioEventKind::kAccelerometer:
        m_Motion.DeliverAccelerometer({event.acceleration.x, event.acceleration.y, event.acceleration.z, now});
        return true;
    case ScenarioEventKind::kGyroscope:
        m_Motion.DeliverMotion(event.motion);
        return true;
    case ScenarioEventKind::kLocation:
    case ScenarioEventKind::kHeading:
        m_Location.Deliver(event);
        return true;
    default:
        return false;
    }
}

bool Host::TouchTakenByAdvert(const TouchReading& reading)
{
    auto finger = std::find(m_AdvertFingers.begin(), m_AdvertFingers.end(), reading.finger);
    const bool ends = reading.phase == TouchPhase::kEnded || reading.phase == TouchPhase::kCancelled;
    // A finger already on an advert stays there wherever it moves. For finger 1, a press on the
    // banner stores it, moves are taken, and the release is taken too and removes it, so its next
    // press is judged afresh.
    if (finger != m_AdvertFingers.end())
    {
        if (ends)
            m_AdvertFingers.erase(finger);
        return true;
    }
    // Only a press asks the advert service, so a touch that began on the view and slides over a
    // banner remains the view's.
    if (reading.phase != TouchPhase::kBegan || !m_Adverts.TouchBegan(reading.x, reading.y))
        return false;
    if (!ends)
        m_AdvertFingers.push_back(reading.finger);
    return true;
}

// A scenario's touch is in the points of the screen as the interface stands at its frame: a
// landscape interface turns the device profile's upright screen on its side.
void Host::CheckOnScreen(const ScenarioEvent& event)
{
    const float scale = m_DeviceProfile.GetScreenScale();
    float width = m_DeviceProfile.GetScreenWidth() / scale;
    float height = m_DeviceProfile.GetScreenHeight() / scale;
    const int orientation = m_RootViewController.GetInterfaceOrientation();
    const bool landscape = orientation == 3 || orientation == 4;
    // With a 320 x 480 point screen, a touch at (400, 100) is reported in portrait but fits in
    // landscape, where the limits are 480 x 320. The edges themselves count as inside.
    if (landscape)
        std::swap(width, height);
    const float x = event.touch.x, y = event.touch.y;
    if (x >= 0.0f && x <= width && y >= 0.0f && y <= height)
        return;
    std::ostringstream reason;
    reason << m_Options.scenarioPath << ":" << event.line << ": the touch at (" << x << ", " << y
           << ") lies outside the screen of the device profile, " << width << " x " << height << " points ("
           << (landscape ? "landscape" : "portrait") << ") from the top left\n";
    // This only records a warning; the touch is still dispatched as usual.
    m_ScenarioWarnings += reason.str();
}

bool Host::ScenarioHasPending(ScenarioEventKind kind) const
{
    for (const ScenarioEvent& event : m_Feed.GetPending())
        if (event.kind == kind)
            return true;
    return false;
}

std::string Host::TakeScenarioWarnings()
{
    std::string warnings;
    // Swapping with an empty string hands the text over and clears the member, so each warning is
    // returned once.
    warnings.swap(m_ScenarioWarnings);
    return warnings;
}

bool Host::Dispatch(const ScenarioEvent& event, const EventHandler& deliver)
{
    // Only events with a scenario line are checked, as the warning cites that line.
    if (event.kind == ScenarioEventKind::kTouch && event.line > 0)
        CheckOnScreen(event);
    switch (event.kind)
    {
    case ScenarioEventKind::kLifecycle:
        m_Application.HandleLifecycleEvent(event.lifecycle);
        // The one case that can return false; BeginFrame then ends the run without a frame.
        return !m_Application.IsTerminated();
    case ScenarioEventKind::kLanguage:
        m_DeviceProfile.SetPreferredLanguage(event.text);
        return true;
    case ScenarioEventKind::kOrientation:
        m_RootViewController.SetDeviceOrientation(event.orientation);
        return true;
    case ScenarioEventKind::kKeyboard:
        m_Keyboard.HandleScenarioEvent(event);
        return true;
    case ScenarioEventKind::kScreenshot:
        m_DueScreenshots.push_back(event.text);
        return true;
    case ScenarioEventKind::kQuit:
        // Returns true so that the rest of the tick's events and its frame still run; the next
        // BeginFrame sees the flag.
        m_QuitRequested = true;
        return true;
    case ScenarioEventKind::kAlert:
        m_Alerts.Touch(event.alertButton);
        return true;
    case ScenarioEventKind::kWebPage:
        m_WebViews.Deliver(event);
        return true;
    case ScenarioEventKind::kGameCenter:
        m_GameCenter.CloseView();
        return true;
    case ScenarioEventKind::kAdvert:
        m_Adverts.Finish();
        return true;
    case ScenarioEventKind::kRemoteRegistration:
    case ScenarioEventKind::kRemoteNotification:
        m_Notifications.Deliver(event);
        return true;
    case ScenarioEventKind::kOpenURL:
        // The source and annotation are optional and become null when absent. The pointers lead
        // into the event, so they are valid only while it lives.
        m_Application.HandleOpenURL(event.text, event.urlSource ? &*event.urlSource : nullptr,
                                    event.urlAnnotation ? &*event.urlAnnotation : nullptr);
        return true;
    case ScenarioEventKind::kScreen:
        if (!event.screen.disconnect)
            ConnectScreen(event.screen.width, event.screen.height, event.screen.scale);
        else if (m_Screens.size() > 1)
            DisconnectScreen(*m_Screens.back());
        return true;
    default:
        // Calling an empty std::function would throw, so a caller without a handler just loses
        // these events.
        if (deliver)
            deliver(event);
        return true;
    }
}

bool Host::ShowLaunchFrame(std::string& error)
{
    error.clear();
    if (!m_Started)
    {
        error = "the host has not started";
        return false;
    }
    const RgbaImage picture = m_RootView.DrawOverBlack();
    std::string reason;
    // A failure to show the picture does not stop the files from being written; the reasons are
    // joined, one per line.
    if (!m_Display.ShowPicture(picture, reason))
        error = reason;
    for (const std::string& path : m_LaunchScreenshots)
    {
        if (!PngWriter::Write(path, picture, reason))
            error += (error.empty() ? "" : "\n") + reason;
    }
    // Cleared even after a failed write, so that failure is not reported a second time as a
    // screenshot never taken.
    m_LaunchScreenshots.clear();
    return error.empty();
}

bool Host::EndFrame(std::string& error)
{
    error.clear();
    for (const std::string& path : m_DueScreenshots)
    {
        std::string reason;
        if (!m_Display.WriteScreenshot(path, reason))
            error += (error.empty() ? "" : "\n") + reason;
    }
    // Failed paths are dropped too, so a bad path is reported for its own frame and not tried
    // again on the next.
    m_DueScreenshots.clear();
    return error.empty();
}
