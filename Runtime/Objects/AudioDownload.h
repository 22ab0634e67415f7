#pragma once
// What audio needs of a download that feeds a clip: its URL, the bytes received so far under the
// download's own lock, its progress, a reference count, and a back pointer to the clip. The web
// request download implements it; audio reads it from the kit's threads as well, always under
// Lock.

#include <cstddef>
#include <cstdint>
#include <string>

class Object;

class AudioDownload
{
public:
    virtual ~AudioDownload() = default;
    virtual std::string GetUrl() const = 0;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    // Under Lock.
    virtual const uint8_t* GetData() const = 0;
    virtual size_t GetSize() const = 0;
    // 0 to 1.
    virtual float GetProgress() const = 0;
    virtual bool IsDone() const = 0;
    virtual void Retain() = 0;
    virtual void Release() = 0;
    virtual void SetAudioClip(Object* clip) = 0;
};
