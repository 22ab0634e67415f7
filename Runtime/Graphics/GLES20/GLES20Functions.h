/*
 * Expands one macro list twice, into a struct of function pointers and an enum, so that the
 * pointer at position n and the enum value n stand for the same GL call. Device code calls a
 * member, as in gGL.BindTexture(target, texture), and control goes to whatever that pointer holds
 * at the moment: the library, a checked wrapper or a replacement. The two getters return complete
 * sets by const reference, so assigning one of them to gGL puts every entry back at once. While
 * the checked set is installed, errors have to be read with gGL.GetError, because the wrappers
 * have already emptied the library's own flag.
 */
#pragma once
// Every OpenGL ES 2.0 core call the device makes goes through one table, gGL, filled with the
// library's own entry points. The list below is the single description of those entry points:
// it declares the table and lets test support wrap each entry (to count calls, or to stand in for
// a driver answer) without touching the device code.
//
// X(return type, name without the "gl" prefix, parameter list, argument list)

#include <GLES2/gl2.h>

// Adding a line here adds a struct member, an enum value, a name string and a pointer in each
// table. The return type and parameter types must agree with the gl2.h declaration, since the
// address of the library function initialises a pointer of exactly that type; parameter names are
// free. Parentheses keep a parameter list with commas together as one macro argument, and ()
// stands for none. The fourth argument repeats the parameter names in order, so a wrapper's body
// can forward them. Every line but the last ends in a backslash, and a // comment inside would
// swallow the lines joined after it.
#define ORVUN_GLES20_ENTRY_POINTS(X)                                                                              \
    X(void, ActiveTexture, (GLenum texture), (texture))                                                           \
    X(void, AttachShader, (GLuint program, GLuint shader), (program, shader))                                     \
    X(void, BindAttribLocation, (GLuint program, GLuint index, const GLchar* name), (program, index, name))       \
    X(void, BindBuffer, (GLenum target, GLuint buffer), (target, buffer))                                          \
    X(void, BindFramebuffer, (GLenum target, GLuint framebuffer), (target, framebuffer))                          \
    X(void, BindRenderbuffer, (GLenum target, GLuint renderbuffer), (target, renderbuffer))                       \
    X(void, BindTexture, (GLenum target, GLuint texture), (target, texture))                                      \
    X(void, BufferData,                                                                                           \
      (GLenum target, GLsizeiptr size, const void* data, GLenum usage),                                           \
      (target, size, data, usage))                                                                                \
    X(void, BufferSubData,                                                                                        \
      (GLenum target, GLintptr offset, GLsizeiptr size, const void* data),                                        \
      (target, offset, size, data))                                                                               \
    X(void, BlendEquationSeparate, (GLenum modeRGB, GLenum modeAlpha), (modeRGB, modeAlpha))                      \
    X(void, BlendFuncSeparate, (GLenum srcRGB, GLenum dstRGB, GLenum srcAlpha, GLenum dstAlpha),                  \
      (srcRGB, dstRGB, srcAlpha, dstAlpha))                                                                       \
    X(GLenum, CheckFramebufferStatus, (GLenum target), (target))                                                  \
    X(void, Clear, (GLbitfield mask), (mask))                                                                     \
    X(void, ClearColor, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha), (red, green, blue, alpha))     \
    X(void, ClearDepthf, (GLfloat depth), (depth))                                                                \
    X(void, ClearStencil, (GLint s), (s))                                                                         \
    X(void, ColorMask, (GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha),                         \
      (red, green, blue, alpha))                                                                                  \
    X(void, CompileShader, (GLuint shader), (shader))                                                             \
    X(void, CompressedTexImage2D,                                                                                 \
      (GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height, GLint border,            \
       GLsizei imageSize, const void* data),                                                                      \
      (target, level, internalformat, width, height, border, imageSize, data))                                    \
    X(void, CopyTexSubImage2D,                                                                                    \
      (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei width, GLsizei height),\
      (target, level, xoffset, yoffset, x, y, width, height))                                                     \
    X(GLuint, CreateProgram, (), ())                                                                              \
    X(GLuint, CreateShader, (GLenum type), (type))                                                                \
    X(void, CullFace, (GLenum mode), (mode))                                                                      \
    X(void, DeleteBuffers, (GLsizei n, const GLuint* buffers), (n, buffers))                                       \
    X(void, DeleteFramebuffers, (GLsizei n, const GLuint* framebuffers), (n, framebuffers))                       \
    X(void, DeleteProgram, (GLuint program), (program))                                                           \
    X(void, DeleteRenderbuffers, (GLsizei n, const GLuint* renderbuffers), (n, renderbuffers))                    \
    X(void, DeleteShader, (GLuint shader), (shader))                                                              \
    X(void, DeleteTextures, (GLsizei n, const GLuint* textures), (n, textures))                                   \
    X(void, DepthFunc, (GLenum func), (func))                                                                     \
    X(void, DepthMask, (GLboolean flag), (flag))                                                                  \
    X(void, Disable, (GLenum cap), (cap))                                                                         \
    X(void, DisableVertexAttribArray, (GLuint index), (index))                                                     \
    X(void, DrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))                           \
    X(void, DrawElements,                                                                                         \
      (GLenum mode, GLsizei count, GLenum type, const void* indices),                                             \
      (mode, count, type, indices))                                                                               \
    X(void, Enable, (GLenum cap), (cap))                                                                          \
    X(void, EnableVertexAttribArray, (GLuint index), (index))                                                      \
    X(void, Finish, (), ())                                                                                       \
    X(void, Flush, (), ())                                                                                         \
    X(void, FramebufferRenderbuffer, (GLenum target, GLenum attachment, GLenum rbTarget, GLuint renderbuffer),    \
      (target, attachment, rbTarget, renderbuffer))                                                               \
    X(void, FramebufferTexture2D,                                                                                 \
      (GLenum target, GLenum attachment, GLenum texTarget, GLuint texture, GLint level),                          \
      (target, attachment, texTarget, texture, level))                                                            \
    X(void, FrontFace, (GLenum mode), (mode))                                                                     \
    X(void, GenBuffers, (GLsizei n, GLuint* buffers), (n, buffers))                                                \
    X(void, GenFramebuffers, (GLsizei n, GLuint* framebuffers), (n, framebuffers))                                \
    X(void, GenerateMipmap, (GLenum target), (target))                                                             \
    X(void, GenRenderbuffers, (GLsizei n, GLuint* renderbuffers), (n, renderbuffers))                             \
    X(void, GenTextures, (GLsizei n, GLuint* textures), (n, textures))                                            \
    X(void, GetActiveAttrib,                                                                                      \
      (GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size, GLenum* type, GLchar* name),  \
      (program, index, bufSize, length, size, type, name))                                                        \
    X(void, GetActiveUniform,                                                                                     \
      (GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size, GLenum* type, GLchar* name),  \
      (program, index, bufSize, length, size, type, name))                                                        \
    X(GLint, GetAttribLocation, (GLuint program, const GLchar* name), (program, name))                            \
    X(GLenum, GetError, (), ())                                                                                    \
    X(void, GetFloatv, (GLenum pname, GLfloat* data), (pname, data))                                              \
    X(void, GetIntegerv, (GLenum pname, GLint* data), (pname, data))                                              \
    X(void, GetProgramInfoLog, (GLuint program, GLsizei bufSize, GLsizei* length, GLchar* infoLog),               \
      (program, bufSize, length, infoLog))                                                                        \
    X(void, GetProgramiv, (GLuint program, GLenum pname, GLint* params), (program, pname, params))                \
    X(void, GetShaderInfoLog, (GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* infoLog),                 \
      (shader, bufSize, length, infoLog))                                                                         \
    X(void, GetShaderiv, (GLuint shader, GLenum pname, GLint* params), (shader, pname, params))                   \
    X(const GLubyte*, GetString, (GLenum name), (name))                                                           \
    X(GLint, GetUniformLocation, (GLuint program, const GLchar* name), (program, name))                           \
    X(void, LinkProgram, (GLuint program), (program))                                                             \
    X(void, PixelStorei, (GLenum pname, GLint param), (pname, param))                                              \
    X(void, PolygonOffset, (GLfloat factor, GLfloat units), (factor, units))                                      \
    X(void, ReadPixels,                                                                                           \
      (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels),                \
      (x, y, width, height, format, type, pixels))                                                                \
    X(void, RenderbufferStorage, (GLenum target, GLenum internalformat, GLsizei width, GLsizei height),           \
      (target, internalformat, width, height))                                                                    \
    X(void, Scissor, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))                    \
    X(void, ShaderSource, (GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length),       \
      (shader, count, string, length))                                                                            \
    X(void, StencilFunc, (GLenum func, GLint ref, GLuint mask), (func, ref, mask))                                \
    X(void, StencilFuncSeparate, (GLenum face, GLenum func, GLint ref, GLuint mask), (face, func, ref, mask))     \
    X(void, StencilMask, (GLuint mask), (mask))                                                                   \
    X(void, StencilOp, (GLenum fail, GLenum zfail, GLenum zpass), (fail, zfail, zpass))                           \
    X(void, StencilOpSeparate, (GLenum face, GLenum sfail, GLenum dpfail, GLenum dppass),                         \
      (face, sfail, dpfail, dppass))                                                                              \
    X(void, TexImage2D,                                                                                           \
      (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border,             \
       GLenum format, GLenum type, const void* pixels),                                                           \
      (target, level, internalformat, width, height, border, format, type, pixels))                               \
    X(void, TexParameterf, (GLenum target, GLenum pname, GLfloat param), (target, pname, param))                  \
    X(void, TexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param))                    \
    X(void, TexSubImage2D,                                                                                        \
      (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format,    \
       GLenum type, const void* pixels),                                                                          \
      (target, level, xoffset, yoffset, width, height, format, type, pixels))                                     \
    X(void, Uniform1fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value))          \
    X(void, Uniform2fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value))          \
    X(void, Uniform3fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value))          \
    X(void, Uniform4fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value))          \
    X(void, Uniform1i, (GLint location, GLint v0), (location, v0))                                                \
    X(void, Uniform1iv, (GLint location, GLsizei count, const GLint* value), (location, count, value))            \
    X(void, Uniform2iv, (GLint location, GLsizei count, const GLint* value), (location, count, value))            \
    X(void, Uniform3iv, (GLint location, GLsizei count, const GLint* value), (location, count, value))            \
    X(void, Uniform4iv, (GLint location, GLsizei count, const GLint* value), (location, count, value))            \
    X(void, UniformMatrix3fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),         \
      (location, count, transpose, value))                                                                        \
    X(void, UniformMatrix4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),         \
      (location, count, transpose, value))                                                                        \
    X(void, UseProgram, (GLuint program), (program))                                                              \
    X(void, VertexAttribPointer,                                                                                  \
      (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer),         \
      (index, size, type, normalized, stride, pointer))                                                           \
    X(void, Viewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))

