#pragma once
// What the walker script (CharacterGame/Walker.cs) says each frame, and the ramp it walks: the
// character game's run and the effects game's whole run read it alike.

#include <sstream>
#include <string>
#include <vector>

struct CharacterStep
{
    int frame = 0;
    float x = 0.0f, y = 0.0f;
    bool grounded = false;
    std::string hits;
};

// The walker's "character: " lines.
inline std::vector<CharacterStep> CharacterSteps(const std::string& output)
{
    std::vector<CharacterStep> steps;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line))
    {
        if (line.rfind("character: ", 0) != 0)
            continue;
        std::istringstream fields(line.substr(11));
        CharacterStep step;
        std::string ground;
        fields >> step.frame >> step.x >> step.y >> ground;
        step.grounded = ground == "grounded";
        std::getline(fields, step.hits);
        steps.push_back(step);
    }
    return steps;
}

// The wedge's surface under x, in its own frame: from the floor at x = -2 to a height of 1 at x = 2.
inline float RampHeight(float x) { return x <= -2.0f ? 0.0f : (x + 2.0f) / 4.0f; }
