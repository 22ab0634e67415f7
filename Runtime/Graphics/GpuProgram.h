#pragma once
// GPU program objects and the recognition of program strings. A shader pass carries program
// strings for several platforms; the device turns the one it can run into a GpuProgram.

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Graphics/GpuProgramParameters.h"
#include "Runtime/Graphics/ShaderPropertySource.h"
#include "Runtime/Graphics/VertexChannelBindings.h"

class GpuProgramGL;

class GpuProgram
{
public:
    virtual ~GpuProgram() = default;
    virtual bool IsSupported() const = 0;
    // The GL devices ask for their own kind on every pass they set: without a cast.
    virtual GpuProgramGL* AsGL() { return nullptr; }
};

enum GpuProgramKind
{
    kGpuProgramKindUnset = -1,
    kGpuProgramKindGLSL = 6,
};

// The common part of the programs of GL devices.
class GpuProgramGL : public GpuProgram
{
public:
    bool IsSupported() const override { return !m_NotSupported; }
    GpuProgramGL* AsGL() override { return this; }
    int GetProgramKind() const { return m_ProgramKind; }
    const std::string& GetSourceText() const { return m_SourceText; }

protected:
    int m_ProgramKind = kGpuProgramKindUnset;
    bool m_NotSupported = false;
    std::string m_SourceText;
};

// What creating a program produces beside the program; owned by the caller.
class ProgramOutputRecord
{
public:
    bool IsCreated() const { return m_Created; }
    void SetCreated(bool created) { m_Created = created; }

    // Created on first use.
    GpuProgramParameters& GetParameters();
    VertexChannelBindings& GetChannelBindings();
    const GpuProgramParameters* FindParameters() const { return m_Parameters.get(); }
    const VertexChannelBindings* FindChannelBindings() const { return m_ChannelBindings.get(); }

    PropertyNamesSet& GetPropertyNames() { return m_PropertyNames; }
    const std::vector<std::string>& GetErrors() const { return m_Errors; }

private:
    friend void AddProgramOutputError(ProgramOutputRecord& output, const std::string& error);

    bool m_Created = false;
    std::unique_ptr<GpuProgramParameters> m_Parameters;
    std::vector<std::string> m_Errors;
    std::unique_ptr<VertexChannelBindings> m_ChannelBindings;
    PropertyNamesSet m_PropertyNames;
};

void AddProgramOutputError(ProgramOutputRecord& output, const std::string& error);

// What a program string is, told by its prefix.
enum GpuProgramStringKind
{
    kGpuProgramStringGLES, // "!!GLES": GLSL for OpenGL ES after the prefix
    kGpuProgramStringATIfs, // retired; announced on the console
    kGpuProgramStringForeign, // another platform's program
    kGpuProgramStringError, // "!!error": the shader compiler failed
    kGpuProgramStringEmpty,
    kGpuProgramStringUnrecognized,
};

GpuProgramStringKind ClassifyGpuProgramString(const std::string& text);

// Announces or records why a string of any kind but kGpuProgramStringGLES makes no program.
void ReportUnusableGpuProgramString(GpuProgramStringKind kind, const std::string& text, ProgramOutputRecord& output);

// Whether a device of this renderer kind can run the program string.
bool IsGpuProgramStringSupported(const std::string& text, int rendererKind);

// Renderer kinds that take "!!GLES" program strings.
bool RendererTakesGLESPrograms(int rendererKind);

constexpr size_t kGLESProgramPrefixLength = 6;
