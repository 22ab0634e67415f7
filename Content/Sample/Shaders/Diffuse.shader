// Texture times colour times the light. The forward base pass lights per vertex: the main light
// (doubled, as the engine's pixel-light colours are), the spherical harmonics (the ambient and the
// lights passed that way) and, when there are any, up to four vertex lights (their colours already
// doubled), each fading as 1 / (1 + d^2 * attenuation). Each further pixel light adds its doubled colour in
// the additive pass, per pixel, faded over its range by the attenuation table (looked up at the
// squared distance in units of the range); a spot light only inside its cone, and with its map
// darkened where a caster hides it; a point light with its cube map of caster distances. With the main light's shadow map the main light's share
// is taken per pixel from the map (compared in the shader, or by the sampler where the device has
// native shadow maps), darkened to 1 - strength and faded out towards the shadow distance. The
// caster pass writes depth only, pushed away from the light by the bias; for a point light's cube
// map it writes the distance from the light instead.
// With deferred lighting the base pass stores the world normal and depth for the lighting step,
// and the final pass takes the light buffer's sum at the pixel times the texture and colour, with
// the spherical harmonics (the ambient) added. The vertex-lit path lights each vertex by the
// ambient and up to eight vertex lights, doubled as the pixel lights are.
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
uniform mediump vec4 orvun_SHAr;
uniform mediump vec4 orvun_SHAg;
uniform mediump vec4 orvun_SHAb;
uniform mediump vec4 orvun_SHBr;
uniform mediump vec4 orvun_SHBg;
uniform mediump vec4 orvun_SHBb;
uniform mediump vec4 orvun_SHC;
#ifdef VERTEXLIGHT_ON
uniform highp vec4 orvun_4LightPosX0;
uniform highp vec4 orvun_4LightPosY0;
uniform highp vec4 orvun_4LightPosZ0;
uniform highp vec4 orvun_4LightAtten0;
uniform mediump vec4 orvun_LightColor0;
uniform mediump vec4 orvun_LightColor1;
uniform mediump vec4 orvun_LightColor2;
uniform mediump vec4 orvun_LightColor3;
#endif
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
varying mediump vec2 xlv_uv;
varying lowp vec3 xlv_light;
#ifdef SHADOWS_SCREEN
uniform highp mat4 _World2Shadow;
varying highp vec4 xlv_shadowCoord;
varying highp vec3 xlv_worldPosition;
varying lowp vec3 xlv_direct;
#endif
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    highp vec3 n = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
    mediump vec4 n1 = vec4(n, 1.0);
    mediump vec4 n2 = n.xyzz * n.yzzx;
    mediump vec3 sh = vec3(dot(orvun_SHAr, n1), dot(orvun_SHAg, n1), dot(orvun_SHAb, n1)) +
                      vec3(dot(orvun_SHBr, n2), dot(orvun_SHBg, n2), dot(orvun_SHBb, n2)) +
                      orvun_SHC.rgb * (n.x * n.x - n.y * n.y);
    lowp float diffuse = max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
    mediump vec3 direct = _LightColor0.rgb * (diffuse * 2.0);
#ifdef SHADOWS_SCREEN
    mediump vec3 light = sh;
    highp vec4 world = _Object2World * _glesVertex;
    xlv_shadowCoord = _World2Shadow * world;
    xlv_worldPosition = world.xyz;
    xlv_direct = direct;
#else
    mediump vec3 light = direct + sh;
#endif
#ifdef VERTEXLIGHT_ON
    highp vec3 position = (_Object2World * _glesVertex).xyz;
    highp vec4 toLightX = orvun_4LightPosX0 - position.x;
    highp vec4 toLightY = orvun_4LightPosY0 - position.y;
    highp vec4 toLightZ = orvun_4LightPosZ0 - position.z;
    highp vec4 lengthSquared = max(toLightX * toLightX + toLightY * toLightY + toLightZ * toLightZ, vec4(0.000001));
    highp vec4 facing = max(vec4(0.0), (toLightX * n.x + toLightY * n.y + toLightZ * n.z) * inversesqrt(lengthSquared));
    highp vec4 lit = facing / (1.0 + lengthSquared * orvun_4LightAtten0);
    light += orvun_LightColor0.rgb * lit.x + orvun_LightColor1.rgb * lit.y + orvun_LightColor2.rgb * lit.z +
             orvun_LightColor3.rgb * lit.w;
#endif
    xlv_light = light;
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#extension GL_EXT_shadow_samplers : require
#endif
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
varying mediump vec2 xlv_uv;
varying lowp vec3 xlv_light;
#ifdef SHADOWS_SCREEN
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvun_ShadowFadeCenterAndType;
varying highp vec4 xlv_shadowCoord;
varying highp vec3 xlv_worldPosition;
varying lowp vec3 xlv_direct;
#endif
void main()
{
    lowp vec4 albedo = texture2D(_MainTex, xlv_uv) * _Color;
#ifdef SHADOWS_SCREEN
#ifdef SHADOWS_NATIVE
    lowp float lit = shadow2DEXT(_ShadowMapTexture, xlv_shadowCoord.xyz);
#else
    lowp float lit = texture2D(_ShadowMapTexture, xlv_shadowCoord.xy).r < xlv_shadowCoord.z ? 0.0 : 1.0;
#endif
    lowp float shadow = _LightShadowData.x + lit * (1.0 - _LightShadowData.x);
    highp float fade = distance(xlv_worldPosition, orvun_ShadowFadeCenterAndType.xyz);
    shadow = mix(shadow, 1.0, clamp(fade * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));
    gl_FragColor = vec4(albedo.rgb * (xlv_light + xlv_direct * shadow), albedo.a);
#else
    gl_FragColor = vec4(albedo.rgb * xlv_light, albedo.a);
#endif
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "VERTEXLIGHT_ON" }
"!!GLES
#define VERTEXLIGHT_ON
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 _MainTex_ST;
uniform lowp vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform mediump vec4 orvun_SHAr;
uniform mediump vec4 orvun_SHAg;
uniform mediump vec4 orvun_SHAb;
uniform mediump vec4 orvun_SHBr;
uniform mediump vec4 orvun_SHBg;
uniform mediump vec4 orvun_SHBb;
uniform mediump vec4 orvun_SHC;
#ifdef VERTEXLIGHT_ON
uniform highp vec4 orvun_4LightPosX0;
uniform highp vec4 orvun_4LightPosY0;
uniform highp vec4 orvun_4LightPosZ0;
uniform highp vec4 orvun_4LightAtten0;
uniform mediump vec4 orvun_LightColor0;
uniform mediump vec4 orvun_LightColor1;
uniform mediump vec4 orvun_LightColor2;
uniform mediump vec4 orvun_LightColor3;
#endif
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
varying mediump vec2 xlv_uv;
varying lowp vec3 xlv_light;
#ifdef SHADOWS_SCREEN
uniform highp mat4 _World2Shadow;
varying highp vec4 xlv_shadowCoord;
varying highp vec3 xlv_worldPosition;
varying lowp vec3 xlv_direct;
#endif
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    highp vec3 n = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
    mediump vec4 n1 = vec4(n, 1.0);
    mediump vec4 n2 = n.xyzz * n.yzzx;
    mediump vec3 sh = vec3(dot(orvun_SHAr, n1), dot(orvun_SHAg, n1), dot(orvun_SHAb, n1)) +
                      vec3(dot(orvun_SHBr, n2), dot(orvun_SHBg, n2), dot(orvun_SHBb, n2)) +
                      orvun_SHC.rgb * (n.x * n.x - n.y * n.y);
    lowp float diffuse = max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
    mediump vec3 direct = _LightColor0.rgb * (diffuse * 2.0);
