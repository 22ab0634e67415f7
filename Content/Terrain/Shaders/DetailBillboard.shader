// The terrain's billboard grass: every quad corner sits at its blade's base and moves along the
// camera's right and up axes by the corner offset stored in its tangent, so the quad faces the
// camera; the top sways with the wave clock. Cut at _Cutoff and faded towards the detail distance.
Shader "Hidden/TerrainEngine/Details/BillboardWavingDoublePass" {
Properties {
    _MainTex ("Base (RGB) Alpha (A)", 2D) = "white" {}
    _Cutoff ("Cutoff", Float) = 0.5
}
SubShader {
    Tags { "Queue" = "Geometry+200" "RenderType" = "GrassBillboard" }
    Pass {
        Cull Off
        Program "vp" {
            SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _CameraPosition;
uniform highp vec4 _WaveAndDistance;
uniform highp vec4 _CameraRight;
uniform highp vec4 _CameraUp;
uniform lowp vec4 _WavingTint;
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
attribute vec4 _glesTANGENT;
varying lowp vec4 xlv_color;
varying mediump vec2 xlv_uv;
void main()
{
    highp vec4 position = _glesVertex;
    position.xyz += _CameraRight.xyz * _glesTANGENT.x + _CameraUp.xyz * _glesTANGENT.y;
    highp float top = step(0.001, _glesTANGENT.y);
    highp float wave = sin(dot(_glesVertex.xz, vec2(0.37, 0.29)) + _WaveAndDistance.x * _WaveAndDistance.y * 400.0);
    highp float sway = wave * _WaveAndDistance.z * 0.02 * top;
    position.xz += vec2(sway, sway * 0.5);
    highp vec3 away = _glesVertex.xyz - _CameraPosition.xyz;
    lowp float fade = clamp(2.0 * (1.0 - dot(away, away) * _CameraPosition.w), 0.0, 1.0);
    xlv_color = vec4(mix(_glesColor.rgb, _glesColor.rgb * _WavingTint.rgb, abs(wave) * top * 0.5), fade);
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
