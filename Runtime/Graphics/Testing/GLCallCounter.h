#pragma once
// Counts every call the code under test makes through gGL. While a counter lives, each entry of
// gGL is a wrapper that counts the call and forwards it to GetForwardTable(), which starts out as
// the table gGL held before; a test may replace forward entries to stand in for driver answers
// (recorded strings of another vendor, limits this driver does not have). One counter at a time.

#include <string>

#include "Runtime/Graphics/GLES20/GLES20Functions.h"

class GLCallCounter
{
public:
    GLCallCounter();
    ~GLCallCounter();
    GLCallCounter(const GLCallCounter&) = delete;
    GLCallCounter& operator=(const GLCallCounter&) = delete;

    int Count(GLES20EntryPoint entry) const { return m_Counts[entry]; }
    int Total() const;
    void Reset();
    // "glEnable x2, glBlendFuncSeparate x1" for the calls made, for failure messages.
    std::string Describe() const;

    GLES20Functions& GetForwardTable() { return m_Forward; }

    // Used by the wrappers.
    static GLCallCounter& Active() { return *s_Active; }
    void Record(GLES20EntryPoint entry) { ++m_Counts[entry]; }

private:
    static GLCallCounter* s_Active;
    GLES20Functions m_Saved;
    GLES20Functions m_Forward;
    int m_Counts[kGLES20EntryPointCount];
};
