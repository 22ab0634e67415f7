#pragma once
// Buffer objects as the device-independent code sees them: a mesh's vertex and index buffers
// (VBO) and the device's one buffer for geometry built anew every draw (DynamicVBO). The device
// back end derives the real buffers from these.

#include <cstddef>
#include <cstdint>

#include "Runtime/Graphics/GfxDeviceTypes.h"

class VertexChannelBindings;
class VBO;
class VBOList;

struct VBOListNode
{
    VBOListNode* prev = nullptr;
    VBOListNode* next = nullptr;
    VBO* owner = nullptr;
};

class VBO
{
public:
    VBO() = default;
    VBO(const VBO&) = delete;
    VBO& operator=(const VBO&) = delete;
    // A buffer still listed by its device leaves the list.
    virtual ~VBO();

    // Draws vertices of this buffer with indices the caller holds in memory. firstVertex and
    // vertexEnd bound the vertices the indices reach.
    virtual void DrawCustomIndexed(const VertexChannelBindings& bindings, const uint16_t* indices,
                                   uint32_t indexCount, GfxPrimitiveType topology, uint32_t firstVertex,
                                   uint32_t vertexEnd, uint32_t vertexCount) = 0;
    // The GL context is gone: forget the buffer names without deleting them.
    virtual void ForgetBuffers() = 0;

    bool IsInList() const { return m_List != nullptr; }

private:
    friend class VBOList;
    VBOListNode m_ListNode;
    VBOList* m_List = nullptr;
};

// Every buffer object a device created, in creation order; a circular list through its head.
class VBOList
{
public:
    VBOList();
    VBOList(const VBOList&) = delete;
    VBOList& operator=(const VBOList&) = delete;
    // Unlinks every buffer; the buffers themselves belong to their owners.
    ~VBOList();

    // A buffer already in a list is unlinked first.
    void Add(VBO& vbo);
    void Remove(VBO& vbo);
    void Clear();
    size_t Size() const;

    // Calls ForgetBuffers on every buffer, in list order.
    void NotifyAll();

private:
    VBOListNode m_Head;
};

// How a dynamic chunk is drawn.
enum DynamicVBORenderMode
{
    kDrawIndexedTriangles = 0,
    kDrawTriangleStrip, // no indices
    kDrawQuads, // no indices
    kDrawIndexedTriangleStrip,
    kDrawIndexedLines,
    kDrawIndexedPoints,
    kDrawIndexedQuadsAsTriangles, // quads already split into indexed triangles
};

class DynamicVBO
{
public:
    virtual ~DynamicVBO() = default;

    // Lends write access to room for maxVertices vertices of the channels in channelMask and
    // maxIndices 16-bit indices; false when no room could be had.
    virtual bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices,
                          DynamicVBORenderMode mode, void** outVertices, void** outIndices) = 0;
    // Ends the loan with what was actually written.
    virtual void ReleaseChunk(uint32_t vertexCount, uint32_t indexCount) = 0;
    virtual void DrawChunk(const VertexChannelBindings& bindings) = 0;
};