// A plain aggregate of pointers without default initialisers: a local one declared without braces
// holds indeterminate values, and calling through an unset entry is undefined. Copying it copies
// the pointers, so a caller can save gGL, replace a single member such as gGL.DrawArrays, and
// assign the saved copy back afterwards. The pointers carry no user data, so a replacement has to
// be a plain function or a lambda without captures, with the same signature and calling
// convention, and it keeps any counters or canned answers in static storage. Code that calls a gl
// function by its library name bypasses the table and any replacement in it.
struct GLES20Functions
{
// Turns one list line into one member declaration: X(GLenum, CheckFramebufferStatus, (GLenum
// target), (target)) becomes GLenum(GL_APIENTRYP CheckFramebufferStatus)(GLenum target).
// GL_APIENTRYP supplies both the star and the platform's calling convention, so it must stay
// inside the parentheses with the name; without it the line would declare a member function and
// not a pointer. The parameter list brings its own parentheses, which is why none are written
// around params. The semicolon belongs to this macro because the list puts no separator between
// its lines, and args is dropped since a declaration has nothing to forward.
#define ORVUN_GLES20_TABLE_ENTRY(ret, name, params, args) ret(GL_APIENTRYP name) params;
    // Members appear in list order, ActiveTexture first and Viewport last, and the tables are
    // filled by position with the same list, so the two orders cannot drift apart. An initialiser
    // written by hand would lose that protection: Enable and Disable have the same type, so
    // swapping them would compile and then call the wrong function. For the same reason no member
    // may be declared by hand before this expansion, as it would shift every initialiser by one.
    // One declared after it would start as null in those tables, and would have neither an enum
    // value nor a name.
    ORVUN_GLES20_ENTRY_POINTS(ORVUN_GLES20_TABLE_ENTRY)
#undef ORVUN_GLES20_TABLE_ENTRY
};

