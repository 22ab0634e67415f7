/*
 * Places newly emitted particles on the vertices or triangles of a mesh. SetupParticles receives
 * an array already grown by the base class and fills the records from firstIndex on. SpawnMesh
 * first copies positions and normals out of the mesh, one spawn source is chosen for the whole
 * call, and PickTriangle serves the triangle case. A particle then gets its energy, a start from
 * StartParticle, the mesh offset on top, its velocity and the closing FinishParticle. The random
 * generator is shared by all mesh emitters and restarted when a level loads.
 */
#include "Runtime/Particles/Legacy/MeshParticleEmitter.h"

#include <algorithm>
#include <vector>

#include "Runtime/Core/Math/Matrix3x4f.h"
#include "Runtime/Graphics/VertexChannelBindings.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GlobalCallbacks.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/ParticleRandom.h"

namespace
{
constexpr uint32_t kMeshSeed = 4;

// Restarts the shared sequence, so the same spawns in the same order draw the same numbers after a
// level load.
void ReseedMeshRandom()
{
    MeshParticleEmitter::Random().Seed(kMeshSeed);
}

// The spawn mesh as the set-up reads it: float positions and normals, and the first sub-mesh's
// indices cut to the index data that exists.
struct SpawnMesh
{
    std::vector<Vector3f> positions, normals;
    // Memory this struct does not own, so a SpawnMesh must not outlive the SetupParticles call
    // that made it.
    const uint16_t* indices = nullptr;
    uint32_t indexCount = 0;
    int topology = kPrimitiveTriangles;

    bool Read(const Mesh* mesh)
    {
        // The count is tested first because GetSubMesh(0) needs a sub-mesh to exist.
        if (!mesh || mesh->GetSubMeshCount() == 0 || mesh->GetSubMesh(0).indexCount == 0 ||
            mesh->GetIndexBufferSize() == 0)
            return false;
        const SubMesh& subMesh = mesh->GetSubMesh(0);
        indices = mesh->GetSubMeshBuffer16(0);
        if (!indices)
            return false;
        // Indices are two bytes wide. With a 20-byte buffer and firstByte 8, a sub-mesh claiming 9
        // indices is cut to (20 - 8) / 2 = 6, so PickTriangle never reads past the buffer.
        indexCount = std::min<uint32_t>(subMesh.indexCount, (mesh->GetIndexBufferSize() - subMesh.firstByte) / 2);
        topology = subMesh.topology;
        MeshVertexData vertices;
        vertices.CopyAsFloats(mesh->GetVertexData());
        ReadChannel(vertices, kShaderChannelVertex, positions);
        ReadChannel(vertices, kShaderChannelNormal, normals);
        return true;
    }
    // A missing channel leaves the vector empty and is no error: without normals there is no push
    // along them, and without positions InRange rejects every triangle.
    static void ReadChannel(const MeshVertexData& vertices, int channel, std::vector<Vector3f>& out)
    {
        if (!vertices.HasChannel(channel))
            return;
        for (StrideIterator<Vector3f> it = vertices.MakeStrideIterator<Vector3f>(channel),
                                      end = vertices.MakeEndIterator<Vector3f>(channel);
             it != end; ++it)
            out.push_back(*it);
    }
    // Checks against the positions only. The normals may be fewer, so SetupParticles tests their
    // count separately.
    bool InRange(uint16_t a, uint16_t b, uint16_t c) const
    {
        const size_t count = positions.size();
        return a < count && b < count && c < count;
    }
    // A strip's triangle is used when it is not degenerate and within the vertices.
    bool Usable(uint16_t a, uint16_t b, uint16_t c) const { return a != b && b != c && a != c && InRange(a, b, c); }
};

// A triangle's corners: from the list, or the strip's first usable one at or after a random start
// (one scan over the strip from there, wrapping once). False when there is none.
bool PickTriangle(const SpawnMesh& mesh, ParticleRandom& random, uint16_t corners[3])
{
    const uint32_t n = mesh.indexCount;
    if (mesh.topology == kPrimitiveTriangles)
    {
        if (n < 3)
            return false;
        // An incomplete last triangle is left out: 8 indices give 8 / 3 = 2 triangles, so t is 0
        // or 1. A triangle with a bad index is not redrawn; the call returns false.
        const uint32_t t = random.Next() % (n / 3);
        const uint16_t* i = mesh.indices + 3 * t;
        if (!mesh.InRange(i[0], i[1], i[2]))
            return false;
        std::copy(i, i + 3, corners);
        return true;
    }
    if (n < 3)
        return false;
    // In a strip, t is the position of a triangle's last corner, so it runs from 2 to n - 1. Five
    // indices give three triangles, ending at 2, 3 and 4.
    uint32_t t = 2 + random.Next() % (n - 2);
    if (!mesh.Usable(mesh.indices[t - 2], mesh.indices[t - 1], mesh.indices[t]))
    {
        // The scan takes a fresh random start instead of walking on from the rejected triangle.
        // With n = 5 and a start of 4 it tries 4, 2 and 3.
        const uint32_t start = 2 + random.Next() % (n - 2);
        uint32_t scanned = 0;
        for (t = start; scanned < n - 2; ++scanned, t = t + 1 < n ? t + 1 : 2)
            if (mesh.Usable(mesh.indices[t - 2], mesh.indices[t - 1], mesh.indices[t]))
                break;
        // A hit leaves the loop before scanned is raised, so even a hit on the last candidate
        // stays below n - 2.
        if (scanned == n - 2)
            return false;
    }
    std::copy(mesh.indices + t - 2, mesh.indices + t + 1, corners);
    return true;
}
}  // namespace

