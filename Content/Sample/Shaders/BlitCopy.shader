// Copies a texture into the active target as it is: image filters and engine copies.
Shader "Hidden/BlitCopy" {
Properties {
    _MainTex ("Texture", any) = "" {}
}
SubShader {
    Pass {
        ZTest Always Cull Off ZWrite Off
        Fog { Mode Off }
        Program "vp" {
            SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
varying mediump vec2 xlv_uv;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
varying mediump vec2 xlv_uv;
void main()
{
    gl_FragColor = texture2D(_MainTex, xlv_uv);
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
Fallback Off
}
