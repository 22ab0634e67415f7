/*
 * Draws mesh and short-lived geometry on OpenGL ES 2.0, from GL buffers or, on devices flagged as
 * tiled, partly from client memory. GLES2VBO holds a mesh's vertices and indices and sends its
 * draws through DrawBufferedGeometryGLES20. DynamicGLES2VBO lends memory through GetChunk,
 * ReleaseChunk and DrawChunk, in that order, and also lends index space to GLES2VBO. Both describe
 * their channels in a VertexAttribLayout, which SetupVertexAttribArrays turns into attribute
 * state. File-wide records of bindings, pointers and enabled arrays skip redundant GL calls, so a
 * change made to that state elsewhere must be followed by a forget or a reset.
 */
#include "Runtime/Graphics/GLES20/VBOGLES20.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/GLES20/GLES20Functions.h"
#include "Runtime/Graphics/GLES20/GLES2ExtensionFunctions.h"
#include "Runtime/Graphics/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/GfxCapabilities.h"

namespace
{
// Buffer memory is tracked under the buffer name with the top two bits set, apart from textures.
constexpr uint32_t kBufferMemoryTag = 0xC0000000u;
// In bytes. On tiled devices, dynamic mesh data up to this size is drawn from client memory and
// gets no upload.
constexpr uint32_t kClientMemoryLimit = 1024;
// Quads index at most this many vertices with 16-bit indices.
constexpr uint32_t kMaxQuadVertices = DynamicGLES2VBO::kQuadCapacity * 4;
// A 16-bit index reaches vertices 0 to 65535.
constexpr uint32_t kMaxIndexedVertices = 65536;

// Holds input bits (1 << kVertexComp...), not attribute locations; GetVertexAttribLocation
// translates between the two.
uint32_t s_EnabledInputs = 0;

// What GL was last told of the two buffer bindings and of each attribute's pointer; an unknown
// value always goes to GL.
constexpr GLuint kUnknownBuffer = ~GLuint(0);
// Locations from 16 up are not recorded and go to GL every time. The highest one handed out here
// is 10, for the eighth texture coordinate.
constexpr GLuint kAttribLocationCount = 16;
GLuint s_ArrayBuffer = kUnknownBuffer;
GLuint s_ElementBuffer = kUnknownBuffer;

// The arguments of the last glVertexAttribPointer call for one location, with the array buffer
// bound at that moment. The buffer is part of the record because the same offset in another buffer
// means other data. When known is false the other fields mean nothing.
struct AttribPointer
{
    bool known = false;
    GLuint buffer = 0;
    GLint size = 0;
    GLenum type = 0;
    GLboolean normalized = GL_FALSE;
    GLsizei stride = 0;
    const void* pointer = nullptr;
};
AttribPointer s_AttribPointers[kAttribLocationCount];

// Rounds up to a multiple that need not be a power of two but must not be zero: 2400 with 1024
// gives (2400 + 1023) / 1024 = 3, so 3072.
uint32_t RoundUp(uint32_t value, uint32_t multiple)
{
    return (value + multiple - 1) / multiple * multiple;
}

uint32_t InputBit(int input)
{
    return 1u << input;
}

// The inputs with a vertex attribute. Attribute order (position, colour, normal, then the texture
// coordinates) is the order of their bits from the lowest.
constexpr uint32_t kAttribInputs = (1u << kVertexCompVertex) | (1u << kVertexCompColor) | (1u << kVertexCompNormal) |
                                   (0xFFu << kVertexCompTexCoord0);

// The lowest input of a non-empty set of input bits.
int LowestInput(uint32_t inputs)
{
    // __builtin_ctz has no defined result for zero, so the loops test their mask before they call
    // this.
    return __builtin_ctz(inputs);
}

void RegisterBufferMemory(GLuint name, uint32_t bytes, const void* owner)
{
    // Dropping the old entry first lets a buffer that gets new storage be registered again under
    // the same name with its new size.
    UnregisterGfxMemory(name | kBufferMemoryTag);
    RegisterGfxMemory(name | kBufferMemoryTag, int32_t(bytes), owner, __FILE__, __LINE__);
}

// GL unbinds a deleted buffer from both targets and from the attributes reading it.
void DeleteBuffer(GLuint& name)
{
    if (!name)
        return;
    UnregisterGfxMemory(name | kBufferMemoryTag);
    gGL.DeleteBuffers(1, &name);
    // GL may hand a deleted name out again. A record left behind would then match the new buffer,
    // and a bind or pointer call that is needed would be skipped.
    if (s_ArrayBuffer == name)
        s_ArrayBuffer = 0;
    if (s_ElementBuffer == name)
        s_ElementBuffer = 0;
    for (AttribPointer& attrib : s_AttribPointers)
        if (attrib.buffer == name)
            attrib.known = false;
    name = 0;
}

void AddDrawStats(GfxDeviceGLES20& device, uint32_t primitives, uint32_t vertices)
{
    device.GetFrameStats().AddDrawCall(primitives, vertices);
}

// Strips and lines of fewer vertices than one primitive count nothing.
uint32_t CountPrimitives(uint32_t count, GfxPrimitiveType topology)
{
    if ((topology == kPrimitiveTriangleStrip && count < 3) || (topology == kPrimitiveLineStrip && count < 2))
        return 0;
    return GetPrimitiveCount(count, topology);
}

// Describes interleaved vertices in the default formats: colour as four unsigned bytes, everything
// else as floats, one stride for all channels. An address is a client pointer or, with a buffer
// bound, a byte offset. Absent channels are filled in as well, but their clear mask bit keeps them
// from being read.
void FillDefaultLayout(VertexAttribLayout& layout, uint32_t channelMask, const uintptr_t addresses[],
                       uint32_t stride)
{
    layout.channelMask = channelMask;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        layout.addresses[channel] = reinterpret_cast<const uint8_t*>(addresses[channel]);
        layout.strides[channel] = stride;
        layout.components[channel] = channel == kShaderChannelColor ? 4 : GetDefaultChannelDimension(channel);
        layout.types[channel] = channel == kShaderChannelColor ? GL_UNSIGNED_BYTE : GL_FLOAT;
    }
}
}

