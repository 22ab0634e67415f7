#pragma once
// Entry points of the OpenGL ES extensions the device may use. They are not part of the library
// the program links against, so they are looked up by name once, when the device is created. A
// pointer may be non-null although the driver lacks the extension: callers test the capability
// flag (which also needs the extension's name in GL_EXTENSIONS), never the pointer.

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

// GL_NV_timer_query has no prototypes in the system headers.
typedef void(GL_APIENTRYP PFNORVUNQUERYCOUNTERNVPROC)(GLuint id, GLenum target);
typedef void(GL_APIENTRYP PFNORVUNGETQUERYOBJECTUI64VNVPROC)(GLuint id, GLenum pname, khronos_uint64_t* params);

// X(name, pointer type), in lookup order.
#define ORVUN_GLES2_EXTENSION_ENTRY_POINTS(X)                                    \
    X(glPushGroupMarkerEXT, PFNGLPUSHGROUPMARKEREXTPROC)                         \
    X(glPopGroupMarkerEXT, PFNGLPOPGROUPMARKEREXTPROC)                           \
    X(glDiscardFramebufferEXT, PFNGLDISCARDFRAMEBUFFEREXTPROC)                   \
    X(glGenQueriesEXT, PFNGLGENQUERIESEXTPROC)                                   \
    X(glDeleteQueriesEXT, PFNGLDELETEQUERIESEXTPROC)                             \
    X(glGetQueryObjectuivEXT, PFNGLGETQUERYOBJECTUIVEXTPROC)                     \
    X(glGetProgramBinaryOES, PFNGLGETPROGRAMBINARYOESPROC)                       \
    X(glProgramBinaryOES, PFNGLPROGRAMBINARYOESPROC)                             \
    X(glMapBufferOES, PFNGLMAPBUFFEROESPROC)                                     \
    X(glUnmapBufferOES, PFNGLUNMAPBUFFEROESPROC)                                 \
    X(glMapBufferRangeEXT, PFNGLMAPBUFFERRANGEEXTPROC)                           \
    X(glFlushMappedBufferRangeEXT, PFNGLFLUSHMAPPEDBUFFERRANGEEXTPROC)           \
    X(glRenderbufferStorageMultisampleAPPLE, PFNGLRENDERBUFFERSTORAGEMULTISAMPLEAPPLEPROC) \
    X(glResolveMultisampleFramebufferAPPLE, PFNGLRESOLVEMULTISAMPLEFRAMEBUFFERAPPLEPROC)   \
    X(glRenderbufferStorageMultisampleIMG, PFNGLRENDERBUFFERSTORAGEMULTISAMPLEIMGPROC)     \
    X(glFramebufferTexture2DMultisampleIMG, PFNGLFRAMEBUFFERTEXTURE2DMULTISAMPLEIMGPROC)   \
    X(glRenderbufferStorageMultisampleEXT, PFNGLRENDERBUFFERSTORAGEMULTISAMPLEEXTPROC)     \
    X(glFramebufferTexture2DMultisampleEXT, PFNGLFRAMEBUFFERTEXTURE2DMULTISAMPLEEXTPROC)   \
    X(glDrawBuffersNV, PFNGLDRAWBUFFERSNVPROC)                                   \
    X(glQueryCounterNV, PFNORVUNQUERYCOUNTERNVPROC)                              \
    X(glGetQueryObjectui64vNV, PFNORVUNGETQUERYOBJECTUI64VNVPROC)                \
    X(glAlphaFuncQCOM, PFNGLALPHAFUNCQCOMPROC)

struct GLES2ExtensionFunctions
{
#define ORVUN_GLES2_EXTENSION_MEMBER(name, type) type name = nullptr;
    ORVUN_GLES2_EXTENSION_ENTRY_POINTS(ORVUN_GLES2_EXTENSION_MEMBER)
#undef ORVUN_GLES2_EXTENSION_MEMBER
};

// The process-wide table, filled when the device is created.
extern GLES2ExtensionFunctions gGLES2Ext;

// The address of a GL entry point by name, null when the platform knows none.
void* LookupGLEntryPoint(const char* name);

// Fills every entry by its name; an entry not found stays null.
void LoadGLES2ExtensionFunctions(GLES2ExtensionFunctions& table);
