using System;
using System.Reflection;

namespace OrvunEngine
{
// Small support operations of the managed API; nothing in the game calls them.
public static class ApiSupport
{
    // Null when the assembly cannot be loaded or has no such type.
    public static Type LoadTypeFromAssembly(string typeName, string assemblyName)
    {
        try
        {
            return Assembly.Load(assemblyName).GetType(typeName);
        }
        catch (Exception)
        {
            return null;
        }
    }

    // The public method of that name on OrvunEngine.Application.
    public static MethodInfo FindFixedTypeMethod(string name)
    {
        Type type = LoadTypeFromAssembly("OrvunEngine.Application", "OrvunEngine");
        if (type == null)
            throw new TypeLoadException("Type OrvunEngine.Application not found in OrvunEngine");
        MethodInfo method = type.GetMethod(name);
        if (method == null)
            throw new MissingMethodException("Method not found: " + name);
        return method;
    }

    // The first eight bytes as lower-case hexadecimal; empty for fewer.
    public static string TokenToText(byte[] token)
    {
        if (token == null || token.Length < 8)
            return "";
        return string.Format("{0:x2}{1:x2}{2:x2}{3:x2}{4:x2}{5:x2}{6:x2}{7:x2}", token[0], token[1], token[2], token[3],
                             token[4], token[5], token[6], token[7]);
    }

    public static bool Accepts(object a) { return false; }
    public static bool Accepts(object a, object b) { return true; }
    public static bool Accepts(object a, object b, object c) { return true; }
}
}
