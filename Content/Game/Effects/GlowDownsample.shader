// The glow's downsample to a quarter: four bilinear taps one texel from the centre average the 4 x 4
// source texels under each target texel; the average is squared, so that bright parts glow and dark
// ones hardly, tinted by the colour and weighted by the image's alpha plus four times the colour's
// alpha (the component passes a quarter of its tint's alpha).
Shader "Hidden/Game/GlowDownsample" {
Properties {
    _Color ("Tint", Color) = (1,1,1,0)
    _MainTex ("Source", 2D) = "" {}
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
uniform highp vec4 _MainTex_TexelSize;
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
varying mediump vec2 xlv_tap0;
varying mediump vec2 xlv_tap1;
varying mediump vec2 xlv_tap2;
varying mediump vec2 xlv_tap3;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    highp vec2 step = abs(_MainTex_TexelSize.xy);
    xlv_tap0 = _glesMultiTexCoord0.xy + vec2(-step.x, -step.y);
    xlv_tap1 = _glesMultiTexCoord0.xy + vec2(-step.x, step.y);
    xlv_tap2 = _glesMultiTexCoord0.xy + vec2(step.x, step.y);
    xlv_tap3 = _glesMultiTexCoord0.xy + vec2(step.x, -step.y);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
varying mediump vec2 xlv_tap0;
varying mediump vec2 xlv_tap1;
varying mediump vec2 xlv_tap2;
varying mediump vec2 xlv_tap3;
void main()
{
    mediump vec4 c = (texture2D(_MainTex, xlv_tap0) + texture2D(_MainTex, xlv_tap1) +
                      texture2D(_MainTex, xlv_tap2) + texture2D(_MainTex, xlv_tap3)) * 0.25;
    gl_FragColor = vec4(c.rgb * c.rgb * _Color.rgb * clamp(c.a + 4.0 * _Color.a, 0.0, 1.0), c.a);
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
