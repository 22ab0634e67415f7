// A flat colour blended over the picture by its alpha, for what scripts draw after a camera.
Shader "Sample/Overlay" {
Properties {
    _Color ("Color", Color) = (1,1,1,0.5)
}
SubShader {
    Tags { "Queue" = "Overlay" }
    Pass {
        Blend SrcAlpha OneMinusSrcAlpha
        ZTest Always
        ZWrite Off
        Cull Off
        Lighting Off
        Color [_Color]
    }
}
}
