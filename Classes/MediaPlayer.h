#pragma once
// The platform's player of one movie asset at a time: its time runs on the host's frame clock at
// the rate (0 or 1) from the last seek or pause, its sound plays in the mixer from that time at
// the item's volume, and when the time reaches the item's duration it stops there and the
// play-to-end handler runs (once, on a turn of the main queue). Main thread only.

#include <functional>
#include <memory>

#include "Classes/MovieSound.h"
#include "Kits/Host/MediaTime.h"

class Host;
class MovieAsset;

class MediaPlayer
{
public:
    explicit MediaPlayer(Host& host) : m_Host(host) {}
    ~MediaPlayer();
    MediaPlayer(const MediaPlayer&) = delete;
    MediaPlayer& operator=(const MediaPlayer&) = delete;

    // A loaded asset, or null; the time goes back to the start, paused.
    void ReplaceCurrentItem(std::shared_ptr<MovieAsset> item);
    const std::shared_ptr<MovieAsset>& GetCurrentItem() const { return m_Item; }
    void Play();
    void Pause();
    float GetRate() const { return m_Rate; }
    MediaTime GetCurrentTime() const;
    // Clamped to the item's length.
    void Seek(const MediaTime& time);
    // The item's audio mix: every sound track at this volume.
    void SetVolume(float volume);
    void SetEndHandler(std::function<void()> handler) { m_OnEnd = std::move(handler); }

private:
    double Seconds() const;
    double Duration() const;
    void StartSound();
    // Each turn of the main queue while playing: the end reached?
    void WatchForTheEnd();

    Host& m_Host;
    std::shared_ptr<MovieAsset> m_Item;
    float m_Rate = 0.0f;
    // The item's seconds at the frame clock's m_Since.
    double m_Position = 0.0;
    double m_Since = 0.0;
    float m_Volume = 1.0f;
    MovieSound m_Sound;
    std::function<void()> m_OnEnd;
    bool m_Watching = false;
    // The queued watch runs only while the player lives.
    std::shared_ptr<char> m_Alive = std::make_shared<char>();
};
