// A screen-space shadow texture softened: r (the shadow) averaged over the pixel and eight taps
// at "_BlurOffsets0".."_BlurOffsets7", leaving out taps more than 0.2 units nearer or farther
// (orvun_ShadowBlurParams.x = 0.2 / far; g and b hold the depth over the far plane), the taps
// drawn in with distance by orvun_ShadowBlurParams.y.
// The taps are turned by an angle of each pixel's own.
Shader "Hidden/Shadow-ScreenBlurRotated" {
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
varying highp vec2 xlv_uv;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _MainTex;
uniform highp vec4 _BlurOffsets0;
uniform highp vec4 _BlurOffsets1;
uniform highp vec4 _BlurOffsets2;
uniform highp vec4 _BlurOffsets3;
uniform highp vec4 _BlurOffsets4;
uniform highp vec4 _BlurOffsets5;
uniform highp vec4 _BlurOffsets6;
uniform highp vec4 _BlurOffsets7;
uniform highp vec4 orvun_ShadowBlurParams;
varying highp vec2 xlv_uv;
// The tap's shadow and 1, or nothing when it lies at another depth.
highp vec2 Tap(highp vec2 uv, highp float depth)
{
    highp vec4 tap = texture2D(_MainTex, uv);
    return abs(tap.g + tap.b / 255.0 - depth) < orvun_ShadowBlurParams.x ? vec2(tap.r, 1.0) : vec2(0.0);
}
void main()
{
    highp vec4 centre = texture2D(_MainTex, xlv_uv);
    highp float depth = centre.g + centre.b / 255.0;
    // The view depth is depth x far, and far = 0.2 / x.
    highp float reach = 1.0 / (1.0 + depth * 0.2 / orvun_ShadowBlurParams.x * orvun_ShadowBlurParams.y);
    // Each pixel turns the taps by its own angle, so the pattern does not show as bands.
    highp float angle = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453) * 6.2831853;
    highp mat2 turn = mat2(cos(angle), sin(angle), -sin(angle), cos(angle));
    highp vec2 found = vec2(centre.r, 1.0);
    found += Tap(xlv_uv + turn * (_BlurOffsets0.xy * reach), depth);
    found += Tap(xlv_uv + turn * (_BlurOffsets1.xy * reach), depth);
    found += Tap(xlv_uv + turn * (_BlurOffsets2.xy * reach), depth);
    found += Tap(xlv_uv + turn * (_BlurOffsets3.xy * reach), depth);
    found += Tap(xlv_uv + turn * (_BlurOffsets4.xy * reach), depth);
    found += Tap(xlv_uv + turn * (_BlurOffsets5.xy * reach), depth);
    found += Tap(xlv_uv + turn * (_BlurOffsets6.xy * reach), depth);
    found += Tap(xlv_uv + turn * (_BlurOffsets7.xy * reach), depth);
    gl_FragColor = vec4(found.x / found.y, centre.g, centre.b, 0.0);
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
