// Lit by one directional light in the forward base pass: texture times colour times the ambient
// light plus the light's colour scaled by the angle between the normal and the light. Each further
// pixel light adds its colour in the additive pass, per pixel, faded over its range by the
// attenuation table (looked up at the squared distance in units of the range).
Shader "Diffuse" {
Properties {
    _Color ("Main Color", Color) = (1,1,1,1)
    _MainTex ("Base (RGB)", 2D) = "white" {}
}
SubShader {
    Tags { "RenderType" = "Opaque" }
    LOD 200
    Pass {
        Name "FORWARD"
        Tags { "LightMode" = "ForwardBase" }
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
    Pass {
        Name "FORWARD"
        Tags { "LightMode" = "ForwardAdd" }
        ZWrite Off
        Blend One One
        Program "vp" {
            SubProgram "gles " {
                Keywords { "POINT" }
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _MainTex_ST;
uniform highp vec4 _WorldSpaceLightPos0;
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
varying mediump vec2 xlv_uv;
varying mediump vec3 xlv_normal;
varying mediump vec3 xlv_toLight;
varying mediump vec3 xlv_lightCoord;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    highp vec4 worldPosition = _Object2World * _glesVertex;
    xlv_normal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
    xlv_toLight = _WorldSpaceLightPos0.xyz - worldPosition.xyz;
    xlv_lightCoord = (_LightMatrix0 * worldPosition).xyz;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _LightTextureB0;
uniform lowp vec4 _Color;
uniform lowp vec4 _LightColor0;
varying mediump vec2 xlv_uv;
varying mediump vec3 xlv_normal;
varying mediump vec3 xlv_toLight;
varying mediump vec3 xlv_lightCoord;
void main()
{
    lowp vec4 albedo = texture2D(_MainTex, xlv_uv) * _Color;
    mediump float distanceSquared = dot(xlv_lightCoord, xlv_lightCoord);
    lowp float attenuation = texture2D(_LightTextureB0, vec2(distanceSquared, distanceSquared)).a;
    mediump float diffuse = max(0.0, dot(normalize(xlv_normal), normalize(xlv_toLight)));
    gl_FragColor = vec4(albedo.rgb * _LightColor0.rgb * (diffuse * attenuation), 0.0);
}
#endif
"
            }
        }
        Program "fp" {
            SubProgram "gles " {
                Keywords { "POINT" }
"!!GLES"
            }
        }
    }
}
}
