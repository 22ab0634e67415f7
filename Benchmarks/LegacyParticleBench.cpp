// A frame of 16,250 legacy particles: the emitter's step (its animator ageing, colouring, damping,
// pushing and swirling every particle) and its renderer writing the billboards into the recording
// device's dynamic chunk, which keeps a copy of the drawn bytes; beside a plain loop over the same
// records doing the animator's arithmetic and writing the same quads into a buffer, then copying
// them once as the recording device does. The ratio frame / plain loop is what the components cost
// on top of the work itself (lookups, the frame info, the size limit, the chunk).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/Tests/LegacyParticleFixture.h"

namespace
{
constexpr int kParticles = 16250;
constexpr float kStep = 0.02f;
const Vector3f kForce(0.0f, -1.0f, 0.0f);
const Vector3f kRandomForce(0.2f, 0.2f, 0.2f);
const Vector3f kSwirl(0.0f, 0.5f, 0.0f);
constexpr float kDamping = 0.9f;

ScriptParticle Record(int i)
{
    // Alive however long the benchmark runs.
    return ScriptParticle{Vector3f(float(i % 128) * 0.1f, float(i / 128) * 0.1f, 5.0f), Vector3f(0.1f, 0.2f, 0.0f),
                          0.2f, 0.0f, 0.0f, 1e7f, 2e7f, {1, 1, 1, 1}};
}

struct Scene : LegacyParticleTest
{
    Scene()
    {
        Thread::RecordMainThread();
        SetUp();
        EllipsoidParticleEmitter& e = Still({ParticleAnimator::kClassID, ParticleRenderer::kClassID});
        e.SetEmit(false);
        std::vector<ScriptParticle> records;
        for (int i = 0; i < kParticles; ++i)
            records.push_back(Record(i));
        e.SetParticles(records.data(), kParticles);
        ParticleAnimator& animator = Sibling<ParticleAnimator>(e);
        animator.force = kForce;
        animator.rndForce = kRandomForce;
        animator.worldRotationAxis = kSwirl;
        animator.damping = kDamping;
        emitter = &e;
        renderer = &Sibling<ParticleRenderer>(e);
    }
    ~Scene() override { TearDown(); }
    void TestBody() override {}
    void Frame()
    {
        emitter->UpdateParticles(kStep);
        Draw(*renderer);
        Recorded().ForgetDraws();
    }

    EllipsoidParticleEmitter* emitter = nullptr;
    ParticleRenderer* renderer = nullptr;
};

void BM_LegacyParticleFrame(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state)
    {
        scene.Frame();
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_LegacyParticleFrame)->Unit(benchmark::kMicrosecond);

struct Vertex
{
    Vector3f position, normal;
    ColorRGBABytes color;
    float u, v;
};

void BM_PlainLoop(benchmark::State& state)
{
    std::vector<Particle> particles;
    for (int i = 0; i < kParticles; ++i)
    {
        const ScriptParticle s = Record(i);
        particles.push_back(Particle{s.position, s.velocity, s.size, 0, 0, s.energy, s.startEnergy,
                                     ColorRGBABytes(255, 255, 255, 255)});
    }
    const ColorRGBABytes keys[5] = {{255, 255, 255, 10}, {255, 255, 255, 180}, {255, 255, 255, 255},
                                    {255, 255, 255, 180}, {255, 255, 255, 10}};
    std::vector<Vertex> quads(4 * size_t(kParticles));
    std::vector<uint8_t> copy;
    ParticleRandom random;
    random.Seed(2);
    Matrix4x4f view = Matrix4x4f::identity;
    view.Get(2, 3) = 10.0f;
    for (auto _ : state)
    {
        const Vector3f f = kForce * kStep, q = kRandomForce * kStep, axis = kSwirl * kStep;
        const float k = std::pow(kDamping, kStep);
        for (Particle& p : particles)
        {
            p.energy -= kStep;
            const float t = std::min(p.energy * 4.0f / p.startEnergy, 3.99999f);
            const int key = int(t), w = int((t - float(key)) * 255.0f + 0.5f);
            for (int c = 0; c < 4; ++c)
                p.color[c] = uint8_t(keys[4 - key][c] + (keys[3 - key][c] - keys[4 - key][c]) * w / 256);
            p.velocity = p.velocity * k + f;
            for (int c = 0; c < 3; ++c)
            {
                const float u = random.NextFloat();
                (&p.velocity.x)[c] += u * -(&q.x)[c] + (1.0f - u) * (&q.x)[c];
            }
            p.velocity += Cross(axis, p.velocity);
            p.position += p.velocity * kStep;
        }
        Vertex* out = quads.data();
        for (const Particle& p : particles)
        {
            const Vector3f centre = view.MultiplyPoint3(p.position);
            const float h = p.size * 0.5f;
            const float corners[4][4] = {{-h, h, 0, 1}, {h, h, 1, 1}, {h, -h, 1, 0}, {-h, -h, 0, 0}};
            for (const auto& c : corners)
                *out++ = Vertex{centre + Vector3f(c[0], c[1], 0), Vector3f(0, 0, 1), p.color, c[2], c[3]};
        }
        copy.assign(reinterpret_cast<const uint8_t*>(quads.data()),
                    reinterpret_cast<const uint8_t*>(quads.data() + quads.size()));
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
