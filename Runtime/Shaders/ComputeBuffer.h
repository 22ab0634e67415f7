#pragma once
// A data buffer for compute kernels, owned by its script wrapper. The OpenGL ES 2.0 device gives
// it an ID and no storage, so its data calls settle only how many bytes would move.

#include <cstddef>
#include <cstdint>

#include "Runtime/Graphics/GfxDeviceTypes.h"

class ComputeBuffer
{
public:
    // Only a buffer whose type has one of these bits carries a count CopyCount may copy.
    static constexpr uint32_t kCountedTypes = 6;

    ComputeBuffer(int count, int stride, uint32_t type);
    ~ComputeBuffer();
    ComputeBuffer(const ComputeBuffer&) = delete;
    ComputeBuffer& operator=(const ComputeBuffer&) = delete;

    int GetCount() const { return m_Count; }
    int GetStride() const { return m_Stride; }
    uint32_t GetType() const { return m_Type; }
    ComputeBufferID GetBufferID() const { return m_BufferID; }

    // The bytes that move: whole elements that fit the buffer; none for null data or no buffer.
    size_t SetData(const void* data, size_t byteCount);
    size_t GetData(void* data, size_t byteCount);
    // The source's counter into the destination at the offset, for a counted source.
    static void CopyCount(ComputeBuffer* source, ComputeBuffer* destination, int destinationOffset);

private:
    size_t MovedByteCount(const void* data, size_t byteCount) const;

    int m_Count;
    int m_Stride;
    uint32_t m_Type;
    ComputeBufferID m_BufferID = 0;
};

// Destroys the buffer now on the main thread; from any other thread (a script finaliser) it is
// queued and destroyed at the main thread's next frame, so the device is only touched there.
void DestroyComputeBufferFromAnyThread(ComputeBuffer* buffer);
