/*
 * Implements a cube texture of six square faces and the filter that hides the seams between them.
 * InitCubemap checks the shape and sets up six images, UploadTexture sends them to the device and
 * may then drop the memory copy, and SmoothEdges runs the mip levels through FixupCubeEdges. That
 * filter works on plain float arrays and relies on tables of face corners and neighbours.
 * SmoothEdges and RebuildMipMap need the pixel data, so on a non-readable cubemap they have no
 * effect after a successful upload.
 */
#include "Runtime/Graphics/Cubemap.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GfxDeviceTypes.h"
#include "Runtime/Graphics/Image/ImagePixels.h"
#include "Runtime/Graphics/Image/ImageView.h"
#include "Runtime/Graphics/TextureObjectMap.h"
#include "Runtime/Objects/ObjectSerialize.h"

namespace
{
// A power of two shares no bit with the number below it: 8 & 7 is 0, 6 & 5 is 4. Zero would pass
// that test, hence the check for a positive value.
bool IsPowerOfTwo(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

// The cube corner at each face corner (0, 0), (s - 1, 0), (0, s - 1), (s - 1, s - 1).
const int kCornerOfFace[6][4] = {{7, 6, 5, 4}, {2, 3, 0, 1}, {2, 6, 3, 7},
                                 {1, 5, 0, 4}, {3, 7, 1, 5}, {6, 2, 4, 0}};

struct Side
{
    int face;
    int side;
};
// The neighbour of each side: 0 the column x = 0, 1 the column x = s - 1, 2 the row y = 0,
// 3 the row y = s - 1.
const Side kNeighbour[6][4] = {{{4, 1}, {5, 0}, {2, 1}, {3, 1}}, {{5, 1}, {4, 0}, {2, 0}, {3, 0}},
                               {{1, 2}, {0, 2}, {5, 2}, {4, 2}}, {{1, 3}, {0, 3}, {4, 3}, {5, 3}},
                               {{1, 1}, {0, 0}, {2, 3}, {3, 2}}, {{0, 1}, {1, 0}, {2, 2}, {3, 3}}};
// Lists each of the cube's twelve edges once, from one of its two faces; kNeighbour supplies the
// other. Listing an edge from both faces would blend it twice.
const Side kEdges[12] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1},
                         {1, 2}, {1, 3}, {4, 2}, {4, 3}, {5, 2}, {5, 3}};

// The pixel `inward` steps in from position k of a side.
float* SidePixel(float* face, int size, int channels, int side, int k, int inward)
{
    // Both coordinates start as k, and the switch replaces the one that runs across the side. With
    // size 8, side 1, k 3 and inward 2 the pixel is (5, 3).
    int x = k;
    int y = k;
    switch (side)
    {
    case 0: x = inward; break;
    case 1: x = size - 1 - inward; break;
    case 2: y = inward; break;
    default: y = size - 1 - inward; break;
    }
    return face + (size_t(y) * size + x) * channels;
}
}  // namespace

