// Variants built on Mesa's OpenGL ES 2.0 device: the uniforms a program reports carry the
// property name registry's IDs, and the channels a program reads are its attributes.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Graphics/GLES20/GLES20Capabilities.h"
#include "Runtime/Graphics/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/GLES20/GlslGpuProgramGLES20.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/ShaderPropertyNames.h"
#include "Runtime/Graphics/ShaderRuntimeHooks.h"
#include "Runtime/Graphics/Testing/GLCallCounter.h"
#include "Runtime/Graphics/Testing/GLES20TestContext.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Shaders/ShaderLab/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Program.h"
#include "Runtime/Shaders/ShaderLab/PropertySheet.h"
#include "Runtime/Shaders/ShaderLab/ShaderLab.h"
#include "Runtime/Shaders/ShaderLab/ShaderState.h"
#include "Runtime/Shaders/ShaderLab/SubProgram.h"

namespace
{
using namespace ShaderLab;

// One text carries both stages, and the VERTEX and FRAGMENT macros select the half being compiled.
// Every uniform and attribute feeds an output, since a GLSL linker may drop inputs that have no
// effect and the tests expect them to be reported. That is why the normal's x is multiplied into
// the tint.
const char kProgram[] = R"(!!GLES
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
uniform vec4 orvun_FogColor;
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
varying mediump vec2 uv;
varying lowp vec4 tint;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    tint = orvun_FogColor * _glesNormal.x;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
varying mediump vec2 uv;
varying lowp vec4 tint;
void main()
{
    gl_FragColor = texture2D(_MainTex, uv) * _Color + tint;
}
#endif
)";

class ProgramGLES20Test : public testing::Test
{
protected:
    // GL calls need a current context, so the shared context is bound before the device is
    // created. If the assertion fails, gtest skips the test body but still runs TearDown, which
    // then finds m_Device empty.
    void SetUp() override
    {
        ASSERT_EQ("", GLES20TestContext::Shared().Error());
        GLES20TestContext::Shared().BindWithDefaultState();
        ConnectShaders();
        m_Device.reset(CreateGLES20Device(GLES20PlatformInfo()));
        SetCurrentGfxDevice(m_Device.get());
        // Drops what setting up the device logged, because some tests end by expecting an empty
        // log.
        m_Log.Clear();
    }

    void TearDown() override
    {
        // The current device is a plain pointer, so it is cleared before the object behind it is
        // destroyed.
        SetCurrentGfxDevice(nullptr);
        m_Device.reset();
        // Capabilities, the name-to-ID function and the hooks are process-wide, so they go back to
        // their defaults; otherwise a later test in this binary would inherit them.
        gGraphicsCaps = GfxCapabilities();
        SetShaderPropertyNameToIDFunction(nullptr);
        GetShaderRuntimeHooks() = ShaderRuntimeHooks();
    }

    LogCapture m_Log;
    std::unique_ptr<GfxDeviceGLES20> m_Device;
};

