#include "Classes/FullScreenMovie.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <memory>

#include "Classes/LibEntryPoints.h"
#include "Classes/MovieSound.h"
#include "Classes/UI/ActivityIndicator.h"
#include "Classes/UI/Keyboard.h"
#include "Classes/UI/OrvunView.h"
#include "Kits/Audio/System.h"
#include "Kits/Host/Host.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Player/PlayerInit.h"

namespace
{
// A stalled address or a slow open gives up after this long and ends as a finished movie.
constexpr double kMovieStallSeconds = 10.0;

uint8_t ChannelByte(float channel)
{
    if (std::isnan(channel) || channel < 0.0f)
        return 0;
    if (channel > 1.0f)
        return 255;
    return static_cast<uint8_t>(channel * 255.0f + 0.5f);
}

std::string Lowercase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// "word:" before any "/" is how FFmpeg names its protocols (pipe:, concat:, file:, ...).
bool NamesAProtocol(const std::string& path)
{
    const size_t colon = path.find(':');
    if (colon == std::string::npos || colon == 0 || path.find('/') < colon)
        return false;
    for (size_t i = 0; i < colon; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

// Script control modes 0-3 as the player's control styles: full, embedded, none, none.
int ControlStyle(int controlMode)
{
    return controlMode == 0 ? 2 : controlMode == 1 ? 1 : 0;
}

MovieSound& GetMovieSound()
{
    static MovieSound sound;
    return sound;
}

// Set between the start request and the movie's first tick, when the sound joins the mix.
bool g_SoundToStart = false;

// The large white indicator the platform's player shows over a movie still waiting for its first
// picture (an address that has not answered yet); one shown before the movie stays as it was.
constexpr int kWaitingIndicatorStyle = 0;
bool g_MovieShowsIndicator = false;

void ShowTheIndicatorWhileTheMovieWaits(MoviePlayer& player)
{
    const bool waiting = player.IsPlaying() && player.GetShownFrameCount() == 0;
    if (waiting && !g_MovieShowsIndicator && !ActivityIndicator::Instance())
    {
        ShowActivityIndicator(&player, kWaitingIndicatorStyle);
        g_MovieShowsIndicator = true;
    }
    else if (!waiting && g_MovieShowsIndicator)
    {
        g_MovieShowsIndicator = false;
        HideActivityIndicator();
    }
}

void GiveTouchesToTheGame(Host& host)
{
    OrvunView* view = GetMainOrvunView();
    host.GetTouchSource().SetTarget(view, view);
}

void OnMovieFinished(const std::string& path, const std::string& error)
{
    Host& host = GetShellHost();
    GetMovieSound().Stop();
    g_SoundToStart = false;
    ShowTheIndicatorWhileTheMovieWaits(host.GetMoviePlayer());
    GiveTouchesToTheGame(host);
    if (!error.empty())
        ErrorString("The movie " + path + " ended early: " + error);
    // The movie drew with GL behind the graphics device's back.
    if (GfxDevice* device = CurrentGfxDevice())
        device->InvalidateState();
    SetPlayerPause(kPlayerRunning);
}
}  // namespace

void MovieColourBytes(const float colour[4], uint8_t bytes[4])
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = ChannelByte(colour[i]);
}

bool ResolveMoviePath(const std::string& path, const std::string& bundlePath, MovieLocation& resolved,
                      std::string& reason)
{
    const size_t scheme = path.find("://");
    if (scheme != std::string::npos)
    {
        const std::string protocol = Lowercase(path.substr(0, scheme));
        if (protocol != "http" && protocol != "https")
        {
            reason = "only http and https addresses play";
            return false;
        }
        resolved.location = path;
        resolved.network = true;
        return true;
    }
    if (NamesAProtocol(path))
    {
        reason = "it names a protocol; only http and https addresses play";
        return false;
    }
    // A relative path stays inside the bundle's raw files, a "/" one inside the bundle.
    namespace fs = std::filesystem;
    const fs::path bundle = fs::path(bundlePath).lexically_normal();
    const bool fromTop = path[0] == '/';
    const fs::path base = fromTop ? bundle : (bundle / "Data" / "Raw").lexically_normal();
    // Appended as a path component: however many slashes lead, the rest is inside the base.
    const size_t start = std::min(path.find_first_not_of('/'), path.size());
    const fs::path full = (base / path.substr(start)).lexically_normal();
    const fs::path inside = full.lexically_relative(base);
    if (inside.empty() || *inside.begin() == ".." || inside == ".")
    {
        reason = fromTop ? "the path leaves the application's bundle" : "the path leaves the bundle's Data/Raw folder";
        return false;
    }
    resolved.location = full.string();
    resolved.network = false;
    return true;
}

bool PlayFullScreenMovie(const char* path, const uint8_t colour[4], int controlMode, int scalingMode)
{
    Host& host = GetShellHost();
    MoviePlayer& player = host.GetMoviePlayer();
    if (player.IsPlaying() || !path || !*path)
        return false;
    MovieLocation resolved;
    std::string reason;
    if (!ResolveMoviePath(path, host.GetBundle().GetPath(), resolved, reason))
    {
        ErrorString(std::string("The movie ") + path + " is not played: " + reason);
        return false;
    }
    KeyboardHide();

    MoviePlayer::Request request;
    request.source.location = resolved.location;
    request.source.network = resolved.network;
    request.source.stallTimeoutSeconds = kMovieStallSeconds;
    for (int i = 0; i < 4; ++i)
        request.background[i] = colour[i] / 255.0f;
    request.scalingMode = scalingMode;
    request.controlStyle = ControlStyle(controlMode);
    request.cancelOnTouch = controlMode == 2;
    request.source.audioRate = MovieMixerSystem() ? AudioKit::System::kOutputRate : 0;
    request.waitForFrames = host.GetFrameClock().GetMode() == FrameClock::Mode::kVirtual;
    const Screen& screen = host.GetMainScreen();
    player.SetBounds(screen.GetBoundsWidth(), screen.GetBoundsHeight());
    const std::string shown = path;
    player.SetFinishHandler([shown](const std::string& error) { OnMovieFinished(shown, error); });
    player.Play(request);
    g_SoundToStart = request.source.audioRate > 0;
    host.GetTouchSource().SetTarget(&player, &player);
    SetPlayerPause(kPlayerPaused);
    return true;
}

void StopFullScreenMovie()
{
    GetShellHost().GetMoviePlayer().Stop();
}

bool IsFullScreenMoviePlaying()
{
    return GetShellHost().GetMoviePlayer().IsPlaying();
}

bool UpdateFullScreenMovie()
{
    Host& host = GetShellHost();
    MoviePlayer& player = host.GetMoviePlayer();
    if (!player.IsPlaying())
        return false;
    // The mixer follows the clock while the engine's frames are held: up to now, with the sound
    // paused over a span the movie was paused for, and the sound starting with the first frame.
    MovieSound& sound = GetMovieSound();
    sound.SetPaused(player.IsPaused());
    if (AudioKit::System* system = MovieMixerSystem())
    {
        system->Update();
        if (g_SoundToStart)
        {
            g_SoundToStart = false;
            sound.Start(*system, player.GetDecoder(), player.GetRequest().waitForFrames);
        }
    }
    player.Advance(host.GetFrameClock().GetTimestamp());
    if (!player.IsPlaying())
        return false;
    ShowTheIndicatorWhileTheMovieWaits(player);
    SystemFramebuffer& framebuffer = host.GetDisplay().GetSystemFramebuffer();
    if (!framebuffer.IsCreated())
        return true;
    framebuffer.Bind();
    player.Draw(framebuffer.GetWidth(), framebuffer.GetHeight());
    std::string error;
    if (!host.GetDisplay().Present(error))
        ErrorString("The movie's frame could not be shown: " + error);
    return true;
}
