/*
 * Checks small queries and bindings around the Mono runtime: telling kinds of classes apart, the
 * host name string given to scripts, the socket security switch and the managed log writer. Most
 * tests call the native functions directly; the log test goes through a managed method and
 * compares what reaches standard output.
 */
#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/mono-gc.h>
#include <mono/metadata/object.h>

#include <string>

#include "Runtime/Mono/Bindings/EnvironmentBindings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/ScriptingTypeQueries.h"
#include "ScriptingTestEnvironment.h"

namespace
{
// Goes by the declared type of the field, not by a value in it, so a field of type T in an open
// generic class gives the class of the parameter T itself. The field must exist.
MonoClass* ClassOfField(MonoClass* klass, const char* name)
{
    return mono_class_from_mono_type(mono_field_get_type(mono_class_get_field_from_name(klass, name)));
}

TEST(ClassQueryTest, AbstractInterfaceAndGenericParameterClassesAreToldApart)
{
    MonoClass* abstractClass = ScriptingTestEnvironment::TestClass("KindAbstract");
    MonoClass* interfaceClass = ScriptingTestEnvironment::TestClass("IKind");
    MonoClass* concrete = ScriptingTestEnvironment::TestClass("KindConcrete");
    MonoClass* generic = ScriptingTestEnvironment::TestClass("KindGeneric`1");
    ASSERT_TRUE(abstractClass && interfaceClass && concrete && generic);
    MonoClass* typeParameter = ClassOfField(generic, "value");
    MonoMethod* pass = mono_class_get_method_from_name(generic, "Pass", 1);
    ASSERT_NE(pass, nullptr);
    MonoMethodSignature* signature = mono_method_signature(pass);
    // The iterator has to start as null; the first call then gives the first parameter.
    void* iterator = nullptr;
    MonoClass* methodParameter = mono_class_from_mono_type(mono_signature_get_params(signature, &iterator));

    EXPECT_TRUE(ClassIsAbstract(abstractClass));
    EXPECT_FALSE(ClassIsInterfaceOrGenericParameter(abstractClass));
    // Interfaces are abstract too.
    EXPECT_TRUE(ClassIsAbstract(interfaceClass));
    EXPECT_TRUE(ClassIsInterfaceOrGenericParameter(interfaceClass));
    EXPECT_TRUE(ClassIsInterfaceOrGenericParameter(typeParameter));
    EXPECT_TRUE(ClassIsInterfaceOrGenericParameter(methodParameter));
    EXPECT_FALSE(ClassIsAbstract(concrete));
    EXPECT_FALSE(ClassIsInterfaceOrGenericParameter(concrete));
    EXPECT_FALSE(ClassIsInterfaceOrGenericParameter(generic));
}

TEST(EnvironmentBindingTest, TheEmbeddingHostIsMonoAndOneStringThroughCollections)
{
    MonoString* first = Environment_get_EmbeddingHostName();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ConvertManagedString(first), "mono");
    // A full collection could free a cached string that nothing keeps alive. The calls after it
    // are compared with each other, and the pointer from before the collection is not used again.
    mono_gc_collect(mono_gc_max_generation());
    MonoString* second = Environment_get_EmbeddingHostName();
    EXPECT_EQ(ConvertManagedString(second), "mono");
    EXPECT_TRUE(mono_object_get_class(reinterpret_cast<MonoObject*>(second)) == mono_get_string_class());
    EXPECT_EQ(Environment_get_EmbeddingHostName(), second);
}

TEST(EnvironmentBindingTest, SocketSecurityIsOnForScriptsAndSwitchable)
{
    // The script manager has loaded its assemblies by now and switched it back on.
    EXPECT_TRUE(GetSocketSecurityEnabled());
    // The native setter and the script binding must share one switch. The test ends with it on, as
    // it was found.
    SetSocketSecurityEnabled(false);
    EXPECT_FALSE(Environment_get_SocketSecurityEnabled());
    SetSocketSecurityEnabled(true);
    EXPECT_TRUE(Environment_get_SocketSecurityEnabled());
}

TEST(EnvironmentBindingTest, TheLogWriterWritesItsTextAsItStands)
{
    // Passed on as a format string, this text would lose its percent signs or make the writer look
    // for arguments that are not there.
    const char* text = "100% done, %s %d %n\n";
    testing::internal::CaptureStdout();
    ScriptingInvocation write("OrvunEngine", "OrvunLogWriter", "WriteStringToOrvunLog");
    write.Arguments().AddString(text);
    write.Invoke();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), text);
}
}  // namespace
