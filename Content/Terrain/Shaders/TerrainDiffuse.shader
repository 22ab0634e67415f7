// The terrain's first splat pass: four layers blended by the pass's control map (red, green,
// blue and alpha weigh layers 0 to 3), each tiled by its own scale and offset, lit per vertex by
// the main light (doubled, as the engine's pixel-light colours are) and the spherical harmonics
// (the ambient). Further layers come in fours from the add pass, the far terrain from the base
// map with "Diffuse".
Shader "Nature/Terrain/Diffuse" {
Properties {
    _Control ("Control (RGBA)", 2D) = "red" {}
    _Splat3 ("Layer 3 (A)", 2D) = "white" {}
    _Splat2 ("Layer 2 (B)", 2D) = "white" {}
    _Splat1 ("Layer 1 (G)", 2D) = "white" {}
    _Splat0 ("Layer 0 (R)", 2D) = "white" {}
    _MainTex ("BaseMap (RGB)", 2D) = "white" {}
}
SubShader {
    Tags { "SplatCount" = "4" "Queue" = "Geometry-100" "RenderType" = "Opaque" }
    Pass {
        Name "FORWARD"
        Tags { "LightMode" = "ForwardBase" }
        Program "vp" {
            SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 _Splat0_ST;
uniform highp vec4 _Splat1_ST;
uniform highp vec4 _Splat2_ST;
uniform highp vec4 _Splat3_ST;
uniform lowp vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform mediump vec4 orvun_SHAr;
uniform mediump vec4 orvun_SHAg;
uniform mediump vec4 orvun_SHAb;
uniform mediump vec4 orvun_SHBr;
uniform mediump vec4 orvun_SHBg;
uniform mediump vec4 orvun_SHBb;
uniform mediump vec4 orvun_SHC;
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
varying mediump vec2 xlv_control;
varying mediump vec4 xlv_uv01;
varying mediump vec4 xlv_uv23;
varying lowp vec3 xlv_light;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    highp vec2 uv = _glesMultiTexCoord0.xy;
    xlv_control = uv;
    xlv_uv01 = vec4(uv * _Splat0_ST.xy + _Splat0_ST.zw, uv * _Splat1_ST.xy + _Splat1_ST.zw);
    xlv_uv23 = vec4(uv * _Splat2_ST.xy + _Splat2_ST.zw, uv * _Splat3_ST.xy + _Splat3_ST.zw);
    highp vec3 n = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
    lowp float diffuse = max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
    mediump vec3 light = _LightColor0.rgb * (diffuse * 2.0);
    mediump vec4 n1 = vec4(n, 1.0);
    mediump vec4 n2 = n.xyzz * n.yzzx;
    light += vec3(dot(orvun_SHAr, n1), dot(orvun_SHAg, n1), dot(orvun_SHAb, n1)) +
             vec3(dot(orvun_SHBr, n2), dot(orvun_SHBg, n2), dot(orvun_SHBb, n2)) +
             orvun_SHC.rgb * (n.x * n.x - n.y * n.y);
    xlv_light = light;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _Control;
uniform sampler2D _Splat0;
uniform sampler2D _Splat1;
uniform sampler2D _Splat2;
uniform sampler2D _Splat3;
varying mediump vec2 xlv_control;
varying mediump vec4 xlv_uv01;
varying mediump vec4 xlv_uv23;
varying lowp vec3 xlv_light;
void main()
{
    lowp vec4 weights = texture2D(_Control, xlv_control);
    lowp vec3 albedo = weights.r * texture2D(_Splat0, xlv_uv01.xy).rgb + weights.g * texture2D(_Splat1, xlv_uv01.zw).rgb +
                       weights.b * texture2D(_Splat2, xlv_uv23.xy).rgb + weights.a * texture2D(_Splat3, xlv_uv23.zw).rgb;
    gl_FragColor = vec4(albedo * xlv_light, 0.0);
}
#endif
"
            }
        }
    }
}
Dependency "AddPassShader" = "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass"
Dependency "BaseMapShader" = "Diffuse"
Fallback "Diffuse"
}
