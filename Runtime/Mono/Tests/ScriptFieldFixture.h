#pragma once
// Script components of the field scripts (Tests/Managed/FieldScripts.cs) with their stored form:
// field access by name, the stored bytes after the fixed part, and the stored script fields'
// type-tree nodes.

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Core/Serialize/TypeTree.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "ScriptComponentFixture.h"
#include "StoredForm.h"

class ScriptFieldTest : public ScriptComponentTest
{
protected:
    // The Behaviour part (reference, enabled byte, padding), the script reference and an empty name.
    static constexpr size_t kFixedSize = 12 + 8 + 4;

    MonoBehaviour& Script(const char* className)
    {
        MonoBehaviour* script = AddScript(MakeGameObject(className), className);
        EXPECT_NE(script, nullptr) << className;
        return *script;
    }

    static MonoClassField* Field(MonoObject* object, const char* name)
    {
        MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(object), name);
        EXPECT_NE(field, nullptr) << name;
        return field;
    }

    template <class T>
    static T Get(MonoObject* object, const char* name)
    {
        T value{};
        mono_field_get_value(object, Field(object, name), &value);
        return value;
    }
    template <class T>
    static void Set(MonoObject* object, const char* name, T value)
    {
        mono_field_set_value(object, Field(object, name), &value);
    }
    static MonoObject* GetObject(MonoObject* object, const char* name) { return Get<MonoObject*>(object, name); }
    static void SetObject(MonoObject* object, const char* name, void* value)
    {
        mono_field_set_value(object, Field(object, name), value);
    }

    // The stored bytes of the script fields alone.
    static std::string FieldBytes(MonoBehaviour& script)
    {
        const std::string bytes = AsText(WriteStored(script));
        return bytes.size() >= kFixedSize ? bytes.substr(kFixedSize) : std::string();
    }
    // Reads the fixed part as written now, followed by the given script field bytes.
    static bool ReadFieldBytes(MonoBehaviour& script, const std::string& fields)
    {
        const std::string stored = AsText(WriteStored(script)).substr(0, kFixedSize) + fields;
        dynamic_array<UInt8> data(kMemSerialization);
        data.assign(reinterpret_cast<const UInt8*>(stored.data()),
                    reinterpret_cast<const UInt8*>(stored.data()) + stored.size());
        return ReadStored(script, data);
    }
    static bool RoundTrip(MonoBehaviour& script, const std::function<void()>& change)
    {
        const dynamic_array<UInt8> stored = WriteStored(script);
        change();
        return ReadStored(script, stored);
    }

    // The type-tree nodes of the script fields, after the fixed ones.
    static std::vector<const TypeTree*> FieldNodes(const TypeTree& tree)
    {
        std::vector<const TypeTree*> nodes;
        bool afterName = false;
        for (const TypeTree* child : tree.m_Children)
        {
            if (afterName)
                nodes.push_back(child);
            afterName = afterName || child->m_Name == "m_Name";
        }
        return nodes;
    }
    static std::string FieldNames(const TypeTree& tree)
    {
        std::string names;
        for (const TypeTree* node : FieldNodes(tree))
            names += (names.empty() ? "" : ",") + node->m_Name;
        return names;
    }
};
