using OrvunEngine;

// Eases its object towards a target and stops itself on arrival. Idle (disabled) until launched.
public class SpringPosition : UIRealTimeBehaviour
{
    public delegate void FinishedHandler(SpringPosition spring);

    public GameObject finishReceiver;
    public string finishMessage;
    public FinishedHandler finishedHandler;
    Transform cachedTransformRef;
    public Vector3 target = Vector3.zero;
    public float strength = 10f;
    public bool inWorldSpace;
    public bool useRealTime;
    float threshold;

    void Awake()
    {
        cachedTransformRef = transform;
    }

    void Update()
    {
        float delta = useRealTime ? StepRealTime() : Time.deltaTime;
        Vector3 p = inWorldSpace ? cachedTransformRef.position : cachedTransformRef.localPosition;
        // One thousandth of the first frame's distance, so the arrival scales with the move.
        if (threshold == 0f)
            threshold = (target - p).magnitude * 0.001f;
        p = UILayoutMath.SpringApproach(p, target, strength, delta);
        WritePosition(p);
        if (threshold >= (target - p).magnitude)
        {
            WritePosition(target);
            if (finishedHandler != null)
                finishedHandler(this);
            if (finishReceiver != null && !string.IsNullOrEmpty(finishMessage))
                finishReceiver.SendMessage(finishMessage, this, SendMessageOptions.DontRequireReceiver);
            enabled = false;
        }
    }

    void WritePosition(Vector3 p)
    {
        if (inWorldSpace)
            cachedTransformRef.position = p;
        else
            cachedTransformRef.localPosition = p;
    }

    // A launch on a running spring keeps its threshold.
    public static SpringPosition Launch(GameObject go, Vector3 position, float strength)
    {
        SpringPosition spring = go.GetComponent<SpringPosition>();
        if (spring == null)
            spring = go.AddComponent<SpringPosition>();
        spring.target = position;
        spring.strength = strength;
        spring.finishedHandler = null;
        if (!spring.enabled)
        {
            spring.threshold = 0f;
            spring.enabled = true;
        }
        return spring;
    }
}
