using System;
using System.Collections.Generic;
using System.Reflection;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
// The check of a module's binding table against the managed classes that declare its calls.
public static class BindingRuns
{
    const BindingFlags kDeclared = BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Static |
                                   BindingFlags.Instance | BindingFlags.DeclaredOnly;

    // The methods the class itself declares as internal calls.
    public static List<MethodInfo> InternalCallMethods(Type type)
    {
        List<MethodInfo> methods = new List<MethodInfo>();
        foreach (MethodInfo method in type.GetMethods(kDeclared))
            if ((method.GetMethodImplementationFlags() & MethodImplAttributes.InternalCall) != 0)
                methods.Add(method);
        return methods;
    }

    // Arguments of the parameters' types at their defaults; references stay null.
    public static object[] DefaultArguments(MethodInfo method)
    {
        ParameterInfo[] parameters = method.GetParameters();
        object[] arguments = new object[parameters.Length];
        for (int i = 0; i < parameters.Length; ++i)
        {
            Type type = parameters[i].ParameterType.IsByRef ? parameters[i].ParameterType.GetElementType()
                                                             : parameters[i].ParameterType;
            arguments[i] = type.IsValueType ? Activator.CreateInstance(type) : null;
        }
        return arguments;
    }

    // "OrvunEngine.Class::method" of every internal call the class itself declares, sorted; the
    // names another module registers are left out.
    public static List<string> DeclaredInternalCalls(Type type, ICollection<string> registeredElsewhere)
    {
        List<string> names = new List<string>();
        foreach (MethodInfo method in InternalCallMethods(type))
            names.Add("OrvunEngine." + type.Name + "::" + method.Name);
        foreach (ConstructorInfo constructor in type.GetConstructors(kDeclared))
            if ((constructor.GetMethodImplementationFlags() & MethodImplAttributes.InternalCall) != 0)
                names.Add("OrvunEngine." + type.Name + "::" + constructor.Name);
        names.RemoveAll(registeredElsewhere.Contains);
        names.Sort(StringComparer.Ordinal);
        return names;
    }

    // Every name registered once; each class of the rows { Type, count } registers its declared calls
    // as one run, the runs in the rows' order; and the table holds nothing else.
    public static void Check(string[] registered, object[][] classes, ICollection<string> registeredElsewhere)
    {
        HashSet<string> seen = new HashSet<string>();
        foreach (string name in registered)
            Assert.IsTrue(seen.Add(name), name + " is registered once");
        int position = 0;
        foreach (object[] row in classes)
        {
            Type type = (Type)row[0];
            int count = (int)row[1];
            string prefix = "OrvunEngine." + type.Name + "::";
            List<string> run = new List<string>();
            while (position < registered.Length && registered[position].StartsWith(prefix))
                run.Add(registered[position++]);
            Assert.AreEqual(count, run.Count, type.Name + " registrations in one run");
            run.Sort(StringComparer.Ordinal);
            Assert.AreEqual(string.Join(" ", DeclaredInternalCalls(type, registeredElsewhere).ToArray()),
                            string.Join(" ", run.ToArray()), type.Name + " declared and registered names");
        }
        Assert.AreEqual(registered.Length, position, "every registration belongs to a listed class");
    }
}
}
