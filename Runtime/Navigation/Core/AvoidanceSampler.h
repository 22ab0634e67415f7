#pragma once
// Chooses, for one agent per call, a velocity near the desired one that keeps clear of nearby
// agents, obstacles and walls, by scoring candidates on a polar pattern refined pass by pass.

#include <cstdint>

struct AvoidanceParams
{
    float velocityBias = 0.7f;  // share of the desired velocity used as the pattern's centre
    float weightDesiredVelocity = 0.2f;
    float weightCurrentVelocity = 0.1f;
    float weightSide = 0.8f;
    float weightTimeOfImpact = 1.0f;
    float unusedFloat = 0;  // kept for the record's layout; the sampler does not read it
    float horizonTime = 2.0f;
    uint8_t unusedByte = 0;  // kept for the record's layout; the sampler does not read it
    uint8_t adaptiveDivisions = 7;
    uint8_t adaptiveRings = 3;
    uint8_t adaptiveDepth = 3;
};

class AvoidanceSampler
{
public:
    static constexpr int kMaxCircles = 8;
    static constexpr int kMaxSegments = 8;
    static constexpr int kMaxDivisions = 32;
    static constexpr int kMaxRings = 4;

    void Reset();
    void AddCircle(const float* position, float radius, float weight, const float* velocity,
                   const float* desiredVelocity);
    void AddSegment(const float* p, const float* q);
    // Answers the number of candidates scored.
    int SampleVelocityAdaptive(const float* position, float radius, float maxSpeed, const float* velocity,
                               const float* desiredVelocity, float* newVelocity, const AvoidanceParams& params);

    int GetCircleCount() const { return m_CircleCount; }
    int GetSegmentCount() const { return m_SegmentCount; }

private:
    struct Circle
    {
        float position[3];
        float velocity[3];
        float radius;
        float weight;  // share of the avoidance this agent leaves to the other
        float desiredVelocity[3];
        float dp[3];  // direction to the circle
        float np[3];  // side normal
    };

    struct Segment
    {
        float p[3];
        float q[3];
        uint8_t touching;
    };

    void Prepare(const float* position, const float* desiredVelocity);
    float ScoreCandidate(const float* candidate, const float* position, float radius, const float* velocity,
                         const float* desiredVelocity) const;

    AvoidanceParams m_Params;
    float m_InvHorizonTime = 0;
    float m_InvMaxSpeed = 0;
    Circle m_Circles[kMaxCircles];
    Segment m_Segments[kMaxSegments];
    int m_CircleCount = 0;
    int m_SegmentCount = 0;
};