#ifdef SHADOWS_SCREEN
    mediump vec3 light = sh;
    highp vec4 world = _Object2World * _glesVertex;
    xlv_shadowCoord = _World2Shadow * world;
    xlv_worldPosition = world.xyz;
    xlv_direct = direct;
#else
    mediump vec3 light = direct + sh;
#endif
#ifdef VERTEXLIGHT_ON
    highp vec3 position = (_Object2World * _glesVertex).xyz;
    highp vec4 toLightX = orvun_4LightPosX0 - position.x;
    highp vec4 toLightY = orvun_4LightPosY0 - position.y;
    highp vec4 toLightZ = orvun_4LightPosZ0 - position.z;
    highp vec4 lengthSquared = max(toLightX * toLightX + toLightY * toLightY + toLightZ * toLightZ, vec4(0.000001));
    highp vec4 facing = max(vec4(0.0), (toLightX * n.x + toLightY * n.y + toLightZ * n.z) * inversesqrt(lengthSquared));
    highp vec4 lit = facing / (1.0 + lengthSquared * orvun_4LightAtten0);
    light += orvun_LightColor0.rgb * lit.x + orvun_LightColor1.rgb * lit.y + orvun_LightColor2.rgb * lit.z +
             orvun_LightColor3.rgb * lit.w;
#endif
    xlv_light = light;
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#extension GL_EXT_shadow_samplers : require
#endif
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
varying mediump vec2 xlv_uv;
varying lowp vec3 xlv_light;
#ifdef SHADOWS_SCREEN
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvun_ShadowFadeCenterAndType;
varying highp vec4 xlv_shadowCoord;
varying highp vec3 xlv_worldPosition;
varying lowp vec3 xlv_direct;
#endif
void main()
{
    lowp vec4 albedo = texture2D(_MainTex, xlv_uv) * _Color;
#ifdef SHADOWS_SCREEN
#ifdef SHADOWS_NATIVE
    lowp float lit = shadow2DEXT(_ShadowMapTexture, xlv_shadowCoord.xyz);
#else
    lowp float lit = texture2D(_ShadowMapTexture, xlv_shadowCoord.xy).r < xlv_shadowCoord.z ? 0.0 : 1.0;
#endif
    lowp float shadow = _LightShadowData.x + lit * (1.0 - _LightShadowData.x);
    highp float fade = distance(xlv_worldPosition, orvun_ShadowFadeCenterAndType.xyz);
    shadow = mix(shadow, 1.0, clamp(fade * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));
    gl_FragColor = vec4(albedo.rgb * (xlv_light + xlv_direct * shadow), albedo.a);
#else
    gl_FragColor = vec4(albedo.rgb * xlv_light, albedo.a);
#endif
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "SHADOWS_SCREEN" }
"!!GLES
#define SHADOWS_SCREEN
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 _MainTex_ST;
uniform lowp vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform mediump vec4 orvun_SHAr;
uniform mediump vec4 orvun_SHAg;
uniform mediump vec4 orvun_SHAb;
uniform mediump vec4 orvun_SHBr;
uniform mediump vec4 orvun_SHBg;
uniform mediump vec4 orvun_SHBb;
uniform mediump vec4 orvun_SHC;
#ifdef VERTEXLIGHT_ON
uniform highp vec4 orvun_4LightPosX0;
uniform highp vec4 orvun_4LightPosY0;
uniform highp vec4 orvun_4LightPosZ0;
uniform highp vec4 orvun_4LightAtten0;
uniform mediump vec4 orvun_LightColor0;
uniform mediump vec4 orvun_LightColor1;
uniform mediump vec4 orvun_LightColor2;
uniform mediump vec4 orvun_LightColor3;
#endif
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
varying mediump vec2 xlv_uv;
varying lowp vec3 xlv_light;
#ifdef SHADOWS_SCREEN
uniform highp mat4 _World2Shadow;
varying highp vec4 xlv_shadowCoord;
varying highp vec3 xlv_worldPosition;
varying lowp vec3 xlv_direct;
#endif
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    highp vec3 n = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
    mediump vec4 n1 = vec4(n, 1.0);
    mediump vec4 n2 = n.xyzz * n.yzzx;
    mediump vec3 sh = vec3(dot(orvun_SHAr, n1), dot(orvun_SHAg, n1), dot(orvun_SHAb, n1)) +
                      vec3(dot(orvun_SHBr, n2), dot(orvun_SHBg, n2), dot(orvun_SHBb, n2)) +
                      orvun_SHC.rgb * (n.x * n.x - n.y * n.y);
    lowp float diffuse = max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
    mediump vec3 direct = _LightColor0.rgb * (diffuse * 2.0);
#ifdef SHADOWS_SCREEN
    mediump vec3 light = sh;
    highp vec4 world = _Object2World * _glesVertex;
    xlv_shadowCoord = _World2Shadow * world;
    xlv_worldPosition = world.xyz;
    xlv_direct = direct;
#else
    mediump vec3 light = direct + sh;
#endif
#ifdef VERTEXLIGHT_ON
    highp vec3 position = (_Object2World * _glesVertex).xyz;
    highp vec4 toLightX = orvun_4LightPosX0 - position.x;
    highp vec4 toLightY = orvun_4LightPosY0 - position.y;
    highp vec4 toLightZ = orvun_4LightPosZ0 - position.z;
    highp vec4 lengthSquared = max(toLightX * toLightX + toLightY * toLightY + toLightZ * toLightZ, vec4(0.000001));
    highp vec4 facing = max(vec4(0.0), (toLightX * n.x + toLightY * n.y + toLightZ * n.z) * inversesqrt(lengthSquared));
    highp vec4 lit = facing / (1.0 + lengthSquared * orvun_4LightAtten0);
    light += orvun_LightColor0.rgb * lit.x + orvun_LightColor1.rgb * lit.y + orvun_LightColor2.rgb * lit.z +
             orvun_LightColor3.rgb * lit.w;
