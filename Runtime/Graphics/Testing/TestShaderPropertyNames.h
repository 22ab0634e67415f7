#pragma once
// A property name registry for the tests of this module (the shader runtime's is above it): built-in
// names get their tagged IDs (vector, stored matrix, texture), other names user IDs from 0 in
// order of first use. Installed for its lifetime.

#include <map>
#include <string>

class TestShaderPropertyNames
{
public:
    TestShaderPropertyNames();
    ~TestShaderPropertyNames();
    TestShaderPropertyNames(const TestShaderPropertyNames&) = delete;
    TestShaderPropertyNames& operator=(const TestShaderPropertyNames&) = delete;

    // The ID the name got, or -1 when it was never interned.
    int Find(const std::string& name) const;
    static int ToID(const char* name);

private:
    static TestShaderPropertyNames* s_Active;
    std::map<std::string, int> m_IDs;
    int m_NextUserID = 0;
};