// Fixed attribute numbers that the shader programs have to share: position 0, colour 1, normal 2,
// texture coordinates 3 to 10. Any other input, such as a tangent, gets -1 and must be masked out
// before the result is cast to GLuint.
GLint GetVertexAttribLocation(int input)
{
    switch (input)
    {
        case kVertexCompVertex:
            return 0;
        case kVertexCompColor:
            return 1;
        case kVertexCompNormal:
            return 2;
        default:
            return input >= kVertexCompTexCoord0 && input < kVertexCompTexCoord0 + 8 ? 3 + input - kVertexCompTexCoord0
                                                                                     : -1;
    }
}

GLenum GetGLTopology(GfxPrimitiveType topology)
{
    // Indexed by GfxPrimitiveType, so the order must follow that enum. ES 2.0 has no quad mode,
    // which is why quads appear as triangles and need their indices expanded before the draw. A
    // value out of range also falls back to triangles.
    static const GLenum kModes[kPrimitiveTypeCount] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLES,
                                                       GL_LINES,     GL_LINE_STRIP,      GL_POINTS};
    return topology >= 0 && topology < kPrimitiveTypeCount ? kModes[topology] : GL_TRIANGLES;
}

void EnableVertexAttribArrays(uint32_t wantedInputs)
{
    // The XOR leaves just the inputs whose state differs, and changed &= changed - 1 clears the
    // lowest set bit each round. With 0b0011 wanted and 0b0101 enabled, changed is 0b0110: bit 1
    // gets enabled and bit 2 disabled.
    for (uint32_t changed = (wantedInputs ^ s_EnabledInputs) & kAttribInputs; changed; changed &= changed - 1)
    {
        const int input = LowestInput(changed);
        const GLuint location = GLuint(GetVertexAttribLocation(input));
        if (wantedInputs & InputBit(input))
            gGL.EnableVertexAttribArray(location);
        else
            gGL.DisableVertexAttribArray(location);
    }
    s_EnabledInputs = wantedInputs;
}

uint32_t GetEnabledVertexAttribArrays()
{
    return s_EnabledInputs;
}

// Every target other than GL_ARRAY_BUFFER is treated as the element buffer, so a third kind of
// target would corrupt that record.
void BindBufferGLES20(GLenum target, GLuint buffer)
{
    GLuint& bound = target == GL_ARRAY_BUFFER ? s_ArrayBuffer : s_ElementBuffer;
    if (bound == buffer)
        return;
    gGL.BindBuffer(target, buffer);
    bound = buffer;
}

void VertexAttribPointerGLES20(GLuint location, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                               const void* pointer)
{
    // The pointer reads from the array buffer bound when it is set.
    const GLuint buffer = s_ArrayBuffer;
    // While the bound buffer is unknown the call goes straight to GL and leaves no record. No
    // stale one can remain either, because ForgetBufferBindingsGLES20 clears the pointers together
    // with the bindings.
    if (location < kAttribLocationCount && buffer != kUnknownBuffer)
    {
        AttribPointer& attrib = s_AttribPointers[location];
        // Skipping also holds for client memory (buffer 0): GL reads such an array at draw time,
        // so new contents at the same address need no new call.
        if (attrib.known && attrib.buffer == buffer && attrib.size == size && attrib.type == type &&
            attrib.normalized == normalized && attrib.stride == stride && attrib.pointer == pointer)
            return;
        attrib = AttribPointer{true, buffer, size, type, normalized, stride, pointer};
    }
    gGL.VertexAttribPointer(location, size, type, normalized, stride, pointer);
}

// Needed after anything has changed buffer bindings or attribute pointers behind these records. It
// makes no GL call; the next bind and pointer calls simply all go through.
void ForgetBufferBindingsGLES20()
{
    s_ArrayBuffer = s_ElementBuffer = kUnknownBuffer;
    for (AttribPointer& attrib : s_AttribPointers)
        attrib.known = false;
}

// Disables the arrays without consulting s_EnabledInputs, so it also works when that record no
// longer matches GL. Texture coordinates stop at maxVertexAttribs because GL rejects a location
// beyond it.
void ResetVertexAttribArrays()
{
    gGL.DisableVertexAttribArray(0);
    gGL.DisableVertexAttribArray(2);
    gGL.DisableVertexAttribArray(1);
    for (int unit = 0; unit < gGraphicsCaps.maxTextureUnits && unit < 8; ++unit)
        if (3 + unit < gGraphicsCaps.maxVertexAttribs)
            gGL.DisableVertexAttribArray(GLuint(3 + unit));
    s_EnabledInputs = 0;
}

