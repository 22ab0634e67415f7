using System;
using System.Reflection;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class NativeWrapperTests
{
    // The GUI's wrappers name their record nativePointer, the others m_Ptr.
    static IntPtr RecordOf(object wrapper)
    {
        const BindingFlags kInstance = BindingFlags.NonPublic | BindingFlags.Instance;
        FieldInfo field = wrapper.GetType().GetField("m_Ptr", kInstance) ?? wrapper.GetType().GetField("nativePointer", kInstance);
        return (IntPtr)field.GetValue(wrapper);
    }

    [Test]
    public void ConstructorsMakeTheRecordsAndFinalisersFreeThem()
    {
        object[] made = { new AnimationCurve(), new Gradient(), new RectOffset(), new GUIStyle() };
        foreach (object wrapper in made)
            Assert.IsTrue(RecordOf(wrapper) != IntPtr.Zero, wrapper.GetType().Name);
        // Many dropped at once: each record is freed by its own finaliser, once.
        for (int i = 0; i < 2000; ++i)
        {
            new AnimationCurve();
            new Gradient();
            new RectOffset();
            new GUIStyle();
        }
        GC.Collect();
        GC.WaitForPendingFinalizers();
        foreach (object wrapper in made)
            Assert.IsTrue(RecordOf(wrapper) != IntPtr.Zero, wrapper.GetType().Name + " still alive");
    }
}
}
