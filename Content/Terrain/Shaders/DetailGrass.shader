// The terrain's waving grass: each blade's top (vertex alpha 1) sways with the wave clock, tinted
// towards the waving tint as it sways; the texel is cut at _Cutoff and the blades fade out towards
// the detail distance. The detail renderer sets every value but the texture per pass.
Shader "Hidden/TerrainEngine/Details/WavingDoublePass" {
Properties {
    _MainTex ("Base (RGB) Alpha (A)", 2D) = "white" {}
    _Cutoff ("Cutoff", Float) = 0.5
}
SubShader {
    Tags { "Queue" = "Geometry+200" "RenderType" = "Grass" }
    Pass {
        Cull Off
        Program "vp" {
            SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _CameraPosition;
uniform highp vec4 _WaveAndDistance;
uniform lowp vec4 _WavingTint;
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
varying lowp vec4 xlv_color;
varying mediump vec2 xlv_uv;
void main()
{
    highp vec4 position = _glesVertex;
    highp float wave = sin(dot(position.xz, vec2(0.37, 0.29)) + _WaveAndDistance.x * _WaveAndDistance.y * 400.0);
    highp float sway = wave * _WaveAndDistance.z * 0.02 * _glesColor.a;
    position.xz += vec2(sway, sway * 0.5);
    highp vec3 away = position.xyz - _CameraPosition.xyz;
    lowp float fade = clamp(2.0 * (1.0 - dot(away, away) * _CameraPosition.w), 0.0, 1.0);
    xlv_color = vec4(mix(_glesColor.rgb, _glesColor.rgb * _WavingTint.rgb, abs(wave) * _glesColor.a * 0.5), fade);
    xlv_uv = _glesMultiTexCoord0.xy;
    gl_Position = glstate_matrix_mvp * position;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp float _Cutoff;
varying lowp vec4 xlv_color;
varying mediump vec2 xlv_uv;
void main()
{
    lowp vec4 texel = texture2D(_MainTex, xlv_uv);
    if (texel.a * xlv_color.a < _Cutoff)
        discard;
    gl_FragColor = vec4(texel.rgb * xlv_color.rgb, 1.0);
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