#endif
    xlv_light = light;
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#extension GL_EXT_shadow_samplers : require
#endif
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
varying mediump vec2 xlv_uv;
varying lowp vec3 xlv_light;
#ifdef SHADOWS_SCREEN
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvun_ShadowFadeCenterAndType;
varying highp vec4 xlv_shadowCoord;
varying highp vec3 xlv_worldPosition;
varying lowp vec3 xlv_direct;
#endif
void main()
{
    lowp vec4 albedo = texture2D(_MainTex, xlv_uv) * _Color;
#ifdef SHADOWS_SCREEN
#ifdef SHADOWS_NATIVE
    lowp float lit = shadow2DEXT(_ShadowMapTexture, xlv_shadowCoord.xyz);
#else
    lowp float lit = texture2D(_ShadowMapTexture, xlv_shadowCoord.xy).r < xlv_shadowCoord.z ? 0.0 : 1.0;
#endif
    lowp float shadow = _LightShadowData.x + lit * (1.0 - _LightShadowData.x);
    highp float fade = distance(xlv_worldPosition, orvun_ShadowFadeCenterAndType.xyz);
    shadow = mix(shadow, 1.0, clamp(fade * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));
    gl_FragColor = vec4(albedo.rgb * (xlv_light + xlv_direct * shadow), albedo.a);
#else
    gl_FragColor = vec4(albedo.rgb * xlv_light, albedo.a);
#endif
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "VERTEXLIGHT_ON" "SHADOWS_SCREEN" }
"!!GLES
#define VERTEXLIGHT_ON
#define SHADOWS_SCREEN
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 _MainTex_ST;
uniform lowp vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform mediump vec4 orvun_SHAr;
uniform mediump vec4 orvun_SHAg;
uniform mediump vec4 orvun_SHAb;
uniform mediump vec4 orvun_SHBr;
uniform mediump vec4 orvun_SHBg;
uniform mediump vec4 orvun_SHBb;
uniform mediump vec4 orvun_SHC;
#ifdef VERTEXLIGHT_ON
uniform highp vec4 orvun_4LightPosX0;
uniform highp vec4 orvun_4LightPosY0;
uniform highp vec4 orvun_4LightPosZ0;
uniform highp vec4 orvun_4LightAtten0;
uniform mediump vec4 orvun_LightColor0;
uniform mediump vec4 orvun_LightColor1;
uniform mediump vec4 orvun_LightColor2;
uniform mediump vec4 orvun_LightColor3;
#endif
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
varying mediump vec2 xlv_uv;
varying lowp vec3 xlv_light;
#ifdef SHADOWS_SCREEN
uniform highp mat4 _World2Shadow;
varying highp vec4 xlv_shadowCoord;
varying highp vec3 xlv_worldPosition;
varying lowp vec3 xlv_direct;
#endif
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    highp vec3 n = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
    mediump vec4 n1 = vec4(n, 1.0);
    mediump vec4 n2 = n.xyzz * n.yzzx;
    mediump vec3 sh = vec3(dot(orvun_SHAr, n1), dot(orvun_SHAg, n1), dot(orvun_SHAb, n1)) +
                      vec3(dot(orvun_SHBr, n2), dot(orvun_SHBg, n2), dot(orvun_SHBb, n2)) +
                      orvun_SHC.rgb * (n.x * n.x - n.y * n.y);
    lowp float diffuse = max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
    mediump vec3 direct = _LightColor0.rgb * (diffuse * 2.0);
#ifdef SHADOWS_SCREEN
    mediump vec3 light = sh;
    highp vec4 world = _Object2World * _glesVertex;
    xlv_shadowCoord = _World2Shadow * world;
    xlv_worldPosition = world.xyz;
    xlv_direct = direct;
#else
    mediump vec3 light = direct + sh;
#endif
#ifdef VERTEXLIGHT_ON
    highp vec3 position = (_Object2World * _glesVertex).xyz;
    highp vec4 toLightX = orvun_4LightPosX0 - position.x;
    highp vec4 toLightY = orvun_4LightPosY0 - position.y;
    highp vec4 toLightZ = orvun_4LightPosZ0 - position.z;
    highp vec4 lengthSquared = max(toLightX * toLightX + toLightY * toLightY + toLightZ * toLightZ, vec4(0.000001));
    highp vec4 facing = max(vec4(0.0), (toLightX * n.x + toLightY * n.y + toLightZ * n.z) * inversesqrt(lengthSquared));
    highp vec4 lit = facing / (1.0 + lengthSquared * orvun_4LightAtten0);
    light += orvun_LightColor0.rgb * lit.x + orvun_LightColor1.rgb * lit.y + orvun_LightColor2.rgb * lit.z +
             orvun_LightColor3.rgb * lit.w;
#endif
    xlv_light = light;
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#extension GL_EXT_shadow_samplers : require
#endif
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
varying mediump vec2 xlv_uv;
varying lowp vec3 xlv_light;
#ifdef SHADOWS_SCREEN
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvun_ShadowFadeCenterAndType;
varying highp vec4 xlv_shadowCoord;
varying highp vec3 xlv_worldPosition;
varying lowp vec3 xlv_direct;
#endif
void main()
{
    lowp vec4 albedo = texture2D(_MainTex, xlv_uv) * _Color;
#ifdef SHADOWS_SCREEN
#ifdef SHADOWS_NATIVE
    lowp float lit = shadow2DEXT(_ShadowMapTexture, xlv_shadowCoord.xyz);
#else
    lowp float lit = texture2D(_ShadowMapTexture, xlv_shadowCoord.xy).r < xlv_shadowCoord.z ? 0.0 : 1.0;
#endif
    lowp float shadow = _LightShadowData.x + lit * (1.0 - _LightShadowData.x);
    highp float fade = distance(xlv_worldPosition, orvun_ShadowFadeCenterAndType.xyz);
    shadow = mix(shadow, 1.0, clamp(fade * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));
    gl_FragColor = vec4(albedo.rgb * (xlv_light + xlv_direct * shadow), albedo.a);
#else
    gl_FragColor = vec4(albedo.rgb * xlv_light, albedo.a);
#endif
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "SHADOWS_SCREEN" "SHADOWS_NATIVE" }
"!!GLES
#define SHADOWS_SCREEN
#define SHADOWS_NATIVE
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 _MainTex_ST;
uniform lowp vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform mediump vec4 orvun_SHAr;
uniform mediump vec4 orvun_SHAg;
uniform mediump vec4 orvun_SHAb;
uniform mediump vec4 orvun_SHBr;
uniform mediump vec4 orvun_SHBg;
uniform mediump vec4 orvun_SHBb;
uniform mediump vec4 orvun_SHC;
#ifdef VERTEXLIGHT_ON
uniform highp vec4 orvun_4LightPosX0;
uniform highp vec4 orvun_4LightPosY0;
uniform highp vec4 orvun_4LightPosZ0;
uniform highp vec4 orvun_4LightAtten0;
uniform mediump vec4 orvun_LightColor0;
uniform mediump vec4 orvun_LightColor1;
uniform mediump vec4 orvun_LightColor2;
uniform mediump vec4 orvun_LightColor3;
#endif
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
varying mediump vec2 xlv_uv;
varying lowp vec3 xlv_light;
#ifdef SHADOWS_SCREEN
uniform highp mat4 _World2Shadow;
varying highp vec4 xlv_shadowCoord;
varying highp vec3 xlv_worldPosition;
varying lowp vec3 xlv_direct;
#endif
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    highp vec3 n = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
    mediump vec4 n1 = vec4(n, 1.0);
    mediump vec4 n2 = n.xyzz * n.yzzx;
    mediump vec3 sh = vec3(dot(orvun_SHAr, n1), dot(orvun_SHAg, n1), dot(orvun_SHAb, n1)) +
                      vec3(dot(orvun_SHBr, n2), dot(orvun_SHBg, n2), dot(orvun_SHBb, n2)) +
                      orvun_SHC.rgb * (n.x * n.x - n.y * n.y);
    lowp float diffuse = max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
    mediump vec3 direct = _LightColor0.rgb * (diffuse * 2.0);
