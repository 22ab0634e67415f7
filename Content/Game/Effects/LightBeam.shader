// A stage light's glow: the texture times the light's colour, added to what is behind it and
// drawn after the opaque stage, so the dancers in front hide it.
Shader "Game/LightBeam" {
Properties {
    _TintColor ("Light", Color) = (0.5,0.5,0.5,1)
    _MainTex ("Glow", 2D) = "white" {}
}
SubShader {
    Tags { "Queue" = "Transparent" }
    Pass {
        Lighting Off
        Cull Off
        ZWrite Off
        Fog { Mode Off }
        Blend One One
        Program "vp" {
            SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
varying mediump vec2 xlv_uv;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp vec4 _TintColor;
varying mediump vec2 xlv_uv;
void main()
{
    gl_FragColor = texture2D(_MainTex, xlv_uv) * _TintColor;
}
#endif
"
            }
        }
        Program "fp" {
            SubProgram "gles " {
"!!GLES"
            }
        }
    }
}
}
