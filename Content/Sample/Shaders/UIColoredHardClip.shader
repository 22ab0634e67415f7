// "UI/Colored" cut at a panel's clipping rectangle. The main texture's scale and offset map the
// panel-space position to -1..1 inside the rectangle; the texture coordinates are left alone.
Shader "UI/Colored (HardClip)" {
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
varying highp vec2 xlv_clip;
void main()
{
    if (abs(xlv_clip.x) > 1.0 || abs(xlv_clip.y) > 1.0)
        discard;
    gl_FragColor = xlv_color * texture2D(_MainTex, xlv_uv);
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
