#pragma once
// Shows movie frames with OpenGL ES 2.0: the Y, U and V planes go into three luminance textures
// and a fragment shader turns them into colour (BT.601, limited range), so no software scaler or
// colour conversion runs per frame. Drawing fills the bound framebuffer with the background
// colour and the frame's rectangle for the scaling mode, and leaves the GL state it found. Needs
// the context it was first used in to be current.

#include <cstdint>
#include <initializer_list>
#include <vector>

struct MovieFrame;

// A program of the two sources with the named attributes at locations 0, 1, ...; 0 when a stage
// does not compile or the program does not link. For full-screen passes like the movie's own.
unsigned int LinkScreenPassProgram(const char* vertexSource, const char* fragmentSource,
                                   std::initializer_list<const char*> attributes);

// Where a movie of that size lands on a screen of that size, in pixels from the top left, for
// the scaling codes 0 (natural size, centred), 1 (aspect fit), 2 (aspect fill) and 3 (fill);
// other codes fit.
struct MovieRectangle
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};
MovieRectangle ComputeMovieRectangle(int scalingMode, int movieWidth, int movieHeight, int screenWidth,
                                     int screenHeight);

// A flat shape drawn over the picture: triangles as x, y pairs in pixels from the top left.
struct MovieShape
{
    std::vector<float> triangles;
    float colour[3] = {};
};

class MovieRenderer
{
public:
    MovieRenderer() = default;
    ~MovieRenderer() { Release(); }
    MovieRenderer(const MovieRenderer&) = delete;
    MovieRenderer& operator=(const MovieRenderer&) = delete;

    // Puts the frame's planes into the textures (made or remade for its size). False when the
    // shader cannot be made.
    bool Upload(const MovieFrame& frame);
    // The background, then the last uploaded frame (none before the first upload). Colour
    // channels 0..1.
    void Draw(int screenWidth, int screenHeight, const float background[4], int scalingMode);
    // The shapes, opaque and in order, over what is drawn. False when their shader cannot be made.
    bool DrawShapes(int screenWidth, int screenHeight, const std::vector<MovieShape>& shapes);
    // Deletes the textures and the programs.
    void Release();

    bool HasFrame() const { return m_FrameWidth > 0; }

private:
    bool MakeProgram();

    uint32_t m_Program = 0;
    uint32_t m_ShapeProgram = 0;
    uint32_t m_Textures[3] = {};
    int m_TextureWidth[3] = {};
    int m_TextureHeight[3] = {};
    int m_FrameWidth = 0;
    int m_FrameHeight = 0;
};
