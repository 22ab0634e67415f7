/*
 * Converts a triangle list into one joined strip in two stages. Build copies the triangles, sorts
 * their edges so that equal ones lie side by side, and links the two triangles of a shared edge.
 * Run then visits unused triangles in order of neighbour count, tries a strip from each of their
 * three directed edges, commits the longest, and finally bridges the strips. The stages meet in
 * m_Adjacency, so Build has to succeed before Run, while m_Used tells which triangles are already
 * placed. The result points into buffers that the next Run over a non-empty mesh frees.
 */
#include "Runtime/Core/Geometry/Stripifier.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Runtime/Core/Utilities/RadixSorter.h"

namespace
{
typedef TriangleAdjacency::Triangle Triangle;

constexpr size_t kFirstBlockBytes = 4096;
// Thirty bits of index leave two for the edge number: triangle 5 with shared edge 2 is stored as 5
// | 2 << 30 = 0x80000005. Edge numbers stop at 2, so no packed link can equal kNoNeighbour, whose
// top two bits are 3.
constexpr uint32_t kLinkIndexMask = 0x3FFFFFFFu;
constexpr int kLinkEdgeShift = 30;

bool IsDegenerate(const Triangle& triangle)
{
    const uint32_t* v = triangle.vertex;
    return v[0] == v[1] || v[0] == v[2] || v[1] == v[2];
}

// The corners of edges 0, 1 and 2.
const int kEdgeEnds[3][2] = {{0, 1}, {0, 2}, {1, 2}};

// The number of the undirected edge {x, y} within the triangle, or -1.
int EdgeNumber(const Triangle& triangle, uint32_t x, uint32_t y)
{
    for (int edge = 0; edge < 3; ++edge)
    {
        const uint32_t p = triangle.vertex[kEdgeEnds[edge][0]];
        const uint32_t q = triangle.vertex[kEdgeEnds[edge][1]];
        if ((p == x && q == y) || (p == y && q == x))
            return edge;
    }
    return -1;
}

// Uses the edge numbers of kEdgeEnds, but edge 1 runs from corner 2 to corner 0 here, because the
// ends follow the winding. Triangle (4, 5, 6) has 6 -> 4 as its edge 1; asking for 4 -> 6 gives
// false.
bool HasDirectedEdge(const Triangle& triangle, int edge, uint32_t from, uint32_t to)
{
    static const int kDirectedEnds[3][2] = {{0, 1}, {2, 0}, {1, 2}};
    return triangle.vertex[kDirectedEnds[edge][0]] == from && triangle.vertex[kDirectedEnds[edge][1]] == to;
}

// The vertex at the position a and b do not take; positional so that triangles with a repeated
// index give back their own three indices.
uint32_t ThirdVertex(const Triangle& triangle, uint32_t a, uint32_t b)
{
    const uint32_t* v = triangle.vertex;
    // The three positions add up to 3, so 3 - i - j is the remaining one. For (7, 7, 9) with a = b
    // = 7, i is 0, j skips position 0 and stops at 1, and the result is v[2] = 9.
    const int i = v[0] == a ? 0 : (v[1] == a ? 1 : 2);
    int j = 0;
    while (j < 3 && (j == i || v[j] != b))
        ++j;
    if (j == 3)
        j = (i + 1) % 3;
    return v[3 - i - j];
}

// Copies the triangles with empty links and lists their edges as (smaller, larger, owner);
// returns the number of edges.
uint32_t FillTriangles(Triangle* triangles, uint32_t count, const uint16_t* indices16, const uint32_t* indices32,
                       uint32_t* smaller, uint32_t* larger, uint32_t* owner)
{
    uint32_t edgeCount = 0;
    for (uint32_t t = 0; t < count; ++t)
    {
        Triangle& triangle = triangles[t];
        for (int k = 0; k < 3; ++k)
        {
            triangle.vertex[k] = indices16 ? indices16[3 * size_t(t) + k] : indices32[3 * size_t(t) + k];
            triangle.link[k] = TriangleAdjacency::kNoNeighbour;
        }
        // A triangle without area has no real edges: linking them would join it to itself and
        // make its neighbours' edges look shared by three triangles.
        if (IsDegenerate(triangle))
            continue;
        for (const int* ends : kEdgeEnds)
        {
            const uint32_t p = triangle.vertex[ends[0]];
            const uint32_t q = triangle.vertex[ends[1]];
            smaller[edgeCount] = std::min(p, q);
            larger[edgeCount] = std::max(p, q);
            owner[edgeCount++] = t;
        }
    }
    return edgeCount;
}
}

Stripifier::~Stripifier()
{
    delete[] m_Adjacency.triangles;
    FreeStripBuffers();
}