// Matches the shader's inputs with the channels the geometry has, then enables and points exactly
// those attributes. The caller must have bound the array buffer that the layout's addresses refer
// to, since each pointer call captures the current binding.
void SetupVertexAttribArrays(const GfxDeviceGLES20& device, const VertexChannelBindings& bindings,
                             const VertexAttribLayout& layout)
{
    // An input whose channel the geometry lacks (a tangent the mesh does not have) stays off.
    uint32_t wanted = 0;
    // Only entries whose bit is set in wanted or texGenInputs are written, and only those are read
    // below.
    ShaderChannel inputChannel[32];
    for (uint32_t inputs = bindings.GetTargetMask() & kAttribInputs; inputs; inputs &= inputs - 1)
    {
        const int input = LowestInput(inputs);
        const ShaderChannel channel = bindings.GetSourceForTarget(VertexComponent(input));
        if (channel != kShaderChannelNone && (layout.channelMask & (1u << channel)))
        {
            wanted |= InputBit(input);
            inputChannel[input] = channel;
        }
    }
    // Generated texture coordinates read positions or normals through the unit's coordinate input.
    uint32_t texGenInputs = 0;
    const ShaderChannel texGenSources[2] = {kShaderChannelVertex, kShaderChannelNormal};
    const bool anyTexGen[2] = {device.AnyTexGenReadsPosition(), device.AnyTexGenReadsNormal()};
    // Normals come second, so a unit that reported both sources would take the normal. A source
    // the geometry lacks is skipped, which leaves the unit with its bound channel, if it has one.
    for (int source = 0; source < 2; ++source)
    {
        if (!anyTexGen[source] || !(layout.channelMask & (1u << texGenSources[source])))
            continue;
        for (int unit = 0; unit < gGraphicsCaps.maxTextureUnits && unit < 8; ++unit)
        {
            const bool reads = source == 0 ? device.TexGenReadsPosition(unit) : device.TexGenReadsNormal(unit);
            if (!reads)
                continue;
            texGenInputs |= InputBit(kVertexCompTexCoord0 + unit);
            // Written after the bindings' channel, so a generated coordinate wins over a bound one.
            inputChannel[kVertexCompTexCoord0 + unit] = texGenSources[source];
        }
    }
    EnableVertexAttribArrays(wanted | texGenInputs);
    for (uint32_t inputs = wanted | texGenInputs; inputs; inputs &= inputs - 1)
    {
        const int input = LowestInput(inputs);
        const uint32_t bit = InputBit(input);
        const ShaderChannel channel = inputChannel[input];
        const GLenum type = layout.types[channel];
        // Normalizing maps colour bytes from 0..255 to 0..1 and signed bytes to -1..1. Generated
        // coordinates take their source unscaled, so a position or normal stored as GL_BYTE
        // arrives there with its raw values.
        const bool normalized =
            !(texGenInputs & bit) && (input == kVertexCompColor || type == GL_BYTE);
        VertexAttribPointerGLES20(GLuint(GetVertexAttribLocation(input)), layout.components[channel], type,
                                normalized ? GL_TRUE : GL_FALSE, GLsizei(layout.strides[channel]),
                                layout.addresses[channel]);
    }
}

// ---------------------------------------------------------------------------------------------

GLES2VBO::~GLES2VBO()
{
    DeleteBuffers();
}

void GLES2VBO::UpdateVertexData(const VertexData& data)
{
    // Read before BufferAllVertexData changes m_DataSize. Storage is reallocated only when the
    // data grew; data of the same or a smaller size overwrites the start of what is there.
    const uint32_t oldSize = m_DataSize;
    BufferAllVertexData(data);
    std::copy(std::begin(data.streams), std::end(data.streams), m_Streams);
    UploadVertexBuffers(m_DataSize > oldSize);
}

// Dynamic vertices get three buffers and static ones a single buffer. All three receive the
// complete data, because MapVertexStream later rewrites one stream of one buffer and the other
// streams there must already be valid.
void GLES2VBO::UploadVertexBuffers(bool full)
{
    const bool dynamic = HasStreamWithMode(kStreamModeDynamic);
    const int needed = dynamic ? 3 : 1;
    if (m_VertexBuffers[0])
    {
        if (dynamic && !m_VertexBuffers[1])
        {
            // The two new names have no storage yet, and glBufferSubData cannot create it, so a
            // full upload is forced.
            gGL.GenBuffers(2, &m_VertexBuffers[1]);
            full = true;
        }
        else if (!dynamic && m_VertexBuffers[1])
        {
            DeleteBuffer(m_VertexBuffers[1]);
            DeleteBuffer(m_VertexBuffers[2]);
        }
    }
    else
    {
        gGL.GenBuffers(needed, m_VertexBuffers);
        full = true;
    }
    m_VertexUsage = dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    // When this is false, draws read m_Buffer directly. 1024 bytes of dynamic data stay in client
    // memory on a tiled device, 1025 bytes go to GL.
    m_VerticesInGL = !(dynamic && gGraphicsCaps.isTiledForBuffers && m_DataSize <= kClientMemoryLimit);
    if (m_VerticesInGL)
    {
        GfxDeviceStats::DrawCounters& counters = m_Device.GetFrameStats().GetCounters();
        for (int buffer = 0; buffer < needed; ++buffer)
        {
            BindBufferGLES20(GL_ARRAY_BUFFER, m_VertexBuffers[buffer]);
            if (full)
            {
                gGL.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_DataSize), m_Buffer, m_VertexUsage);
                RegisterBufferMemory(m_VertexBuffers[buffer], m_DataSize, this);
            }
            else
                gGL.BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(m_DataSize), m_Buffer);
            ++counters.bufferUploads;
            counters.bufferUploadBytes += m_DataSize;
        }
        // The CPU copy is given up only on the path where GL has just received the data, and only
        // when no stream is dynamic or marked to keep its copy.
        if (!dynamic && !HasStreamWithMode(kStreamModeKeepCopy))
            UnbufferVertexData();
    }
    // With buffer 0 bound, a later attribute pointer is taken as a client address and not as an
    // offset into this mesh's buffer.
    BindBufferGLES20(GL_ARRAY_BUFFER, 0);
    m_CurrentBuffer = 0;
}

