// A reflecting surface: its colour plus the reflection texture, sampled where the rendering camera
// sees each vertex (the projection matrix the reflection components set), times the reflection tint,
// plus the surface's own light (a glowing pattern drawn in the same pass, none by default).
Shader "Game/MirrorSurface" {
Properties {
    _Color ("Base", Color) = (0.2,0.2,0.2,1)
    _ReflectColor ("Reflection tint", Color) = (0.5,0.5,0.5,1)
    _ReflectionTex ("Reflection", 2D) = "black" {}
    _MainTex ("Glow", 2D) = "black" {}
}
SubShader {
    Tags { "RenderType" = "Opaque" }
    Pass {
        Lighting Off
        Cull Back
        Program "vp" {
            SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _ProjMatrix;
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
varying highp vec4 xlv_ref;
varying mediump vec2 xlv_uv;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_ref = _ProjMatrix * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _ReflectionTex;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform lowp vec4 _ReflectColor;
varying highp vec4 xlv_ref;
varying mediump vec2 xlv_uv;
void main()
{
    gl_FragColor = _Color + texture2DProj(_ReflectionTex, xlv_ref) * _ReflectColor + texture2D(_MainTex, xlv_uv);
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
