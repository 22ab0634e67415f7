// Gathering a program's parameter values from property sheets before a draw, beside copying the
// same bytes; choosing a program variant from the cache, beside rescanning every variant.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/Graphics/GpuProgramParameters.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Shaders/ShaderLab/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/PropertySheet.h"
#include "Runtime/Shaders/ShaderLab/Program.h"
#include "Runtime/Shaders/ShaderLab/ShaderLab.h"
#include "Runtime/Shaders/ShaderLab/SubProgram.h"

namespace
{
using namespace ShaderLab;

// Builds a temporary FastPropertyName on each call. The benchmarks use it only while setting up,
// so turning names into indices stays outside the timed loops.
int ID(const char* name)
{
    return FastPropertyName(name).index;
}

// A device for the built-in values, the shader runtime's state and a material-like sheet.
struct Scene
{
    // A member, so it is destroyed only after the destructor's body has run: the shader state is
    // cleaned up while this device still exists.
    RecordingGfxDevice device;
    // Held as a raw pointer and given up through Release() in the destructor rather than deleted.
    PropertySheet* sheet;

    Scene()
    {
        ConnectShaders();
        SetCurrentGfxDevice(&device);
        InitShaderLab();
        sheet = new PropertySheet();
    }
    // Undoes the constructor in reverse: the sheet goes first, then the shader state, then the
    // current device, which is set to null so that nothing global points at the dead member.
    ~Scene()
    {
        sheet->Release();
        CleanupShaderLab();
        SetCurrentGfxDevice(nullptr);
    }
};

// Four vectors (two in the sheet, one global, one built-in), a matrix and two textures (the
// sheet's and a built-in one).
void BM_PrepareValues(benchmark::State& state)
{
    Scene scene;
    PropertySheet& sheet = *scene.sheet;
    sheet.SetVector(ID("_Color"), Vector4f(1, 0.5f, 0.25f, 1));
    sheet.SetVector(ID("_SpecColor"), Vector4f(0.5f, 0.5f, 0.5f, 1));
    // Set on the global sheet and not on the one handed to PrepareValues, so this vector has to be
    // found outside that sheet. _Time is set on neither and comes from the built-in values.
    GetGlobalPropertySheet()->SetVector(ID("_WindDirection"), Vector4f(1, 0, 0, 0));
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    sheet.SetArray(ID("_Transform"), 16, matrix);
    sheet.SetTextureByID(ID("_MainTex"), 5, 64, 64, 1.0f / 64, 1.0f / 64, 1, 1);
    GetBuiltinTexEnv(kShaderTexEnvWhite)->SetTextureInfo(6, 1, 1);

    GpuProgramParameters params;
    // Counts on across both kinds of parameter: the vectors take locations 0 to 3 in the order of
    // the list and the matrix takes 4.
    int location = 0;
    for (const char* name : {"_Color", "_SpecColor", "_WindDirection", "_Time"})
        params.AddVectorParam(location++, kShaderParamFloat, 4, name, ID(name), nullptr);
    params.AddMatrixParam(location++, "_Transform", ID("_Transform"), 4, 4, nullptr);
    params.AddTextureParam(0, 0, "_MainTex", ID("_MainTex"), kTexDim2D, nullptr);
    params.AddTextureParam(1, 1, "white", ID("white"), kTexDim2D, nullptr);
    // Called once every parameter has been added and before GetValuesSize() is read to size the
    // buffer.
    params.Prepare();

    std::vector<uint8_t> buffer(params.GetValuesSize() + 16);
    for (auto _ : state)
    {
        bool error = false;
        // Each iteration starts again at the front of the same buffer, so the output of the one
        // before is overwritten and nothing is allocated here while timing.
        uint8_t* end = params.PrepareValues(sheet, buffer.data(), buffer.data(), nullptr, error);
        benchmark::DoNotOptimize(end);
        benchmark::ClobberMemory();
    }
    // Counts the parameter values alone, without the 16 spare bytes at the end of the buffer.
    state.SetBytesProcessed(int64_t(state.iterations()) * params.GetValuesSize());
}
BENCHMARK(BM_PrepareValues);

void BM_MemcpyParameterBytes(benchmark::State& state)
{
    // The bytes BM_PrepareValues writes: four vectors, a counted matrix, two texture records.
    const size_t bytes = 4 * GpuProgramParameters::kVectorBytes + GpuProgramArrayValueBytes(16) +
                         2 * GpuProgramParameters::kTextureBytes;
    // Both buffers are allocated and filled before the loop, so their memory has already been
    // touched when timing starts.
    std::vector<uint8_t> source(bytes, 1), destination(bytes);
    for (auto _ : state)
    {
        std::memcpy(destination.data(), source.data(), bytes);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_MemcpyParameterBytes);

// Eight variants over light and shadow keywords, as a lit pass has.
Program* MakeVariants()
{
    const char* const keywords[][2] = {{"DIRECTIONAL", "SHADOWS_OFF"}, {"DIRECTIONAL", "SHADOWS_SCREEN"},
                                       {"POINT", "SHADOWS_OFF"},       {"POINT", "SHADOWS_CUBE"},
                                       {"SPOT", "SHADOWS_OFF"},        {"SPOT", "SHADOWS_DEPTH"},
                                       {"POINT_COOKIE", "SHADOWS_OFF"}, {"DIRECTIONAL_COOKIE", "SHADOWS_OFF"}};
    // The caller gets the program and must call Release() on it.
    Program* program = new Program(8);
    for (const auto& pair : keywords)
    {
        ShaderKeywordSet set;
        set.Enable(CreateShaderKeyword(pair[0]));
        set.Enable(CreateShaderKeyword(pair[1]));
        std::vector<std::string> messages;
        program->AddSubProgram(new SubProgram("!!GLES\n", messages), set);
    }
    return program;
}

void BM_MatchingSubProgramCached(benchmark::State& state)
{
    // Declared before the program is made and destroyed at the end of the function, so the program
    // is released while the shader runtime is still up.
    Scene scene;
    Program* program = MakeVariants();
    // The global set stays the same for the whole loop, so calls after the first ask the same
    // question again.
    GetGlobalShaderKeywordSet().Enable(CreateShaderKeyword("SPOT"));
    for (auto _ : state)
        benchmark::DoNotOptimize(program->GetMatchingSubProgram());
    program->Release();
    // The global keyword set outlives this function; without the reset SPOT would still be on in
    // the next benchmark.
    GetGlobalShaderKeywordSet().Reset();
}
BENCHMARK(BM_MatchingSubProgramCached);

void BM_MatchingSubProgramRescanned(benchmark::State& state)
{
    Scene scene;
    Program* program = MakeVariants();
    ShaderKeywordSet& global = GetGlobalShaderKeywordSet();
    // Created once up front, so that the loop pays for toggling the keyword but not for looking up
    // its name.
    const ShaderKeyword shadows = CreateShaderKeyword("SHADOWS_DEPTH");
    global.Enable(CreateShaderKeyword("SPOT"));
    bool on = false;
    for (auto _ : state)
    {
        // Every call sees another set, so every call scans.
        on = !on;
        // The first iteration turns the keyword on and the second turns it off, so the set
        // alternates between SPOT with SHADOWS_DEPTH and SPOT alone. The toggle is part of the
        // measured time.
        if (on)
            global.Enable(shadows);
        else
            global.Disable(shadows);
        benchmark::DoNotOptimize(program->GetMatchingSubProgram());
    }
    program->Release();
    global.Reset();
}
BENCHMARK(BM_MatchingSubProgramRescanned);
}  // namespace

BENCHMARK_MAIN();