// Created and seeded on the first call, then shared by all emitters of this class.
ParticleRandom& MeshParticleEmitter::Random()
{
    static ParticleRandom random = [] {
        ParticleRandom seeded;
        seeded.Seed(kMeshSeed);
        return seeded;
    }();
    return random;
}

MeshParticleEmitter::MeshParticleEmitter(MemoryLabel label) : Super(label) {}

void MeshParticleEmitter::InitializeClass()
{
    GetGlobalCallbacks()[kLevelWasLoadedCallbacks].Register(&ReseedMeshRandom);
}

void MeshParticleEmitter::CleanupClass()
{
    // Must name the same function as InitializeClass, or the callback stays registered.
    GetGlobalCallbacks()[kLevelWasLoadedCallbacks].Unregister(&ReseedMeshRandom);
}

void MeshParticleEmitter::ResetDefaults()
{
    Super::ResetDefaults();
    m_InterpolateTriangles = false;
    m_Systematic = false;
    m_MinNormalVelocity = 0.0f;
    m_MaxNormalVelocity = 0.0f;
}

template <class TransferFunction>
void MeshParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_InterpolateTriangles, "m_InterpolateTriangles");
    transfer.Transfer(m_Systematic, "m_Systematic");
    // Pads after the two bools so that the floats that follow start on an aligned offset. The
    // order of these calls is the stored layout.
    transfer.Align();
    transfer.Transfer(m_MinNormalVelocity, "m_MinNormalVelocity");
    transfer.Transfer(m_MaxNormalVelocity, "m_MaxNormalVelocity");
    transfer.Transfer(m_Mesh, "m_Mesh");
}

IMPLEMENT_OBJECT_SERIALIZE(MeshParticleEmitter)

