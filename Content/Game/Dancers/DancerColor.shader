// The dancers' bodies and clothes: one flat colour, no lighting.
Shader "Dancer/Color" {
Properties {
    _Color ("Color", Color) = (1,1,1,1)
}
SubShader {
    Tags { "RenderType" = "Opaque" }
    LOD 100
    Pass {
        Lighting Off
        Cull Off
        Program "vp" {
            SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
attribute vec4 _glesVertex;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
void main()
{
    gl_FragColor = _Color;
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