void GLES2VBO::UpdateIndexData(const IndexData& data)
{
    // The mesh keeps its own indices: quad expansion, client-memory draws and Recreate all read
    // them long after the caller's array may be gone.
    m_IndexCopy.assign(data.indices, data.indices ? data.indices + data.count : data.indices);
    m_Indices = m_IndexCopy.data();
    m_IndexCount = data.count;
    UploadIndexBuffer();
}

void GLES2VBO::UploadIndexBuffer()
{
    m_IndexUsage = m_IndicesDynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    const uint32_t bytes = m_IndexCount * 2;
    // 512 indices make 1024 bytes and stay in client memory, 513 go to GL. The GL buffer is
    // deleted and its size zeroed, so Recreate does not upload it again.
    if (m_IndicesDynamic && gGraphicsCaps.isTiledForBuffers && bytes <= kClientMemoryLimit)
    {
        DeleteBuffer(m_IndexBuffer);
        m_IndexBufferSize = 0;
        m_IndicesInGL = false;
        return;
    }
    m_IndicesInGL = true;
    if (!m_IndexBuffer)
        gGL.GenBuffers(1, &m_IndexBuffer);
    BindBufferGLES20(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer);
    // glBufferData replaces the whole storage, so unlike the vertices there is no case to tell
    // apart for grown or shrunk data.
    gGL.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(bytes), m_IndexCount ? m_Indices : nullptr, m_IndexUsage);
    RegisterBufferMemory(m_IndexBuffer, bytes, this);
    GfxDeviceStats::DrawCounters& counters = m_Device.GetFrameStats().GetCounters();
    ++counters.bufferUploads;
    counters.bufferUploadBytes += bytes;
    m_IndexBufferSize = bytes;
    BindBufferGLES20(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// firstIndexByte is a byte offset into 16-bit indices. With 100 indices, an offset of 180 and a
// count of 30, firstIndex is 90 and the count is cut to 10.
void GLES2VBO::DrawVBO(const VertexChannelBindings& bindings, uint32_t firstIndexByte, uint32_t indexCount,
                       GfxPrimitiveType topology, uint32_t, uint32_t vertexCount)
{
    // A range outside the index data is clipped to it rather than read past its end.
    const uint32_t firstIndex = std::min(firstIndexByte / 2, m_IndexCount);
    indexCount = std::min(indexCount, m_IndexCount - firstIndex);
    if (topology == kPrimitiveQuads)
    {
        // Four quad indices become six triangle indices of two bytes, hence 12 bytes a quad. 10
        // indices give 2 quads, 24 bytes and 12 indices to draw; the 2 left over are dropped.
        const uint32_t quads = indexCount / 4;
        const uint32_t bytes = quads * 12;
        DynamicGLES2VBO& dynamic = m_Device.GetDynamicGLES2VBO();
        uint16_t* triangles =
            static_cast<uint16_t*>(dynamic.GetDynamicBufferChunk(GL_ELEMENT_ARRAY_BUFFER, bytes, false));
        ExpandQuadIndices(triangles, bytes, m_Indices + firstIndex, quads);
        const GLuint buffer = dynamic.FinishDynamicBufferChunk(bytes, false);
        // Buffer 0 means the chunk lies in client memory, so its address is passed. Otherwise the
        // indices start at offset 0 of the ring buffer.
        DrawBufferedGeometryGLES20(bindings, buffer, buffer ? nullptr : triangles, quads * 6, topology, vertexCount);
        return;
    }
    // With an element buffer bound, GL takes this argument as a byte offset; without one it is the
    // address of the indices.
    const void* indices = m_IndexBuffer && m_IndicesInGL
                              ? reinterpret_cast<const void*>(uintptr_t(firstIndex) * 2)
                              : static_cast<const void*>(m_Indices + firstIndex);
    DrawBufferedGeometryGLES20(bindings, m_IndicesInGL ? m_IndexBuffer : 0, indices, indexCount, topology, vertexCount);
}

void GLES2VBO::DrawCustomIndexed(const VertexChannelBindings& bindings, const uint16_t* indices,
                                 uint32_t indexCount, GfxPrimitiveType topology, uint32_t, uint32_t,
                                 uint32_t vertexCount)
{
    if (gGraphicsCaps.hasClientIndexArrays)
    {
        DrawBufferedGeometryGLES20(bindings, 0, indices, indexCount, topology, vertexCount);
        return;
    }
    DynamicGLES2VBO& dynamic = m_Device.GetDynamicGLES2VBO();
    const uint32_t bytes = indexCount * 2;
    // forceGL is true here and in the finishing call because the GL cannot read client indices.
    // Without it, a client-array device would lend scratch memory and report buffer 0.
    void* chunk = dynamic.GetDynamicBufferChunk(GL_ELEMENT_ARRAY_BUFFER, bytes, true);
    std::memcpy(chunk, indices, bytes);
    DrawBufferedGeometryGLES20(bindings, dynamic.FinishDynamicBufferChunk(bytes, true), nullptr, indexCount, topology,
                 vertexCount);
}

// The common end of the mesh draws. indexBuffer 0 means that indices is a client address,
// otherwise it is an offset. Quads must arrive already expanded to triangles, with indexCount
// counting the expanded indices.
void GLES2VBO::DrawBufferedGeometryGLES20(const VertexChannelBindings& bindings, GLuint indexBuffer, const void* indices,
                            uint32_t indexCount, GfxPrimitiveType topology, uint32_t vertexCount)
{
    if (indexCount == 0)
        return;
    const GLuint vertexBuffer = m_VerticesInGL ? m_VertexBuffers[m_CurrentBuffer] : 0;
    m_Device.SetDrawColorFormatFlag(bindings.GetSourceForTarget(kVertexCompColor) == kShaderChannelColor);
    BindBufferGLES20(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    // Must precede SetupVertexAttribArrays, whose pointer calls refer to the buffer bound at that
    // time.
    BindBufferGLES20(GL_ARRAY_BUFFER, vertexBuffer);

    VertexAttribLayout layout;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        const ChannelInfo& info = m_Channels[channel];
        if (info.dimension == 0)
            continue;
        // The GL buffer holds the CPU copy's layout, whose streams lie on 16-byte boundaries.
        const StreamInfo& stream = m_BufferedStreams[info.stream];
        layout.channelMask |= 1u << channel;
        const uintptr_t offset = stream.offset + info.offset;
        // The same offset serves both homes of the data: a stream at 64 with a channel at 12 gives
        // 76, either as an offset into the GL buffer or added to m_Buffer.
        layout.addresses[channel] = vertexBuffer ? reinterpret_cast<const uint8_t*>(offset) : m_Buffer + offset;
        layout.strides[channel] = stream.stride;
        switch (info.format)
        {
            case kChannelFormatFloat:
                layout.types[channel] = GL_FLOAT;
                layout.components[channel] = info.dimension;
                break;
            case kChannelFormatFloat16:
                layout.types[channel] = GL_HALF_FLOAT_OES;
                layout.components[channel] = info.dimension;
                break;
            case kChannelFormatColor:
                layout.types[channel] = GL_UNSIGNED_BYTE;
                // A packed colour is always four bytes, whatever dimension the channel states.
                layout.components[channel] = 4;
                break;
            case kChannelFormatByte:
                layout.types[channel] = GL_BYTE;
                layout.components[channel] = info.dimension;
                break;
            default:
                ErrorString("Vertex channel has invalid type for GLES");
                // Takes the channel out again, so the attribute stays disabled and is not read
                // with a type that was never set.
                layout.channelMask &= ~(1u << channel);
                break;
        }
    }
    SetupVertexAttribArrays(m_Device, bindings, layout);
    m_Device.SetDrawPrimitiveType(topology);
    m_Device.BeforeDrawCall(false);
    gGL.DrawElements(GetGLTopology(topology), GLsizei(indexCount), GL_UNSIGNED_SHORT, indices);
    // The statistics count quads by their original four indices, so the expansion is undone: 12
    // triangle indices give 12 / 6 * 4 = 8.
    const uint32_t counted = topology == kPrimitiveQuads ? indexCount / 6 * 4 : indexCount;
    AddDrawStats(m_Device, CountPrimitives(counted, topology), vertexCount);
}

// Lends memory for rewriting one stream, either mapped GL memory or the CPU copy through the base
// class. Every call has to be paired with UnmapVertexStream before the next map of a dynamic mesh,
// because both use m_CurrentBuffer and mapping moves it on.
bool GLES2VBO::MapVertexStream(VertexStreamData& outData, int stream)
{
    // Steps 0, 1, 2, 0 through the dynamic buffers, so the write goes to the one used longest ago
    // and not to the one just drawn from. Later draws read this buffer.
    m_CurrentBuffer = HasStreamWithMode(kStreamModeDynamic) ? (m_CurrentBuffer + 1) % 3 : 0;
    if (!m_VerticesInGL || (!gGraphicsCaps.hasMapBufferRange && !gGraphicsCaps.hasMapBuffer))
        return BufferedVBO::MapVertexStream(outData, stream);
    BindBufferGLES20(GL_ARRAY_BUFFER, m_VertexBuffers[m_CurrentBuffer]);
    // Only the stream's own bytes are given up: the other streams (a skinned mesh's uv) stay.
    const StreamInfo& info = m_BufferedStreams[stream];
    const GLintptr offset = GLintptr(info.offset);
    const GLsizeiptr length = GLsizeiptr(std::min<uint32_t>(uint32_t(info.stride) * m_VertexCount, m_DataSize - info.offset));
    void* pointer = gGraphicsCaps.hasMapBufferRange
                        ? gGLES2Ext.glMapBufferRangeEXT(GL_ARRAY_BUFFER, offset, length,
                                                        GL_MAP_WRITE_BIT_EXT | GL_MAP_INVALIDATE_RANGE_BIT_EXT)
                        : gGLES2Ext.glMapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES);
    if (!pointer)
        return false;
    // glMapBufferRange returns the address of the requested offset, whereas glMapBufferOES maps
    // the buffer from its start, so the stream's offset is added only for the latter.
    outData.buffer = static_cast<uint8_t*>(pointer) + (gGraphicsCaps.hasMapBufferRange ? 0 : info.offset);
    outData.channelMask = m_BufferedStreams[stream].channelMask;
    outData.stride = m_BufferedStreams[stream].stride;
    outData.vertexCount = m_VertexCount;
    // Writes through the mapping bypass the CPU copy, which would keep the old vertices.
    UnbufferVertexData();
    m_StreamMapped[stream] = true;
    return true;
}

