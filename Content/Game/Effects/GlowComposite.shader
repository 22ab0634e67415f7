// The glow's composite: the blurred image added over the sharp one the target shows, weighted by the
// colour's alpha.
Shader "Hidden/Game/GlowComposite" {
Properties {
    _Color ("Weight", Color) = (1,1,1,1)
    _MainTex ("Blurred", 2D) = "" {}
}
SubShader {
    Pass {
        ZTest Always Cull Off ZWrite Off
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
uniform lowp vec4 _Color;
varying mediump vec2 xlv_uv;
void main()
{
    gl_FragColor = vec4(texture2D(_MainTex, xlv_uv).rgb * _Color.rgb * _Color.a, 0.0);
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
Fallback Off
}
