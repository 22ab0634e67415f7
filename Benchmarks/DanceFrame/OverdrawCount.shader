// Counts the fragments a draw shades: each adds 1/255 to red where it lands, whatever it would have
// drawn, so a screenshot's red is the number of layers each pixel shaded. Opaque draws keep writing
// depth, so what the opaque art hides from later draws stays hidden as it does in the frame.
Shader "Bench/OverdrawCount" {
Properties {
    _MainTex ("Atlases and fonts give one", 2D) = "white" {}
}
SubShader {
    Pass {
        Lighting Off
        Cull Off
        Fog { Mode Off }
        Blend One One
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
void main()
{
    gl_FragColor = vec4(1.0 / 255.0, 0.0, 0.0, 0.0);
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
