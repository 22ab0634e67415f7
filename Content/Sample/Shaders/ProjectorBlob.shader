// A soft dark blob laid onto what the projector sees: darkest at the centre of the projector's
// image, fading linearly to nothing at half its width, and nothing behind the projector. The
// colour's alpha scales its darkness.
Shader "Projector/Blob" {
Properties {
    _Color ("Shade", Color) = (1,1,1,1)
}
SubShader {
    Tags { "Queue" = "Transparent" }
    Pass {
        ZWrite Off
        Offset -1, -1
        Fog { Mode Off }
        Blend DstColor Zero
        Program "vp" {
            SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Projector;
attribute vec4 _glesVertex;
varying highp vec4 xlv_projected;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_projected = _Projector * _glesVertex;
}
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
varying highp vec4 xlv_projected;
void main()
{
    highp vec2 uv = xlv_projected.xy / xlv_projected.w;
    mediump float blob = xlv_projected.w > 0.0 ? max(0.0, 1.0 - 2.0 * length(uv - vec2(0.5))) : 0.0;
    gl_FragColor = vec4(vec3(1.0 - blob * _Color.a), 1.0);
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