TEST_F(ProgramGLES20Test, AVariantListsItsUniformsUnderTheRegistrysIDsAndReadsItsAttributes)
{
    std::vector<std::string> messages;
    SubProgram* subProgram = new SubProgram(kProgram, messages);
    ASSERT_NE(nullptr, subProgram->GetGpuProgram());
    EXPECT_TRUE(subProgram->GetGpuProgram()->IsSupported()) << m_Log.AllText();
    EXPECT_TRUE(messages.empty());

    const GpuProgramParameters& params = subProgram->GetParams(0);
    std::vector<int> values;
    // Only the IDs are gathered and then searched, so the test does not depend on the order in
    // which the uniforms are reported.
    for (const GpuProgramParameters::ValueParameter& param : params.GetValueParams())
        values.push_back(param.nameID);
    for (const char* name : {"_MainTex_ST", "_Color", "orvun_FogColor"})
    {
        SCOPED_TRACE(name);
        EXPECT_NE(values.end(), std::find(values.begin(), values.end(), FastPropertyName(name).index));
    }
    // The ID is 0x40000000 plus 0x4C, which is index 76 among the built-in vectors. A plain name
    // such as _Color is looked up through the registry instead of being compared with a fixed
    // number.
    EXPECT_EQ(int(0x4000004Cu), FastPropertyName("orvun_FogColor").index);
    ASSERT_EQ(1u, params.GetTextureParams().size());
    EXPECT_EQ(FastPropertyName("_MainTex").index, params.GetTextureParams()[0].nameID);
    // Compares addresses, not contents: fog modes 0 and 3 must give the very same block.
    EXPECT_EQ(&params, &subProgram->GetParams(3)) << "one block for every fog mode";

    Program* program = new Program(1);
    // From here on the variant goes with the program, so the test releases only the program.
    program->AddSubProgram(subProgram, ShaderKeywordSet());
    EXPECT_TRUE(program->IsValid());
    // The mask holds one bit per channel. The three attributes of the vertex stage give three
    // bits, and a channel the shader does not read would make the comparison fail.
    EXPECT_EQ((1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelTexCoord0),
              program->GetChannelsMask());
    // Made only after the program is built and checked, so that the single deletion expected below
    // belongs to Release.
    GLCallCounter counter;
    program->Release();
    EXPECT_EQ(1, counter.Count(kGLES20_DeleteProgram)) << "the device destroys the variant and its GL program";
}

TEST_F(ProgramGLES20Test, AProgramTheDeviceCannotCompileIsRefusedAndItsErrorsReachTheLog)
{
    // Only the vertex stage is broken, by a call to an undeclared function. The fragment stage is
    // valid, so the failure has to be reported against the vertex program.
    std::vector<std::string> messages;
    SubProgram* subProgram = new SubProgram("!!GLES\n#ifdef VERTEX\nvoid main() { undefined(); }\n#endif\n"
                                            "#ifdef FRAGMENT\nvoid main() {}\n#endif\n",
                                            messages);
    Program* program = new Program(1);
    program->AddSubProgram(subProgram, ShaderKeywordSet());
    EXPECT_FALSE(program->IsValid());
    EXPECT_TRUE(m_Log.Contains("failed compiling vertex program")) << m_Log.AllText();
    // This wording comes from the GL driver's own compiler, so it depends on the driver in use,
    // while the message checked before it names the failing stage.
    EXPECT_TRUE(m_Log.Contains("no function with name 'undefined'")) << m_Log.AllText();
    program->Release();
}
TEST_F(ProgramGLES20Test, ValuesGatheredFromASheetAndTheGlobalSheetDraw)
{
    InitShaderLab();
    std::vector<std::string> messages;
    SubProgram* subProgram = new SubProgram(kGLESColorProgram, messages);
    // A static_cast of a null pointer stays null, so the assertion on the next line also covers a
    // variant that has no GPU program.
    auto* program = static_cast<GlslGpuProgramGLES20*>(subProgram->GetGpuProgram());
    ASSERT_TRUE(program && program->IsSupported()) << m_Log.AllText();
    GpuProgramParameters& params = subProgram->GetParams(0);
    PropertySheet* sheet = new PropertySheet();
    const int color = FastPropertyName("_Color").index;
    GetGlobalPropertySheet()->SetVector(color, Vector4f(0, 1, 0, 1));

    // Gathers the values anew on each call, so a change made to either sheet between two calls
    // shows up in the next pixel.
    auto drawnPixel = [&] {
        std::vector<uint8_t> values(params.GetValuesSize() + 16);
        bool error = false;
        params.PrepareValues(*sheet, values.data(), values.data(), nullptr, error);
        EXPECT_FALSE(error);
        m_Device->DisableFog();
        // Sets GL program 0, meaning none, so the draw below relies on ApplyParameters to make the
        // tested program current.
        m_Device->UseGLProgram(0);
        program->ApplyParameters(params, values.data());
        GLES20TestContext::DrawFullTarget();
        return GLES20TestContext::Shared().ReadPixel(3, 3);
    };
    // The pixel reads as alpha, blue, green, red from the highest byte down: green (0, 1, 0, 1)
    // gives 0xFF00FF00 and blue (0, 0, 1, 1) gives 0xFFFF0000.
    EXPECT_EQ(0xFF00FF00u, drawnPixel()) << "the global sheet's colour";
    sheet->SetVector(color, Vector4f(0, 0, 1, 1));
    EXPECT_EQ(0xFFFF0000u, drawnPixel()) << "the sheet's own colour comes first";

    sheet->Release();
    // This variant was never added to a Program, so the test deletes it itself, while ShaderLab is
    // still initialised.
    delete subProgram;
    CleanupShaderLab();
    EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();
}

