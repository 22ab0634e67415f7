// The glow's composite: the sharp image with the blurred one added, weighted by the colour's alpha,
// in one pass over the target (a copy and then an added pass would shade every pixel twice).
Shader "Hidden/Game/GlowComposite" {
Properties {
    _Color ("Weight", Color) = (1,1,1,1)
    _MainTex ("Sharp", 2D) = "" {}
    _GlowTex ("Blurred", 2D) = "" {}
}
SubShader {
    Pass {
        ZTest Always Cull Off ZWrite Off
        Fog { Mode Off }
        Blend Off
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
uniform sampler2D _GlowTex;
uniform lowp vec4 _Color;
varying mediump vec2 xlv_uv;
void main()
{
    lowp vec4 sharp = texture2D(_MainTex, xlv_uv);
    lowp vec4 glow = texture2D(_GlowTex, xlv_uv);
    gl_FragColor = vec4(sharp.rgb + glow.rgb * _Color.rgb * _Color.a, sharp.a);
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
