// Screen-space GUI textures: the texel times twice the vertex colour, so that a grey tint of 128
// leaves the texture as it is; blended, in front of everything.
Shader "Hidden/Internal-GUITexture" {
Properties {
    _MainTex ("Texture", 2D) = "white" {}
}
SubShader {
    Pass {
        Lighting Off
        Cull Off
        ZTest Always
        ZWrite Off
        Fog { Mode Off }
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
varying lowp vec4 xlv_color;
varying mediump vec2 xlv_uv;
void main()
{
    gl_FragColor = texture2D(_MainTex, xlv_uv) * xlv_color * 2.0;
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