// A program of count vec4 uniforms _C0, _C1, ... whose sum it draws.
std::string SummingProgram(int count)
{
    // Starting from a zero vector lets each term be appended with a leading plus: a count of 2
    // gives "vec4(0.0) + _C0 + _C1", and a count of 0 is still a valid expression.
    std::string uniforms, sum = "vec4(0.0)";
    for (int i = 0; i < count; ++i)
    {
        uniforms += "uniform lowp vec4 _C" + std::to_string(i) + ";\n";
        sum += " + _C" + std::to_string(i);
    }
    return std::string("!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nvoid main() { gl_Position = _glesVertex; }\n") +
           "#endif\n#ifdef FRAGMENT\n" + uniforms + "void main() { gl_FragColor = " + sum + "; }\n#endif\n";
}

TEST_F(ProgramGLES20Test, TheShaderStateHandsTheDeviceTheSheetsValuesOfFewAndOfManyUniforms)
{
    InitShaderLab();
    // 4 uniforms take 64 bytes of values, 48 take 768: past what is gathered on the stack.
    for (int count : {4, 48})
    {
        SCOPED_TRACE(count);
        std::vector<std::string> messages;
        SubProgram* subProgram = new SubProgram(SummingProgram(count), messages);
        ASSERT_TRUE(subProgram->GetGpuProgram() && subProgram->GetGpuProgram()->IsSupported()) << m_Log.AllText();
        PropertySheet* sheet = new PropertySheet();
        // The uniforms in between are set to zero, so the drawn sum shows just the two values
        // written next.
        for (int i = 0; i < count; ++i)
            sheet->SetVector(FastPropertyName(("_C" + std::to_string(i)).c_str()).index, Vector4f(0, 0, 0, 0));
        sheet->SetVector(FastPropertyName("_C0").index, Vector4f(0, 0, 1, 0));
        // The sum is (0, 0, 1, 0) + (0, 1, 0, 1) = (0, 1, 1, 1), read back as 0xFFFFFF00. Losing
        // the first value would give 0xFF00FF00 and losing the last 0x00FF0000, so each failure
        // has its own pixel.
        sheet->SetVector(FastPropertyName(("_C" + std::to_string(count - 1)).c_str()).index, Vector4f(0, 1, 0, 1));
        // A single entry is enough because one GLES program text contains both the vertex and the
        // fragment stage.
        SubProgram* const stages[kShaderTypeCount] = {nullptr, subProgram, nullptr};
        SetShadersOnDevice(*m_Device, stages, sheet);
        // Each lowp vec4 still takes four 4-byte floats in the value block, hence 16 bytes per
        // uniform.
        EXPECT_EQ(uint32_t(count * 16), subProgram->GetParams(0).GetValuesSize());
        // The draw is issued by the test context and not by the device, so the device's step
        // before a draw has to be run by hand.
        m_Device->BeforeDrawCall(false);
        GLES20TestContext::DrawFullTarget();
        EXPECT_EQ(0xFFFFFF00u, GLES20TestContext::Shared().ReadPixel(3, 3)) << "the first and the last values";
        sheet->Release();
        delete subProgram;
    }
    CleanupShaderLab();
    EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();
}
}  // namespace