// Nulls the pointers after freeing them, so it can run again, also after an allocation that
// stopped halfway.
void Stripifier::FreeStripBuffers()
{
    delete[] m_Used;
    m_Used = nullptr;
    for (Trial& trial : m_Trials)
    {
        delete[] trial.vertices;
        delete[] trial.triangles;
        trial = Trial();
    }
    delete m_Lengths;
    delete m_Vertices;
    delete m_Joined;
    m_Lengths = m_Vertices = m_Joined = nullptr;
    m_JoinedLength = 0;
}

bool Stripifier::Build(uint32_t triangleCount, const uint16_t* indices16, const uint32_t* indices32)
{
    // TriangleAdjacency does not free its array, so the old one goes first. Any failure below
    // leaves the adjacency empty, which makes Run return false.
    delete[] m_Adjacency.triangles;
    m_Adjacency = TriangleAdjacency();
    // Links keep the neighbour's index in 30 bits.
    if (triangleCount > kLinkIndexMask || (triangleCount > 0 && !indices16 && !indices32))
        return false;
    // With zero triangles this array is empty but not null, which lets Run tell an empty mesh from
    // a failed Build.
    Triangle* triangles = new (std::nothrow) Triangle[triangleCount];
    uint32_t* edges = triangles ? new (std::nothrow) uint32_t[9 * size_t(triangleCount) + 1] : nullptr;
    if (!edges)
    {
        delete[] triangles;
        return false;
    }
    // One block holds three parallel arrays with room for three edges per triangle; entry i of
    // each describes the same edge.
    uint32_t* const smaller = edges;
    uint32_t* const larger = edges + 3 * size_t(triangleCount);
    uint32_t* const owner = edges + 6 * size_t(triangleCount);
    const uint32_t edgeCount = FillTriangles(triangles, triangleCount, indices16, indices32, smaller, larger, owner);
    m_Adjacency.triangleCount = triangleCount;
    m_Adjacency.triangles = triangles;
    bool linked = true;
    if (edgeCount > 0)
    {
        // Three stable passes: by triangle, then smaller vertex, then larger vertex.
        RadixSorter sorter;
        // The least significant key is sorted first. A failed pass yields null, which skips the
        // later ones and ends as linked = false.
        const uint32_t* ranks = sorter.Sort(owner, edgeCount, false);
        ranks = ranks ? sorter.Sort(smaller, edgeCount, false) : nullptr;
        ranks = ranks ? sorter.Sort(larger, edgeCount, false) : nullptr;
        linked = ranks && LinkEdges(smaller, larger, owner, edgeCount, ranks);
    }
    delete[] edges;
    if (!linked)
    {
        delete[] m_Adjacency.triangles;
        m_Adjacency = TriangleAdjacency();
    }
    return linked;
}

bool Stripifier::LinkEdges(const uint32_t* smaller, const uint32_t* larger, const uint32_t* owner, uint32_t edgeCount,
                           const uint32_t* ranks)
{
    // Equal edges are adjacent in rank order, so each round takes one run [i, end). A run of one
    // is a border edge and keeps kNoNeighbour; a run of three or more makes Build drop the whole
    // adjacency.
    for (uint32_t i = 0; i < edgeCount;)
    {
        const uint32_t first = ranks[i];
        uint32_t end = i + 1;
        while (end < edgeCount && smaller[ranks[end]] == smaller[first] && larger[ranks[end]] == larger[first])
            ++end;
        if (end - i > 2)
            return false;
        if (end - i == 2)
        {
            const uint32_t a = owner[first];
            const uint32_t b = owner[ranks[i + 1]];
            Triangle& triangleA = m_Adjacency.triangles[a];
            Triangle& triangleB = m_Adjacency.triangles[b];
            const int edgeA = EdgeNumber(triangleA, smaller[first], larger[first]);
            const int edgeB = EdgeNumber(triangleB, smaller[first], larger[first]);
            if (edgeA < 0 || edgeB < 0)
                return false;
            // Storing the edge's number in the other triangle lets FollowStrip check the
            // neighbour's winding without searching for the edge.
            triangleA.link[edgeA] = b | uint32_t(edgeB) << kLinkEdgeShift;
            triangleB.link[edgeB] = a | uint32_t(edgeA) << kLinkEdgeShift;
        }
        i = end;
    }
    return true;
}

