// The diffuse lighting blended over what is behind by its alpha, drawn after the opaque queue and
// without writing depth.
Shader "Transparent/Diffuse" {
Properties {
    _Color ("Main Color", Color) = (1,1,1,1)
    _MainTex ("Base (RGB)", 2D) = "white" {}
}
SubShader {
    Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
    LOD 200
    Pass {
        Name "FORWARD"
        Tags { "LightMode" = "ForwardBase" }
        Blend SrcAlpha OneMinusSrcAlpha
        ZWrite Off
        Program "vp" {
            SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 _MainTex_ST;
uniform lowp vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform lowp vec4 glstate_lightmodel_ambient;
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
varying mediump vec2 xlv_uv;
varying lowp vec3 xlv_light;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    highp vec3 worldNormal = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
    lowp float diffuse = max(0.0, dot(worldNormal, _WorldSpaceLightPos0.xyz));
    xlv_light = glstate_lightmodel_ambient.rgb + _LightColor0.rgb * diffuse;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
varying mediump vec2 xlv_uv;
varying lowp vec3 xlv_light;
void main()
{
    lowp vec4 albedo = texture2D(_MainTex, xlv_uv) * _Color;
    gl_FragColor = vec4(albedo.rgb * xlv_light, albedo.a);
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