#ifdef SHADOWS_SCREEN
    mediump vec3 light = sh;
    highp vec4 world = _Object2World * _glesVertex;
    xlv_shadowCoord = _World2Shadow * world;
    xlv_worldPosition = world.xyz;
    xlv_direct = direct;
#else
    mediump vec3 light = direct + sh;
#endif
#ifdef VERTEXLIGHT_ON
    highp vec3 position = (_Object2World * _glesVertex).xyz;
    highp vec4 toLightX = orvun_4LightPosX0 - position.x;
    highp vec4 toLightY = orvun_4LightPosY0 - position.y;
    highp vec4 toLightZ = orvun_4LightPosZ0 - position.z;
    highp vec4 lengthSquared = max(toLightX * toLightX + toLightY * toLightY + toLightZ * toLightZ, vec4(0.000001));
    highp vec4 facing = max(vec4(0.0), (toLightX * n.x + toLightY * n.y + toLightZ * n.z) * inversesqrt(lengthSquared));
    highp vec4 lit = facing / (1.0 + lengthSquared * orvun_4LightAtten0);
    light += orvun_LightColor0.rgb * lit.x + orvun_LightColor1.rgb * lit.y + orvun_LightColor2.rgb * lit.z +
             orvun_LightColor3.rgb * lit.w;
#endif
    xlv_light = light;
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#extension GL_EXT_shadow_samplers : require
#endif
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
varying mediump vec2 xlv_uv;
varying lowp vec3 xlv_light;
#ifdef SHADOWS_SCREEN
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvun_ShadowFadeCenterAndType;
varying highp vec4 xlv_shadowCoord;
varying highp vec3 xlv_worldPosition;
varying lowp vec3 xlv_direct;
#endif
void main()
{
    lowp vec4 albedo = texture2D(_MainTex, xlv_uv) * _Color;
#ifdef SHADOWS_SCREEN
#ifdef SHADOWS_NATIVE
    lowp float lit = shadow2DEXT(_ShadowMapTexture, xlv_shadowCoord.xyz);
#else
    lowp float lit = texture2D(_ShadowMapTexture, xlv_shadowCoord.xy).r < xlv_shadowCoord.z ? 0.0 : 1.0;
#endif
    lowp float shadow = _LightShadowData.x + lit * (1.0 - _LightShadowData.x);
    highp float fade = distance(xlv_worldPosition, orvun_ShadowFadeCenterAndType.xyz);
    shadow = mix(shadow, 1.0, clamp(fade * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));
    gl_FragColor = vec4(albedo.rgb * (xlv_light + xlv_direct * shadow), albedo.a);
#else
    gl_FragColor = vec4(albedo.rgb * xlv_light, albedo.a);
#endif
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "VERTEXLIGHT_ON" "SHADOWS_SCREEN" "SHADOWS_NATIVE" }
"!!GLES
#define VERTEXLIGHT_ON
#define SHADOWS_SCREEN
#define SHADOWS_NATIVE
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 _MainTex_ST;
uniform lowp vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform mediump vec4 orvun_SHAr;
uniform mediump vec4 orvun_SHAg;
uniform mediump vec4 orvun_SHAb;
uniform mediump vec4 orvun_SHBr;
uniform mediump vec4 orvun_SHBg;
uniform mediump vec4 orvun_SHBb;
uniform mediump vec4 orvun_SHC;
#ifdef VERTEXLIGHT_ON
uniform highp vec4 orvun_4LightPosX0;
uniform highp vec4 orvun_4LightPosY0;
uniform highp vec4 orvun_4LightPosZ0;
uniform highp vec4 orvun_4LightAtten0;
uniform mediump vec4 orvun_LightColor0;
uniform mediump vec4 orvun_LightColor1;
uniform mediump vec4 orvun_LightColor2;
uniform mediump vec4 orvun_LightColor3;
#endif
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
varying mediump vec2 xlv_uv;
varying lowp vec3 xlv_light;
#ifdef SHADOWS_SCREEN
uniform highp mat4 _World2Shadow;
varying highp vec4 xlv_shadowCoord;
varying highp vec3 xlv_worldPosition;
varying lowp vec3 xlv_direct;
#endif
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    highp vec3 n = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
    mediump vec4 n1 = vec4(n, 1.0);
    mediump vec4 n2 = n.xyzz * n.yzzx;
    mediump vec3 sh = vec3(dot(orvun_SHAr, n1), dot(orvun_SHAg, n1), dot(orvun_SHAb, n1)) +
                      vec3(dot(orvun_SHBr, n2), dot(orvun_SHBg, n2), dot(orvun_SHBb, n2)) +
                      orvun_SHC.rgb * (n.x * n.x - n.y * n.y);
    lowp float diffuse = max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
    mediump vec3 direct = _LightColor0.rgb * (diffuse * 2.0);
#ifdef SHADOWS_SCREEN
    mediump vec3 light = sh;
    highp vec4 world = _Object2World * _glesVertex;
    xlv_shadowCoord = _World2Shadow * world;
    xlv_worldPosition = world.xyz;
    xlv_direct = direct;
#else
    mediump vec3 light = direct + sh;
