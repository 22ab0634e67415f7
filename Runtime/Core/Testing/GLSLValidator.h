#pragma once
// Checks shader texts with glslangValidator, independently of the driver: a text without a
// "#version" line is GLSL ES 1.00.

#include <string>
#include <vector>

struct GLSLShaderText
{
    std::string label;
    std::string text;
    bool fragment;
};

// Every text is compiled on its own. "" when all of them validate; else, for each text that
// fails, its label, its text and the validator's errors.
std::string ValidateGLSL(const std::vector<GLSLShaderText>& shaders);
