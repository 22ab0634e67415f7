using System;
using System.Collections;
using OrvunEngine;

// Script classes as a game would declare them, each showing one way the engine classifies a
// script or one rule of its method table.
namespace ScriptingTests
{
public class GoodScript : MonoBehaviour
{
    void Update() {}
    void Awake() {}
    // A coroutine Start fills only the coroutine slot.
    IEnumerator Start() { yield break; }
    // The expected RenderTexture derives from Texture, so Texture is accepted.
    void OnRenderImage(Texture source, RenderTexture destination) {}
    void OnAudioFilterRead(float[] data, int channels) {}
    void OnSerializeNetworkView(object stream) {}
    void OnTestCamera(Component passed) {}
    void OnTestFlag(bool value) {}
    void OnTestLevel(int level) {}
    void OnTestAmount(float amount) {}
    void OnTestCollision(object collision) {}
    void OnTestInternal() {}
    void OnTestPlayer(int player) {}
    [RPC] void RemoteA() {}
    [RPC] void RemoteB(int value) {}
    void Local() {}
}

public class PlainStart : MonoBehaviour
{
    void Start() {}
    void Main() {}
}

public class CoroutineUpdate : MonoBehaviour
{
    IEnumerator Update() { yield break; }
    IEnumerator OnGUI() { yield break; }
}

public class UpdateWithParameter : MonoBehaviour
{
    void Update(int value) {}
}

public class BadSignatures : MonoBehaviour
{
    void OnRenderImage(RenderTexture only) {}
    void OnAudioFilterRead(int[] data, int channels) {}
    void OnNetworkInstantiate() {}
}

public class BadMessages : MonoBehaviour
{
    void OnTestCamera(RenderTexture notPassed) {}
    void OnTestCollision(Camera notACollision) {}
    void OnTestQuit(int nothingIsPassed) {}
    void OnTestLevel(int a, int b) {}
    void OnTestFlag(int notABool) {}
    void OnTestPlayer(float player) {}
}

public class BaseWithUpdate : MonoBehaviour
{
    protected void Update() {}
    void LateUpdate() {}
}

public class OverridingUpdate : BaseWithUpdate
{
    new void Update() {}
}

public class AssetScript : ScriptableObject
{
    void OnEnable() {}
}

[ExecuteInEditMode]
public class EditorOnlyScript : MonoBehaviour
{
    void Update() {}
}

public abstract class AbstractScript : MonoBehaviour
{
}

public interface IScriptInterface
{
}

public class GenericScript<T> : MonoBehaviour
{
}

public class PlainClass
{
    void Update() {}
}

// The holder's address goes into the first field.
public class TrackedState
{
#pragma warning disable 169
    IntPtr m_Holder;
    int m_Other;
#pragma warning restore 169
}
}
