/*
 * Draws planar YUV pictures and flat shapes over the whole viewport with two small OpenGL ES
 * programs. Upload builds the picture program if needed, fills three textures and records the
 * frame's size; Draw clears to the background and, once a size is recorded, puts those textures on
 * a quad placed by ComputeMovieRectangle. DrawShapes needs no frame, but has to come after Draw,
 * whose clear would wipe the shapes. Upload and both draws hold a SavedState, which reads the GL
 * state first and writes it back when it goes out of scope.
 */
#include "Kits/Host/MovieRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>

#include "Kits/Host/MovieDecoder.h"

namespace
{
constexpr GLuint kPositionAttribute = 0;
constexpr GLuint kCornerAttribute = 1;

const char* const kVertexShader = R"(
attribute vec2 position;
attribute vec2 corner;
varying vec2 uv;
void main()
{
    // The planes' first row is the picture's top.
    uv = vec2(corner.x, 1.0 - corner.y);
    gl_Position = vec4(position * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Limited-range BT.601: luma 16..235, chroma 16..240 around 128.
const char* const kFragmentShader = R"(
precision mediump float;
varying vec2 uv;
uniform sampler2D planeY;
uniform sampler2D planeU;
uniform sampler2D planeV;
void main()
{
    float y = 1.164383 * (texture2D(planeY, uv).r - 0.062745);
    float u = texture2D(planeU, uv).r - 0.501961;
    float v = texture2D(planeV, uv).r - 0.501961;
    gl_FragColor = vec4(y + 1.596027 * v, y - 0.391762 * u - 0.812968 * v, y + 2.017232 * u, 1.0);
}
)";

// Pixels from the top left become clip space, with y flipped: on a 1024 by 768 screen the point
// (256, 192) gives x = 0.25 * 2 - 1 = -0.5 and y = 1 - 0.25 * 2 = 0.5.
const char* const kShapeVertexShader = R"(
attribute vec2 position;
uniform vec2 screen;
void main()
{
    gl_Position = vec4(position.x / screen.x * 2.0 - 1.0, 1.0 - position.y / screen.y * 2.0, 0.0, 1.0);
}
)";

const char* const kShapeFragmentShader = R"(
precision mediump float;
uniform vec3 colour;
void main()
{
    gl_FragColor = vec4(colour, 1.0);
}
)";

