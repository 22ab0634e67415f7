/*
 * Computes a movie's time on demand from a stored position and the frame clock's advance, rather
 * than counting it up. Play and Seek set the clock anchor, Pause folds the elapsed time back into
 * the position, and each start of the sound takes that position as its offset. While playing, a
 * watch re-posts itself to the main queue until it finds the player paused or at the end.
 */
#include "Classes/MediaPlayer.h"

#include <algorithm>

#include "Kits/Audio/System.h"
#include "Kits/Host/Host.h"
#include "Kits/Host/MovieAsset.h"

MediaPlayer::~MediaPlayer()
{
    m_Sound.Stop();
}

double MediaPlayer::Duration() const
{
    return m_Item ? m_Item->GetInfo().duration : 0.0;
}

double MediaPlayer::Seconds() const
{
    double seconds = m_Position;
    // Position 3.0 with the clock at 10.0 on Play and 12.5 now gives 5.5 seconds.
    if (m_Rate != 0.0f)
        seconds += (m_Host.GetFrameClock().GetTimestamp() - m_Since) * m_Rate;
    // A movie of unknown length runs on.
    const double duration = Duration();
    return duration > 0.0 ? std::min(seconds, duration) : seconds;
}

MediaTime MediaPlayer::GetCurrentTime() const
{
    return MediaTimeWithSeconds(Seconds(), kMediaTimescale);
}

void MediaPlayer::ReplaceCurrentItem(std::shared_ptr<MovieAsset> item)
{
    Pause();
    m_Item = std::move(item);
    m_Position = 0.0;
}

void MediaPlayer::Play()
{
    if (!m_Item || m_Rate != 0.0f)
        return;
    m_Since = m_Host.GetFrameClock().GetTimestamp();
    m_Rate = 1.0f;
    StartSound();
    // After a Pause the flag stays set until the queued turn runs, so a quick Pause and Play
    // continues the same watch instead of starting a second.
    if (!m_Watching)
    {
        m_Watching = true;
        WatchForTheEnd();
    }
}

void MediaPlayer::Pause()
{
    // Must precede clearing the rate, since Seconds() adds the elapsed time only while the rate is
    // nonzero.
    m_Position = Seconds();
    m_Rate = 0.0f;
    m_Sound.Stop();
}

void MediaPlayer::Seek(const MediaTime& time)
{
    const double duration = Duration();
    const double seconds = std::max(0.0, MediaTimeSeconds(time));
    m_Position = duration > 0.0 ? std::min(seconds, duration) : seconds;
    m_Since = m_Host.GetFrameClock().GetTimestamp();
    if (m_Rate != 0.0f)
        StartSound();
}

void MediaPlayer::SetVolume(float volume)
{
    m_Volume = volume;
    m_Sound.SetVolume(volume);
}

void MediaPlayer::StartSound()
{
    AudioKit::System* system = MovieMixerSystem();
    // Without a mixer or sound track the movie's time still runs, as it depends on the frame clock
    // alone.
    if (!system || !m_Item || m_Item->GetInfo().audioTracks == 0)
        return;
    MovieDecoder::Source source = m_Item->GetSource();
    source.audioRate = AudioKit::System::kOutputRate;
    source.soundFrom = m_Position;
    source.pictures = false;
    auto decoder = std::make_shared<MovieDecoder>();
    decoder->Start(source);
    m_Sound.Start(*system, decoder, m_Host.GetFrameClock().GetMode() == FrameClock::Mode::kVirtual);
    m_Sound.SetVolume(m_Volume);
}

void MediaPlayer::WatchForTheEnd()
{
    const double duration = Duration();
    if (m_Rate == 0.0f)
    {
        m_Watching = false;
        return;
    }
    if (duration > 0.0 && Seconds() >= duration)
    {
        // Cleared before the handler, so that playing another item from there starts a new watch.
        m_Watching = false;
        Pause();
        // The handler may drop this player and its own closure: it runs from a copy, and
        // nothing of the player is touched after it.
        const std::function<void()> onEnd = m_OnEnd;
        if (onEnd)
            onEnd();
        return;
    }
    std::weak_ptr<char> alive = m_Alive;
    m_Host.GetMainQueue().Post([this, alive] {
        if (alive.lock())
            WatchForTheEnd();
    });
}
