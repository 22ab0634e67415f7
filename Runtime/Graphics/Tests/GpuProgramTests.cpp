/*
 * Checks how a program string is turned into a GPU program, or refused, according to its prefix
 * and the renderer. A table of strings goes through the recording device's factory, and each row
 * states whether a program results and which text reaches the console or the output record. A
 * second table puts similar strings to the support query, which needs no device. The last test
 * covers the output record, whose parts come into being on first use.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"

namespace
{
// One row of the factory table. A row with no program and both lists empty stands for a string
// that is turned down silently.
struct ProgramStringCase
{
    const char* name;
    std::string text;
    int renderer;
    bool makesProgram;
    std::vector<std::string> console; // plain console text
    std::vector<std::string> errors; // added to the output record
};

// Prefixes have to be told apart closely: !!GLES3 begins with !!GLES but makes no program, and
// !!error is a marker only when nothing follows it. Unknown text is quoted up to ten characters,
// so "hello world of shaders" is reported as "hello worl ...".
const ProgramStringCase kProgramStringCases[] = {
    {"GLES on the OpenGL ES device", "!!GLES#ifdef VERTEX\nvoid main(){}\n#endif", kGfxRendererOpenGLES20Mobile,
     true, {}, {}},
    {"GLES on the desktop OpenGL ES kind", "!!GLESvoid main(){}", kGfxRendererOpenGLESOther, true, {}, {}},
    {"GLES on another renderer", "!!GLESvoid main(){}", 4, false, {}, {}},
    {"GLES3 shares the prefix", "!!GLES3#version 300 es", kGfxRendererOpenGLES20Mobile, false, {}, {}},
    {"ARB vertex program", "!!ARBvp1.0 MOV", kGfxRendererOpenGLES20Mobile, false, {}, {}},
    {"shader model 3 ARB", "3.0-!!ARBfp1.0", kGfxRendererOpenGLES20Mobile, false, {}, {}},
    {"desktop GLSL", "!!GLSL", kGfxRendererOpenGLES20Mobile, false, {}, {}},
    {"level 9 pixel shader", "ps_4_0_level_9", kGfxRendererOpenGLES20Mobile, false, {}, {}},
    {"console vertex program", "sce_vp_rsx...", kGfxRendererOpenGLES20Mobile, false, {}, {}},
    {"flash program", "agal_ps", kGfxRendererOpenGLES20Mobile, false, {}, {}},
    {"retired ATI fragment shader", "!!ATIfs1.0", kGfxRendererOpenGLES20Mobile, false,
     {"@TODO: found ATIfs1.0 shader; those are not supported anymore\n"}, {}},
    {"compiler error marker", "!!error", kGfxRendererOpenGLES20Mobile, false,
     {"Shader had programs with errors, disabling subshader\n"}, {}},
    {"error marker with more text", "!!errors", kGfxRendererOpenGLES20Mobile, false, {},
     {"Unrecognized program string: !!errors ..."}},
    {"empty", "", kGfxRendererOpenGLES20Mobile, false, {}, {"Empty program string"}},
    {"three unknown letters", "xyz", kGfxRendererOpenGLES20Mobile, false, {},
     {"Unrecognized program string: xyz ..."}},
    {"long unknown text", "hello world of shaders", kGfxRendererOpenGLES20Mobile, false, {},
     {"Unrecognized program string: hello worl ..."}},
};

TEST(GpuProgramFactoryTest, ProgramStringsByPrefix)
{
    for (const ProgramStringCase& c : kProgramStringCases)
    {
        SCOPED_TRACE(c.name);
        // Device, record and log capture are made anew for each row, so no message carries over to
        // the next. The capture has to exist before the factory is called.
        RecordingGfxDevice device(c.renderer);
        ProgramOutputRecord output;
        LogCapture capture;
        std::unique_ptr<GpuProgram> program(device.CreateGpuProgram(c.text, output));
        EXPECT_EQ(c.makesProgram, program != nullptr);
        EXPECT_EQ(c.makesProgram, output.IsCreated());
        EXPECT_EQ(c.console, capture.Messages());
        EXPECT_EQ(c.errors, output.GetErrors());
        if (program)
        {
            // The cast relies on the recording device making programs of its own recording type.
            const RecordingGpuProgram& made = static_cast<const RecordingGpuProgram&>(*program);
            // The six characters of !!GLES are stripped and the rest is kept unchanged.
            EXPECT_EQ(c.text.substr(6), made.GetSourceText());
            EXPECT_EQ(kGpuProgramKindGLSL, made.GetProgramKind());
            EXPECT_TRUE(made.IsSupported());
        }
    }
}

// The query refuses only strings it recognises as unfit for the renderer. Text it does not know,
// even an empty string, counts as supported here, although the factory makes no program from an
// empty one.
TEST(GpuProgramFactoryTest, SupportQueryAgreesWithTheFactory)
{
    struct Case
    {
        const char* text;
        int renderer;
        bool supported;
    };
    const Case cases[] = {
        {"!!GLES", kGfxRendererOpenGLES20Mobile, true}, {"!!GLES", kGfxRendererOpenGLESOther, true},
        {"!!GLES", 11, false}, {"!!GLES3", kGfxRendererOpenGLES20Mobile, false},
        {"vs_2_0", kGfxRendererOpenGLES20Mobile, false}, {"hs_5_0", kGfxRendererOpenGLES20Mobile, false},
        {"anything else", kGfxRendererOpenGLES20Mobile, true}, {"", kGfxRendererOpenGLES20Mobile, true},
        {"ps_3_0", 4, true}, {"!!GLES3", 4, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        LogCapture capture;
        EXPECT_EQ(c.supported, IsGpuProgramStringSupported(c.text, c.renderer));
        // The answers in this table have to come without console output; the ATI string below is
        // asked separately because it does log.
        EXPECT_TRUE(capture.Entries().empty());
    }
    LogCapture capture;
    EXPECT_FALSE(IsGpuProgramStringSupported("!!ATIfs1.0 ...", kGfxRendererOpenGLES20Mobile));
    EXPECT_EQ(std::vector<std::string>{"@TODO: found ATIfs1.0 shader; those are not supported anymore\n"},
              capture.Messages());
}

// The Find methods return null until the matching Get method has created the part. From then on
// both give the same object, so a reference taken earlier stays good across these calls.
TEST(ProgramOutputRecordTest, PartsAreCreatedOnFirstUse)
{
    ProgramOutputRecord output;
    EXPECT_EQ(nullptr, output.FindParameters());
    EXPECT_EQ(nullptr, output.FindChannelBindings());
    GpuProgramParameters& params = output.GetParameters();
    EXPECT_EQ(&params, output.FindParameters());
    EXPECT_EQ(&params, &output.GetParameters());
    VertexChannelBindings& bindings = output.GetChannelBindings();
    EXPECT_EQ(&bindings, output.FindChannelBindings());
}
}
