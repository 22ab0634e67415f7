using System;
using System.Reflection;
using OrvunEngine;
using OrvunEngine.Testing;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
public class AudioBindingTests
{
    // Every internal call of the class, called once on the target; one missing from the engine's
    // list would raise MissingMethodException.
    static int CallEach(Type type, object target)
    {
        int count = 0;
        foreach (MethodInfo method in BindingRuns.InternalCallMethods(type))
        {
            ++count;
            object[] arguments = BindingRuns.DefaultArguments(method);
            if (method.Name == "INTERNAL_CALL_Pause")
                arguments[0] = target;
            try
            {
                AudioFrames.Logged(delegate { method.Invoke(method.IsStatic ? null : target, arguments); });
            }
            catch (TargetInvocationException thrown)
            {
                if (thrown.InnerException is MissingMethodException)
                    throw new AssertionException(type.Name + "." + method.Name + " has no internal call");
            }
        }
        return count;
    }

    [Test]
    public void EveryMemberOfTheAudioClassesReachesItsInternalCall()
    {
        GameObject speaker = AudioFrames.Source(AudioFrames.Steady("bound", 0.1f, 1, 0.1f)).gameObject;
        AudioSource source = speaker.audio;
        int count = CallEach(typeof(AudioSettings), null);
        count += CallEach(typeof(AudioClip), AudioFrames.Steady("clip", 0.1f, 1, 0.1f));
        count += CallEach(typeof(AudioListener), AudioFrames.Add<AudioListener>("ear"));
        count += CallEach(typeof(AudioSource), source);
        count += CallEach(typeof(AudioReverbZone), AudioFrames.Add<AudioReverbZone>("zone"));
        foreach (Type filter in new Type[] { typeof(AudioLowPassFilter), typeof(AudioHighPassFilter),
                                             typeof(AudioDistortionFilter), typeof(AudioEchoFilter),
                                             typeof(AudioChorusFilter), typeof(AudioReverbFilter) })
            count += CallEach(filter, speaker.AddComponent(filter));
        count += CallEach(typeof(Microphone), null);
        Assert.AreEqual(192, count);
    }
}
}