// Makes touching faces agree, first at the eight corners, then along the twelve edges, with the
// correction fading inwards. Faces are size * size pixels without padding and are changed in
// place. A width of 0 turns the filter off.
void FixupCubeEdges(float* faces[6], int size, int channels, int width)
{
    if (channels == 0 || width == 0)
        return;
    // A single pixel is every corner of its face at once, so all six faces get one common average.
    if (size == 1)
    {
        for (int c = 0; c < channels; ++c)
        {
            float sum = 0.0f;
            for (int f = 0; f < 6; ++f)
                sum += faces[f][c];
            for (int f = 0; f < 6; ++f)
                faces[f][c] = sum / 6.0f;
        }
        return;
    }
    const int last = size - 1;
    const int cornerX[4] = {0, last, 0, last};
    const int cornerY[4] = {0, 0, last, last};
    for (int corner = 0; corner < 8; ++corner)
    {
        float* pixels[3];
        int count = 0;
        // Each corner number occurs on exactly three faces in the table, so count ends at 3 and
        // the factor of one third below gives a true average.
        for (int f = 0; f < 6; ++f)
            for (int i = 0; i < 4; ++i)
                if (kCornerOfFace[f][i] == corner && count < 3)
                    pixels[count++] = faces[f] + (size_t(cornerY[i]) * size + cornerX[i]) * channels;
        for (int c = 0; c < channels; ++c)
        {
            float sum = 0.0f;
            for (int i = 0; i < count; ++i)
                sum += pixels[i][c];
            for (int i = 0; i < count; ++i)
                pixels[i][c] = sum * 0.33333334f;
        }
    }
    // The blend depth in pixels, at most half a face but never below 2, so at least one pixel
    // behind the edge is softened. Size 8 with width 3 gives 3.
    const int n = std::max(std::min(size / 2, width), 2);
    for (const Side& edge : kEdges)
    {
        const Side other = kNeighbour[edge.face][edge.side];
        // Tells whether the two faces count along their shared edge in opposite directions. Face
        // 0's row y = 0 meets face 2's last column: 2 + 1 = 3, so k pairs with last - k.
        const bool reversed = edge.side == other.side || edge.side + other.side == 3;
        // Skips both ends, which the corner pass has already averaged over three faces; a two-face
        // average here would undo that. A face of size 2 has no pixels left to do.
        for (int k = 1; k <= size - 2; ++k)
        {
            const int otherK = reversed ? last - k : k;
            float* a = SidePixel(faces[edge.face], size, channels, edge.side, k, 0);
            float* b = SidePixel(faces[other.face], size, channels, other.side, otherK, 0);
            for (int c = 0; c < channels; ++c)
            {
                const float e = (a[c] + b[c]) * 0.5f;
                a[c] = e;
                b[c] = e;
                for (int i = 1; i < n; ++i)
                {
                    // A smoothstep weight that shrinks with distance from the edge. For n = 3 it
                    // is 20/27, about 0.74, one pixel in and 7/27, about 0.26, two pixels in.
                    const double linear = double(n - i) / n;
                    const float t = float(linear * linear * (3.0 - 2.0 * linear));
                    float* p = SidePixel(faces[edge.face], size, channels, edge.side, k, i);
                    float* q = SidePixel(faces[other.face], size, channels, other.side, otherK, i);
                    // Moves the pixel the fraction t of the way to the edge colour: 0.2 with e =
                    // 0.6 and t = 0.5 becomes 0.4.
                    p[c] -= t * (p[c] - e);
                    q[c] -= t * (q[c] - e);
                }
            }
        }
    }
}

Cubemap::Cubemap(MemoryLabel label) : Super(label), m_SourceTextures(kFaceCount)
{
}

int Cubemap::GetTextureDimension() const
{
    return kTexDimCube;
}

// Returns false with an error, before anything is set up, when a side isn't a power of two or the
// sides differ. A 1 x 1 face is allowed.
bool Cubemap::InitCubemap(int width, int height, TextureFormat format, int flags)
{
    if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height))
    {
        ErrorStringObject("Texture has non-power of two size", GetInstanceID());
        return false;
    }
    if (width != height)
    {
        ErrorStringObject("Cubemap faces must be square", GetInstanceID());
        return false;
    }
    return InitTexture(width, width, format, flags, kFaceCount, 0);
}