void GLES2VBO::UnmapVertexStream(int stream)
{
    m_StreamMapped[stream] = false;
    // Draws from client memory read m_Buffer itself, so what was written there needs no upload.
    if (!m_VerticesInGL)
        return;
    BindBufferGLES20(GL_ARRAY_BUFFER, m_VertexBuffers[m_CurrentBuffer]);
    if (gGraphicsCaps.hasMapBufferRange || gGraphicsCaps.hasMapBuffer)
        gGLES2Ext.glUnmapBufferOES(GL_ARRAY_BUFFER);
    else
        gGL.BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(m_DataSize), m_Buffer);
    BindBufferGLES20(GL_ARRAY_BUFFER, 0);
}

bool GLES2VBO::IsVertexBufferLost() const
{
    return m_VerticesInGL && m_VertexBuffers[0] == 0;
}

bool GLES2VBO::IsIndexBufferLost() const
{
    // An empty index set has nothing to lose, so a missing buffer counts only when there are
    // indices.
    return m_IndicesInGL && m_IndexBuffer == 0 && m_IndexCount > 0;
}

// Clears the names without glDeleteBuffers, for buffers the GL no longer has. DeleteBuffer skips
// zero names, so the destructor will not delete a stranger's buffer that has been given the same
// name.
void GLES2VBO::ForgetBuffers()
{
    std::fill(std::begin(m_VertexBuffers), std::end(m_VertexBuffers), 0u);
    m_IndexBuffer = 0;
    if (!m_VerticesInGL)
        UnbufferVertexData();
    m_VerticesInGL = true;
    m_IndicesInGL = true;
}