// One index per entry point, in list order.
enum GLES20EntryPoint
{
// Pastes the name onto the prefix and leaves the value to the compiler: kGLES20_ActiveTexture is
// 0, kGLES20_AttachShader is 1, kGLES20_BindAttribLocation is 2. The enum is unscoped, so these
// names land in the surrounding scope and the prefix keeps them apart from other identifiers; it
// also lets a value index an array without a cast. The values are compile-time constants, which is
// what allows one to be a template argument and give each wrapper its own identity. The comma is
// part of the macro so that the count can follow the last entry directly.
#define ORVUN_GLES20_ENUM_ENTRY(ret, name, params, args) kGLES20_##name,
    // The enumerator after the expansion takes the next value, so it equals the number of list
    // lines: three lines would be numbered 0, 1 and 2 and the count would be 3. It suits the size
    // of an array with one slot per entry point, such as call counters, but is not itself a valid
    // index. Values are positions and not lasting identifiers: a line inserted before BindBuffer
    // moves that entry from 3 to 4 and everything behind it up by one. Code that includes this
    // header must then be rebuilt, and a number stored outside the program would name a different
    // call.
    ORVUN_GLES20_ENTRY_POINTS(ORVUN_GLES20_ENUM_ENTRY)
#undef ORVUN_GLES20_ENUM_ENTRY
        kGLES20EntryPointCount
};

// The table the device calls through. It starts out holding the library's entry points.
extern GLES20Functions gGL;

// The library's entry points, for whoever wraps gGL and forwards to the real calls.
const GLES20Functions& GetLibraryGLES20Functions();

// The library's entry points each followed by a look at the error flag: an error is logged once
// with the call that made it and its arguments, and kept for the next GetError. Asking the
// driver after every call can stall it, so gGL starts out holding these only in builds with
// assertions (the debug presets); elsewhere the surface code's checks find an error later.
const GLES20Functions& GetCheckedGLES20Functions();

// The entry point's name with its "gl" prefix.
const char* GetGLES20EntryPointName(GLES20EntryPoint entry);
