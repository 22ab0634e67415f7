#pragma once
// An asset carrying program source text: a text asset in every stored and loaded respect, with the
// name its program declares kept beside it.

#include <string>

#include "Runtime/Mono/TextAsset.h"

class CGProgram : public TextAsset
{
public:
    typedef TextAsset Super;
    static constexpr int kClassID = ClassID::CGProgram;

    explicit CGProgram(MemoryLabel label) : TextAsset(label) {}

    int GetClassID() const override { return kClassID; }
    const std::string& GetDeclaredName() const override { return m_DeclaredName; }
    void SetDeclaredName(const std::string& name) { m_DeclaredName = name; }
    const std::string& GetProgramPath() const { return m_ProgramPath; }


private:
    // Neither is stored.
    std::string m_ProgramPath;
    std::string m_DeclaredName;
};
