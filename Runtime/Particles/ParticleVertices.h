#pragma once
// Particles as vertices for drawing: in the quad render modes each particle becomes four corners
// written in view space (drawn with an identity view matrix, no index data); in the mesh mode each
// becomes one instance of a mesh in the simulation space. What all quads of a draw share is worked
// out once in a QuadFrameContext. Main thread, during a camera's draw.

#include <cstdint>

#include "Runtime/Core/Math/ColorRGBABytes.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Particles/ParticleBuffer.h"
#include "Runtime/Particles/ParticleRenderArrays.h"

class Camera;

enum ParticleRenderMode
{
    kRenderBillboard = 0,
    kRenderStretchedBillboard = 1,
    kRenderHorizontalBillboard = 2,
    kRenderVerticalBillboard = 3,
    kRenderMesh = 4,
};

// The device's channel order: position, normal, colour, first texture coordinate, tangent (which
// carries the next sheet frame's coordinate and the blend between the two).
struct ParticleQuadVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBABytes color;
    Vector2f uv;
    float nextUV[2];
    float blend;
    float zero;
};
static_assert(sizeof(ParticleQuadVertex) == 52, "quad vertices are 52 bytes");

// The drawing renderer's settings that shape its quads.
struct ParticleQuadSettings
{
    int renderMode = kRenderBillboard;
    // 0: normals along the corners, as on a sphere; 1: the quad's facing normal.
    float normalDirection = 1.0f;
    // Of the viewport's width at the particle's depth.
    float maxParticleSize = 0.5f;
    float velocityScale = 0.0f;
    float lengthScale = 2.0f;
    float cameraVelocityScale = 0.0f;
};

// What the quads need of the camera that draws them.
struct ParticleCameraView
{
    static ParticleCameraView Of(const Camera& camera);

    Vector3f velocity;
    // World distance across the viewport at the far clip distance.
    float farPlaneWorldWidth;
    float farClip;
    bool orthographic;
};

struct QuadFrameContext
{
    // localToWorld: identity, or the one local-space system's emitter matrix.
    QuadFrameContext(const ParticleQuadSettings& settings, const Matrix4x4f& viewMatrix, const Matrix4x4f& localToWorld,
                     const ParticleCameraView& camera, int tilesX, int tilesY, bool hasSheet);

    ParticleQuadSettings settings;
    Matrix4x4f view;
    Matrix4x4f viewLocal;
    Matrix4x4f inverseView;
    Vector3f cameraVelocity;
    float sizeSlope;
    float sizeOffset;
    int tilesX, tilesY;
    int frameCount;
    float tileWidth, tileHeight;
    bool hasSheet;
    Vector3f axisQ, axisP;
    float bendFactor;
    Vector3f normalBase;
};

// Four vertices for each particle of [first, first + count); modes other than the four quad modes
// write nothing.
void GenerateParticleVertices(const QuadFrameContext& context, const ParticleBuffer& buffer,
                              const ParticleRenderArrays& arrays, ParticleQuadVertex* vertices, size_t first,
                              size_t count);

// One mesh's vertices for one particle.
struct ParticleMeshData
{
    const Vector3f* positions;
    const Vector3f* normals;
    // Tangents with their handedness in w.
    const float (*tangents)[4];
    const ColorRGBABytes* colors;
    const Vector2f* uvs;
    int vertexCount;
};

enum ParticleMeshChannels
{
    kMeshChannelsPlain = 0,
    kMeshChannelsNormals = 1,
    kMeshChannelsNormalsAndTangents = 3,
};

// The particle's instance matrix: at its position, turned by its rotation about its axis (0, 1, 0
// when the axis is zero) and scaled by its render size.
Matrix4x4f ParticleInstanceRotation(const Vector3f& position, float rotation, Vector3f axis);
// Writes 24, 36 or 52 bytes a vertex by the channels; returns the bytes written, 0 with an error
// for any other channel request.
size_t WriteMeshInstance(const ParticleMeshData& mesh, ColorRGBABytes particleColor, float size,
                         const Matrix4x4f& rotation, int channels, uint8_t* out);