// A failed allocation leaves all later ones null, so the last pointer alone tells whether
// everything succeeded.
bool Stripifier::AllocateStripBuffers()
{
    FreeStripBuffers();
    const size_t count = m_Adjacency.triangleCount;
    m_Used = new (std::nothrow) uint8_t[count]();
    bool allocated = m_Used != nullptr;
    for (Trial& trial : m_Trials)
    {
        // A strip of n triangles has n + 2 vertices, and BestStripFrom may put one more in front.
        trial.vertices = allocated ? new (std::nothrow) uint32_t[count + 5] : nullptr;
        trial.triangles = trial.vertices ? new (std::nothrow) uint32_t[count + 2] : nullptr;
        allocated = trial.triangles != nullptr;
    }
    m_Lengths = allocated ? new (std::nothrow) ChunkedArray(kFirstBlockBytes) : nullptr;
    m_Vertices = m_Lengths ? new (std::nothrow) ChunkedArray(kFirstBlockBytes) : nullptr;
    m_Joined = m_Vertices ? new (std::nothrow) ChunkedArray(kFirstBlockBytes) : nullptr;
    return m_Joined != nullptr;
}

bool Stripifier::Run(StripResult& result)
{
    result = StripResult();
    if (!m_Adjacency.triangles)
        return false;
    const uint32_t count = m_Adjacency.triangleCount;
    if (count == 0)
        return true;
    if (!AllocateStripBuffers())
        return false;

    uint32_t* neighbourCounts = new (std::nothrow) uint32_t[count];
    if (!neighbourCounts)
        return false;
    for (uint32_t t = 0; t < count; ++t)
    {
        neighbourCounts[t] = 0;
        for (uint32_t link : m_Adjacency.triangles[t].link)
            neighbourCounts[t] += link != TriangleAdjacency::kNoNeighbour;
    }
    // Fewest neighbours first: those are the hardest to reach from a strip started elsewhere.
    RadixSorter sorter;
    const uint32_t* order = sorter.Sort(neighbourCounts, count, true);
    uint32_t stripCount = 0;
    bool appended = order != nullptr;
    // Triangles swallowed by earlier strips are skipped, and the loop ends once done shows that
    // all are placed.
    for (uint32_t i = 0, done = 0; appended && i < count && done < count; ++i)
    {
        if (m_Used[order[i]])
            continue;
        done += BestStripFrom(order[i], appended);
        ++stripCount;
    }
    delete[] neighbourCounts;
    if (!appended)
        return false;

    const uint32_t* lengths = m_Lengths->Collapse();
    const uint32_t* vertices = m_Vertices->Collapse();
    if (!lengths || !vertices || !JoinStrips(stripCount, lengths, vertices))
        return false;
    result.vertices = m_Joined->Collapse();
    if (!result.vertices)
        return false;
    result.stripCount = 1;
    result.stripLengths = &m_JoinedLength;
    return true;
}

// One start edge: forward from it, then backward from the same triangle, on the shared used flags
// (undone afterwards, so each start sees the same flags).
void Stripifier::TryStart(uint32_t triangle, uint32_t first, uint32_t second, Trial& trial)
{
    // The forward strip v0 v1 v2 ... is reversed to end in v2 v1 v0. The backward run starts on
    // those same three, rewrites them unchanged and grows on past v0. The start triangle is thus
    // counted twice: forward 5 and backward 4 vertices give 6, that is 3 + 2 - 1 = 4 triangles.
    const uint32_t forward = FollowStrip(triangle, first, second, trial.vertices, trial.triangles, 0);
    std::reverse(trial.vertices, trial.vertices + forward);
    std::reverse(trial.triangles, trial.triangles + forward - 2);
    const uint32_t* start = trial.vertices + forward - 3;
    // Parity 1, because the start triangle is now walked as v2, v1, v0, against its winding.
    const uint32_t backward = FollowStrip(triangle, start[0], start[1], trial.vertices + forward - 3,
                                          trial.triangles + forward - 3, 1);
    trial.forwardLength = forward;
    trial.length = forward + backward - 3;
    for (uint32_t i = 0; i + 2 < trial.length; ++i)
        m_Used[trial.triangles[i]] = 0;
}

