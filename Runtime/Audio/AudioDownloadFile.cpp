/*
 * Lets the kit read a download like a file while its bytes are still arriving. Open makes a Handle
 * with a read position and an expected size, Read copies arrived bytes and advances the position,
 * Seek moves it, and Close frees the handle. A set behind its own mutex names the downloads whose
 * seeks are refused.
 */
#include "Runtime/Audio/AudioDownloadFile.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>

#include "Runtime/Objects/AudioDownload.h"

namespace AudioDownloadFile
{
namespace
{
struct Handle
{
    AudioDownload* download;
    unsigned int position;
    // The size estimated at open. It is not updated later and serves as the upper bound for seeks.
    unsigned int size;
};

std::mutex s_StreamingMutex;
std::set<AudioDownload*> s_Streaming;

bool IsStreaming(AudioDownload* download)
{
    std::lock_guard<std::mutex> lock(s_StreamingMutex);
    return s_Streaming.count(download) != 0;
}

AudioKit::Result Open(const char*, int, unsigned int* fileSize, void** handle, void** userData)
{
    AudioDownload* download = static_cast<AudioDownload*>(*userData);
    if (!download)
        return AudioKit::kErrInvalidParam;
    download->Lock();
    const size_t bytes = download->GetSize();
    const float progress = download->GetProgress();
    download->Unlock();
    // Without data, or before any progress, the final size cannot be told yet.
    if (bytes == 0 || !(progress > 0.0f))
        return AudioKit::kErrNotReady;
    // 250000 bytes at progress 0.25 give 1000000. Progress above 1 counts as 1, and the cap keeps
    // the result within what an unsigned int can hold.
    const double expected = std::min(static_cast<double>(bytes) / std::min(progress, 1.0f), 4294967295.0);
    *fileSize = static_cast<unsigned int>(expected);
    *handle = new Handle{download, 0, *fileSize};
    return AudioKit::kOK;
}

AudioKit::Result Close(void* handle, void*)
{
    delete static_cast<Handle*>(handle);
    return AudioKit::kOK;
}

AudioKit::Result Read(void* opened, void* buffer, unsigned int size, unsigned int* bytesRead, void*)
{
    Handle& handle = *static_cast<Handle*>(opened);
    *bytesRead = 0;
    handle.download->Lock();
    const size_t arrived = handle.download->GetSize();
    // At the end of the arrived bytes a running download means not ready. Once it is done, the
    // read goes on, copies 0 bytes and reports the end of the file.
    if (arrived < handle.position || (arrived == handle.position && !handle.download->IsDone()))
    {
        handle.download->Unlock();
        return AudioKit::kErrNotReady;
    }
    const size_t count = std::min<size_t>(arrived - handle.position, size);
    std::memcpy(buffer, handle.download->GetData() + handle.position, count);
    handle.download->Unlock();
    handle.position += static_cast<unsigned int>(count);
    *bytesRead = static_cast<unsigned int>(count);
    return count < size ? AudioKit::kErrFileEOF : AudioKit::kOK;
}

AudioKit::Result Seek(void* opened, unsigned int position, void*)
{
    Handle& handle = *static_cast<Handle*>(opened);
    // A position equal to the size is allowed and stands for the end of the file.
    if (IsStreaming(handle.download) || position > handle.size)
        return AudioKit::kErrFileCouldNotSeek;
    handle.position = position;
    return AudioKit::kOK;
}
}  // namespace

void FillCallbacks(AudioKit::CreateSoundInfo& info)
{
    info.userOpen = &Open;
    info.userClose = &Close;
    info.userRead = &Read;
    info.userSeek = &Seek;
}

void SetStreaming(AudioDownload* download, bool streaming)
{
    std::lock_guard<std::mutex> lock(s_StreamingMutex);
    if (streaming)
        s_Streaming.insert(download);
    else
        s_Streaming.erase(download);
}
}  // namespace AudioDownloadFile
