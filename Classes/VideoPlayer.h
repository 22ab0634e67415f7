#pragma once
// A player of one movie asset, into a view or into GL textures frame by frame: the platform's
// player plays the item (its time and its sound), and for textures an asset reader decodes the
// file's video track in order, each picture turned into a texture by CMVideoSampling when the
// player's time passes the held frame's. It tells its delegate when it is ready and when the item
// played to its end. Failures are printed as "[category]Error: text" and leave the player not
// ready (loading) or without texture frames (reading). Main thread only; textures need the main
// display's context current. Nothing in the system makes one: a plug-in or a test does.

#include <memory>
#include <string>

#include "Classes/CMVideoSampling.h"
#include "Kits/Host/MediaTime.h"
#include "Kits/Host/Touch.h"

class MediaPlayer;
class MovieAsset;
class MovieAssetReader;

class VideoPlayerDelegate
{
public:
    virtual ~VideoPlayerDelegate() = default;
    virtual void onPlayerReady() = 0;
    virtual void onPlayerDidFinishPlayingVideo() = 0;
};

// A view whose layer shows a player. The host does not compose views into its frames, so the
// view holds the player without drawing it.
class VideoPlayerView : public View
{
public:
    VideoPlayerView(float width, float height) : View(width, height) {}
    ~VideoPlayerView() override { setPlayer(nullptr); }
    const std::shared_ptr<MediaPlayer>& player() const { return m_Player; }
    void setPlayer(std::shared_ptr<MediaPlayer> player) { m_Player = std::move(player); }

private:
    std::shared_ptr<MediaPlayer> m_Player;
};

struct VideoSize
{
    float width = 0.0f;
    float height = 0.0f;
};

class VideoPlayer
{
public:
    // A file URL ("file://" and the path).
    static bool CanPlayToTexture(const std::string& url);

    VideoPlayer();
    ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    VideoPlayerDelegate* delegate = nullptr;

    // Loads a file, http or https URL; onPlayerReady follows on a later turn of the main queue.
    // False, after the message, for any other text.
    bool loadVideo(const std::string& url);
    bool playToView(VideoPlayerView* view);
    bool playToTexture();
    bool isPlaying() const;
    void pause();
    void resume();
    void rewind();
    // In whole seconds: the fraction is cut off.
    void seekTo(float seconds);
    void seekToTimestamp(const MediaTime& time);
    // The texture of the first frame later than the player's time; 0 without a reader or at the
    // end of the stream. With the video texture cache it is also 0 before the first frame is
    // taken; without it (before 5.0) it is the first of the two GL names from playToTexture on,
    // empty until a frame is uploaded.
    uint32_t curFrameTexture();
    bool setAudioVolume(float volume);
    bool readyToPlay() const { return _playerReady; }
    VideoSize videoSize() const { return _videoSize; }
    MediaTime duration() const { return _duration; }
    float durationSeconds() const;
    void unloadPlayer();

private:
    bool _play(VideoPlayerView* view);
    void prepareAsset(const std::shared_ptr<MovieAsset>& asset);
    void prepareReader();
    void restartReaderAt(const MediaTime& time);
    void cleanupCVTextureCache();
    void cleanupAssetReader();
    void cleanupPlayer();
    void reportError(const std::string& description, const std::string& reason, const char* category);
    void reportErrorWithString(const std::string& text, const char* category);
    void playerItemDidReachEnd();
    // The observations of the player's current item and the item's status.
    void observeCurrentItem();
    void observeStatus(const std::shared_ptr<MovieAsset>& item);

    std::shared_ptr<MovieAsset> _playerItem;
    std::shared_ptr<MediaPlayer> _player;
    std::unique_ptr<MovieAssetReader> _reader;
    std::unique_ptr<VideoSample> _cmSampleBuffer;
    CMVideoSampling _videoSampling;
    MediaTime _duration = MediaTimeMake(0, 1);
    MediaTime _curTime = MediaTimeMake(0, 1);
    MediaTime _curFrameTimestamp = MediaTimeMake(0, 1);
    MediaTime _lastFrameTimestamp = MediaTimeMake(0, 1);
    VideoSize _videoSize;
    bool _playerReady = false;
    bool _assetReady = false;
    bool _itemReady = false;
    // The asset whose keys are loading (the platform's completion holds it), and the guard that
    // keeps the queued completions from a player that is gone.
    std::shared_ptr<MovieAsset> m_LoadingAsset;
    std::shared_ptr<char> m_Alive = std::make_shared<char>();
};