#endif
#ifdef VERTEXLIGHT_ON
    highp vec3 position = (_Object2World * _glesVertex).xyz;
    highp vec4 toLightX = orvun_4LightPosX0 - position.x;
    highp vec4 toLightY = orvun_4LightPosY0 - position.y;
    highp vec4 toLightZ = orvun_4LightPosZ0 - position.z;
    highp vec4 lengthSquared = max(toLightX * toLightX + toLightY * toLightY + toLightZ * toLightZ, vec4(0.000001));
    highp vec4 facing = max(vec4(0.0), (toLightX * n.x + toLightY * n.y + toLightZ * n.z) * inversesqrt(lengthSquared));
    highp vec4 lit = facing / (1.0 + lengthSquared * orvun_4LightAtten0);
    light += orvun_LightColor0.rgb * lit.x + orvun_LightColor1.rgb * lit.y + orvun_LightColor2.rgb * lit.z +
             orvun_LightColor3.rgb * lit.w;
#endif
    xlv_light = light;
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#extension GL_EXT_shadow_samplers : require
#endif
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
varying mediump vec2 xlv_uv;
varying lowp vec3 xlv_light;
#ifdef SHADOWS_SCREEN
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvun_ShadowFadeCenterAndType;
varying highp vec4 xlv_shadowCoord;
varying highp vec3 xlv_worldPosition;
varying lowp vec3 xlv_direct;
#endif
void main()
{
    lowp vec4 albedo = texture2D(_MainTex, xlv_uv) * _Color;
#ifdef SHADOWS_SCREEN
#ifdef SHADOWS_NATIVE
    lowp float lit = shadow2DEXT(_ShadowMapTexture, xlv_shadowCoord.xyz);
#else
    lowp float lit = texture2D(_ShadowMapTexture, xlv_shadowCoord.xy).r < xlv_shadowCoord.z ? 0.0 : 1.0;
#endif
    lowp float shadow = _LightShadowData.x + lit * (1.0 - _LightShadowData.x);
    highp float fade = distance(xlv_worldPosition, orvun_ShadowFadeCenterAndType.xyz);
    shadow = mix(shadow, 1.0, clamp(fade * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));
    gl_FragColor = vec4(albedo.rgb * (xlv_light + xlv_direct * shadow), albedo.a);
#else
    gl_FragColor = vec4(albedo.rgb * xlv_light, albedo.a);
#endif
}
#endif
"
            }
        }
        Program "fp" {
            SubProgram "gles " {
"!!GLES"
            }
            SubProgram "gles " {
                Keywords { "VERTEXLIGHT_ON" }
"!!GLES"
            }
            SubProgram "gles " {
                Keywords { "SHADOWS_SCREEN" }
"!!GLES"
            }
            SubProgram "gles " {
                Keywords { "VERTEXLIGHT_ON" "SHADOWS_SCREEN" }
"!!GLES"
            }
            SubProgram "gles " {
                Keywords { "SHADOWS_SCREEN" "SHADOWS_NATIVE" }
"!!GLES"
            }
            SubProgram "gles " {
                Keywords { "VERTEXLIGHT_ON" "SHADOWS_SCREEN" "SHADOWS_NATIVE" }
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
    gl_FragColor = vec4(albedo.rgb * _LightColor0.rgb * (diffuse * attenuation * 2.0), 0.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "POINT" "SHADOWS_CUBE" }
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _MainTex_ST;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightPositionRange;
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
varying mediump vec2 xlv_uv;
varying mediump vec3 xlv_normal;
varying mediump vec3 xlv_toLight;
varying mediump vec3 xlv_lightCoord;
varying highp vec3 xlv_fromLight;
varying highp vec3 xlv_worldPosition;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    highp vec4 worldPosition = _Object2World * _glesVertex;
    xlv_normal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
    xlv_toLight = _WorldSpaceLightPos0.xyz - worldPosition.xyz;
    xlv_lightCoord = (_LightMatrix0 * worldPosition).xyz;
    xlv_fromLight = worldPosition.xyz - _LightPositionRange.xyz;
    xlv_worldPosition = worldPosition.xyz;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _LightTextureB0;
uniform highp samplerCube _ShadowMapTexture;
uniform lowp vec4 _Color;
uniform lowp vec4 _LightColor0;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvun_ShadowFadeCenterAndType;
varying mediump vec2 xlv_uv;
varying mediump vec3 xlv_normal;
varying mediump vec3 xlv_toLight;
varying mediump vec3 xlv_lightCoord;
varying highp vec3 xlv_fromLight;
varying highp vec3 xlv_worldPosition;
void main()
{
    lowp vec4 albedo = texture2D(_MainTex, xlv_uv) * _Color;
    mediump float distanceSquared = dot(xlv_lightCoord, xlv_lightCoord);
    lowp float attenuation = texture2D(_LightTextureB0, vec2(distanceSquared, distanceSquared)).a;
    // The caster pass stored the nearest distance in units of the range, packed into the four
    // channels; the receiver is pushed 3% towards the light so that it does not shadow itself.
    highp float nearest = dot(textureCube(_ShadowMapTexture, xlv_fromLight),
                              vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    highp float mine = length(xlv_fromLight) * _LightPositionRange.w * 0.97;
    lowp float lit = nearest < mine ? 0.0 : 1.0;
    lowp float shadow = _LightShadowData.x + lit * (1.0 - _LightShadowData.x);
    highp float fade = distance(xlv_worldPosition, orvun_ShadowFadeCenterAndType.xyz);
    attenuation *= mix(shadow, 1.0, clamp(fade * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));
    mediump float diffuse = max(0.0, dot(normalize(xlv_normal), normalize(xlv_toLight)));
    gl_FragColor = vec4(albedo.rgb * _LightColor0.rgb * (diffuse * attenuation * 2.0), 0.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "SPOT" }
"!!GLES
#define SPOT
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _MainTex_ST;
uniform highp vec4 _WorldSpaceLightPos0;
#ifdef SHADOWS_DEPTH
uniform highp mat4 _World2Shadow;
varying highp vec4 xlv_shadowCoord;
varying highp vec3 xlv_worldPosition;
#endif
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
varying mediump vec2 xlv_uv;
varying mediump vec3 xlv_normal;
varying mediump vec3 xlv_toLight;
varying highp vec4 xlv_lightCoord;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    highp vec4 worldPosition = _Object2World * _glesVertex;
    xlv_normal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
    xlv_toLight = _WorldSpaceLightPos0.xyz - worldPosition.xyz;
    xlv_lightCoord = _LightMatrix0 * worldPosition;
#ifdef SHADOWS_DEPTH
    xlv_shadowCoord = _World2Shadow * worldPosition;
    xlv_worldPosition = worldPosition.xyz;
#endif
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#extension GL_EXT_shadow_samplers : require
#endif
uniform sampler2D _MainTex;
uniform sampler2D _LightTextureB0;
uniform lowp vec4 _Color;
uniform lowp vec4 _LightColor0;
#ifdef SHADOWS_DEPTH
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvun_ShadowFadeCenterAndType;
varying highp vec4 xlv_shadowCoord;
varying highp vec3 xlv_worldPosition;
#endif
varying mediump vec2 xlv_uv;
varying mediump vec3 xlv_normal;
varying mediump vec3 xlv_toLight;
varying highp vec4 xlv_lightCoord;
void main()
{
    lowp vec4 albedo = texture2D(_MainTex, xlv_uv) * _Color;
    highp float distanceSquared = dot(xlv_lightCoord.xyz, xlv_lightCoord.xyz);
    lowp float attenuation = texture2D(_LightTextureB0, vec2(distanceSquared, distanceSquared)).a;
    // Inside the cone where the projected offset from the axis is below a half.
    highp vec2 cone = xlv_lightCoord.xy / xlv_lightCoord.w;
    attenuation *= xlv_lightCoord.w > 0.0 && dot(cone, cone) < 0.25 ? 1.0 : 0.0;
#ifdef SHADOWS_DEPTH
#ifdef SHADOWS_NATIVE
    lowp float lit = shadow2DProjEXT(_ShadowMapTexture, xlv_shadowCoord);
#else
    highp vec3 coord = xlv_shadowCoord.xyz / xlv_shadowCoord.w;
    lowp float lit = texture2D(_ShadowMapTexture, coord.xy).r < coord.z ? 0.0 : 1.0;
#endif
    lowp float shadow = _LightShadowData.x + lit * (1.0 - _LightShadowData.x);
    highp float fade = distance(xlv_worldPosition, orvun_ShadowFadeCenterAndType.xyz);
    attenuation *= mix(shadow, 1.0, clamp(fade * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));
#endif
    mediump float diffuse = max(0.0, dot(normalize(xlv_normal), normalize(xlv_toLight)));
    gl_FragColor = vec4(albedo.rgb * _LightColor0.rgb * (diffuse * attenuation * 2.0), 0.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "SPOT" "SHADOWS_DEPTH" }
"!!GLES
#define SPOT
#define SHADOWS_DEPTH
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _MainTex_ST;
uniform highp vec4 _WorldSpaceLightPos0;
#ifdef SHADOWS_DEPTH
uniform highp mat4 _World2Shadow;
varying highp vec4 xlv_shadowCoord;
varying highp vec3 xlv_worldPosition;
#endif
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
varying mediump vec2 xlv_uv;
varying mediump vec3 xlv_normal;
varying mediump vec3 xlv_toLight;
varying highp vec4 xlv_lightCoord;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    highp vec4 worldPosition = _Object2World * _glesVertex;
    xlv_normal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
    xlv_toLight = _WorldSpaceLightPos0.xyz - worldPosition.xyz;
    xlv_lightCoord = _LightMatrix0 * worldPosition;
#ifdef SHADOWS_DEPTH
    xlv_shadowCoord = _World2Shadow * worldPosition;
    xlv_worldPosition = worldPosition.xyz;
#endif
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#extension GL_EXT_shadow_samplers : require
#endif
uniform sampler2D _MainTex;
uniform sampler2D _LightTextureB0;
uniform lowp vec4 _Color;
uniform lowp vec4 _LightColor0;
#ifdef SHADOWS_DEPTH
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvun_ShadowFadeCenterAndType;
varying highp vec4 xlv_shadowCoord;
varying highp vec3 xlv_worldPosition;
#endif
varying mediump vec2 xlv_uv;
varying mediump vec3 xlv_normal;
varying mediump vec3 xlv_toLight;
varying highp vec4 xlv_lightCoord;
void main()
{
    lowp vec4 albedo = texture2D(_MainTex, xlv_uv) * _Color;
    highp float distanceSquared = dot(xlv_lightCoord.xyz, xlv_lightCoord.xyz);
    lowp float attenuation = texture2D(_LightTextureB0, vec2(distanceSquared, distanceSquared)).a;
    // Inside the cone where the projected offset from the axis is below a half.
    highp vec2 cone = xlv_lightCoord.xy / xlv_lightCoord.w;
    attenuation *= xlv_lightCoord.w > 0.0 && dot(cone, cone) < 0.25 ? 1.0 : 0.0;
#ifdef SHADOWS_DEPTH
#ifdef SHADOWS_NATIVE
    lowp float lit = shadow2DProjEXT(_ShadowMapTexture, xlv_shadowCoord);
#else
    highp vec3 coord = xlv_shadowCoord.xyz / xlv_shadowCoord.w;
    lowp float lit = texture2D(_ShadowMapTexture, coord.xy).r < coord.z ? 0.0 : 1.0;
#endif
    lowp float shadow = _LightShadowData.x + lit * (1.0 - _LightShadowData.x);
    highp float fade = distance(xlv_worldPosition, orvun_ShadowFadeCenterAndType.xyz);
    attenuation *= mix(shadow, 1.0, clamp(fade * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));
#endif
    mediump float diffuse = max(0.0, dot(normalize(xlv_normal), normalize(xlv_toLight)));
    gl_FragColor = vec4(albedo.rgb * _LightColor0.rgb * (diffuse * attenuation * 2.0), 0.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
"!!GLES
#define SPOT
#define SHADOWS_DEPTH
#define SHADOWS_NATIVE
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _MainTex_ST;
uniform highp vec4 _WorldSpaceLightPos0;
#ifdef SHADOWS_DEPTH
uniform highp mat4 _World2Shadow;
varying highp vec4 xlv_shadowCoord;
varying highp vec3 xlv_worldPosition;
#endif
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
varying mediump vec2 xlv_uv;
varying mediump vec3 xlv_normal;
varying mediump vec3 xlv_toLight;
varying highp vec4 xlv_lightCoord;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    highp vec4 worldPosition = _Object2World * _glesVertex;
    xlv_normal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
    xlv_toLight = _WorldSpaceLightPos0.xyz - worldPosition.xyz;
    xlv_lightCoord = _LightMatrix0 * worldPosition;
#ifdef SHADOWS_DEPTH
    xlv_shadowCoord = _World2Shadow * worldPosition;
    xlv_worldPosition = worldPosition.xyz;
#endif
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#extension GL_EXT_shadow_samplers : require
#endif
uniform sampler2D _MainTex;
uniform sampler2D _LightTextureB0;
uniform lowp vec4 _Color;
uniform lowp vec4 _LightColor0;
#ifdef SHADOWS_DEPTH
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvun_ShadowFadeCenterAndType;
varying highp vec4 xlv_shadowCoord;
varying highp vec3 xlv_worldPosition;
#endif
varying mediump vec2 xlv_uv;
varying mediump vec3 xlv_normal;
varying mediump vec3 xlv_toLight;
varying highp vec4 xlv_lightCoord;
void main()
{
    lowp vec4 albedo = texture2D(_MainTex, xlv_uv) * _Color;
    highp float distanceSquared = dot(xlv_lightCoord.xyz, xlv_lightCoord.xyz);
    lowp float attenuation = texture2D(_LightTextureB0, vec2(distanceSquared, distanceSquared)).a;
    // Inside the cone where the projected offset from the axis is below a half.
    highp vec2 cone = xlv_lightCoord.xy / xlv_lightCoord.w;
    attenuation *= xlv_lightCoord.w > 0.0 && dot(cone, cone) < 0.25 ? 1.0 : 0.0;
#ifdef SHADOWS_DEPTH
#ifdef SHADOWS_NATIVE
    lowp float lit = shadow2DProjEXT(_ShadowMapTexture, xlv_shadowCoord);
#else
    highp vec3 coord = xlv_shadowCoord.xyz / xlv_shadowCoord.w;
    lowp float lit = texture2D(_ShadowMapTexture, coord.xy).r < coord.z ? 0.0 : 1.0;
#endif
    lowp float shadow = _LightShadowData.x + lit * (1.0 - _LightShadowData.x);
    highp float fade = distance(xlv_worldPosition, orvun_ShadowFadeCenterAndType.xyz);
    attenuation *= mix(shadow, 1.0, clamp(fade * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));
#endif
    mediump float diffuse = max(0.0, dot(normalize(xlv_normal), normalize(xlv_toLight)));
    gl_FragColor = vec4(albedo.rgb * _LightColor0.rgb * (diffuse * attenuation * 2.0), 0.0);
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
            SubProgram "gles " {
                Keywords { "POINT" "SHADOWS_CUBE" }
"!!GLES"
            }
            SubProgram "gles " {
                Keywords { "SPOT" }
"!!GLES"
            }
            SubProgram "gles " {
                Keywords { "SPOT" "SHADOWS_DEPTH" }
"!!GLES"
            }
            SubProgram "gles " {
                Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
"!!GLES"
            }
        }
    }
    Pass {
        Name "SHADOWCASTER"
        Tags { "LightMode" = "ShadowCaster" }
        Program "vp" {
            SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 orvun_LightShadowBias;
attribute vec4 _glesVertex;
void main()
{
    highp vec4 position = glstate_matrix_mvp * _glesVertex;
    position.z += orvun_LightShadowBias.x;
    position.z = mix(position.z, max(position.z, -position.w), orvun_LightShadowBias.y);
    gl_Position = position;
}
#endif
#ifdef FRAGMENT
void main()
{
    gl_FragColor = vec4(0.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "SHADOWS_CUBE" }
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 _LightPositionRange;
attribute vec4 _glesVertex;
varying highp vec3 xlv_fromLight;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_fromLight = (_Object2World * _glesVertex).xyz - _LightPositionRange.xyz;
}
#endif
#ifdef FRAGMENT
uniform highp vec4 _LightPositionRange;
varying highp vec3 xlv_fromLight;
void main()
{
    // The distance in units of the range, packed into the four 8-bit channels of the cube map.
    highp float away = min(length(xlv_fromLight) * _LightPositionRange.w, 0.999);
    highp vec4 channels = fract(vec4(1.0, 255.0, 65025.0, 16581375.0) * away);
    gl_FragColor = channels - channels.yzww * vec4(1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0);
}
#endif
"
            }
        }
        Program "fp" {
            SubProgram "gles " {
"!!GLES"
            }
            SubProgram "gles " {
                Keywords { "SHADOWS_CUBE" }
"!!GLES"
            }
        }
    }
    Pass {
        Name "PREPASS"
        Tags { "LightMode" = "PrePassBase" }
        Fog { Mode Off }
        Program "vp" {
            SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp mat4 _Object2World;
uniform highp vec4 _ProjectionParams;
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
varying highp vec3 xlv_normal;
varying highp float xlv_depth;
// The final pass compares its depth with this one's: both compute it the same way.
invariant gl_Position;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_normal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
    xlv_depth = -(glstate_matrix_modelview0 * _glesVertex).z * _ProjectionParams.w;
}
#endif
#ifdef FRAGMENT
varying highp vec3 xlv_normal;
varying highp float xlv_depth;
void main()
{
    // The world normal folded onto an octahedron in rg, the depth over the far plane in ba.
    highp vec3 n = normalize(xlv_normal);
    n /= abs(n.x) + abs(n.y) + abs(n.z);
    highp vec2 folded = n.xy;
    if (n.z < 0.0)
        folded = (1.0 - abs(n.yx)) * vec2(n.x >= 0.0 ? 1.0 : -1.0, n.y >= 0.0 ? 1.0 : -1.0);
    highp float scaled = clamp(xlv_depth, 0.0, 1.0) * 255.0;
    highp float high = floor(scaled);
    gl_FragColor = vec4(folded * 0.5 + 0.5, high / 255.0, scaled - high);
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
        Name "PREPASS"
        Tags { "LightMode" = "PrePassFinal" }
        ZWrite Off
        Program "vp" {
            SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 _MainTex_ST;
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
varying mediump vec2 xlv_uv;
varying highp vec4 xlv_screen;
varying mediump vec3 xlv_sh;
invariant gl_Position;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    highp vec4 position = gl_Position;
    xlv_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    xlv_screen = vec4((position.xy + position.w) * 0.5, 0.0, position.w);
    highp vec3 n = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
    mediump vec4 n1 = vec4(n, 1.0);
    mediump vec4 n2 = n.xyzz * n.yzzx;
    xlv_sh = vec3(dot(orvun_SHAr, n1), dot(orvun_SHAg, n1), dot(orvun_SHAb, n1)) +
             vec3(dot(orvun_SHBr, n2), dot(orvun_SHBg, n2), dot(orvun_SHBb, n2)) +
             orvun_SHC.rgb * (n.x * n.x - n.y * n.y);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform highp sampler2D _LightBuffer;
uniform lowp vec4 _Color;
varying mediump vec2 xlv_uv;
varying highp vec4 xlv_screen;
varying mediump vec3 xlv_sh;
void main()
{
    lowp vec4 albedo = texture2D(_MainTex, xlv_uv) * _Color;
    highp vec3 stored = texture2D(_LightBuffer, xlv_screen.xy / xlv_screen.w).rgb;
#ifdef HDR_LIGHT_PREPASS_ON
    highp vec3 light = stored;
#else
    // The 8-bit buffer holds 2^-light.
    highp vec3 light = -log2(max(stored, vec3(1.0 / 1024.0)));
#endif
    gl_FragColor = vec4(albedo.rgb * (light + xlv_sh), albedo.a);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "HDR_LIGHT_PREPASS_ON" }
"!!GLES
#define HDR_LIGHT_PREPASS_ON
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 _MainTex_ST;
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
varying mediump vec2 xlv_uv;
varying highp vec4 xlv_screen;
varying mediump vec3 xlv_sh;
invariant gl_Position;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    highp vec4 position = gl_Position;
    xlv_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    xlv_screen = vec4((position.xy + position.w) * 0.5, 0.0, position.w);
    highp vec3 n = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
    mediump vec4 n1 = vec4(n, 1.0);
    mediump vec4 n2 = n.xyzz * n.yzzx;
    xlv_sh = vec3(dot(orvun_SHAr, n1), dot(orvun_SHAg, n1), dot(orvun_SHAb, n1)) +
             vec3(dot(orvun_SHBr, n2), dot(orvun_SHBg, n2), dot(orvun_SHBb, n2)) +
             orvun_SHC.rgb * (n.x * n.x - n.y * n.y);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform highp sampler2D _LightBuffer;
uniform lowp vec4 _Color;
varying mediump vec2 xlv_uv;
varying highp vec4 xlv_screen;
varying mediump vec3 xlv_sh;
void main()
{
    lowp vec4 albedo = texture2D(_MainTex, xlv_uv) * _Color;
    highp vec3 stored = texture2D(_LightBuffer, xlv_screen.xy / xlv_screen.w).rgb;
#ifdef HDR_LIGHT_PREPASS_ON
    highp vec3 light = stored;
#else
    // The 8-bit buffer holds 2^-light.
    highp vec3 light = -log2(max(stored, vec3(1.0 / 1024.0)));
#endif
    gl_FragColor = vec4(albedo.rgb * (light + xlv_sh), albedo.a);
}
#endif
"
            }
        }
        Program "fp" {
            SubProgram "gles " {
"!!GLES"
            }
            SubProgram "gles " {
                Keywords { "HDR_LIGHT_PREPASS_ON" }
"!!GLES"
            }
        }
    }
}
SubShader {
    Tags { "RenderType" = "Opaque" }
    LOD 200
    Pass {
        Name "VERTEX"
        Tags { "LightMode" = "Vertex" }
        Program "vp" {
            SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp mat4 glstate_matrix_invtrans_modelview0;
uniform highp vec4 _MainTex_ST;
uniform lowp vec4 glstate_lightmodel_ambient;
uniform highp vec4 orvun_LightPosition0;
uniform mediump vec4 orvun_LightColor0;
uniform highp vec4 orvun_LightAtten0;
uniform highp vec4 orvun_SpotDirection0;
uniform highp vec4 orvun_LightPosition1;
uniform mediump vec4 orvun_LightColor1;
uniform highp vec4 orvun_LightAtten1;
uniform highp vec4 orvun_SpotDirection1;
uniform highp vec4 orvun_LightPosition2;
uniform mediump vec4 orvun_LightColor2;
uniform highp vec4 orvun_LightAtten2;
uniform highp vec4 orvun_SpotDirection2;
uniform highp vec4 orvun_LightPosition3;
uniform mediump vec4 orvun_LightColor3;
uniform highp vec4 orvun_LightAtten3;
uniform highp vec4 orvun_SpotDirection3;
uniform highp vec4 orvun_LightPosition4;
uniform mediump vec4 orvun_LightColor4;
uniform highp vec4 orvun_LightAtten4;
uniform highp vec4 orvun_SpotDirection4;
uniform highp vec4 orvun_LightPosition5;
uniform mediump vec4 orvun_LightColor5;
uniform highp vec4 orvun_LightAtten5;
uniform highp vec4 orvun_SpotDirection5;
uniform highp vec4 orvun_LightPosition6;
uniform mediump vec4 orvun_LightColor6;
uniform highp vec4 orvun_LightAtten6;
uniform highp vec4 orvun_SpotDirection6;
uniform highp vec4 orvun_LightPosition7;
uniform mediump vec4 orvun_LightColor7;
uniform highp vec4 orvun_LightAtten7;
uniform highp vec4 orvun_SpotDirection7;
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
varying mediump vec2 xlv_uv;
varying lowp vec3 xlv_light;
// One of the eight vertex lights in view space: w 0 a direction towards the light, else a position
// faded as 1 / (1 + d^2 * z) inside the range (w of the attenuation d^2), and for a spot by its cone.
highp vec3 VertexLight(highp vec4 position, mediump vec4 color, highp vec4 atten, highp vec4 spotDirection,
                       highp vec3 eye, highp vec3 n)
{
    highp vec3 toLight = position.xyz - eye * position.w;
    highp float distanceSquared = dot(toLight, toLight);
    toLight = normalize(toLight);
    highp float fade = position.w == 0.0 ? 1.0 : (distanceSquared > atten.w ? 0.0 : 1.0 / (1.0 + distanceSquared * atten.z));
    highp float rho = max(dot(toLight, spotDirection.xyz), 0.0);
    fade *= clamp((rho - atten.x) * atten.y, 0.0, 1.0);
    return color.rgb * (max(0.0, dot(n, toLight)) * fade);
}
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    highp vec3 eye = (glstate_matrix_modelview0 * _glesVertex).xyz;
    highp vec3 n = normalize((glstate_matrix_invtrans_modelview0 * vec4(_glesNormal, 0.0)).xyz);
    highp vec3 light = glstate_lightmodel_ambient.rgb;
    light += VertexLight(orvun_LightPosition0, orvun_LightColor0, orvun_LightAtten0, orvun_SpotDirection0, eye, n);
    light += VertexLight(orvun_LightPosition1, orvun_LightColor1, orvun_LightAtten1, orvun_SpotDirection1, eye, n);
    light += VertexLight(orvun_LightPosition2, orvun_LightColor2, orvun_LightAtten2, orvun_SpotDirection2, eye, n);
    light += VertexLight(orvun_LightPosition3, orvun_LightColor3, orvun_LightAtten3, orvun_SpotDirection3, eye, n);
    light += VertexLight(orvun_LightPosition4, orvun_LightColor4, orvun_LightAtten4, orvun_SpotDirection4, eye, n);
    light += VertexLight(orvun_LightPosition5, orvun_LightColor5, orvun_LightAtten5, orvun_SpotDirection5, eye, n);
    light += VertexLight(orvun_LightPosition6, orvun_LightColor6, orvun_LightAtten6, orvun_SpotDirection6, eye, n);
    light += VertexLight(orvun_LightPosition7, orvun_LightColor7, orvun_LightAtten7, orvun_SpotDirection7, eye, n);
    xlv_light = light * 2.0;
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
