#pragma once
// Turns an indexed triangle list into triangle strips and joins them into one strip with
// degenerate triangles, keeping every triangle's facing. Adjacency comes from three radix sorts;
// strips grow greedily from the triangles with the fewest neighbours.

#include <cstdint>

#include "Runtime/Core/Containers/ChunkedArray.h"

// Edges of a triangle are numbered 0 = (first, second), 1 = (first, third), 2 = (second, third);
// the same numbers name the directed edges first -> second, third -> first, second -> third.
struct TriangleAdjacency
{
    static constexpr uint32_t kNoNeighbour = 0xFFFFFFFFu;

    struct Triangle
    {
        uint32_t vertex[3];
        // Neighbour's index in bits 0-29, the shared edge's number within it in bits 30-31.
        uint32_t link[3];
    };

    uint32_t triangleCount = 0;
    Triangle* triangles = nullptr;
};

// Points into the stripifier, valid while it lives.
struct StripResult
{
    uint32_t stripCount = 0;
    const uint32_t* stripLengths = nullptr;
    const uint32_t* vertices = nullptr;
};

class Stripifier
{
public:
    Stripifier() = default;
    ~Stripifier();
    Stripifier(const Stripifier&) = delete;
    Stripifier& operator=(const Stripifier&) = delete;

    // Builds the adjacency from indices16 when given, else indices32. False when memory ran out or
    // an edge is shared by more than two triangles. Triangles with a repeated index have no area
    // and no neighbours; they stay in the output as their own strips.
    bool Build(uint32_t triangleCount, const uint16_t* indices16, const uint32_t* indices32);
    // Computes the strips and joins them: the result holds one strip, or none for no triangles.
    bool Run(StripResult& result);

private:
    struct Trial
    {
        uint32_t* vertices = nullptr;
        uint32_t* triangles = nullptr;
        uint32_t length = 0;
        uint32_t forwardLength = 0;
    };

    bool LinkEdges(const uint32_t* smaller, const uint32_t* larger, const uint32_t* owner, uint32_t edgeCount,
                   const uint32_t* ranks);
    bool AllocateStripBuffers();
    void TryStart(uint32_t triangle, uint32_t first, uint32_t second, Trial& trial);
    uint32_t BestStripFrom(uint32_t triangle, bool& appended);
    uint32_t FollowStrip(uint32_t triangle, uint32_t first, uint32_t second, uint32_t* vertexOut,
                         uint32_t* triangleOut, int parity);
    bool JoinStrips(uint32_t stripCount, const uint32_t* lengths, const uint32_t* vertices);
    void FreeStripBuffers();

    TriangleAdjacency m_Adjacency;
    uint8_t* m_Used = nullptr;
    Trial m_Trials[3];
    ChunkedArray* m_Lengths = nullptr;
    ChunkedArray* m_Vertices = nullptr;
    ChunkedArray* m_Joined = nullptr;
    uint32_t m_JoinedLength = 0;
};