// False means either an error or a successful upload whose pixel data wasn't kept, because the
// success paths return m_IsReadable.
bool Cubemap::UploadTexture(bool fullUpload)
{
    // The device reads six faces from the data: anything else would read past it.
    if (DeviceWidth() != DeviceHeight() || m_ImageCount != kFaceCount)
    {
        ErrorStringObject("GetGLWidth() != GetGLHeight() || m_ImageCount != 6", GetInstanceID());
        return false;
    }
    if (!m_TexData)
    {
        ErrorStringObject("No Texture memory available to upload", GetInstanceID());
        return false;
    }
    GfxDevice* device = CurrentGfxDevice();
    // Without a device nothing is sent, and the pixel data and m_TextureUploaded stay as they are.
    if (!device)
        return m_IsReadable;
    uint32_t flags = 0;
    // The first upload sets this flag even when the caller didn't ask for a full one.
    if (fullUpload || !m_TextureUploaded)
        flags |= 1u;
    device->UploadTextureCube(m_TexID, m_TexData, m_CompleteImageSize, DeviceWidth(), m_TextureFormat,
                              GetMipLevelCount(), flags, TextureColorSpace(GetActiveTextureColorSpace()));
    TextureObjectMap::Insert(m_TexID, this);
    // Clamping is forced on every upload and has to be set before ApplySamplerSettings, replacing
    // any other wrap mode.
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
    ApplySamplerSettings();
    m_TextureUploaded = true;
    // Freed only after the device call has been given the data. Clearing the pointer makes a later
    // upload stop at the missing-memory error instead of reading freed memory.
    if (!m_IsReadable)
    {
        FreeImageData(m_TexData);
        m_TexData = nullptr;
        m_CompleteImageSize = 0;
    }
    return m_IsReadable;
}

// Without pixel data or a mip chain it returns silently; compressed formats and a wrong face count
// log an error and leave the mips unchanged.
void Cubemap::RebuildMipMap()
{
    if (!m_TexData || !m_MipMap)
        return;
    if (IsCompressedTextureFormat(m_TextureFormat))
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
    else if (m_ImageCount != kFaceCount)
        ErrorStringObject("Cubemap must have 6 faces", GetInstanceID());
    else
        Super::RebuildMipMap();
}

// Filters each mip level separately with the same width in pixels, so the blend covers a larger
// share of the smaller levels. It changes the pixels in memory and makes no upload itself.
void Cubemap::SmoothEdges(int width)
{
    if (!m_TexData || !m_MipMap || m_ImageCount != kFaceCount)
        return;
    std::vector<float> buffers[kFaceCount];
    float* faces[kFaceCount];
    for (int f = 0; f < kFaceCount; ++f)
    {
        // Sized for level 0 with four floats a pixel and reused for the smaller levels, which fill
        // only the front part.
        buffers[f].resize(size_t(m_Width) * m_Width * 4);
        faces[f] = buffers[f].data();
    }
    for (int level = 0; level < GetMipLevelCount(); ++level)
    {
        const int size = std::max(m_Width >> level, 1);
        ImageView views[kFaceCount];
        for (int f = 0; f < kFaceCount; ++f)
        {
            if (!GetImageView(views[f], f, level))
            {
                ErrorStringObject("Can't draw into cubemap", GetInstanceID());
                // Levels handled before the failure keep their smoothed pixels.
                return;
            }
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                {
                    const ColorRGBABytes c =
                        GetImagePixel32(views[f].GetData(), size, size, m_TextureFormat, true, x, y);
                    float* p = faces[f] + (size_t(y) * size + x) * 4;
                    p[0] = c.r / 255.0f;
                    p[1] = c.g / 255.0f;
                    p[2] = c.b / 255.0f;
                    p[3] = c.a / 255.0f;
                }
        }
        // Needs all six faces of the level loaded, since every edge mixes two faces and every
        // corner three.
        FixupCubeEdges(faces, size, 4, width);
        for (int f = 0; f < kFaceCount; ++f)
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                {
                    const float* p = faces[f] + (size_t(y) * size + x) * 4;
                    SetImagePixel(views[f], x, y, true, ColorRGBA(p[0], p[1], p[2], p[3]));
                }
    }
}

template <class TransferFunction>
void Cubemap::Transfer(TransferFunction& transfer)
{
    // The base class fields come first; changing the order would change the order in which data is
    // read and written.
    Super::Transfer(transfer);
    TRANSFER(m_SourceTextures);
}

IMPLEMENT_OBJECT_SERIALIZE(Cubemap)
