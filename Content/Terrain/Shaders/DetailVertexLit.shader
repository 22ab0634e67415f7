// The terrain's detail meshes (stones, bushes): the texel in the vertex colour, lit from above by
// the mesh normal, cut at _Cutoff and faded towards the detail distance. They do not wave.
Shader "Hidden/TerrainEngine/Details/Vertexlit" {
Properties {
    _MainTex ("Base (RGB) Alpha (A)", 2D) = "white" {}
    _Cutoff ("Cutoff", Float) = 0.5
}
SubShader {
    Tags { "Queue" = "Geometry+200" "RenderType" = "Opaque" }
    Pass {
        Cull Off
        Program "vp" {
            SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _CameraPosition;
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
varying lowp vec4 xlv_color;
varying mediump vec2 xlv_uv;
void main()
{
    highp vec3 away = _glesVertex.xyz - _CameraPosition.xyz;
    lowp float fade = clamp(2.0 * (1.0 - dot(away, away) * _CameraPosition.w), 0.0, 1.0);
    lowp float light = 0.6 + 0.4 * max(normalize(_glesNormal).y, 0.0);
    xlv_color = vec4(_glesColor.rgb * light, fade);
    xlv_uv = _glesMultiTexCoord0.xy;
    gl_Position = glstate_matrix_mvp * _glesVertex;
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
