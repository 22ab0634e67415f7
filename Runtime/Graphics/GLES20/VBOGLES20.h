#pragma once
// Vertex buffers on OpenGL ES 2.0: a mesh's buffers (GLES2VBO), the device's buffer for geometry
// built anew every draw (DynamicGLES2VBO), and the one draw path both end in. Attribute arrays
// are enabled and disabled only when the wanted set changes (one mask for the GL thread).

#include <GLES2/gl2.h>

#include <memory>
#include <vector>

#include "Runtime/Graphics/VBO.h"

class GfxDeviceGLES20;

// Where each vertex channel is read from for one draw.
struct VertexAttribLayout
{
    const uint8_t* addresses[kShaderChannelCount] = {}; // offsets when a GL buffer is bound
    uint32_t strides[kShaderChannelCount] = {};
    GLint components[kShaderChannelCount] = {};
    GLenum types[kShaderChannelCount] = {};
    uint32_t channelMask = 0; // the channels present
};

// Points the attribute arrays the bindings want at the layout's channels; inputs fed by absent
// channels are disabled.
void SetupVertexAttribArrays(const GfxDeviceGLES20& device, const VertexChannelBindings& bindings,
                             const VertexAttribLayout& layout);
// Enables exactly the arrays of the wanted input bits (an input bit is 1 << VertexComponent).
void EnableVertexAttribArrays(uint32_t wantedInputs);
void ResetVertexAttribArrays();
uint32_t GetEnabledVertexAttribArrays();
// Buffer bindings and attribute pointers go through these, which remember what GL was last told
// and send only what differs, so that draws of one mesh after another send no repeats.
void BindBufferGLES20(GLenum target, GLuint buffer);
void VertexAttribPointerGLES20(GLuint location, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                               const void* pointer);
// After GL was changed behind this module's back (the device's state is reset with it).
void ForgetBufferBindingsGLES20();
GLint GetVertexAttribLocation(int input);

// The GL mode a topology draws with (quads are drawn as triangles).
GLenum GetGLTopology(GfxPrimitiveType topology);

class GLES2VBO : public BufferedVBO
{
public:
    explicit GLES2VBO(GfxDeviceGLES20& device) : m_Device(device) {}
    ~GLES2VBO() override;

    void UpdateVertexData(const VertexData& data) override;
    void UpdateIndexData(const IndexData& data) override;
    void DrawVBO(const VertexChannelBindings& bindings, uint32_t firstIndexByte, uint32_t indexCount,
                 GfxPrimitiveType topology, uint32_t firstVertex, uint32_t vertexCount) override;
    void DrawCustomIndexed(const VertexChannelBindings& bindings, const uint16_t* indices, uint32_t indexCount,
                           GfxPrimitiveType topology, uint32_t firstVertex, uint32_t vertexEnd,
                           uint32_t vertexCount) override;
    void Recreate() override;
    bool MapVertexStream(VertexStreamData& outData, int stream) override;
    void UnmapVertexStream(int stream) override;
    bool IsVertexBufferLost() const override;
    bool IsIndexBufferLost() const override;
    void ForgetBuffers() override;
    void DeleteBuffers();

    GLuint GetVertexBuffer(int index) const { return m_VertexBuffers[index]; }
    GLuint GetIndexBuffer() const { return m_IndexBuffer; }
    bool UsesGLVertexBuffers() const { return m_VerticesInGL; }

private:
    void UploadVertexBuffers(bool full);
    void UploadIndexBuffer();
    void DrawBufferedGeometryGLES20(const VertexChannelBindings& bindings, GLuint indexBuffer, const void* indices,
                      uint32_t indexCount, GfxPrimitiveType topology, uint32_t vertexCount);

    GfxDeviceGLES20& m_Device;
    const uint16_t* m_Indices = nullptr;
    uint32_t m_IndexCount = 0;
    std::vector<uint16_t> m_IndexCopy; // the caller's indices may go; quads are converted from these
    GLuint m_VertexBuffers[3] = {};
    int m_CurrentBuffer = 0;
    GLuint m_IndexBuffer = 0;
    uint32_t m_IndexBufferSize = 0;
    GLenum m_VertexUsage = GL_STATIC_DRAW;
    GLenum m_IndexUsage = GL_STATIC_DRAW;
    bool m_VerticesInGL = true;
    bool m_IndicesInGL = true;
};

// GL buffers used in turn, written through a CPU shadow; a buffer is re-specified only to grow.
class DynamicBufferRing
{
public:
    DynamicBufferRing(GLenum target, int bufferCount, uint32_t bufferSize);
    ~DynamicBufferRing();
    DynamicBufferRing(const DynamicBufferRing&) = delete;
    DynamicBufferRing& operator=(const DynamicBufferRing&) = delete;

    void CreateBuffers();
    // The context went: the names are forgotten, not deleted.
    void ForgetBuffers();
    uint8_t* BeginWrite(uint32_t size);
    // 0 means the size begun.
    void EndWrite(uint32_t size);
    GLuint GetCurrentBuffer() const { return m_Current < 0 ? 0 : m_Buffers[m_Current]; }
    uint32_t GetNextStorageSize() const { return m_Sizes[m_Next]; }

private:
    GLenum m_Target;
    std::vector<GLuint> m_Buffers;
    std::vector<uint32_t> m_Sizes;
    int m_Next = 0;
    int m_Current = -1;
    std::vector<uint8_t> m_Shadow;
    uint32_t m_WriteSize = 0;
};

class DynamicGLES2VBO : public DynamicVBO
{
public:
    // A quad index buffer of this many quads is shared by every quad draw.
    static constexpr uint32_t kQuadCapacity = 16380;

    explicit DynamicGLES2VBO(GfxDeviceGLES20& device);
    ~DynamicGLES2VBO() override;

    bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, DynamicVBORenderMode mode,
                  void** outVertices, void** outIndices) override;
    void ReleaseChunk(uint32_t vertexCount, uint32_t indexCount) override;
    void DrawChunk(const VertexChannelBindings& bindings) override;
    void Recreate() override;

    // Borrowed storage for temporary vertex or index data: client memory on devices that draw
    // from it (unless forceGL), else a ring. Finish answers the GL buffer holding it (0 for client
    // memory); the data then lies at offset 0 of it.
    void* GetDynamicBufferChunk(GLenum target, uint32_t bytes, bool forceGL);
    GLuint FinishDynamicBufferChunk(uint32_t bytes, bool forceGL);
    // The static index buffer of kQuadCapacity quads, made on first use.
    GLuint GetQuadIndexBuffer();

private:
    DynamicBufferRing* PickRing(DynamicBufferRing* small, DynamicBufferRing* large, uint32_t bytes) const;

    GfxDeviceGLES20& m_Device;
    DynamicVBORenderMode m_RenderMode = kDrawIndexedTriangles;
    uintptr_t m_ChannelAddresses[kShaderChannelCount] = {};
    std::unique_ptr<DynamicBufferRing> m_VertexRings[2]; // small, large
    std::unique_ptr<DynamicBufferRing> m_IndexRings[2];
    DynamicBufferRing* m_VertexRing = nullptr; // of the chunk lent
    DynamicBufferRing* m_IndexRing = nullptr;
    DynamicBufferRing* m_BorrowedRing = nullptr;
    std::vector<uint16_t> m_QuadIndices;
    GLuint m_QuadIndexBuffer = 0;
    std::vector<uint8_t> m_VertexScratch;
    std::vector<uint16_t> m_IndexScratch;
    bool m_ClientArrays;
};
