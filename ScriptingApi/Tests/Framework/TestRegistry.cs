using System;
using System.Collections.Generic;
using System.Reflection;

namespace OrvunEngine.Testing
{
// Lists the tests of this assembly for the native runner, which runs each one by name.
public static class TestRegistry
{
    public static string[] ListTests()
    {
        List<string> names = new List<string>();
        foreach (Type type in typeof(TestRegistry).Assembly.GetTypes())
        {
            foreach (MethodInfo method in type.GetMethods(BindingFlags.Instance | BindingFlags.Public | BindingFlags.DeclaredOnly))
            {
                if (method.GetCustomAttributes(typeof(TestAttribute), false).Length != 0)
                    names.Add(type.FullName + "." + method.Name);
            }
        }
        names.Sort(StringComparer.Ordinal);
        return names.ToArray();
    }
}
}
