/*
 * Validates GLSL shaders by writing each to a temporary file and running glslangValidator on
 * batches of them. In its output, a line equal to a file path selects the shader, and the error
 * lines after it are collected under that shader's label and source. The result is empty when no
 * run reported an error or the list was empty.
 */
#include "Runtime/Core/Testing/GLSLValidator.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>

#include "Testing/TempFolder.h"

namespace
{
// The validator names each file before its errors, if any.
std::string RunValidator(const std::vector<std::string>& files,
                         const std::map<std::string, const GLSLShaderText*>& byFile)
{
    std::string command = "glslangValidator";
    for (const std::string& file : files)
        command += " " + file;
    command += " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return "cannot run glslangValidator\n";
    std::string errors;
    const GLSLShaderText* current = nullptr;
    const GLSLShaderText* reported = nullptr;
    char line[1024];
    while (fgets(line, sizeof(line), pipe))
    {
        std::string text = line;
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        const auto named = byFile.find(text);
        if (named != byFile.end())
            current = named->second;
        else if (text.find("ERROR") != std::string::npos && current)
        {
            // Label and source are printed once, before the first error of a shader.
            if (reported != current)
                errors += "---- " + current->label + ":\n" + current->text;
            reported = current;
            errors += text + "\n";
        }
    }
    const int status = pclose(pipe);
    // Catches a run that fails without a recognised error line, so that it cannot pass as success.
    if (errors.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
        errors = "glslangValidator failed with status " + std::to_string(status) + "\n";
    return errors;
}
}  // namespace

std::string ValidateGLSL(const std::vector<GLSLShaderText>& shaders)
{
    // Files go to the validator in batches that keep its command line short.
    constexpr size_t kFilesPerRun = 200;
    TempFolder folder("glsl");
    std::map<std::string, const GLSLShaderText*> byFile;
    std::vector<std::string> batch;
    std::string errors;
    for (size_t i = 0; i < shaders.size(); ++i)
    {
        const std::string file = folder / (std::to_string(i) + (shaders[i].fragment ? ".frag" : ".vert"));
        // The temporary stream closes at the end of the statement, so the text is written out
        // before the validator runs.
        std::ofstream(file) << shaders[i].text;
        byFile[file] = &shaders[i];
        batch.push_back(file);
        // The second test flushes the last, shorter batch: 450 shaders run as 200, 200 and 50.
        if (batch.size() == kFilesPerRun || i + 1 == shaders.size())
        {
            errors += RunValidator(batch, byFile);
            batch.clear();
        }
    }
    return errors;
}
