using System;
using System.Collections.Generic;

namespace OrvunEngine
{
// Answers attribute questions of native code about script classes.
internal class AttributeHelperEngine
{
    static Type[] GetRequiredComponents(Type klass)
    {
        List<Type> result = null;
        while (klass != null && klass != typeof(MonoBehaviour))
        {
            object[] attributes = klass.GetCustomAttributes(typeof(ComponentRequirement), false);
            Type baseType = klass.BaseType;
            foreach (ComponentRequirement requirement in attributes)
            {
                // A class directly under MonoBehaviour with a single requirement keeps its three slots as they are.
                if (result == null && attributes.Length == 1 && baseType == typeof(MonoBehaviour))
                    return new Type[] { requirement.requiredType0, requirement.requiredType1, requirement.requiredType2 };
                if (result == null)
                    result = new List<Type>();
                if (requirement.requiredType0 != null)
                    result.Add(requirement.requiredType0);
                if (requirement.requiredType1 != null)
                    result.Add(requirement.requiredType1);
                if (requirement.requiredType2 != null)
                    result.Add(requirement.requiredType2);
            }
            klass = baseType;
        }
        return result == null ? null : result.ToArray();
    }

    static bool CheckIsEditorScript(Type klass)
    {
        for (; klass != null && klass != typeof(MonoBehaviour); klass = klass.BaseType)
        {
            if (klass.GetCustomAttributes(typeof(ExecuteInEditMode), false).Length != 0)
                return true;
        }
        return false;
    }
}
}
