/*
 * Rejects a JSON value that is not an object or that carries a key outside the caller's list,
 * naming the stray key and the permitted ones.
 */
#include "Tools/Content/DescriptionKeys.h"

#include "Tools/Content/DescriptionError.h"

using nlohmann::json;

void CheckKeys(const json& value, const std::string& path, std::initializer_list<const char*> allowed)
{
    if (!value.is_object())
        FailAt(path, "must be an object");
    // Absent keys are not noticed here, so an empty object passes.
    for (auto it = value.begin(); it != value.end(); ++it)
    {
        bool known = false;
        std::string list;
        for (const char* name : allowed)
        {
            known = known || it.key() == name;
            list += (list.empty() ? "" : ", ") + std::string(name);
        }
        if (!known)
            FailAt(path, "has no key '" + it.key() + "'; its keys are " + list);
    }
}