void GLES2VBO::Recreate()
{
    ForgetBuffers();
    // Vertices can only come back from the CPU copy. A mesh without one keeps zero names, and
    // IsVertexBufferLost goes on returning true until vertex data is supplied again.
    if (m_DataSize > 0 && m_Buffer)
        UploadVertexBuffers(true);
    if (m_IndexBufferSize > 0)
        UploadIndexBuffer();
}

void GLES2VBO::DeleteBuffers()
{
    for (GLuint& buffer : m_VertexBuffers)
        DeleteBuffer(buffer);
    DeleteBuffer(m_IndexBuffer);
    BindBufferGLES20(GL_ARRAY_BUFFER, 0);
    BindBufferGLES20(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// ---------------------------------------------------------------------------------------------

DynamicBufferRing::DynamicBufferRing(GLenum target, int bufferCount, uint32_t bufferSize)
    : m_Target(target), m_Buffers(size_t(bufferCount), 0u), m_Sizes(size_t(bufferCount), RoundUp(bufferSize, 8))
{
    CreateBuffers();
}

DynamicBufferRing::~DynamicBufferRing()
{
    for (GLuint& buffer : m_Buffers)
        DeleteBuffer(buffer);
}

// Gives each buffer storage without contents, at the size it had last reached. The names are
// overwritten, not deleted, so on an existing ring the old ones must be gone already. m_Current
// stays -1 until the first EndWrite.
void DynamicBufferRing::CreateBuffers()
{
    gGL.GenBuffers(GLsizei(m_Buffers.size()), m_Buffers.data());
    for (size_t index = 0; index < m_Buffers.size(); ++index)
    {
        BindBufferGLES20(m_Target, m_Buffers[index]);
        gGL.BufferData(m_Target, GLsizeiptr(m_Sizes[index]), nullptr, GL_STREAM_DRAW);
        RegisterBufferMemory(m_Buffers[index], m_Sizes[index], this);
    }
    BindBufferGLES20(m_Target, 0);
    m_Current = -1;
    m_Next = 0;
}

void DynamicBufferRing::ForgetBuffers()
{
    std::fill(m_Buffers.begin(), m_Buffers.end(), 0u);
}

// Lends CPU memory and makes no GL call; the data reaches GL in EndWrite. The memory is reused by
// the next BeginWrite, which may also move it, so the pointer must not be kept.
uint8_t* DynamicBufferRing::BeginWrite(uint32_t size)
{
    m_WriteSize = size;
    const uint32_t rounded = RoundUp(size, 8);
    if (m_Shadow.size() < rounded)
        m_Shadow.resize(rounded);
    return m_Shadow.data();
}

// Uploads into the next buffer in turn, so that one a recent draw may still be reading is left
// alone. A size of 0 stands for the whole size given to BeginWrite. The buffer remains bound.
void DynamicBufferRing::EndWrite(uint32_t size)
{
    if (size == 0)
        size = m_WriteSize;
    m_Current = m_Next;
    m_Next = (m_Next + 1) % int(m_Buffers.size());
    BindBufferGLES20(m_Target, m_Buffers[m_Current]);
    // A buffer grows when a write does not fit and keeps the larger storage, so buffers of one
    // ring can differ in size.
    if (m_Sizes[m_Current] < size)
    {
        gGL.BufferData(m_Target, GLsizeiptr(size), m_Shadow.data(), GL_STREAM_DRAW);
        m_Sizes[m_Current] = size;
        RegisterBufferMemory(m_Buffers[m_Current], size, this);
    }
    else
        gGL.BufferSubData(m_Target, 0, GLsizeiptr(size), m_Shadow.data());
}

// ---------------------------------------------------------------------------------------------

DynamicGLES2VBO::DynamicGLES2VBO(GfxDeviceGLES20& device)
    : m_Device(device), m_ClientArrays(gGraphicsCaps.isTiledForBuffers)
{
    if (m_ClientArrays)
    {
        m_VertexScratch.resize(8096);
        // The elements are 16-bit indices, so the byte size is halved here and doubled again
        // wherever the capacity is compared.
        m_IndexScratch.resize(4096 / 2);
    }
    else
    {
        m_VertexRings[0].reset(new DynamicBufferRing(GL_ARRAY_BUFFER, 32, 8096));
        m_VertexRings[1].reset(new DynamicBufferRing(GL_ARRAY_BUFFER, 32, 32768));
        m_IndexRings[0].reset(new DynamicBufferRing(GL_ELEMENT_ARRAY_BUFFER, 16, 4096));
        m_IndexRings[1].reset(new DynamicBufferRing(GL_ELEMENT_ARRAY_BUFFER, 32, 16384));
    }
    m_QuadIndices.resize(kQuadCapacity * 6);
    for (uint32_t quad = 0; quad < kQuadCapacity; ++quad)
    {
        // Two triangles for each four vertices, both ending in the quad's first one. Quad 1 has a
        // = 4 and gets 5, 6, 4 and 6, 7, 4. The indices are the same for every chunk, so one
        // static buffer serves them all.
        const uint16_t a = uint16_t(quad * 4);
        uint16_t* out = &m_QuadIndices[quad * 6];
        out[0] = uint16_t(a + 1);
        out[1] = uint16_t(a + 2);
        out[2] = a;
        out[3] = uint16_t(a + 2);
        out[4] = uint16_t(a + 3);
        out[5] = a;
    }
}

DynamicGLES2VBO::~DynamicGLES2VBO()
{
    DeleteBuffer(m_QuadIndexBuffer);
}

// Takes the large ring when the request is over twice the small ring's next buffer or at least
// half of the large one's. With 8096 and 32768 bytes, a request of 8192 stays in the small ring,
// whose buffer then grows, and 16384 goes to the large one.
DynamicBufferRing* DynamicGLES2VBO::PickRing(DynamicBufferRing* small, DynamicBufferRing* large,
                                             uint32_t bytes) const
{
    if (!large)
        return small;
    if (small->GetNextStorageSize() * 2 < bytes || bytes >= large->GetNextStorageSize() / 2)
        return large;
    return small;
}

// Reserves memory for up to maxVertices and maxIndices; the counts really used are given to
// ReleaseChunk. On failure the outputs and the previous chunk are left as they were. outIndices is
// not written for plain strips, quads or maxIndices 0.
bool DynamicGLES2VBO::GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices,
                               DynamicVBORenderMode mode, void** outVertices, void** outIndices)
{
    // Quads index the shared quad buffer, the other indexed modes 16-bit indices: more vertices
    // than those reach would be drawn wrong.
    const uint32_t limit = mode == kDrawQuads ? kMaxQuadVertices : mode == kDrawTriangleStrip ? 0 : kMaxIndexedVertices;
    if (limit && maxVertices > limit)
    {
        ErrorString(FormatString("Dynamic geometry of %u vertices is more than the %u a chunk of this kind can draw",
                           maxVertices, limit));
        return false;
    }
    m_LendsChunk = true;
    m_RenderMode = mode;
    m_ChunkChannelMask = channelMask;
    m_ChunkStride = GetDefaultChannelsStride(channelMask);
    // With a stride of 24, 100 vertices need 2400 bytes and reserve 3072. A maxVertices of 0
    // reserves room for eight vertices, here 192 bytes rounded up to 1024.
    const uint32_t vertexBytes = RoundUp(m_ChunkStride * (maxVertices ? maxVertices : 8), 1024);
    if (m_ClientArrays)
    {
        if (m_VertexScratch.size() < vertexBytes)
            m_VertexScratch.resize(vertexBytes);
        *outVertices = m_VertexScratch.data();
        m_VertexRing = nullptr;
    }
    else
    {
        m_VertexRing = PickRing(m_VertexRings[0].get(), m_VertexRings[1].get(), vertexBytes);
        *outVertices = m_VertexRing->BeginWrite(vertexBytes);
    }
    // Cleared for each chunk, or ReleaseChunk would end a write on the ring of an earlier one.
    m_IndexRing = nullptr;
    if (maxIndices && mode != kDrawTriangleStrip && mode != kDrawQuads)
    {
        const uint32_t indexBytes = RoundUp(maxIndices * 2, 1024);
        if (m_ClientArrays)
        {
            if (m_IndexScratch.size() * 2 < indexBytes)
                m_IndexScratch.resize(indexBytes / 2);
            *outIndices = m_IndexScratch.data();
        }
        else
        {
            m_IndexRing = PickRing(m_IndexRings[0].get(), m_IndexRings[1].get(), indexBytes);
            *outIndices = m_IndexRing->BeginWrite(indexBytes);
        }
    }
    return true;
}

// Ends the writing and uploads the used part where rings are in use. The caller must not write to
// the lent memory afterwards.
void DynamicGLES2VBO::ReleaseChunk(uint32_t vertexCount, uint32_t indexCount)
{
    m_LendsChunk = false;
    m_ChunkVertices = vertexCount;
    m_ChunkIndices = indexCount;
    if (m_VertexRing)
        m_VertexRing->EndWrite(vertexCount * m_ChunkStride);
    if (m_IndexRing)
        m_IndexRing->EndWrite(indexCount * 2);
    const bool indexed = m_RenderMode != kDrawTriangleStrip && m_RenderMode != kDrawQuads;
    if (vertexCount == 0 || (indexed && indexCount == 0))
    {
        // An empty mask marks the chunk as having nothing to draw, and DrawChunk returns early on
        // it.
        m_ChunkChannelMask = 0;
        return;
    }
    uintptr_t address = m_ClientArrays ? reinterpret_cast<uintptr_t>(m_VertexScratch.data()) : 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        // Channels lie one after another in enum order inside each vertex, and the caller has to
        // write them that way. Present channels of 12, 12 and 4 bytes start at 0, 12 and 24,
        // counted from the scratch address or from the start of the buffer.
        m_ChannelAddresses[channel] = address;
        if (m_ChunkChannelMask & (1u << channel))
            address += uintptr_t(GetDefaultChannelByteSize(channel));
    }
}

