#include "Classes/VideoPlayer.h"

#include "Classes/LibEntryPoints.h"
#include "Classes/MediaPlayer.h"
#include "Kits/Host/Host.h"
#include "Kits/Host/MovieAsset.h"
#include "Runtime/Core/Logging/Log.h"

bool VideoPlayer::CanPlayToTexture(const std::string& url)
{
    return MovieAsset::HasScheme(url, "file://");
}

VideoPlayer::VideoPlayer() = default;

VideoPlayer::~VideoPlayer()
{
    unloadPlayer();
}

bool VideoPlayer::loadVideo(const std::string& url)
{
    std::shared_ptr<MovieAsset> asset = MovieAsset::FromURL(url);
    if (!asset)
    {
        reportErrorWithString("not a file, http or https URL: " + url, "loadVideo");
        return false;
    }
    m_LoadingAsset = asset;
    std::weak_ptr<char> alive = m_Alive;
    std::weak_ptr<MovieAsset> loaded = asset;
    Host& host = GetShellHost();
    asset->LoadValuesAsynchronously(
        host.GetMainQueue(),
        [this, alive, loaded] {
            std::shared_ptr<MovieAsset> asset = loaded.lock();
            if (!alive.lock() || !asset)
                return;
            if (m_LoadingAsset == asset)
                m_LoadingAsset.reset();
            prepareAsset(asset);
        },
        host.GetFrameClock().GetMode() == FrameClock::Mode::kVirtual);
    return true;
}

void VideoPlayer::prepareAsset(const std::shared_ptr<MovieAsset>& asset)
{
    // The keys "tracks" and "playable" load together: opening the movie gives both.
    if (!asset->IsLoaded())
    {
        reportError("The movie " + asset->GetSource().location + " could not be loaded.", asset->GetError(),
                    "prepareAsset");
        return;
    }
    if (!asset->GetInfo().playable)
    {
        reportErrorWithString("Item cannot be played", "prepareAsset");
        return;
    }
    if (_player)
        _player->SetEndHandler(nullptr);
    _playerItem = asset;
    observeStatus(_playerItem);
    if (!_player)
    {
        // This host has no external playback to turn off.
        _player = std::make_shared<MediaPlayer>(GetShellHost());
        _player->ReplaceCurrentItem(_playerItem);
        observeCurrentItem();
    }
    std::weak_ptr<char> alive = m_Alive;
    _player->SetEndHandler([this, alive] {
        if (alive.lock())
            playerItemDidReachEnd();
    });
    if (_player->GetCurrentItem() != _playerItem)
    {
        _player->ReplaceCurrentItem(_playerItem);
        observeCurrentItem();
    }
    else
        _player->Seek(MediaTimeMake(0, 1));
}

void VideoPlayer::observeCurrentItem()
{
    if (_player && _player->GetCurrentItem())
        _itemReady = true;
}

void VideoPlayer::observeStatus(const std::shared_ptr<MovieAsset>& item)
{
    // An item made from a loaded asset becomes ready on a later turn, as the platform's does.
    std::weak_ptr<char> alive = m_Alive;
    std::weak_ptr<MovieAsset> observed = item;
    GetShellHost().GetMainQueue().Post([this, alive, observed] {
        if (!alive.lock() || observed.lock() != _playerItem || !_playerItem)
            return;
        const MovieDecoder::MovieInfo& info = _playerItem->GetInfo();
        _videoSize.width = static_cast<float>(info.width);
        _videoSize.height = static_cast<float>(info.height);
        _duration = info.duration > 0.0 ? MediaTimeWithSeconds(info.duration, kMediaTimescale) : MediaTime();
        _assetReady = true;
        if (_assetReady && _itemReady)
        {
            _playerReady = true;
            if (delegate)
                delegate->onPlayerReady();
        }
    });
}

bool VideoPlayer::playToView(VideoPlayerView* view)
{
    return _play(view);
}

bool VideoPlayer::playToTexture()
{
    return _play(nullptr);
}

bool VideoPlayer::_play(VideoPlayerView* view)
{
    if (!_playerReady)
        return false;
    if (view)
        view->setPlayer(_player);
    else
        prepareReader();
    _curFrameTimestamp = _lastFrameTimestamp = MediaTimeMake(0, 1);
    _player->Play();
    return true;
}

void VideoPlayer::prepareReader()
{
    if (!_playerReady)
        return;
    cleanupAssetReader();
    if (!_playerItem->IsFileURL())
    {
        reportErrorWithString("non-file url. no video to texture.", "prepareReader");
        return;
    }
    std::string error;
    _reader = MovieAssetReader::Create(*_playerItem, error);
    if (!_reader)
    {
        reportErrorWithString(error, "prepareReader");
        return;
    }
    if (!_reader->StartReading())
    {
        reportErrorWithString(_reader->GetError(), "prepareReader");
        // No frames from before the failure stay on show.
        cleanupAssetReader();
        cleanupCVTextureCache();
        return;
    }
    cleanupCVTextureCache();
    VideoSamplingInit(&_videoSampling);
}