uint32_t Stripifier::BestStripFrom(uint32_t triangle, bool& appended)
{
    const uint32_t* v = m_Adjacency.triangles[triangle].vertex;
    // The starts follow the winding, so the first triangle comes out facing correctly in slot 0.
    // On equal lengths the earlier start wins.
    const uint32_t starts[3][2] = {{v[0], v[1]}, {v[2], v[0]}, {v[1], v[2]}};
    int best = 0;
    for (int s = 0; s < 3; ++s)
    {
        TryStart(triangle, starts[s][0], starts[s][1], m_Trials[s]);
        if (m_Trials[s].length > m_Trials[best].length)
            best = s;
    }
    Trial& kept = m_Trials[best];
    const uint32_t triangles = kept.length - 2;
    // TryStart cleared its flags, so the winner's triangles are marked again before another strip
    // starts.
    for (uint32_t i = 0; i < triangles; ++i)
        m_Used[kept.triangles[i]] = 1;

    // An odd forward length leaves the strip's first triangle, and so all of them, wound backwards.
    uint32_t length = kept.length;
    uint32_t* strip = kept.vertices;
    if (kept.forwardLength & 1)
    {
        // For one or two triangles, swapping the middle vertices is enough: v2 v1 v0 w becomes v2
        // v0 v1 w, the same two triangles, both flipped, with no extra vertex.
        if (length <= 4)
            std::swap(strip[1], strip[2]);
        else
        {
            // Reversing turns each triangle's vertex order around and moves slot k to length - 3 -
            // k. With an odd length the slot parity stays, so the facing is corrected. With an
            // even length the parity changes too and cancels that.
            std::reverse(strip, strip + length);
            if ((length - kept.forwardLength) & 1)
            {
                // The overlapping move leaves the first vertex doubled, which shifts all triangles
                // by one slot: length 6 becomes 7, with a degenerate triangle in front.
                memmove(strip + 1, strip, length * sizeof(uint32_t));
                ++length;
            }
        }
    }
    for (uint32_t i = 0; appended && i < length; ++i)
        appended = m_Vertices->Append(strip[i]);
    appended = appended && m_Lengths->Append(length);
    return triangles;
}

uint32_t Stripifier::FollowStrip(uint32_t triangle, uint32_t first, uint32_t second, uint32_t* vertexOut,
                                 uint32_t* triangleOut, int parity)
{
    uint32_t a = first;
    uint32_t b = second;
    uint32_t written = 0;
    vertexOut[written++] = a;
    vertexOut[written++] = b;
    for (uint32_t step = 0;; ++step)
    {
        const Triangle& current = m_Adjacency.triangles[triangle];
        const uint32_t c = ThirdVertex(current, a, b);
        vertexOut[written++] = c;
        triangleOut[step] = triangle;
        // Marked before the next step, so a closed ring of triangles stops the walk when it comes
        // round.
        m_Used[triangle] = 1;

        const int edge = EdgeNumber(current, b, c);
        if (edge < 0 || current.link[edge] == TriangleAdjacency::kNoNeighbour)
            break;
        const uint32_t next = current.link[edge] & kLinkIndexMask;
        const int nextEdge = static_cast<int>(current.link[edge] >> kLinkEdgeShift);
        if (m_Used[next])
            break;
        // Strip triangles alternate their vertex order; the neighbour must wind so that it keeps
        // its facing in the slot it would take.
        const bool sameParityAsStart = ((step + parity) & 1) == 0;
        const Triangle& neighbour = m_Adjacency.triangles[next];
        // In slot 0 the current triangle holds b -> c, so a neighbour facing the same way holds c
        // -> b. After (0, 1, 2) the strip may go on into (2, 1, 3) but not into (1, 2, 3).
        const bool windsRight = sameParityAsStart ? HasDirectedEdge(neighbour, nextEdge, c, b)
                                                  : HasDirectedEdge(neighbour, nextEdge, b, c);
        if (!windsRight)
            break;
        a = b;
        b = c;
        triangle = next;
    }
    return written;
}

bool Stripifier::JoinStrips(uint32_t stripCount, const uint32_t* lengths, const uint32_t* vertices)
{
    uint32_t total = 0;
    size_t offset = 0;
    bool appended = true;
    for (uint32_t s = 0; s < stripCount && appended; ++s)
    {
        const uint32_t* strip = vertices + offset;
        uint32_t length = lengths[s];
        if (s > 0)
        {
            // A degenerate bridge; the next strip must start on an even position to keep its facing.
            const bool odd = total & 1;
            // Repeating the last and the next vertex adds two entries, so the parity of total is
            // unchanged. After 5 vertices the bridge makes 7, one more copy makes 8, and the next
            // strip starts on an even position.
            appended = m_Joined->Append(vertices[offset - 1]) && m_Joined->Append(strip[0]);
            total += 2;
            // A strip that already starts with a doubled vertex gives up one copy instead, which
            // shifts it by one slot just as well.
            if (odd && length > 1 && strip[1] == strip[0])
            {
                ++strip;
                --length;
            }
            else if (odd)
            {
                appended = appended && m_Joined->Append(strip[0]);
                ++total;
            }
        }
        for (uint32_t i = 0; appended && i < length; ++i)
            appended = m_Joined->Append(strip[i]);
        total += length;
        // Advances by the stored length, since the local one may have been trimmed.
        offset += lengths[s];
    }
    m_JoinedLength = total;
    return appended;
}
