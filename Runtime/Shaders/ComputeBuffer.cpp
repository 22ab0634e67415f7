#include "Runtime/Shaders/ComputeBuffer.h"

#include "Runtime/Core/Threads/MainThreadReleases.h"
#include "Runtime/Graphics/GfxDevice.h"

ComputeBuffer::ComputeBuffer(int count, int stride, uint32_t type) : m_Count(count), m_Stride(stride), m_Type(type)
{
    if (GfxDevice* device = CurrentGfxDevice())
        m_BufferID = device->CreateComputeBufferID();
}

ComputeBuffer::~ComputeBuffer()
{
    if (GfxDevice* device = CurrentGfxDevice())
        device->FreeComputeBufferID(m_BufferID);
    m_BufferID = 0;
}

size_t ComputeBuffer::MovedByteCount(const void* data, size_t byteCount) const
{
    if (!data || byteCount == 0 || m_BufferID == 0 || m_Stride <= 0 || m_Count <= 0)
        return 0;
    const uint64_t capacity = uint64_t(m_Count) * uint64_t(m_Stride);
    const uint64_t limited = byteCount < capacity ? byteCount : capacity;
    return size_t(limited - limited % uint64_t(m_Stride));
}

// The OpenGL ES 2.0 device keeps no storage for compute buffers: the bytes that would move are
// counted and none are copied, so GetData leaves the array as it was.
size_t ComputeBuffer::SetData(const void* data, size_t byteCount)
{
    return MovedByteCount(data, byteCount);
}

size_t ComputeBuffer::GetData(void* data, size_t byteCount)
{
    return MovedByteCount(data, byteCount);
}

// Counters live in device storage, which this device does not have.
void ComputeBuffer::CopyCount(ComputeBuffer*, ComputeBuffer*, int) {}

void DestroyComputeBufferFromAnyThread(ComputeBuffer* buffer)
{
    ReleaseOnMainThread([](void* record) { delete static_cast<ComputeBuffer*>(record); }, buffer);
}
