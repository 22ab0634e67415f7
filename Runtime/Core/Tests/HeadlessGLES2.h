#pragma once
// A true OpenGL ES 2.0 context on Mesa with no window and no surface, for tests that compile and
// run shaders. Fails loudly (never skips) when GL is not there.

#include <string>

class HeadlessGLES2
{
public:
    HeadlessGLES2();
    ~HeadlessGLES2();
    HeadlessGLES2(const HeadlessGLES2&) = delete;
    HeadlessGLES2& operator=(const HeadlessGLES2&) = delete;

    // Empty when the context is current; else what failed.
    const std::string& Error() const { return m_Error; }

private:
    void* m_Display = nullptr;
    void* m_Context = nullptr;
    std::string m_Error;
};