// Returns 0 on failure, with the failed shader already deleted, so the caller has only the names
// it was given to free.
GLuint Compile(GLenum kind, const char* source)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled)
    {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// The state Draw changes, put back when it is done, so the engine's cached view of GL stays true.
class SavedState
{
public:
    SavedState()
    {
        glGetIntegerv(GL_CURRENT_PROGRAM, &m_Program);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &m_ArrayBuffer);
        // Read before the loop below, which moves the active unit to reach each unit's binding.
        glGetIntegerv(GL_ACTIVE_TEXTURE, &m_ActiveTexture);
        for (int unit = 0; unit < 3; ++unit)
        {
            glActiveTexture(GL_TEXTURE0 + unit);
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &m_Textures[unit]);
        }
        glGetIntegerv(GL_VIEWPORT, m_Viewport);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, m_ClearColor);
        glGetBooleanv(GL_COLOR_WRITEMASK, m_ColorMask);
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &m_UnpackAlignment);
        for (int i = 0; i < kCapabilityCount; ++i)
            m_Enabled[i] = glIsEnabled(kCapabilities[i]);
        // Just the two attribute locations the passes here use are saved; a pass with a third
        // attribute has to widen this loop, the one in the destructor and the array.
        for (GLuint attribute = 0; attribute < 2; ++attribute)
        {
            Attribute& saved = m_Attributes[attribute];
            glGetVertexAttribiv(attribute, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &saved.enabled);
            glGetVertexAttribiv(attribute, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &saved.buffer);
            glGetVertexAttribiv(attribute, GL_VERTEX_ATTRIB_ARRAY_SIZE, &saved.size);
            glGetVertexAttribiv(attribute, GL_VERTEX_ATTRIB_ARRAY_TYPE, &saved.type);
            glGetVertexAttribiv(attribute, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &saved.normalized);
            glGetVertexAttribiv(attribute, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &saved.stride);
            glGetVertexAttribPointerv(attribute, GL_VERTEX_ATTRIB_ARRAY_POINTER, &saved.pointer);
        }
    }
    ~SavedState()
    {
        glUseProgram(m_Program);
        // The engine skips attribute pointers it believes set: each goes back with its buffer.
        for (GLuint attribute = 0; attribute < 2; ++attribute)
        {
            const Attribute& saved = m_Attributes[attribute];
            glBindBuffer(GL_ARRAY_BUFFER, GLuint(saved.buffer));
            glVertexAttribPointer(attribute, saved.size, GLenum(saved.type), GLboolean(saved.normalized), saved.stride,
                                  saved.pointer);
            (saved.enabled ? glEnableVertexAttribArray : glDisableVertexAttribArray)(attribute);
        }
        // Comes after the attribute loop, because glVertexAttribPointer records whichever buffer
        // is bound at that moment and the loop therefore rebinds it for each attribute.
        glBindBuffer(GL_ARRAY_BUFFER, m_ArrayBuffer);
        for (int unit = 0; unit < 3; ++unit)
        {
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, m_Textures[unit]);
        }
        // The loop above leaves unit 2 active, so the saved unit is selected after it.
        glActiveTexture(m_ActiveTexture);
        glViewport(m_Viewport[0], m_Viewport[1], m_Viewport[2], m_Viewport[3]);
        glClearColor(m_ClearColor[0], m_ClearColor[1], m_ClearColor[2], m_ClearColor[3]);
        glColorMask(m_ColorMask[0], m_ColorMask[1], m_ColorMask[2], m_ColorMask[3]);
        glPixelStorei(GL_UNPACK_ALIGNMENT, m_UnpackAlignment);
        for (int i = 0; i < kCapabilityCount; ++i)
            (m_Enabled[i] ? glEnable : glDisable)(kCapabilities[i]);
    }
    // A copy would write the saved state back a second time, at a later moment.
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

    // Call it after a SavedState is constructed, otherwise the changed values are the ones saved.
    // The scissor test and the colour mask matter to glClear as well as to drawing: either could
    // leave part of the background unpainted.
    static void DisableAll()
    {
        for (int i = 0; i < kCapabilityCount; ++i)
            glDisable(kCapabilities[i]);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }

private:
    static constexpr int kCapabilityCount = 5;
    static constexpr GLenum kCapabilities[kCapabilityCount] = {GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE, GL_SCISSOR_TEST,
                                                               GL_STENCIL_TEST};
    GLint m_Program = 0;
    GLint m_ArrayBuffer = 0;
    GLint m_ActiveTexture = GL_TEXTURE0;
    GLint m_Textures[3] = {};
    GLint m_Viewport[4] = {};
    GLfloat m_ClearColor[4] = {};
    GLboolean m_ColorMask[4] = {};
    GLint m_UnpackAlignment = 4;
    GLboolean m_Enabled[kCapabilityCount] = {};
    // The fields are GLint because glGetVertexAttribiv writes integers; the destructor casts them
    // to the types the setters take.
    struct Attribute
    {
        GLint enabled = 0;
        GLint buffer = 0;
        GLint size = 4;
        GLint type = GL_FLOAT;
        GLint normalized = 0;
        GLint stride = 0;
        void* pointer = nullptr;
    };
    Attribute m_Attributes[2];
};
}  // namespace

// For a 640 by 360 movie on a 1024 by 768 screen, across is 1.6 and down about 2.133. Fit takes
// 1.6 and gives 1024 by 576 at (0, 96); aspect fill takes 2.133 and gives about 1365 by 768 at x =
// -171, cropped at both sides; natural size gives 640 by 360 at (192, 204).
MovieRectangle ComputeMovieRectangle(int scalingMode, int movieWidth, int movieHeight, int screenWidth,
                                     int screenHeight)
{
    MovieRectangle rect;
    // An unknown movie size is treated as plain fill, which also keeps the divisions below away
    // from zero.
    if (movieWidth <= 0 || movieHeight <= 0 || scalingMode == 3)
    {
        rect.width = static_cast<float>(screenWidth);
        rect.height = static_cast<float>(screenHeight);
        return rect;
    }
    const float across = static_cast<float>(screenWidth) / movieWidth;
    const float down = static_cast<float>(screenHeight) / movieHeight;
    float scale = std::min(across, down);
    if (scalingMode == 0)
        scale = 1.0f;
    else if (scalingMode == 2)
        scale = std::max(across, down);
    rect.width = movieWidth * scale;
    rect.height = movieHeight * scale;
    // Negative when the picture is wider than the screen, so the overhang is split evenly and the
    // viewport cuts it off.
    rect.x = (screenWidth - rect.width) * 0.5f;
    rect.y = (screenHeight - rect.height) * 0.5f;
    return rect;
}

