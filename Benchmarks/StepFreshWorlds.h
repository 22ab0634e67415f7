#pragma once
// Each iteration steps a fresh world `steps` times; building and tearing it down are not timed.

#include <memory>

#include <benchmark/benchmark.h>

template <class World, class StepFunction>
void StepFreshWorlds(benchmark::State& state, int steps, StepFunction step)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        state.ResumeTiming();
        for (int i = 0; i < steps; ++i)
            step(*world);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * steps);
}
