// Parsing a 20 KB shader source whose compiled programs are long strings, beside a loop that only
// counts the same text's line breaks: how far the front end is from one pass over the bytes.

#include <benchmark/benchmark.h>

#include <string>

#include "Runtime/Graphics/GfxDeviceTypes.h"
#include "Runtime/Shaders/ShaderLab/ShaderLab.h"
#include "Runtime/Shaders/ShaderLab/ShaderParser.h"

namespace
{
// Four passes with state commands, a texture stage and a vertex and fragment program of about
// 2 KB each.
std::string MakeSource()
{
    std::string program;
    for (int i = 0; program.size() < 2400; ++i)
        program += "    highp vec4 v" + std::to_string(i) + " = orvun_MVP * vec4(position.xyz, 1.0); // line\n";
    std::string source = "Shader \"Bench/Parse\" {\nProperties {\n"
                         "  _Color (\"Main Color\", Color) = (1, 1, 1, 1)\n"
                         "  _MainTex (\"Base\", 2D) = \"white\" { }\n}\n"
                         "SubShader {\n  Tags { \"Queue\" = \"Geometry\" \"RenderType\" = \"Opaque\" }\n";
    for (int pass = 0; pass < 4; ++pass)
    {
        source += "  Pass {\n    Name \"P" + std::to_string(pass) + "\"\n"
                  "    ZWrite On ZTest LEqual Cull Back Blend SrcAlpha OneMinusSrcAlpha\n"
                  "    Fog { Mode Off }\n"
                  "    Program \"vp\" { SubProgram \"gles \" { Bind \"vertex\" Vertex Matrix 0 [orvun_MVP]\n"
                  "      Vector 4 [_Color] \"!!GLSL\n#ifdef VERTEX\n" + program + "#endif\n\" } }\n"
                  "    Program \"fp\" { SubProgram \"gles \" { SetTexture 0 [_MainTex] 2D\n"
                  "      \"!!GLSL\n#ifdef FRAGMENT\n" + program + "#endif\n\" } }\n"
                  "  }\n";
    }
    return source + "}\nFallback \"Diffuse\"\n}\n";
}

void BM_ParseShaderSource(benchmark::State& state)
{
    const std::string source = MakeSource();
    for (auto _ : state)
    {
        ShaderErrors errors;
        std::unique_ptr<ShaderLab::ParserShader> shader =
            ShaderLab::ParseShaderSource(source.data(), source.size(), kGfxRendererOpenGLES20Mobile, errors);
        if (!shader || !errors.empty())
            state.SkipWithError("the benchmark source does not parse");
        benchmark::DoNotOptimize(shader);
    }
    ShaderLab::CleanupNameRegistries();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
    state.counters["bytes"] = double(source.size());
}
BENCHMARK(BM_ParseShaderSource);

void BM_CountLineBreaks(benchmark::State& state)
{
    const std::string source = MakeSource();
    for (auto _ : state)
    {
        int lines = 1;
        for (char c : source)
            lines += c == '\n';
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
}
BENCHMARK(BM_CountLineBreaks);

}  // namespace

BENCHMARK_MAIN();
