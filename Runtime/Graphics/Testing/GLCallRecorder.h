#pragma once
// Records every call made through gGL while it lives (or until Stop), keeping copies of the bytes
// the calls' pointers point to: uniform values, buffer and texture data, indices and vertex
// attributes in client memory, names and shader sources. Replay then issues exactly the same calls
// to the library's entry points, without the code that made them; answers and read-backs go to
// scratch memory. While recording, each call is forwarded to the table gGL held before, so a
// GLCallCounter may count underneath. One recorder at a time.
//
// A recording replays faithfully only from the GL state the recorded calls started from, when it
// neither creates nor deletes GL objects (their names would differ on replay) and when every
// client-memory attribute it draws from was pointed at while recording (its bytes are copied at
// the draw, which is when GL reads them). Error() names the first call that breaks this. Calls
// through the extension table (gGLES2Ext) do not pass gGL and are not seen.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Graphics/GLES20/GLES20Functions.h"

class GLCallRecorder
{
public:
    GLCallRecorder();
    ~GLCallRecorder();
    GLCallRecorder(const GLCallRecorder&) = delete;
    GLCallRecorder& operator=(const GLCallRecorder&) = delete;

    // Puts gGL back; later calls are not recorded.
    void Stop();
    // The recorded calls, in order, to the library's entry points.
    void Replay() const;

    size_t GetCallCount() const { return m_Calls.size(); }
    // Empty while every recorded call can be replayed faithfully.
    const std::string& GetError() const { return m_Error; }

    // The rest is used by the recording entry points.
    struct Call
    {
        virtual ~Call() = default;
        virtual void Issue(const GLES20Functions& gl) const = 0;
    };

    // A vertex attribute as far as copying client arrays needs to know it.
    struct Attribute
    {
        bool enabled = false;
        // Reads client memory pointed at before the recording, whose extent is unknown.
        bool pointedBefore = false;
        // The recorded call's pointer argument while it points at client memory; repointed at
        // the copy at the first draw.
        const void** argument = nullptr;
        const void* source = nullptr;
        bool kept = false;
        size_t keptBytes = 0;
        size_t elementBytes = 0;
        size_t stride = 0;
    };
    static constexpr int kMaxAttributes = 16;
    // What a draw's extent of unknown vertices is given as.
    static constexpr size_t kUnknownVertexCount = ~size_t(0);

    static GLCallRecorder& Active() { return *s_Active; }
    const GLES20Functions& Forward() const { return m_Forward; }
    void Add(std::unique_ptr<Call> call) { m_Calls.push_back(std::move(call)); }
    // About the call recorded last; the first reason is kept.
    void Fail(GLES20EntryPoint entry, const std::string& why);
    // A copy of the bytes, alive as long as the recorder; null stays null.
    const void* Keep(const void* bytes, size_t size);
    // Zeroed memory for an answer the replay gets and drops.
    void* Scratch(size_t size);
    // Copies what the draw reads of the enabled client arrays, vertices [0, vertexCount).
    void KeepClientArrays(GLES20EntryPoint draw, size_t vertexCount);

    GLuint m_ArrayBuffer = 0;
    GLuint m_ElementBuffer = 0;
    GLint m_UnpackAlignment = 4;
    Attribute m_Attributes[kMaxAttributes];

private:
    static GLCallRecorder* s_Active;
    GLES20Functions m_Saved;
    GLES20Functions m_Forward;
    bool m_Recording = true;
    std::vector<std::unique_ptr<Call>> m_Calls;
    // Each block keeps its address while more are added.
    std::deque<std::vector<uint8_t>> m_Bytes;
    std::string m_Error;
};
