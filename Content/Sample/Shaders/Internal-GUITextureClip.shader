// Immediate-mode GUI textures and backgrounds: the texel times the vertex colour, cut to the GUI
// clip rectangle by the clip texture's transparent border at the coordinate the vertex position
// gives through "_GUIClipTextureMatrix".
Shader "Hidden/Internal-GUITextureClip" {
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
uniform highp mat4 _Object2World;
uniform highp mat4 _GUIClipTextureMatrix;
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
varying lowp vec4 xlv_color;
varying mediump vec2 xlv_uv;
varying mediump vec2 xlv_clip;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_color = _glesColor;
    xlv_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    xlv_clip = (_GUIClipTextureMatrix * (_Object2World * _glesVertex)).xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _GUIClipTexture;
varying mediump vec2 xlv_clip;
varying lowp vec4 xlv_color;
varying mediump vec2 xlv_uv;
void main()
{
    lowp vec4 color = texture2D(_MainTex, xlv_uv) * xlv_color;
    color.a *= texture2D(_GUIClipTexture, xlv_clip).a;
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
