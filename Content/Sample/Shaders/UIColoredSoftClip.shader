// "UI/Colored" faded out towards a panel's clipping rectangle: alpha falls with (1 - |p|) times the
// sharpness per axis, p the panel-space position mapped by the main texture's scale and offset.
Shader "UI/Colored (SoftClip)" {
Properties {
    _MainTex ("Base (RGB), Alpha (A)", 2D) = "white" {}
    _ClipSharpness ("Clip sharpness", Vector) = (1000, 1000, 0, 0)
}
SubShader {
    Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
    Pass {
        Lighting Off
        Cull Off
        ZWrite Off
        Blend SrcAlpha OneMinusSrcAlpha
        Program "vp" {
            SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
varying lowp vec4 xlv_color;
varying mediump vec2 xlv_uv;
uniform highp vec4 _MainTex_ST;
varying highp vec2 xlv_clip;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_color = _glesColor;
    xlv_uv = _glesMultiTexCoord0.xy;
    xlv_clip = _glesVertex.xy * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
varying lowp vec4 xlv_color;
varying mediump vec2 xlv_uv;
uniform highp vec4 _ClipSharpness;
varying highp vec2 xlv_clip;
void main()
{
    highp vec2 fade = clamp((vec2(1.0) - abs(xlv_clip)) * _ClipSharpness.xy, 0.0, 1.0);
    lowp vec4 color = xlv_color * texture2D(_MainTex, xlv_uv);
    color.a *= fade.x * fade.y;
    gl_FragColor = color;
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
