#pragma once
// A fault in a content description, with the JSON path of the value at fault. Thrown inside the
// content library and caught at its entry, which reports it; it never leaves the library.

#include <string>

struct DescriptionError
{
    std::string path;    // "levels[1].objects[0].components[2]", empty for the whole description
    std::string reason;  // what is wrong, as a sentence

    std::string Message() const
    {
        return path.empty() ? "Invalid content description: " + reason
                            : "Invalid content description at " + path + ": " + reason;
    }
};

[[noreturn]] inline void FailAt(const std::string& path, const std::string& reason)
{
    throw DescriptionError{path, reason};
}