uint32_t VideoPlayer::curFrameTexture()
{
    if (!_reader)
        return 0;
    const MediaTime now = _player->GetCurrentTime();
    if (MediaTimeCompare(now, _curTime) != 0 && _reader->GetStatus() == MovieAssetReader::Status::kReading)
    {
        _curTime = now;
        while (_reader->GetStatus() == MovieAssetReader::Status::kReading &&
               MediaTimeCompare(_curFrameTimestamp, _curTime) <= 0)
        {
            _cmSampleBuffer = _reader->CopyNextSampleBuffer();
            if (!_cmSampleBuffer)
            {
                if (_reader->GetStatus() == MovieAssetReader::Status::kFailed)
                    reportErrorWithString(_reader->GetError(), "curFrameTexture");
                cleanupCVTextureCache();
                return 0;
            }
            _curFrameTimestamp = _cmSampleBuffer->presentationTime;
        }
    }
    if (_cmSampleBuffer && MediaTimeCompare(_lastFrameTimestamp, _curFrameTimestamp) < 0)
    {
        _lastFrameTimestamp = _curFrameTimestamp;
        return VideoSamplingTextureForSample(&_videoSampling, *_cmSampleBuffer, static_cast<int>(_videoSize.width),
                                             static_cast<int>(_videoSize.height));
    }
    return VideoSamplingLastTexture(&_videoSampling);
}

void VideoPlayer::seekTo(float seconds)
{
    const MediaTime time = MediaTimeWithSeconds(seconds, 1);
    if (_player)
        _player->Seek(time);
    restartReaderAt(time);
}

void VideoPlayer::seekToTimestamp(const MediaTime& time)
{
    if (_player)
        _player->Seek(time);
    _curFrameTimestamp = _lastFrameTimestamp = time;
    restartReaderAt(time);
}

void VideoPlayer::restartReaderAt(const MediaTime& time)
{
    // The reader only reads forward: a seek on the texture road reads again from the start, and
    // the frames before the sought time are passed over as the player's time is caught up with.
    if (!_reader)
        return;
    prepareReader();
    _curFrameTimestamp = _lastFrameTimestamp = time;
    _curTime = MediaTimeMake(-1, 1);
}

void VideoPlayer::rewind()
{
    seekToTimestamp(MediaTimeMake(0, 1));
}

bool VideoPlayer::isPlaying() const
{
    return _playerReady && _player->GetRate() != 0.0f;
}

void VideoPlayer::pause()
{
    if (isPlaying())
        _player->Pause();
}

void VideoPlayer::resume()
{
    if (_playerReady && _player->GetRate() == 0.0f)
        _player->Play();
}

bool VideoPlayer::setAudioVolume(float volume)
{
    if (!_playerReady)
        return false;
    // One entry per sound track: the player's sound is the item's one stream of them.
    if (_playerItem->GetInfo().audioTracks > 0)
        _player->SetVolume(volume);
    return true;
}

float VideoPlayer::durationSeconds() const
{
    return _duration.IsValid() ? static_cast<float>(MediaTimeSeconds(_duration)) : 0.0f;
}

void VideoPlayer::playerItemDidReachEnd()
{
    if (delegate)
        delegate->onPlayerDidFinishPlayingVideo();
}

void VideoPlayer::cleanupCVTextureCache()
{
    VideoSamplingRelease(&_videoSampling);
}

void VideoPlayer::cleanupAssetReader()
{
    if (_reader)
        _reader->CancelReading();
    _reader.reset();
    _cmSampleBuffer.reset();
}

void VideoPlayer::cleanupPlayer()
{
    if (_player)
    {
        _player->SetEndHandler(nullptr);
        _player->Pause();
    }
    _player.reset();
    _playerItem.reset();
}

void VideoPlayer::unloadPlayer()
{
    cleanupCVTextureCache();
    cleanupAssetReader();
    cleanupPlayer();
    m_LoadingAsset.reset();
    _videoSize = VideoSize();
    _duration = _curTime = _curFrameTimestamp = _lastFrameTimestamp = MediaTimeMake(0, 1);
    _playerReady = _assetReady = _itemReady = false;
}

void VideoPlayer::reportError(const std::string& description, const std::string& reason, const char* category)
{
    ConsolePrintf("[%s]Error: %s\n", category, description.c_str());
    if (!reason.empty())
        ConsolePrintf("%s\n", reason.c_str());
}

void VideoPlayer::reportErrorWithString(const std::string& text, const char* category)
{
    ConsolePrintf("[%s]Error: %s\n", category, text.c_str());
}
