using System.Collections;
using System.Globalization;
using System.Runtime.CompilerServices;
using OrvunEngine;

namespace AnimationTests
{
    public static class Calls
    {
        static string s_Calls = "";

        public static void Add(string call)
        {
            s_Calls += call + ";";
        }

        public static string Take()
        {
            string calls = s_Calls;
            s_Calls = "";
            return calls;
        }
    }

    public enum Foot
    {
        Left,
        Right,
    }

    public struct Pair
    {
        public int first;
        public int second;
    }

    public class EventTarget : MonoBehaviour
    {
        public void NoArgument() { Calls.Add("none"); }
        public void WithFloat(float value) { Calls.Add("float " + value.ToString(CultureInfo.InvariantCulture)); }
        public void WithInt(int value) { Calls.Add("int " + value); }
        public void WithString(string value) { Calls.Add("string " + value); }
        public void WithObject(Object value) { Calls.Add("object " + (value == null ? "null" : value.name)); }
        public void WithEnum(Foot value) { Calls.Add("enum " + value); }
        public void TwoParameters(int a, int b) { Calls.Add("two"); }
        public void WithStruct(Pair value) { Calls.Add("struct"); }
        public void Throws() { throw new System.InvalidOperationException("boom"); }
        public void DestroyNow() { DestroyImmediate(gameObject); Calls.Add("after immediate"); }
        public void DestroyLater() { Destroy(gameObject); Calls.Add("after deferred"); }

        public IEnumerator Routine()
        {
            Calls.Add("routine start");
            yield return null;
            Calls.Add("routine resumed");
        }
    }

    public class SecondTarget : MonoBehaviour
    {
        public void Throws() { Calls.Add("second"); }
        public void TwoParameters(int a) { Calls.Add("second two " + a); }
    }

    // Handlers that change the state being walked, through the test's own native entries.
    public class StateDriver : MonoBehaviour
    {
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetWalkedStateSpeed(float speed);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetWalkedStateTime(float time);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void RemoveWalkedClip();

        public void Mark(string name) { Calls.Add(name); }
        public void Hold(string name) { Calls.Add("hold " + name); SetWalkedStateSpeed(0); }
        public void Again(float time) { Calls.Add("again"); SetWalkedStateTime(time); }
        public void Remove(string name) { Calls.Add("remove " + name); RemoveWalkedClip(); }
    }

    // Handlers that switch the stage's other Animations on and off while the manager's pass runs.
    public class PassDriver : MonoBehaviour
    {
        public void Mark(string name) { Calls.Add(name); }

        public void Disable(string name)
        {
            Calls.Add("disable " + name);
            transform.root.Find(name).GetComponent<Animation>().enabled = false;
        }

        public void Enable(string name)
        {
            Calls.Add("enable " + name);
            transform.root.Find(name).GetComponent<Animation>().enabled = true;
        }
    }

    // Takes the stage's "Second" away at once when switched off.
    public class DestroysSecondOnDisable : MonoBehaviour
    {
        void OnDisable()
        {
            Calls.Add("destroy Second");
            DestroyImmediate(transform.root.Find("Second").gameObject);
        }
    }

    // Fields a clip's float curves animate.
    public class FieldTarget : MonoBehaviour
    {
        public float speed;
        public bool lit;
        public Vector3 offset;
        public int count;
        public static float shared;
    }
}