unsigned int LinkScreenPassProgram(const char* vertexSource, const char* fragmentSource,
                                   std::initializer_list<const char*> attributes)
{
    const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource);
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource);
    if (!vertex || !fragment)
    {
        // One of the two may have compiled; glDeleteShader ignores a 0, so both can be passed.
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Locations follow the list's order, so {"position", "corner"} gives 0 and 1. They take effect
    // at link time and must be bound before glLinkProgram.
    GLuint location = 0;
    for (const char* attribute : attributes)
        glBindAttribLocation(program, location++, attribute);
    glLinkProgram(program);
    // An attached shader is only marked for deletion here; it goes when the program is deleted, so
    // the program is the one name left to look after.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked)
    {
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Builds the picture program once; after a failure m_Program stays 0 and the next Upload tries
// again.
bool MovieRenderer::MakeProgram()
{
    if (m_Program)
        return true;
    static_assert(kPositionAttribute == 0 && kCornerAttribute == 1, "the attributes are linked in this order");
    const GLuint program = LinkScreenPassProgram(kVertexShader, kFragmentShader, {"position", "corner"});
    if (!program)
        return false;
    // Upload calls this before it makes its SavedState, so the current program is put back by
    // hand. glUniform1i acts on the program in use, and the sampler units then stay with that
    // program, which is why Draw does not set them.
    GLint previous = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "planeY"), 0);
    glUniform1i(glGetUniformLocation(program, "planeU"), 1);
    glUniform1i(glGetUniformLocation(program, "planeV"), 2);
    glUseProgram(previous);
    m_Program = program;
    return true;
}

bool MovieRenderer::Upload(const MovieFrame& frame)
{
    if (!MakeProgram())
        return false;
    const SavedState saved;
    // Plane rows are read as tightly packed bytes. With the default alignment of 4, a plane 107
    // wide would be read at 108 bytes a row, slanting the picture and running past the data.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int plane = 0; plane < 3; ++plane)
    {
        const int width = frame.planeWidth[plane];
        const int height = frame.planeHeight[plane];
        glActiveTexture(GL_TEXTURE0 + plane);
        if (!m_Textures[plane])
        {
            glGenTextures(1, &m_Textures[plane]);
            glBindTexture(GL_TEXTURE_2D, m_Textures[plane]);
            // The default minifying filter expects mipmaps, which are not made here, and ES 2.0
            // requires edge clamping for sizes that are not powers of two; without these settings
            // the texture could sample as black.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        glBindTexture(GL_TEXTURE_2D, m_Textures[plane]);
        const uint8_t* pixels = frame.planes[plane].data();
        // Storage is made again when the plane's size changes. The recorded sizes start at 0, so
        // the first frame takes this branch; later frames of the same size only overwrite the
        // texels.
        if (width != m_TextureWidth[plane] || height != m_TextureHeight[plane])
        {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, width, height, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, pixels);
            m_TextureWidth[plane] = width;
            m_TextureHeight[plane] = height;
        }
        else
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_LUMINANCE, GL_UNSIGNED_BYTE, pixels);
    }
    // From here HasFrame is true. The picture's own size is kept, not a plane's, because Draw
    // scales by it.
    m_FrameWidth = frame.width;
    m_FrameHeight = frame.height;
    return true;
}

