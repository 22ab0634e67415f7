/*
 * Fills the table of managed classes and methods by expanding the list in the header once more,
 * this time into one assignment per row. Each kind of row gets its own macro, which picks the
 * registry or manager call and decides whether a failed lookup is logged. The registries must
 * already know the loaded assemblies when this runs.
 */
#include "Runtime/Mono/CommonScriptingClasses.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Mono/MonoManager.h"

namespace
{
// A class that is not found is logged and comes back as null; filling goes on with the next row.
MonoClass* GetEngineClassChecked(MonoManager& manager, const char* name)
{
    MonoClass* klass = manager.GetScriptingTypeRegistry().GetClass("OrvunEngine", name);
    if (!klass)
        ErrorString(FormatString("Unable to find type %s.%s", "OrvunEngine", name));
    return klass;
}

ScriptingMethod* GetEngineMethodChecked(MonoManager& manager, const char* nameSpace, const char* className,
                                        const char* methodName)
{
    ScriptingMethod* method = manager.GetScriptingMethodRegistry().GetMethod(nameSpace, className, methodName);
    if (!method)
        ErrorString(FormatString("Unable to find method %s in %s", methodName, className));
    return method;
}
}

void FillCommonScriptingClasses(CommonScriptingClasses& common, MonoManager& manager)
{
    ScriptingTypeRegistry& types = manager.GetScriptingTypeRegistry();
    ScriptingMethodRegistry& methods = manager.GetScriptingMethodRegistry();
#define ORVUN_FILL_C(field, name) common.field = GetEngineClassChecked(manager, #name);
#define ORVUN_FILL_R(field, nameSpace, name) common.field = types.GetClass(nameSpace, #name);
#define ORVUN_FILL_M(field, nameSpace, klass, method) \
    common.field = GetEngineMethodChecked(manager, nameSpace, #klass, #method);
#define ORVUN_FILL_m(field, nameSpace, klass, method) common.field = methods.GetMethod(nameSpace, #klass, #method);
#define ORVUN_FILL_A(field, name) common.field = manager.GetEngineClass(#name, false);
#define ORVUN_FILL_G(field, nameSpace, name) common.field = manager.FindClass(nameSpace, #name);
#define ORVUN_FILL_S(field) FillSpecial_##field(common);
    // A special row expands to a call of FillSpecial_ plus its field name, so a new S row needs a
    // lambda of that name here.
    auto FillSpecial_enumClass = [](CommonScriptingClasses& table) { table.enumClass = mono_get_enum_class(); };
    auto FillSpecial_floatSingleArray = [](CommonScriptingClasses& table) {
        // Reads floatSingle, so that row has to come earlier in the list. Without the class the
        // array class stays null too.
        table.floatSingleArray = table.floatSingle ? mono_array_class_get(table.floatSingle, 1) : nullptr;
    };
    ORVUN_COMMON_SCRIPTING_CLASSES(ORVUN_FILL_C, ORVUN_FILL_R, ORVUN_FILL_M, ORVUN_FILL_m, ORVUN_FILL_A,
                                   ORVUN_FILL_G, ORVUN_FILL_S)
#undef ORVUN_FILL_C
#undef ORVUN_FILL_R
#undef ORVUN_FILL_M
#undef ORVUN_FILL_m
#undef ORVUN_FILL_A
#undef ORVUN_FILL_G
#undef ORVUN_FILL_S
}
