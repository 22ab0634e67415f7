/*
 * Records GL calls made through gGL with the bytes their pointers refer to, so that they can be
 * issued again. A generated wrapper stores the call, lets the KeepBytes specialization of its
 * entry point copy or replace pointer arguments, and forwards the caller's own arguments. The
 * recorder also follows bound buffers, unpack alignment and vertex attributes, which decide what
 * later pointers mean. Client vertex arrays are copied only at a draw, which then patches the
 * pointer inside the earlier VertexAttribPointer call. Replay sends the stored calls to the
 * library's table.
 */
#include "Runtime/Graphics/Testing/GLCallRecorder.h"

#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <tuple>
#include <type_traits>

namespace
{
// Holds which table entry was called, as a pointer to member, and not the function itself. Issue
// can therefore send the same call through whatever table it is given.
template <class Ret, class... Params>
class RecordedCall final : public GLCallRecorder::Call
{
public:
    typedef Ret(GL_APIENTRYP GLES20Functions::*Entry)(Params...);
    RecordedCall(Entry entry, const std::tuple<Params...>& args) : m_Args(args), m_Entry(entry) {}
    void Issue(const GLES20Functions& gl) const override { std::apply(gl.*m_Entry, m_Args); }

    // Public because pointers in it are replaced after the call was stored, some of them only at a
    // later draw.
    std::tuple<Params...> m_Args;

private:
    Entry m_Entry;
};

// The new call's arguments, for its entry point to point at kept bytes.
template <class Ret, class... Params, class... Values>
std::tuple<Params...>& Record(Ret(GL_APIENTRYP GLES20Functions::*entry)(Params...), const std::tuple<Values...>& values)
{
    // The values arrive with the types make_tuple deduced and are converted here to the exact
    // parameter types of the entry point.
    auto call = std::make_unique<RecordedCall<Ret, Params...>>(entry, std::tuple<Params...>(values));
    // The call lives on the heap, so this reference stays good when the owning pointer is moved
    // into the recorder.
    std::tuple<Params...>& args = call->m_Args;
    // Stored before its bytes are kept, because Fail names the last call in the list.
    GLCallRecorder::Active().Add(std::move(call));
    return args;
}

template <class T>
void KeepArray(GLCallRecorder& recorder, const T*& pointer, size_t count)
{
    pointer = static_cast<const T*>(recorder.Keep(pointer, count * sizeof(T)));
}

// Gives the recorded call an output buffer of its own. The caller's variable is still written
// during recording, but may be gone by the replay. A null pointer stays null.
template <class T>
void ScratchArray(GLCallRecorder& recorder, T*& pointer, size_t count)
{
    if (pointer)
        pointer = static_cast<T*>(recorder.Scratch(count * sizeof(T)));
}

// The null check has to come before strlen; the extra byte keeps the terminator.
void KeepString(GLCallRecorder& recorder, const GLchar*& text)
{
    if (text)
        KeepArray(recorder, text, std::strlen(text) + 1);
}

// Size of one component or index; 0 for a type not listed, which PixelBytes passes on as an
// unknown size.
size_t TypeBytes(GLenum type)
{
    switch (type)
    {
        case GL_BYTE:
        case GL_UNSIGNED_BYTE:
            return 1;
        case GL_SHORT:
        case GL_UNSIGNED_SHORT:
        case GL_HALF_FLOAT_OES:
            return 2;
        case GL_FIXED:
        case GL_FLOAT:
        case GL_UNSIGNED_INT:
            return 4;
        default:
            return 0;
    }
}

// Bytes of one pixel as TexImage2D reads it; 0 for a combination this does not know.
size_t PixelBytes(GLenum format, GLenum type)
{
    // Packed types hold a whole pixel in one value, so the number of components does not matter:
    // RGB in 5_6_5 takes 2 bytes.
    switch (type)
    {
        case GL_UNSIGNED_SHORT_5_6_5:
        case GL_UNSIGNED_SHORT_4_4_4_4:
        case GL_UNSIGNED_SHORT_5_5_5_1:
            return 2;
        case GL_UNSIGNED_INT_24_8_OES:
            return 4;
        default:
            break;
    }
    size_t components = 0;
    switch (format)
    {
        case GL_ALPHA:
        case GL_LUMINANCE:
        case GL_DEPTH_COMPONENT:
            components = 1;
            break;
        case GL_LUMINANCE_ALPHA:
            components = 2;
            break;
        case GL_RGB:
            components = 3;
            break;
        case GL_RGBA:
        case GL_BGRA_EXT:
            components = 4;
            break;
        default:
            return 0;
    }
    return components * TypeBytes(type);
}

// Rows start at multiples of the unpack alignment; the last row ends at its last pixel.
size_t ImageBytes(GLsizei width, GLsizei height, size_t pixelBytes, GLint alignment)
{
    if (width <= 0 || height <= 0)
        return 0;
    const size_t row = size_t(width) * pixelBytes;
    const size_t align = size_t(std::max(alignment, 1));
    // Three RGB pixels of bytes make a row of 9, padded to 12 at an alignment of 4. Two such rows
    // take 12 + 9 = 21 bytes; counting the padding of the last row could read past the caller's
    // memory.
    return (row + align - 1) / align * align * size_t(height - 1) + row;
}

// The default: value arguments only. An entry point with pointers keeps or replaces them itself,
// and one that changes what later calls' pointers mean keeps track of it.
template <GLES20EntryPoint>
struct KeepBytes
{
    template <class... T>
    static void Of(GLCallRecorder&, std::tuple<T...>&)
    {
        // Stops the build when an entry point with a pointer parameter has no specialization, so a
        // new one cannot be recorded with a pointer to the caller's memory by oversight.
        static_assert(!(std::is_pointer<T>::value || ...), "an entry point with pointers keeps its bytes itself");
    }
};

// Declares the specialization and opens the definition of its Of, so the braces after a use are
// the function body. The numbers in std::get are parameter positions counted from 0.
#define ORVUN_KEEP_BYTES(name)                                                                   \
    template <>                                                                                  \
    struct KeepBytes<kGLES20_##name>                                                             \
    {                                                                                            \
        template <class Args>                                                                    \
        static void Of(GLCallRecorder& recorder, Args& args);                                    \
    };                                                                                           \
    template <class Args>                                                                        \
    void KeepBytes<kGLES20_##name>::Of([[maybe_unused]] GLCallRecorder& recorder, [[maybe_unused]] Args& args)

ORVUN_KEEP_BYTES(BindAttribLocation) { KeepString(recorder, std::get<2>(args)); }
ORVUN_KEEP_BYTES(GetAttribLocation) { KeepString(recorder, std::get<1>(args)); }
ORVUN_KEEP_BYTES(GetUniformLocation) { KeepString(recorder, std::get<1>(args)); }
// Null data stays null, so a call that only reserves storage replays as one.
ORVUN_KEEP_BYTES(BufferData) { std::get<2>(args) = recorder.Keep(std::get<2>(args), size_t(std::get<1>(args))); }
ORVUN_KEEP_BYTES(BufferSubData) { std::get<3>(args) = recorder.Keep(std::get<3>(args), size_t(std::get<2>(args))); }
ORVUN_KEEP_BYTES(CompressedTexImage2D)
{
    std::get<7>(args) = recorder.Keep(std::get<7>(args), size_t(std::get<6>(args)));
}

ORVUN_KEEP_BYTES(TexImage2D)
{
    const size_t pixel = PixelBytes(GLenum(std::get<6>(args)), std::get<7>(args));
    // Null pixels only reserve storage, so an unknown format matters just when there is something
    // to copy.
    if (std::get<8>(args) && pixel == 0)
        recorder.Fail(kGLES20_TexImage2D, "pixels of a format and type whose size is unknown");
    std::get<8>(args) =
        recorder.Keep(std::get<8>(args), ImageBytes(std::get<3>(args), std::get<4>(args), pixel, recorder.m_UnpackAlignment));
}
ORVUN_KEEP_BYTES(TexSubImage2D)
{
    // The two offset parameters move width and height to positions 4 and 5, one later than in
    // TexImage2D.
    const size_t pixel = PixelBytes(std::get<6>(args), std::get<7>(args));
    if (std::get<8>(args) && pixel == 0)
        recorder.Fail(kGLES20_TexSubImage2D, "pixels of a format and type whose size is unknown");
    std::get<8>(args) =
        recorder.Keep(std::get<8>(args), ImageBytes(std::get<4>(args), std::get<5>(args), pixel, recorder.m_UnpackAlignment));
}
ORVUN_KEEP_BYTES(PixelStorei)
{
    // Later uploads are measured with this alignment, so it must follow the calls in their order.
    // The pack alignment plays no part in uploads.
    if (std::get<0>(args) == GL_UNPACK_ALIGNMENT)
        recorder.m_UnpackAlignment = std::get<1>(args);
}

ORVUN_KEEP_BYTES(ShaderSource)
{
    const GLsizei count = std::max<GLsizei>(std::get<1>(args), 0);
    const GLchar* const* strings = std::get<2>(args);
    const GLint* lengths = std::get<3>(args);
    std::vector<const GLchar*> kept(size_t(count), nullptr);
    for (GLsizei i = 0; i < count; ++i)
    {
        // A missing length array, or a negative entry in it, means that the string ends at its
        // terminator.
        const size_t length = lengths && lengths[i] >= 0 ? size_t(lengths[i]) : std::strlen(strings[i]);
        std::vector<GLchar> text(strings[i], strings[i] + length);
        // The copy gets a terminator in either case, because a kept negative length makes the
        // replay look for one.
        text.push_back('\0');
        kept[size_t(i)] = static_cast<const GLchar*>(recorder.Keep(text.data(), text.size()));
    }
    // The array of pointers is copied after the strings, since it has to hold the addresses of
    // their copies.
    std::get<2>(args) = static_cast<const GLchar* const*>(recorder.Keep(kept.data(), kept.size() * sizeof(GLchar*)));
    KeepArray(recorder, std::get<3>(args), size_t(count));
}

#define ORVUN_KEEP_UNIFORM(name, components)                                                       \
    ORVUN_KEEP_BYTES(name)                                                                         \
    {                                                                                              \
        KeepArray(recorder, std::get<std::tuple_size<Args>::value - 1>(args),                      \
                  size_t(std::max<GLsizei>(std::get<1>(args), 0)) * (components));                 \
    }
// The values are the last parameter, with or without a transpose flag before them, and the count
// is the second. Uniform3fv with a count of 2 keeps 6 floats.
ORVUN_KEEP_UNIFORM(Uniform1fv, 1)
ORVUN_KEEP_UNIFORM(Uniform2fv, 2)
ORVUN_KEEP_UNIFORM(Uniform3fv, 3)
ORVUN_KEEP_UNIFORM(Uniform4fv, 4)
ORVUN_KEEP_UNIFORM(Uniform1iv, 1)
ORVUN_KEEP_UNIFORM(Uniform2iv, 2)
ORVUN_KEEP_UNIFORM(Uniform3iv, 3)
ORVUN_KEEP_UNIFORM(Uniform4iv, 4)
ORVUN_KEEP_UNIFORM(UniformMatrix3fv, 9)
ORVUN_KEEP_UNIFORM(UniformMatrix4fv, 16)
#undef ORVUN_KEEP_UNIFORM

// Objects made or deleted while recording would have other names on replay.
#define ORVUN_KEEP_OBJECT_LIFETIME(name, names)                                                    \
    ORVUN_KEEP_BYTES(name)                                                                         \
    {                                                                                              \
        recorder.Fail(kGLES20_##name, "creates or deletes GL objects");                            \
        names;                                                                                     \
    }
ORVUN_KEEP_OBJECT_LIFETIME(GenBuffers, ScratchArray(recorder, std::get<1>(args), size_t(std::get<0>(args))))
ORVUN_KEEP_OBJECT_LIFETIME(GenFramebuffers, ScratchArray(recorder, std::get<1>(args), size_t(std::get<0>(args))))
ORVUN_KEEP_OBJECT_LIFETIME(GenRenderbuffers, ScratchArray(recorder, std::get<1>(args), size_t(std::get<0>(args))))
ORVUN_KEEP_OBJECT_LIFETIME(GenTextures, ScratchArray(recorder, std::get<1>(args), size_t(std::get<0>(args))))
ORVUN_KEEP_OBJECT_LIFETIME(DeleteBuffers, KeepArray(recorder, std::get<1>(args), size_t(std::get<0>(args))))
ORVUN_KEEP_OBJECT_LIFETIME(DeleteFramebuffers, KeepArray(recorder, std::get<1>(args), size_t(std::get<0>(args))))
ORVUN_KEEP_OBJECT_LIFETIME(DeleteRenderbuffers, KeepArray(recorder, std::get<1>(args), size_t(std::get<0>(args))))
ORVUN_KEEP_OBJECT_LIFETIME(DeleteTextures, KeepArray(recorder, std::get<1>(args), size_t(std::get<0>(args))))
ORVUN_KEEP_OBJECT_LIFETIME(CreateProgram, )
ORVUN_KEEP_OBJECT_LIFETIME(CreateShader, )
ORVUN_KEEP_OBJECT_LIFETIME(DeleteProgram, )
ORVUN_KEEP_OBJECT_LIFETIME(DeleteShader, )
#undef ORVUN_KEEP_OBJECT_LIFETIME

// Answers: room for the largest the call may write.
ORVUN_KEEP_BYTES(GetActiveAttrib)
{
    // Length, size and type are single values, while the name may fill the buffer size the caller
    // passed.
    ScratchArray(recorder, std::get<3>(args), 1);
    ScratchArray(recorder, std::get<4>(args), 1);
    ScratchArray(recorder, std::get<5>(args), 1);
    ScratchArray(recorder, std::get<6>(args), size_t(std::max<GLsizei>(std::get<2>(args), 0)));
}
ORVUN_KEEP_BYTES(GetActiveUniform)
{
    ScratchArray(recorder, std::get<3>(args), 1);
    ScratchArray(recorder, std::get<4>(args), 1);
    ScratchArray(recorder, std::get<5>(args), 1);
    ScratchArray(recorder, std::get<6>(args), size_t(std::max<GLsizei>(std::get<2>(args), 0)));
}
// No state answers more values than the compressed-format list of any driver here.
constexpr size_t kLargestStateAnswer = 256;
ORVUN_KEEP_BYTES(GetFloatv) { ScratchArray(recorder, std::get<1>(args), kLargestStateAnswer); }
ORVUN_KEEP_BYTES(GetIntegerv) { ScratchArray(recorder, std::get<1>(args), kLargestStateAnswer); }
ORVUN_KEEP_BYTES(GetProgramiv) { ScratchArray(recorder, std::get<2>(args), 4); }
ORVUN_KEEP_BYTES(GetShaderiv) { ScratchArray(recorder, std::get<2>(args), 4); }
ORVUN_KEEP_BYTES(GetProgramInfoLog)
{
    ScratchArray(recorder, std::get<2>(args), 1);
    ScratchArray(recorder, std::get<3>(args), size_t(std::max<GLsizei>(std::get<1>(args), 0)));
}
ORVUN_KEEP_BYTES(GetShaderInfoLog)
{
    ScratchArray(recorder, std::get<2>(args), 1);
    ScratchArray(recorder, std::get<3>(args), size_t(std::max<GLsizei>(std::get<1>(args), 0)));
}
ORVUN_KEEP_BYTES(ReadPixels)
{
    // At most four bytes a pixel, rows padded to at most eight.
    const size_t rows = size_t(std::max<GLsizei>(std::get<3>(args), 0));
    const size_t row = size_t(std::max<GLsizei>(std::get<2>(args), 0)) * 4 + 8;
    void*& pixels = std::get<6>(args);
    if (pixels)
        pixels = recorder.Scratch(rows * row);
}

ORVUN_KEEP_BYTES(BindBuffer)
{
    // The bindings tell whether a later pointer argument is an address or an offset into a buffer.
    if (std::get<0>(args) == GL_ARRAY_BUFFER)
        recorder.m_ArrayBuffer = std::get<1>(args);
    else if (std::get<0>(args) == GL_ELEMENT_ARRAY_BUFFER)
        recorder.m_ElementBuffer = std::get<1>(args);
}
ORVUN_KEEP_BYTES(EnableVertexAttribArray)
{
    // The check keeps the index inside the fixed table of followed attributes.
    if (std::get<0>(args) < GLuint(GLCallRecorder::kMaxAttributes))
        recorder.m_Attributes[std::get<0>(args)].enabled = true;
}
ORVUN_KEEP_BYTES(DisableVertexAttribArray)
{
    if (std::get<0>(args) < GLuint(GLCallRecorder::kMaxAttributes))
        recorder.m_Attributes[std::get<0>(args)].enabled = false;
}
ORVUN_KEEP_BYTES(VertexAttribPointer)
{
    const GLuint index = std::get<0>(args);
    if (index >= GLuint(GLCallRecorder::kMaxAttributes))
    {
        recorder.Fail(kGLES20_VertexAttribPointer, "an attribute index past the ones followed");
        return;
    }
    GLCallRecorder::Attribute& attribute = recorder.m_Attributes[index];
    // Everything but the enabled flag starts over, so data kept for the former pointer no longer
    // counts and the next draw copies anew.
    attribute = GLCallRecorder::Attribute{attribute.enabled};
    // With an array buffer bound the argument is an offset and is replayed as it is. Leaving the
    // attribute's argument null tells KeepClientArrays that there is nothing to copy.
    if (recorder.m_ArrayBuffer != 0 || !std::get<5>(args))
        return;
    // Client memory: its extent is known only at the draw.
    attribute.argument = &std::get<5>(args);
    // The source remembers the caller's address, while the argument points into the stored call,
    // where the draw will write the address of the copy.
    attribute.source = std::get<5>(args);
    attribute.elementBytes = size_t(std::max(std::get<1>(args), 0)) * TypeBytes(std::get<2>(args));
    // A stride of 0 means tightly packed: three floats then advance by 12 bytes.
    attribute.stride = std::get<4>(args) ? size_t(std::get<4>(args)) : attribute.elementBytes;
}

ORVUN_KEEP_BYTES(DrawArrays)
{
    // The arrays are kept from their start, so the skipped vertices count too: first 4 with count
    // 6 needs 10 vertices.
    recorder.KeepClientArrays(kGLES20_DrawArrays, size_t(std::max(std::get<1>(args), 0) + std::max(std::get<2>(args), 0)));
}
ORVUN_KEEP_BYTES(DrawElements)
{
    if (recorder.m_ElementBuffer != 0)
    {
        // The indices lie in a buffer object and are not read here. This fails only if an enabled
        // attribute reads client memory.
        recorder.KeepClientArrays(kGLES20_DrawElements, GLCallRecorder::kUnknownVertexCount);
        return;
    }
    const size_t count = size_t(std::max(std::get<1>(args), 0));
    const GLenum type = std::get<2>(args);
    const void*& indices = std::get<3>(args);
    indices = recorder.Keep(indices, count * TypeBytes(type));
    // One more than the highest index is the number of vertices the arrays must hold: 0 1 2 2 1 3
    // needs 4. Null indices leave it at 0.
    size_t vertices = 0;
    for (size_t i = 0; indices && i < count; ++i)
    {
        const uint8_t* at = static_cast<const uint8_t*>(indices) + i * TypeBytes(type);
        size_t index = 0;
        if (type == GL_UNSIGNED_BYTE)
            index = *at;
        else if (type == GL_UNSIGNED_SHORT)
            index = *reinterpret_cast<const uint16_t*>(at);
        else
            index = *reinterpret_cast<const uint32_t*>(at);
        vertices = std::max(vertices, index + 1);
    }
    recorder.KeepClientArrays(kGLES20_DrawElements, vertices);
}
#undef ORVUN_KEEP_BYTES

// Arguments are recorded, and their bytes kept, before the call goes on: a draw reads client
// memory as it is at the draw.
#define ORVUN_RECORDING_WRAPPER(ret, name, params, args)                                      \
    ret GL_APIENTRY Recording##name params                                                    \
    {                                                                                         \
        GLCallRecorder& recorder = GLCallRecorder::Active();                                  \
        KeepBytes<kGLES20_##name>::Of(recorder, Record(&GLES20Functions::name, std::make_tuple args)); \
        return recorder.Forward().name args;                                                  \
    }
// The forwarded call gets the caller's own pointers and not the copies, so answers still land in
// the caller's variables while recording.
ORVUN_GLES20_ENTRY_POINTS(ORVUN_RECORDING_WRAPPER)
#undef ORVUN_RECORDING_WRAPPER

#define ORVUN_RECORDING_ENTRY(ret, name, params, args) &Recording##name,
const GLES20Functions kRecordingFunctions = {ORVUN_GLES20_ENTRY_POINTS(ORVUN_RECORDING_ENTRY)};
#undef ORVUN_RECORDING_ENTRY
}  // namespace

GLCallRecorder* GLCallRecorder::s_Active = nullptr;

// The queries run before gGL is replaced, and both tables are copied before that as well, so
// forwarding cannot lead back into the wrappers.
GLCallRecorder::GLCallRecorder() : m_Saved(gGL), m_Forward(gGL)
{
    EXPECT_EQ(nullptr, s_Active) << "GL call recorders do not nest";
    s_Active = this;
    // The state the first calls' pointers are read against, asked without being recorded.
    GLint value = 0;
    m_Forward.GetIntegerv(GL_ARRAY_BUFFER_BINDING, &value);
    m_ArrayBuffer = GLuint(value);
    m_Forward.GetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &value);
    m_ElementBuffer = GLuint(value);
    m_Forward.GetIntegerv(GL_UNPACK_ALIGNMENT, &m_UnpackAlignment);
    GLint attributes = 0;
    m_Forward.GetIntegerv(GL_MAX_VERTEX_ATTRIBS, &attributes);
    // Limited to the attributes the driver has as well as to the size of the table.
    for (GLint index = 0; index < std::min<GLint>(attributes, kMaxAttributes); ++index)
    {
        GLint enabled = 0, buffer = 0;
        glGetVertexAttribiv(GLuint(index), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        glGetVertexAttribiv(GLuint(index), GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
        m_Attributes[index].enabled = enabled != 0;
        // No buffer behind the attribute means that any pointer set earlier is client memory of
        // unseen size. This matters only if a draw finds the attribute enabled before a new
        // pointer is set.
        m_Attributes[index].pointedBefore = buffer == 0;
    }
    gGL = kRecordingFunctions;
}

GLCallRecorder::~GLCallRecorder()
{
    Stop();
}

// Ends the recording but leaves the calls and bytes for Replay. The guard makes the destructor's
// second call do nothing; otherwise it could overwrite the table of a recorder started in the
// meantime.
void GLCallRecorder::Stop()
{
    if (!m_Recording)
        return;
    gGL = m_Saved;
    s_Active = nullptr;
    m_Recording = false;
}

// Goes to the library's table and not through gGL, so a replay is neither recorded nor counted by
// wrappers installed there. The kept bytes belong to the recorder, which must still be alive.
void GLCallRecorder::Replay() const
{
    const GLES20Functions& library = GetLibraryGLES20Functions();
    for (const std::unique_ptr<Call>& call : m_Calls)
        call->Issue(library);
}

void GLCallRecorder::Fail(GLES20EntryPoint entry, const std::string& why)
{
    // Only the first failure is kept, since later ones may follow from it. Calls are numbered from
    // 0, so with four stored the message says call 3.
    if (m_Error.empty())
        m_Error = std::string(GetGLES20EntryPointName(entry)) + " (call " + std::to_string(m_Calls.size() - 1) + "): " + why;
}

const void* GLCallRecorder::Keep(const void* bytes, size_t size)
{
    if (!bytes)
        return nullptr;
    const uint8_t* begin = static_cast<const uint8_t*>(bytes);
    // Stored calls hold the returned address, so a kept block must not be resized or removed while
    // they can be replayed.
    m_Bytes.emplace_back(begin, begin + size);
    return m_Bytes.back().data();
}

void* GLCallRecorder::Scratch(size_t size)
{
    m_Bytes.emplace_back(size, uint8_t(0));
    return m_Bytes.back().data();
}

// Copies the client memory that a draw reads, once the number of vertices is known. Attributes
// that are disabled or backed by a buffer are passed over.
void GLCallRecorder::KeepClientArrays(GLES20EntryPoint draw, size_t vertexCount)
{
    for (int index = 0; index < kMaxAttributes; ++index)
    {
        Attribute& attribute = m_Attributes[index];
        if (!attribute.enabled || (!attribute.argument && !attribute.pointedBefore))
            continue;
        const std::string name = "attribute " + std::to_string(index);
        if (!attribute.argument)
        {
            Fail(draw, name + " reads client memory pointed at before the recording");
            continue;
        }
        if (vertexCount == kUnknownVertexCount)
        {
            Fail(draw, name + " reads client memory for indices in a buffer, whose extent is unknown");
            continue;
        }
        // The last vertex ends with its element and not with a full stride: 4 vertices with stride
        // 20 and 12-byte elements take 3 * 20 + 12 = 72 bytes. Zero vertices are handled apart
        // because the subtraction would wrap around.
        const size_t bytes = vertexCount ? (vertexCount - 1) * attribute.stride + attribute.elementBytes : 0;
        if (!attribute.kept)
        {
            *attribute.argument = Keep(attribute.source, bytes);
            // The stored pointer call can hold one address only, so later draws share this copy.
            // They must need no more bytes than were kept and find them unchanged; the size is
            // compared first, so memcmp stays inside the copy.
            attribute.kept = true;
            attribute.keptBytes = bytes;
        }
        else if (bytes > attribute.keptBytes || std::memcmp(*attribute.argument, attribute.source, bytes) != 0)
            Fail(draw, name + " reads client memory changed since an earlier draw from the same pointer");
    }
}