void MovieRenderer::Draw(int screenWidth, int screenHeight, const float background[4], int scalingMode)
{
    const SavedState saved;
    SavedState::DisableAll();
    glViewport(0, 0, screenWidth, screenHeight);
    glClearColor(background[0], background[1], background[2], background[3]);
    glClear(GL_COLOR_BUFFER_BIT);
    // The background is already painted, so a missing frame leaves a plain screen. Returning here
    // still restores the state, and an empty screen never reaches the divisions below.
    if (!HasFrame() || !m_Program || screenWidth <= 0 || screenHeight <= 0)
        return;
    const MovieRectangle rect = ComputeMovieRectangle(scalingMode, m_FrameWidth, m_FrameHeight, screenWidth, screenHeight);
    // The quad in 0..1 of the viewport, bottom up; the vertex shader maps it to clip space.
    const float left = rect.x / screenWidth;
    // The rectangle counts y downwards and the quad upwards. With y = 96 and height 576 on a
    // 768-high screen, bottom is 1 - 672 / 768 = 0.125 and top is 1 - 96 / 768 = 0.875.
    const float right = (rect.x + rect.width) / screenWidth;
    const float bottom = 1.0f - (rect.y + rect.height) / screenHeight;
    const float top = 1.0f - rect.y / screenHeight;
    static const float kCorners[8] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
    const float quad[8] = {left, bottom, right, bottom, left, top, right, top};
    glUseProgram(m_Program);
    // With no buffer bound, the attribute pointers below are read as addresses in client memory,
    // so the arrays must live until glDrawArrays returns.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    for (int plane = 0; plane < 3; ++plane)
    {
        glActiveTexture(GL_TEXTURE0 + plane);
        glBindTexture(GL_TEXTURE_2D, m_Textures[plane]);
    }
    glEnableVertexAttribArray(kPositionAttribute);
    glEnableVertexAttribArray(kCornerAttribute);
    glVertexAttribPointer(kPositionAttribute, 2, GL_FLOAT, GL_FALSE, 0, quad);
    glVertexAttribPointer(kCornerAttribute, 2, GL_FLOAT, GL_FALSE, 0, kCorners);
    // The corners run bottom left, bottom right, top left, top right, which a strip turns into two
    // triangles covering the rectangle.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

bool MovieRenderer::DrawShapes(int screenWidth, int screenHeight, const std::vector<MovieShape>& shapes)
{
    // Built at the first call and kept until Release; linking leaves the current program alone, so
    // no state has to be saved yet.
    if (!m_ShapeProgram)
        m_ShapeProgram = LinkScreenPassProgram(kShapeVertexShader, kShapeFragmentShader, {"position"});
    if (!m_ShapeProgram)
        return false;
    const SavedState saved;
    SavedState::DisableAll();
    glViewport(0, 0, screenWidth, screenHeight);
    glUseProgram(m_ShapeProgram);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUniform2f(glGetUniformLocation(m_ShapeProgram, "screen"), static_cast<float>(screenWidth),
                static_cast<float>(screenHeight));
    const GLint colour = glGetUniformLocation(m_ShapeProgram, "colour");
    glEnableVertexAttribArray(kPositionAttribute);
    // The shape shader has no second attribute, so an array left enabled at that location is kept
    // out of these draws.
    glDisableVertexAttribArray(kCornerAttribute);
    for (const MovieShape& shape : shapes)
    {
        glUniform3f(colour, shape.colour[0], shape.colour[1], shape.colour[2]);
        glVertexAttribPointer(kPositionAttribute, 2, GL_FLOAT, GL_FALSE, 0, shape.triangles.data());
        // Two floats make a vertex: a single triangle has 6 floats and draws 3 vertices.
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(shape.triangles.size() / 2));
    }
    return true;
}

// Every name and size goes back to 0, so a second call, such as the destructor's, deletes nothing,
// and the next Upload makes its textures and program anew.
void MovieRenderer::Release()
{
    for (int plane = 0; plane < 3; ++plane)
    {
        if (m_Textures[plane])
            glDeleteTextures(1, &m_Textures[plane]);
        m_Textures[plane] = 0;
        m_TextureWidth[plane] = m_TextureHeight[plane] = 0;
    }
    if (m_Program)
        glDeleteProgram(m_Program);
    if (m_ShapeProgram)
        glDeleteProgram(m_ShapeProgram);
    m_Program = m_ShapeProgram = 0;
    m_FrameWidth = m_FrameHeight = 0;
}
