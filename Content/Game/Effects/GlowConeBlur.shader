// One pass of the glow's blur: the four taps of the multi-tap blit summed, weighted by the colour's
// alpha (0.25 averages them; more brightens the glow).
Shader "Hidden/Game/GlowConeBlur" {
Properties {
    _Color ("Weight", Color) = (1,1,1,0.25)
    _MainTex ("Source", 2D) = "" {}
}
SubShader {
    Pass {
        ZTest Always Cull Off ZWrite Off
        Fog { Mode Off }
        Blend Off
        Program "vp" {
            SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
attribute vec4 _glesMultiTexCoord1;
attribute vec4 _glesMultiTexCoord2;
attribute vec4 _glesMultiTexCoord3;
varying mediump vec2 xlv_tap0;
varying mediump vec2 xlv_tap1;
varying mediump vec2 xlv_tap2;
varying mediump vec2 xlv_tap3;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_tap0 = _glesMultiTexCoord0.xy;
    xlv_tap1 = _glesMultiTexCoord1.xy;
    xlv_tap2 = _glesMultiTexCoord2.xy;
    xlv_tap3 = _glesMultiTexCoord3.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
varying mediump vec2 xlv_tap0;
varying mediump vec2 xlv_tap1;
varying mediump vec2 xlv_tap2;
varying mediump vec2 xlv_tap3;
void main()
{
    mediump vec4 sum = texture2D(_MainTex, xlv_tap0) + texture2D(_MainTex, xlv_tap1) +
                       texture2D(_MainTex, xlv_tap2) + texture2D(_MainTex, xlv_tap3);
    gl_FragColor = sum * _Color.a;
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