GLuint DynamicGLES2VBO::GetQuadIndexBuffer()
{
    // Made on first use, and again after Recreate has cleared the name, from the indices kept in
    // memory.
    if (!m_QuadIndexBuffer)
    {
        gGL.GenBuffers(1, &m_QuadIndexBuffer);
        BindBufferGLES20(GL_ELEMENT_ARRAY_BUFFER, m_QuadIndexBuffer);
        const uint32_t bytes = uint32_t(m_QuadIndices.size() * 2);
        gGL.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(bytes), m_QuadIndices.data(), GL_STATIC_DRAW);
        RegisterBufferMemory(m_QuadIndexBuffer, bytes, this);
    }
    return m_QuadIndexBuffer;
}

// Draws the chunk last released and leaves it in place, so it can be drawn again with other
// bindings. No other write may use the same ring or scratch memory in between, because the ring's
// current buffer is looked up only now.
void DynamicGLES2VBO::DrawChunk(const VertexChannelBindings& bindings)
{
    if (m_ChunkChannelMask == 0 || m_ChunkVertices == 0)
        return;
    const GLuint vertexBuffer = m_VertexRing ? m_VertexRing->GetCurrentBuffer() : 0;
    GLuint indexBuffer = 0;
    const void* indices = nullptr;
    if (m_RenderMode == kDrawQuads)
        indexBuffer = GetQuadIndexBuffer();
    else if (m_IndexRing)
        indexBuffer = m_IndexRing->GetCurrentBuffer();
    else
        indices = m_IndexScratch.data();
    BindBufferGLES20(GL_ARRAY_BUFFER, vertexBuffer);
    BindBufferGLES20(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);

    GfxPrimitiveType topology = kPrimitiveTriangles;
    if (m_RenderMode == kDrawTriangleStrip || m_RenderMode == kDrawIndexedTriangleStrip)
        topology = kPrimitiveTriangleStrip;
    else if (m_RenderMode == kDrawIndexedLines)
        topology = kPrimitiveLines;
    else if (m_RenderMode == kDrawIndexedPoints)
        topology = kPrimitivePoints;
    m_Device.SetDrawPrimitiveType(topology);
    m_Device.SetDrawColorFormatFlag((m_ChunkChannelMask & (1u << kShaderChannelColor)) != 0);
    m_Device.BeforeDrawCall(false);
    VertexAttribLayout layout;
    FillDefaultLayout(layout, m_ChunkChannelMask, m_ChannelAddresses, m_ChunkStride);
    SetupVertexAttribArrays(m_Device, bindings, layout);

    uint32_t primitives = 0;
    switch (m_RenderMode)
    {
        case kDrawTriangleStrip:
            gGL.DrawArrays(GL_TRIANGLE_STRIP, 0, GLsizei(m_ChunkVertices));
            primitives = CountPrimitives(m_ChunkVertices, kPrimitiveTriangleStrip);
            break;
        case kDrawQuads:
            // Whole quads only: a partial quad would index vertices never written.
            gGL.DrawElements(GL_TRIANGLES, GLsizei(m_ChunkVertices / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
            // 10 vertices make 10 / 4 = 2 quads, drawn with 12 indices and counted as 4 triangles.
            primitives = m_ChunkVertices / 4 * 2;
            break;
        default:
            gGL.DrawElements(GetGLTopology(topology), GLsizei(m_ChunkIndices), GL_UNSIGNED_SHORT, indices);
            primitives = CountPrimitives(m_ChunkIndices, topology);
            break;
    }
    AddDrawStats(m_Device, primitives, m_ChunkVertices);
}

// Builds new buffers for the rings that exist. Their contents are not restored, so a chunk
// released earlier has to be filled again before it is drawn.
void DynamicGLES2VBO::Recreate()
{
    m_QuadIndexBuffer = 0;
    for (std::unique_ptr<DynamicBufferRing>* rings : {m_VertexRings, m_IndexRings})
        for (int ring = 0; ring < 2; ++ring)
            if (rings[ring])
            {
                rings[ring]->ForgetBuffers();
                rings[ring]->CreateBuffers();
            }
}

// Lends bytes of index or vertex memory outside the chunk calls. FinishDynamicBufferChunk must
// follow with the same forceGL before another ring-backed request: until then m_BorrowedRing stays
// set, and a second call would get the same ring whatever its target.
void* DynamicGLES2VBO::GetDynamicBufferChunk(GLenum target, uint32_t bytes, bool forceGL)
{
    if (m_ClientArrays && !forceGL)
    {
        if (target == GL_ARRAY_BUFFER)
        {
            if (m_VertexScratch.size() < bytes)
                m_VertexScratch.resize(bytes);
            return m_VertexScratch.data();
        }
        if (m_IndexScratch.size() * 2 < bytes)
            m_IndexScratch.resize((bytes + 1) / 2);
        return m_IndexScratch.data();
    }
    if (!m_BorrowedRing)
    {
        if (m_ClientArrays)
        {
            // Client-array devices have no rings of their own; a forced GL chunk gets one.
            std::unique_ptr<DynamicBufferRing>& ring = target == GL_ARRAY_BUFFER ? m_VertexRings[0] : m_IndexRings[0];
            // The first request sets the starting size of the four buffers; EndWrite enlarges them
            // for bigger ones.
            if (!ring)
                ring.reset(new DynamicBufferRing(target, 4, bytes));
            m_BorrowedRing = ring.get();
        }
        else if (target == GL_ARRAY_BUFFER)
            m_BorrowedRing = PickRing(m_VertexRings[0].get(), m_VertexRings[1].get(), bytes);
        else
            m_BorrowedRing = PickRing(m_IndexRings[0].get(), m_IndexRings[1].get(), bytes);
    }
    return m_BorrowedRing->BeginWrite(bytes);
}

// Returns the buffer that now holds the data, or 0 when it stayed in client memory and the caller
// must pass the chunk's address instead.
GLuint DynamicGLES2VBO::FinishDynamicBufferChunk(uint32_t bytes, bool forceGL)
{
    if ((m_ClientArrays && !forceGL) || !m_BorrowedRing)
        return 0;
    m_BorrowedRing->EndWrite(bytes);
    const GLuint buffer = m_BorrowedRing->GetCurrentBuffer();
    m_BorrowedRing = nullptr;
    return buffer;
}
