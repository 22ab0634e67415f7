// Particles: the vertex colour, blended over what is behind, after the opaque queue from both
// sides, without lighting, texture or depth writes.
Shader "Particles/Alpha Blended Colour" {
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
varying lowp vec4 xlv_color;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_color = _glesColor;
}
#endif
#ifdef FRAGMENT
varying lowp vec4 xlv_color;
void main()
{
    gl_FragColor = xlv_color;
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
