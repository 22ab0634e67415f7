#pragma once
// What GLSL programs on OpenGL ES 2.0 share: compiling and error reports, the vertex attributes
// bound by name, the GLSL names of built-in state, and splitting a combined program source.

#include <GLES2/gl2.h>

#include <string>

class VertexChannelBindings;

enum GLSLErrorKind
{
    kGLSLVertexShader = 0,
    kGLSLFragmentShader = 1,
    kGLSLProgram = 2,
};

// True when compiled; a failure is reported with the source.
bool CompileGLSLShader(GLuint shader, GLSLErrorKind kind, const char* source);

// Reports the object's info log; with a source, the failing source first. An empty log reports
// nothing.
void PrintGLSLErrors(GLuint object, int kind, const char* source);

// The default float precision goes after the leading white space and preprocessor lines, since
// "#version" and "#extension" must come first.
void InsertDefaultFragmentPrecision(std::string& fragment, bool highp);

// Takes the block "#ifdef <name>" ... matching "#endif" out of `rest` (nested "#if" blocks stay
// inside). Empty, with rest unchanged, when there is no such block or it is never closed.
std::string ExtractDefineBlock(const char* name, std::string& rest);

// The fixed attribute locations shared by every program and the mesh channels they read.
struct GLSLAttribute
{
    const char* name;
    const char* semantic;
    GLuint location; // all bits set: never bound
    int component; // VertexComponent
};
constexpr int kGLSLAttributeCount = 12;
extern const GLSLAttribute kGLSLAttributes[kGLSLAttributeCount];

// Binds the attributes the vertex text names and records their channels; false (with the error
// logged) when one needs a location the platform lacks.
bool BindVertexAttributes(const std::string& vertexText, VertexChannelBindings& bindings, GLuint program);
// Gives `target` the attribute locations of `source`.
void CopyAttributeBindings(GLuint target, GLuint source);
// Binds every attribute row that has a location on this platform.
void BindAllVertexAttributes(GLuint program);

// The built-in parameter a GLSL name of built-in state stands for, or null.
const char* LookupBuiltinUniformName(const char* glslName);