void MeshParticleEmitter::SetupParticles(ParticleArray& particles, const Vector3f& velocity,
                                         const Matrix3x3f& rotation, int firstIndex)
{
    ParticleRandom& random = Random();
    const float deltaTime = FrameDeltaTime();
    const ParticleEmitterSettings& s = GetSettings();
    SpawnMesh mesh;
    const bool usable = mesh.Read(m_Mesh.Get());
    const uint32_t vertexCount = uint32_t(mesh.positions.size());

    Matrix3x3f scale;
    scale.SetIdentity();
    Orvun::GameObject* gameObject = GetGameObject();
    if (Transform* transform = gameObject ? gameObject->GetTransform() : nullptr)
    {
        // Only the upper-left 3x3 part is taken, as the translation already reaches the particle
        // through StartParticle.
        Matrix3x4f worldScale;
        transform->GetWorldScaleMatrix(worldScale);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                scale.Get(row, column) = worldScale.Get(row, column);
    }
    // Normals need the inverse transpose of rotation times scale. Under uneven scale the plain
    // matrix would tilt them off the surface.
    Matrix3x3f normalMatrix = rotation;
    normalMatrix *= scale;
    normalMatrix.InvertTranspose();

    enum Source { kOrigin, kSystematic, kTriangles, kRandomVertex } source = kOrigin;
    // Systematic wins when both options are on. The source stays kOrigin if the mesh could not be
    // read.
    if (usable && m_Systematic)
        source = kSystematic;
    else if (usable && m_InterpolateTriangles)
    {
        // Other topologies leave the new records as appended: zero energy, gone in the next step.
        if (mesh.topology != kPrimitiveTriangles && mesh.topology != kPrimitiveTriangleStrip)
            return;
        source = kTriangles;
    }
    else if (usable)
        source = kRandomVertex;
    if ((source == kSystematic || source == kRandomVertex) && vertexCount == 0)
        return;
    // The index lives on between calls, so it can be too large once a smaller mesh has been set.
    if (source == kSystematic && uint32_t(m_VertexIndex) >= vertexCount)
        m_VertexIndex = 0;

    for (size_t i = size_t(firstIndex); i < particles.size(); ++i)
    {
        Particle& p = particles[i];
        Vector3f point, normal;
        bool hasNormal = false;
        auto useVertex = [&](uint32_t v) {
            point = mesh.positions[v];
            hasNormal = v < mesh.normals.size();
            if (hasNormal)
                normal = mesh.normals[v];
        };
        switch (source)
        {
            case kOrigin:
                InitParticleEnergy(random, p, deltaTime);
                break;
            case kSystematic:
                InitParticleEnergy(random, p, deltaTime);
                useVertex(uint32_t(m_VertexIndex));
                // Steps on and wraps, so three vertices are used as 0, 1, 2, 0, and the next call
                // carries on from there.
                m_VertexIndex = uint32_t(m_VertexIndex) + 1 >= vertexCount ? 0 : m_VertexIndex + 1;
                break;
            case kRandomVertex:
                // The vertex is drawn before the energy here, unlike in the other cases. Swapping
                // the two changes what a given seed produces.
                useVertex(random.Next() % vertexCount);
                InitParticleEnergy(random, p, deltaTime);
                break;
            case kTriangles:
            {
                InitParticleEnergy(random, p, deltaTime);
                uint16_t c[3];
                if (!PickTriangle(mesh, random, c))
                    break;
                float a = random.NextFloat(), b = random.NextFloat();
                // Two free draws cover a parallelogram, so its outer half is folded back. For a =
                // 0.8 and b = 0.6 the third weight would be -0.4, outside the triangle; folded
                // they are 0.2 and 0.4, leaving w = 0.4.
                if (a + b > 1.0f)
                {
                    a = 1.0f - a;
                    b = 1.0f - b;
                }
                const float w = 1.0f - a - b;
                point = mesh.positions[c[0]] * a + mesh.positions[c[1]] * b + mesh.positions[c[2]] * w;
                hasNormal = !mesh.normals.empty() && std::max({c[0], c[1], c[2]}) < mesh.normals.size();
                if (hasNormal)
                    normal = mesh.normals[c[0]] * a + mesh.normals[c[1]] * b + mesh.normals[c[2]] * w;
                break;
            }
        }
        StartParticle(random, p, velocity, deltaTime);
        // Added after StartParticle, which assigns the position and would overwrite the offset.
        p.position += rotation.MultiplyVector3(scale.MultiplyVector3(point));
        Vector3f n;
        if (hasNormal)
        {
            n = normalMatrix.MultiplyVector3(normal);
            // Scaling and blending change a normal's length, so it is brought back to 1 to keep
            // the push speed within the set range. A zero normal is left alone to avoid dividing
            // by zero.
            const float length = SqrMagnitude(n);
            if (length != 0.0f)
                n /= Sqrt(length);
        }
        p.velocity = velocity + n * RandomRange(random, m_MinNormalVelocity, m_MaxNormalVelocity) +
                     rotation.MultiplyVector3(Scale(RandomPointInShell(random), s.rndVelocity));
        FinishParticle(random, p);
        GetFrameInfo().aabb.Encapsulate(p.position);
    }
}
