// Lens-flare elements: the flare texture times the vertex colour, added to what is there.
Shader "Hidden/Internal-Flare" {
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
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
varying lowp vec4 xlv_color;
varying mediump vec2 xlv_uv;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_color = _glesColor;
    xlv_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _FlareTexture;
varying lowp vec4 xlv_color;
varying mediump vec2 xlv_uv;
void main()
{
    gl_FragColor = texture2D(_FlareTexture, xlv_uv) * xlv_color;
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
