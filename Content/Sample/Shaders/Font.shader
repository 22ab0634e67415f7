// Text: the vertex colour, its alpha times the font texture's, blended over what is behind and
// drawn after the opaque queue from both sides, without lighting or depth writes.
Shader "Text/Font" {
Properties {
    _MainTex ("Font Texture", 2D) = "white" {}
    _Color ("Text Color", Color) = (1,1,1,1)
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
uniform highp vec4 _MainTex_ST;
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
varying lowp vec4 xlv_color;
varying mediump vec2 xlv_uv;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_color = _glesColor;
    xlv_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
varying lowp vec4 xlv_color;
varying mediump vec2 xlv_uv;
void main()
{
    lowp vec4 color = xlv_color * _Color;
    gl_FragColor = vec4(color.rgb, color.a * texture2D(_MainTex, xlv_uv).a);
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
