// Halos: the vertex colour falling off linearly from full at the disc's centre to nothing at its
// rim (uv distance 0.5), added to what is there.
Shader "Hidden/Internal-Halo" {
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
varying lowp vec4 xlv_color;
varying mediump vec2 xlv_uv;
void main()
{
    mediump float falloff = max(0.0, 1.0 - 2.0 * length(xlv_uv - vec2(0.5)));
    gl_FragColor = xlv_color * falloff;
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
