// One light added into the light buffer at the pixels its volume covers. The normals buffer holds
// each pixel's world normal (octahedral, rg) and view depth over the far plane (16 bits in ba); the
// pixel's position is the camera ray through the volume's point at that depth. The light's doubled
// colour comes in already, faded by the attenuation table, for a spot by its cookie, and where the
// light casts shadows by its map (compared in the shader, or by the sampler with native maps; a
// point light's cube map holds distances from the light; a directional light's shadows were
// collected over the screen beforehand). The 8-bit buffer starts white and each
// light multiplies in 2^-light, so many lights add up without clamping; the HDR buffer starts
// black and adds.
Shader "Hidden/Internal-PrePassLighting" {
SubShader {
    // Pass 0: the 8-bit buffer.
    Pass {
        ZWrite Off
        Blend DstColor Zero
        Fog { Mode Off }
        Program "vp" {
            SubProgram "gles " {
                Keywords { "DIRECTIONAL" }
"!!GLES
#define DIRECTIONAL
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
varying highp vec4 xlv_screen;
varying highp vec3 xlv_ray;
void main()
{
    highp vec4 position = glstate_matrix_mvp * _glesVertex;
    gl_Position = position;
    xlv_screen = vec4((position.xy + position.w) * 0.5, 0.0, position.w);
    // The camera-space point (z forward) the pixel's ray goes through: the quad carries it.
    highp vec3 eye = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
    xlv_ray = mix(eye, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
#if defined(SHADOWS_NATIVE) && defined(SHADOWS_DEPTH)
#extension GL_EXT_shadow_samplers : require
#endif
#ifdef SHADOWS_SCREEN
uniform highp sampler2D _ShadowMapTexture;
#endif
#ifdef SHADOWS_DEPTH
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvun_ShadowFadeCenterAndType;
#endif
#ifdef SHADOWS_CUBE
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvun_ShadowFadeCenterAndType;
#endif
uniform highp sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
uniform sampler2D _LightTexture0;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
varying highp vec4 xlv_screen;
varying highp vec3 xlv_ray;
void main()
{
    highp vec4 stored = texture2D(_CameraNormalsTexture, xlv_screen.xy / xlv_screen.w);
    // Octahedral normal in rg, the view depth over the far plane in ba (16 bits).
    highp vec2 folded = stored.xy * 2.0 - 1.0;
    highp vec3 n = vec3(folded, 1.0 - abs(folded.x) - abs(folded.y));
    if (n.z < 0.0)
        n.xy = (1.0 - abs(n.yx)) * vec2(n.x >= 0.0 ? 1.0 : -1.0, n.y >= 0.0 ? 1.0 : -1.0);
    n = normalize(n);
    highp float depth = (stored.z + stored.w / 255.0) * _ProjectionParams.z;
    highp vec3 eye = xlv_ray * (depth / xlv_ray.z);
    highp vec3 world = (_CameraToWorld * vec4(eye, 1.0)).xyz;
#ifdef DIRECTIONAL
    highp vec3 toLight = -_LightDir.xyz;
    highp float attenuation = 1.0;
#else
    highp vec3 toLight = _LightPos.xyz - world;
    highp float distanceSquared = dot(toLight, toLight) * _LightPos.w;
    highp float attenuation = texture2D(_LightTextureB0, vec2(distanceSquared, distanceSquared)).a;
    toLight = normalize(toLight);
#endif
#ifdef SPOT
    highp vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    attenuation *= cookie.w < 0.0 ? texture2D(_LightTexture0, cookie.xy / cookie.w).a : 0.0;
#endif
#ifdef SHADOWS_SCREEN
    // Collected over the screen before this light, strength and fade included.
    attenuation *= texture2D(_ShadowMapTexture, xlv_screen.xy / xlv_screen.w).r;
#endif
#ifdef SHADOWS_DEPTH
    highp vec4 shadowCoord = _World2Shadow * vec4(world, 1.0);
    shadowCoord.xyz /= shadowCoord.w;
#ifdef SHADOWS_NATIVE
    highp float lit = shadow2DEXT(_ShadowMapTexture, shadowCoord.xyz);
#else
    highp float lit = texture2D(_ShadowMapTexture, shadowCoord.xy).r < shadowCoord.z ? 0.0 : 1.0;
#endif
    highp float shadow = _LightShadowData.x + lit * (1.0 - _LightShadowData.x);
    highp float fade = distance(world, orvun_ShadowFadeCenterAndType.xyz);
    attenuation *= mix(shadow, 1.0, clamp(fade * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));
#endif
#ifdef SHADOWS_CUBE
    // The cube map holds the nearest caster's distance in units of the range, in four channels;
    // the pixel is pushed 3% towards the light so that it does not shadow itself.
    highp vec3 fromLight = world - _LightPositionRange.xyz;
    highp float nearest = dot(textureCube(_ShadowMapTexture, fromLight),
                              vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    highp float lit = nearest < length(fromLight) * _LightPositionRange.w * 0.97 ? 0.0 : 1.0;
    highp float shadow = _LightShadowData.x + lit * (1.0 - _LightShadowData.x);
    highp float fade = distance(world, orvun_ShadowFadeCenterAndType.xyz);
    attenuation *= mix(shadow, 1.0, clamp(fade * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));
#endif
    highp vec3 light = _LightColor.rgb * (max(0.0, dot(n, toLight)) * attenuation);
    gl_FragColor = vec4(exp2(-light), 1.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "POINT" }
"!!GLES
#define POINT
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
varying highp vec4 xlv_screen;
varying highp vec3 xlv_ray;
void main()
{
    highp vec4 position = glstate_matrix_mvp * _glesVertex;
    gl_Position = position;
    xlv_screen = vec4((position.xy + position.w) * 0.5, 0.0, position.w);
    // The camera-space point (z forward) the pixel's ray goes through: the quad carries it.
    highp vec3 eye = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
    xlv_ray = mix(eye, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
#if defined(SHADOWS_NATIVE) && defined(SHADOWS_DEPTH)
#extension GL_EXT_shadow_samplers : require
#endif
#ifdef SHADOWS_SCREEN
uniform highp sampler2D _ShadowMapTexture;
#endif
#ifdef SHADOWS_DEPTH
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvun_ShadowFadeCenterAndType;
#endif
#ifdef SHADOWS_CUBE
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvun_ShadowFadeCenterAndType;
#endif
uniform highp sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
uniform sampler2D _LightTexture0;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
varying highp vec4 xlv_screen;
varying highp vec3 xlv_ray;
void main()
{
    highp vec4 stored = texture2D(_CameraNormalsTexture, xlv_screen.xy / xlv_screen.w);
    // Octahedral normal in rg, the view depth over the far plane in ba (16 bits).
    highp vec2 folded = stored.xy * 2.0 - 1.0;
    highp vec3 n = vec3(folded, 1.0 - abs(folded.x) - abs(folded.y));
    if (n.z < 0.0)
        n.xy = (1.0 - abs(n.yx)) * vec2(n.x >= 0.0 ? 1.0 : -1.0, n.y >= 0.0 ? 1.0 : -1.0);
    n = normalize(n);
    highp float depth = (stored.z + stored.w / 255.0) * _ProjectionParams.z;
    highp vec3 eye = xlv_ray * (depth / xlv_ray.z);
    highp vec3 world = (_CameraToWorld * vec4(eye, 1.0)).xyz;
#ifdef DIRECTIONAL
    highp vec3 toLight = -_LightDir.xyz;
    highp float attenuation = 1.0;
#else
    highp vec3 toLight = _LightPos.xyz - world;
    highp float distanceSquared = dot(toLight, toLight) * _LightPos.w;
    highp float attenuation = texture2D(_LightTextureB0, vec2(distanceSquared, distanceSquared)).a;
    toLight = normalize(toLight);
#endif
#ifdef SPOT
    highp vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    attenuation *= cookie.w < 0.0 ? texture2D(_LightTexture0, cookie.xy / cookie.w).a : 0.0;
#endif
#ifdef SHADOWS_SCREEN
    // Collected over the screen before this light, strength and fade included.
    attenuation *= texture2D(_ShadowMapTexture, xlv_screen.xy / xlv_screen.w).r;
#endif
#ifdef SHADOWS_DEPTH
    highp vec4 shadowCoord = _World2Shadow * vec4(world, 1.0);
    shadowCoord.xyz /= shadowCoord.w;
#ifdef SHADOWS_NATIVE
    highp float lit = shadow2DEXT(_ShadowMapTexture, shadowCoord.xyz);
#else
    highp float lit = texture2D(_ShadowMapTexture, shadowCoord.xy).r < shadowCoord.z ? 0.0 : 1.0;
#endif
    highp float shadow = _LightShadowData.x + lit * (1.0 - _LightShadowData.x);
    highp float fade = distance(world, orvun_ShadowFadeCenterAndType.xyz);
    attenuation *= mix(shadow, 1.0, clamp(fade * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));
#endif
#ifdef SHADOWS_CUBE
    // The cube map holds the nearest caster's distance in units of the range, in four channels;
    // the pixel is pushed 3% towards the light so that it does not shadow itself.
    highp vec3 fromLight = world - _LightPositionRange.xyz;
    highp float nearest = dot(textureCube(_ShadowMapTexture, fromLight),
                              vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    highp float lit = nearest < length(fromLight) * _LightPositionRange.w * 0.97 ? 0.0 : 1.0;
    highp float shadow = _LightShadowData.x + lit * (1.0 - _LightShadowData.x);
    highp float fade = distance(world, orvun_ShadowFadeCenterAndType.xyz);
    attenuation *= mix(shadow, 1.0, clamp(fade * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));
#endif
    highp vec3 light = _LightColor.rgb * (max(0.0, dot(n, toLight)) * attenuation);
    gl_FragColor = vec4(exp2(-light), 1.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "POINT" "SHADOWS_CUBE" }
"!!GLES
#define POINT
#define SHADOWS_CUBE
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
varying highp vec4 xlv_screen;
varying highp vec3 xlv_ray;
void main()
{
    highp vec4 position = glstate_matrix_mvp * _glesVertex;
    gl_Position = position;
    xlv_screen = vec4((position.xy + position.w) * 0.5, 0.0, position.w);
    // The camera-space point (z forward) the pixel's ray goes through: the quad carries it.
    highp vec3 eye = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
    xlv_ray = mix(eye, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
#if defined(SHADOWS_NATIVE) && defined(SHADOWS_DEPTH)
#extension GL_EXT_shadow_samplers : require
#endif
#ifdef SHADOWS_SCREEN
uniform highp sampler2D _ShadowMapTexture;
#endif
#ifdef SHADOWS_DEPTH
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvun_ShadowFadeCenterAndType;
#endif
#ifdef SHADOWS_CUBE
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvun_ShadowFadeCenterAndType;
#endif
uniform highp sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
uniform sampler2D _LightTexture0;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
varying highp vec4 xlv_screen;
varying highp vec3 xlv_ray;
void main()
{
    highp vec4 stored = texture2D(_CameraNormalsTexture, xlv_screen.xy / xlv_screen.w);
    // Octahedral normal in rg, the view depth over the far plane in ba (16 bits).
    highp vec2 folded = stored.xy * 2.0 - 1.0;
    highp vec3 n = vec3(folded, 1.0 - abs(folded.x) - abs(folded.y));
    if (n.z < 0.0)
        n.xy = (1.0 - abs(n.yx)) * vec2(n.x >= 0.0 ? 1.0 : -1.0, n.y >= 0.0 ? 1.0 : -1.0);
    n = normalize(n);
    highp float depth = (stored.z + stored.w / 255.0) * _ProjectionParams.z;
    highp vec3 eye = xlv_ray * (depth / xlv_ray.z);
    highp vec3 world = (_CameraToWorld * vec4(eye, 1.0)).xyz;
#ifdef DIRECTIONAL
    highp vec3 toLight = -_LightDir.xyz;
    highp float attenuation = 1.0;
#else
    highp vec3 toLight = _LightPos.xyz - world;
    highp float distanceSquared = dot(toLight, toLight) * _LightPos.w;
    highp float attenuation = texture2D(_LightTextureB0, vec2(distanceSquared, distanceSquared)).a;
    toLight = normalize(toLight);
#endif
#ifdef SPOT
    highp vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    attenuation *= cookie.w < 0.0 ? texture2D(_LightTexture0, cookie.xy / cookie.w).a : 0.0;
#endif
#ifdef SHADOWS_SCREEN
    // Collected over the screen before this light, strength and fade included.
    attenuation *= texture2D(_ShadowMapTexture, xlv_screen.xy / xlv_screen.w).r;
#endif
#ifdef SHADOWS_DEPTH
    highp vec4 shadowCoord = _World2Shadow * vec4(world, 1.0);
    shadowCoord.xyz /= shadowCoord.w;
#ifdef SHADOWS_NATIVE
    highp float lit = shadow2DEXT(_ShadowMapTexture, shadowCoord.xyz);
#else
    highp float lit = texture2D(_ShadowMapTexture, shadowCoord.xy).r < shadowCoord.z ? 0.0 : 1.0;
#endif
    highp float shadow = _LightShadowData.x + lit * (1.0 - _LightShadowData.x);
    highp float fade = distance(world, orvun_ShadowFadeCenterAndType.xyz);
    attenuation *= mix(shadow, 1.0, clamp(fade * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));
#endif
#ifdef SHADOWS_CUBE
    // The cube map holds the nearest caster's distance in units of the range, in four channels;
    // the pixel is pushed 3% towards the light so that it does not shadow itself.
    highp vec3 fromLight = world - _LightPositionRange.xyz;
    highp float nearest = dot(textureCube(_ShadowMapTexture, fromLight),
                              vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    highp float lit = nearest < length(fromLight) * _LightPositionRange.w * 0.97 ? 0.0 : 1.0;
    highp float shadow = _LightShadowData.x + lit * (1.0 - _LightShadowData.x);
    highp float fade = distance(world, orvun_ShadowFadeCenterAndType.xyz);
    attenuation *= mix(shadow, 1.0, clamp(fade * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));
#endif
    highp vec3 light = _LightColor.rgb * (max(0.0, dot(n, toLight)) * attenuation);
    gl_FragColor = vec4(exp2(-light), 1.0);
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
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
varying highp vec4 xlv_screen;
varying highp vec3 xlv_ray;
void main()
{
    highp vec4 position = glstate_matrix_mvp * _glesVertex;
    gl_Position = position;
    xlv_screen = vec4((position.xy + position.w) * 0.5, 0.0, position.w);
    // The camera-space point (z forward) the pixel's ray goes through: the quad carries it.
    highp vec3 eye = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
    xlv_ray = mix(eye, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
#if defined(SHADOWS_NATIVE) && defined(SHADOWS_DEPTH)
#extension GL_EXT_shadow_samplers : require
#endif
#ifdef SHADOWS_SCREEN
uniform highp sampler2D _ShadowMapTexture;
#endif
#ifdef SHADOWS_DEPTH
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvun_ShadowFadeCenterAndType;
#endif
#ifdef SHADOWS_CUBE
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvun_ShadowFadeCenterAndType;
#endif
uniform highp sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
uniform sampler2D _LightTexture0;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
varying highp vec4 xlv_screen;
varying highp vec3 xlv_ray;
void main()
{
    highp vec4 stored = texture2D(_CameraNormalsTexture, xlv_screen.xy / xlv_screen.w);
    // Octahedral normal in rg, the view depth over the far plane in ba (16 bits).
    highp vec2 folded = stored.xy * 2.0 - 1.0;
    highp vec3 n = vec3(folded, 1.0 - abs(folded.x) - abs(folded.y));
    if (n.z < 0.0)
        n.xy = (1.0 - abs(n.yx)) * vec2(n.x >= 0.0 ? 1.0 : -1.0, n.y >= 0.0 ? 1.0 : -1.0);
    n = normalize(n);
    highp float depth = (stored.z + stored.w / 255.0) * _ProjectionParams.z;
    highp vec3 eye = xlv_ray * (depth / xlv_ray.z);
    highp vec3 world = (_CameraToWorld * vec4(eye, 1.0)).xyz;
#ifdef DIRECTIONAL
    highp vec3 toLight = -_LightDir.xyz;
    highp float attenuation = 1.0;
#else
    highp vec3 toLight = _LightPos.xyz - world;
    highp float distanceSquared = dot(toLight, toLight) * _LightPos.w;
    highp float attenuation = texture2D(_LightTextureB0, vec2(distanceSquared, distanceSquared)).a;
    toLight = normalize(toLight);
#endif
#ifdef SPOT
    highp vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    attenuation *= cookie.w < 0.0 ? texture2D(_LightTexture0, cookie.xy / cookie.w).a : 0.0;
#endif
#ifdef SHADOWS_SCREEN
    // Collected over the screen before this light, strength and fade included.
    attenuation *= texture2D(_ShadowMapTexture, xlv_screen.xy / xlv_screen.w).r;
#endif
#ifdef SHADOWS_DEPTH
    highp vec4 shadowCoord = _World2Shadow * vec4(world, 1.0);
    shadowCoord.xyz /= shadowCoord.w;
#ifdef SHADOWS_NATIVE
    highp float lit = shadow2DEXT(_ShadowMapTexture, shadowCoord.xyz);
#else
    highp float lit = texture2D(_ShadowMapTexture, shadowCoord.xy).r < shadowCoord.z ? 0.0 : 1.0;
#endif
    highp float shadow = _LightShadowData.x + lit * (1.0 - _LightShadowData.x);
    highp float fade = distance(world, orvun_ShadowFadeCenterAndType.xyz);
    attenuation *= mix(shadow, 1.0, clamp(fade * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));
#endif
#ifdef SHADOWS_CUBE
    // The cube map holds the nearest caster's distance in units of the range, in four channels;
    // the pixel is pushed 3% towards the light so that it does not shadow itself.
    highp vec3 fromLight = world - _LightPositionRange.xyz;
    highp float nearest = dot(textureCube(_ShadowMapTexture, fromLight),
                              vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    highp float lit = nearest < length(fromLight) * _LightPositionRange.w * 0.97 ? 0.0 : 1.0;
    highp float shadow = _LightShadowData.x + lit * (1.0 - _LightShadowData.x);
    highp float fade = distance(world, orvun_ShadowFadeCenterAndType.xyz);
    attenuation *= mix(shadow, 1.0, clamp(fade * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));
#endif
    highp vec3 light = _LightColor.rgb * (max(0.0, dot(n, toLight)) * attenuation);
    gl_FragColor = vec4(exp2(-light), 1.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" }
"!!GLES
#define DIRECTIONAL
#define SHADOWS_SCREEN
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
varying highp vec4 xlv_screen;
varying highp vec3 xlv_ray;
void main()
{
    highp vec4 position = glstate_matrix_mvp * _glesVertex;
    gl_Position = position;
    xlv_screen = vec4((position.xy + position.w) * 0.5, 0.0, position.w);
    // The camera-space point (z forward) the pixel's ray goes through: the quad carries it.
    highp vec3 eye = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
    xlv_ray = mix(eye, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
#if defined(SHADOWS_NATIVE) && defined(SHADOWS_DEPTH)
#extension GL_EXT_shadow_samplers : require
#endif
#ifdef SHADOWS_SCREEN
uniform highp sampler2D _ShadowMapTexture;
#endif
#ifdef SHADOWS_DEPTH
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvun_ShadowFadeCenterAndType;
#endif
#ifdef SHADOWS_CUBE
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvun_ShadowFadeCenterAndType;
#endif
uniform highp sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
uniform sampler2D _LightTexture0;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
varying highp vec4 xlv_screen;
varying highp vec3 xlv_ray;
void main()
{
    highp vec4 stored = texture2D(_CameraNormalsTexture, xlv_screen.xy / xlv_screen.w);
    // Octahedral normal in rg, the view depth over the far plane in ba (16 bits).
    highp vec2 folded = stored.xy * 2.0 - 1.0;
    highp vec3 n = vec3(folded, 1.0 - abs(folded.x) - abs(folded.y));
    if (n.z < 0.0)
        n.xy = (1.0 - abs(n.yx)) * vec2(n.x >= 0.0 ? 1.0 : -1.0, n.y >= 0.0 ? 1.0 : -1.0);
    n = normalize(n);
    highp float depth = (stored.z + stored.w / 255.0) * _ProjectionParams.z;
    highp vec3 eye = xlv_ray * (depth / xlv_ray.z);
    highp vec3 world = (_CameraToWorld * vec4(eye, 1.0)).xyz;
#ifdef DIRECTIONAL
    highp vec3 toLight = -_LightDir.xyz;
    highp float attenuation = 1.0;
#else
    highp vec3 toLight = _LightPos.xyz - world;
    highp float distanceSquared = dot(toLight, toLight) * _LightPos.w;
    highp float attenuation = texture2D(_LightTextureB0, vec2(distanceSquared, distanceSquared)).a;
    toLight = normalize(toLight);
#endif
#ifdef SPOT
    highp vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    attenuation *= cookie.w < 0.0 ? texture2D(_LightTexture0, cookie.xy / cookie.w).a : 0.0;
#endif
#ifdef SHADOWS_SCREEN
    // Collected over the screen before this light, strength and fade included.
    attenuation *= texture2D(_ShadowMapTexture, xlv_screen.xy / xlv_screen.w).r;
#endif
#ifdef SHADOWS_DEPTH
    highp vec4 shadowCoord = _World2Shadow * vec4(world, 1.0);
    shadowCoord.xyz /= shadowCoord.w;
#ifdef SHADOWS_NATIVE
    highp float lit = shadow2DEXT(_ShadowMapTexture, shadowCoord.xyz);
#else
    highp float lit = texture2D(_ShadowMapTexture, shadowCoord.xy).r < shadowCoord.z ? 0.0 : 1.0;
#endif
    highp float shadow = _LightShadowData.x + lit * (1.0 - _LightShadowData.x);
    highp float fade = distance(world, orvun_ShadowFadeCenterAndType.xyz);
    attenuation *= mix(shadow, 1.0, clamp(fade * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));
#endif
#ifdef SHADOWS_CUBE
    // The cube map holds the nearest caster's distance in units of the range, in four channels;
    // the pixel is pushed 3% towards the light so that it does not shadow itself.
    highp vec3 fromLight = world - _LightPositionRange.xyz;
    highp float nearest = dot(textureCube(_ShadowMapTexture, fromLight),
                              vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    highp float lit = nearest < length(fromLight) * _LightPositionRange.w * 0.97 ? 0.0 : 1.0;
    highp float shadow = _LightShadowData.x + lit * (1.0 - _LightShadowData.x);
    highp float fade = distance(world, orvun_ShadowFadeCenterAndType.xyz);
    attenuation *= mix(shadow, 1.0, clamp(fade * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));
#endif
    highp vec3 light = _LightColor.rgb * (max(0.0, dot(n, toLight)) * attenuation);
    gl_FragColor = vec4(exp2(-light), 1.0);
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
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
varying highp vec4 xlv_screen;
varying highp vec3 xlv_ray;
void main()
{
    highp vec4 position = glstate_matrix_mvp * _glesVertex;
    gl_Position = position;
    xlv_screen = vec4((position.xy + position.w) * 0.5, 0.0, position.w);
    // The camera-space point (z forward) the pixel's ray goes through: the quad carries it.
    highp vec3 eye = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
    xlv_ray = mix(eye, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
#if defined(SHADOWS_NATIVE) && defined(SHADOWS_DEPTH)
#extension GL_EXT_shadow_samplers : require
#endif
#ifdef SHADOWS_SCREEN
uniform highp sampler2D _ShadowMapTexture;
#endif
#ifdef SHADOWS_DEPTH
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvun_ShadowFadeCenterAndType;
#endif
#ifdef SHADOWS_CUBE
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvun_ShadowFadeCenterAndType;
#endif
uniform highp sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
uniform sampler2D _LightTexture0;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
varying highp vec4 xlv_screen;
varying highp vec3 xlv_ray;
void main()
{
    highp vec4 stored = texture2D(_CameraNormalsTexture, xlv_screen.xy / xlv_screen.w);
    // Octahedral normal in rg, the view depth over the far plane in ba (16 bits).
    highp vec2 folded = stored.xy * 2.0 - 1.0;
    highp vec3 n = vec3(folded, 1.0 - abs(folded.x) - abs(folded.y));
    if (n.z < 0.0)
        n.xy = (1.0 - abs(n.yx)) * vec2(n.x >= 0.0 ? 1.0 : -1.0, n.y >= 0.0 ? 1.0 : -1.0);
    n = normalize(n);
    highp float depth = (stored.z + stored.w / 255.0) * _ProjectionParams.z;
    highp vec3 eye = xlv_ray * (depth / xlv_ray.z);
    highp vec3 world = (_CameraToWorld * vec4(eye, 1.0)).xyz;
#ifdef DIRECTIONAL
    highp vec3 toLight = -_LightDir.xyz;
    highp float attenuation = 1.0;
#else
    highp vec3 toLight = _LightPos.xyz - world;
    highp float distanceSquared = dot(toLight, toLight) * _LightPos.w;
    highp float attenuation = texture2D(_LightTextureB0, vec2(distanceSquared, distanceSquared)).a;
    toLight = normalize(toLight);
#endif
#ifdef SPOT
    highp vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    attenuation *= cookie.w < 0.0 ? texture2D(_LightTexture0, cookie.xy / cookie.w).a : 0.0;
#endif
#ifdef SHADOWS_SCREEN
    // Collected over the screen before this light, strength and fade included.
    attenuation *= texture2D(_ShadowMapTexture, xlv_screen.xy / xlv_screen.w).r;
#endif
#ifdef SHADOWS_DEPTH
    highp vec4 shadowCoord = _World2Shadow * vec4(world, 1.0);
    shadowCoord.xyz /= shadowCoord.w;
#ifdef SHADOWS_NATIVE
    highp float lit = shadow2DEXT(_ShadowMapTexture, shadowCoord.xyz);
#else
    highp float lit = texture2D(_ShadowMapTexture, shadowCoord.xy).r < shadowCoord.z ? 0.0 : 1.0;
#endif
    highp float shadow = _LightShadowData.x + lit * (1.0 - _LightShadowData.x);
    highp float fade = distance(world, orvun_ShadowFadeCenterAndType.xyz);
    attenuation *= mix(shadow, 1.0, clamp(fade * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));
#endif
#ifdef SHADOWS_CUBE
    // The cube map holds the nearest caster's distance in units of the range, in four channels;
    // the pixel is pushed 3% towards the light so that it does not shadow itself.
    highp vec3 fromLight = world - _LightPositionRange.xyz;
    highp float nearest = dot(textureCube(_ShadowMapTexture, fromLight),
                              vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    highp float lit = nearest < length(fromLight) * _LightPositionRange.w * 0.97 ? 0.0 : 1.0;
    highp float shadow = _LightShadowData.x + lit * (1.0 - _LightShadowData.x);
    highp float fade = distance(world, orvun_ShadowFadeCenterAndType.xyz);
    attenuation *= mix(shadow, 1.0, clamp(fade * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));
#endif
    highp vec3 light = _LightColor.rgb * (max(0.0, dot(n, toLight)) * attenuation);
    gl_FragColor = vec4(exp2(-light), 1.0);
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
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
varying highp vec4 xlv_screen;
varying highp vec3 xlv_ray;
void main()
{
    highp vec4 position = glstate_matrix_mvp * _glesVertex;
    gl_Position = position;
    xlv_screen = vec4((position.xy + position.w) * 0.5, 0.0, position.w);
    // The camera-space point (z forward) the pixel's ray goes through: the quad carries it.
    highp vec3 eye = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
    xlv_ray = mix(eye, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
#if defined(SHADOWS_NATIVE) && defined(SHADOWS_DEPTH)
#extension GL_EXT_shadow_samplers : require
#endif
#ifdef SHADOWS_SCREEN
uniform highp sampler2D _ShadowMapTexture;
#endif
#ifdef SHADOWS_DEPTH
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvun_ShadowFadeCenterAndType;
#endif
#ifdef SHADOWS_CUBE
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvun_ShadowFadeCenterAndType;
#endif
uniform highp sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
uniform sampler2D _LightTexture0;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
varying highp vec4 xlv_screen;
varying highp vec3 xlv_ray;
void main()
{
    highp vec4 stored = texture2D(_CameraNormalsTexture, xlv_screen.xy / xlv_screen.w);
    // Octahedral normal in rg, the view depth over the far plane in ba (16 bits).
    highp vec2 folded = stored.xy * 2.0 - 1.0;
    highp vec3 n = vec3(folded, 1.0 - abs(folded.x) - abs(folded.y));
    if (n.z < 0.0)
        n.xy = (1.0 - abs(n.yx)) * vec2(n.x >= 0.0 ? 1.0 : -1.0, n.y >= 0.0 ? 1.0 : -1.0);
    n = normalize(n);
    highp float depth = (stored.z + stored.w / 255.0) * _ProjectionParams.z;
    highp vec3 eye = xlv_ray * (depth / xlv_ray.z);
    highp vec3 world = (_CameraToWorld * vec4(eye, 1.0)).xyz;
#ifdef DIRECTIONAL
    highp vec3 toLight = -_LightDir.xyz;
    highp float attenuation = 1.0;
#else
    highp vec3 toLight = _LightPos.xyz - world;
    highp float distanceSquared = dot(toLight, toLight) * _LightPos.w;
    highp float attenuation = texture2D(_LightTextureB0, vec2(distanceSquared, distanceSquared)).a;
    toLight = normalize(toLight);
#endif
#ifdef SPOT
    highp vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    attenuation *= cookie.w < 0.0 ? texture2D(_LightTexture0, cookie.xy / cookie.w).a : 0.0;
#endif
#ifdef SHADOWS_SCREEN
    // Collected over the screen before this light, strength and fade included.
    attenuation *= texture2D(_ShadowMapTexture, xlv_screen.xy / xlv_screen.w).r;
#endif
#ifdef SHADOWS_DEPTH
    highp vec4 shadowCoord = _World2Shadow * vec4(world, 1.0);
    shadowCoord.xyz /= shadowCoord.w;
#ifdef SHADOWS_NATIVE
    highp float lit = shadow2DEXT(_ShadowMapTexture, shadowCoord.xyz);
#else
    highp float lit = texture2D(_ShadowMapTexture, shadowCoord.xy).r < shadowCoord.z ? 0.0 : 1.0;
#endif
    highp float shadow = _LightShadowData.x + lit * (1.0 - _LightShadowData.x);
    highp float fade = distance(world, orvun_ShadowFadeCenterAndType.xyz);
    attenuation *= mix(shadow, 1.0, clamp(fade * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));
#endif
#ifdef SHADOWS_CUBE
    // The cube map holds the nearest caster's distance in units of the range, in four channels;
    // the pixel is pushed 3% towards the light so that it does not shadow itself.
    highp vec3 fromLight = world - _LightPositionRange.xyz;
    highp float nearest = dot(textureCube(_ShadowMapTexture, fromLight),
                              vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    highp float lit = nearest < length(fromLight) * _LightPositionRange.w * 0.97 ? 0.0 : 1.0;
    highp float shadow = _LightShadowData.x + lit * (1.0 - _LightShadowData.x);
    highp float fade = distance(world, orvun_ShadowFadeCenterAndType.xyz);
    attenuation *= mix(shadow, 1.0, clamp(fade * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));
#endif
    highp vec3 light = _LightColor.rgb * (max(0.0, dot(n, toLight)) * attenuation);
    gl_FragColor = vec4(exp2(-light), 1.0);
}
#endif
"
            }
        }
        Program "fp" {
            SubProgram "gles " {
                Keywords { "DIRECTIONAL" }
"!!GLES"
            }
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
                Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" }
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
    // Pass 1: the HDR buffer.
    Pass {
        ZWrite Off
        Blend One One
        Fog { Mode Off }
        Program "vp" {
            SubProgram "gles " {
                Keywords { "DIRECTIONAL" }
"!!GLES
#define DIRECTIONAL
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
varying highp vec4 xlv_screen;
varying highp vec3 xlv_ray;
void main()
{
    highp vec4 position = glstate_matrix_mvp * _glesVertex;
    gl_Position = position;
    xlv_screen = vec4((position.xy + position.w) * 0.5, 0.0, position.w);
    // The camera-space point (z forward) the pixel's ray goes through: the quad carries it.
    highp vec3 eye = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
    xlv_ray = mix(eye, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
#if defined(SHADOWS_NATIVE) && defined(SHADOWS_DEPTH)
#extension GL_EXT_shadow_samplers : require
#endif
#ifdef SHADOWS_SCREEN
uniform highp sampler2D _ShadowMapTexture;
#endif
#ifdef SHADOWS_DEPTH
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvun_ShadowFadeCenterAndType;
#endif
#ifdef SHADOWS_CUBE
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvun_ShadowFadeCenterAndType;
#endif
uniform highp sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
uniform sampler2D _LightTexture0;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
varying highp vec4 xlv_screen;
varying highp vec3 xlv_ray;
void main()
{
    highp vec4 stored = texture2D(_CameraNormalsTexture, xlv_screen.xy / xlv_screen.w);
    // Octahedral normal in rg, the view depth over the far plane in ba (16 bits).
    highp vec2 folded = stored.xy * 2.0 - 1.0;
    highp vec3 n = vec3(folded, 1.0 - abs(folded.x) - abs(folded.y));
    if (n.z < 0.0)
        n.xy = (1.0 - abs(n.yx)) * vec2(n.x >= 0.0 ? 1.0 : -1.0, n.y >= 0.0 ? 1.0 : -1.0);
    n = normalize(n);
    highp float depth = (stored.z + stored.w / 255.0) * _ProjectionParams.z;
    highp vec3 eye = xlv_ray * (depth / xlv_ray.z);
    highp vec3 world = (_CameraToWorld * vec4(eye, 1.0)).xyz;
#ifdef DIRECTIONAL
    highp vec3 toLight = -_LightDir.xyz;
    highp float attenuation = 1.0;
#else
    highp vec3 toLight = _LightPos.xyz - world;
    highp float distanceSquared = dot(toLight, toLight) * _LightPos.w;
    highp float attenuation = texture2D(_LightTextureB0, vec2(distanceSquared, distanceSquared)).a;
    toLight = normalize(toLight);
#endif
#ifdef SPOT
    highp vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    attenuation *= cookie.w < 0.0 ? texture2D(_LightTexture0, cookie.xy / cookie.w).a : 0.0;
#endif
#ifdef SHADOWS_SCREEN
    // Collected over the screen before this light, strength and fade included.
    attenuation *= texture2D(_ShadowMapTexture, xlv_screen.xy / xlv_screen.w).r;
#endif
#ifdef SHADOWS_DEPTH
    highp vec4 shadowCoord = _World2Shadow * vec4(world, 1.0);
    shadowCoord.xyz /= shadowCoord.w;
#ifdef SHADOWS_NATIVE
    highp float lit = shadow2DEXT(_ShadowMapTexture, shadowCoord.xyz);
#else
    highp float lit = texture2D(_ShadowMapTexture, shadowCoord.xy).r < shadowCoord.z ? 0.0 : 1.0;
#endif
    highp float shadow = _LightShadowData.x + lit * (1.0 - _LightShadowData.x);
    highp float fade = distance(world, orvun_ShadowFadeCenterAndType.xyz);
    attenuation *= mix(shadow, 1.0, clamp(fade * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));
#endif
#ifdef SHADOWS_CUBE
    // The cube map holds the nearest caster's distance in units of the range, in four channels;
    // the pixel is pushed 3% towards the light so that it does not shadow itself.
    highp vec3 fromLight = world - _LightPositionRange.xyz;
    highp float nearest = dot(textureCube(_ShadowMapTexture, fromLight),
                              vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    highp float lit = nearest < length(fromLight) * _LightPositionRange.w * 0.97 ? 0.0 : 1.0;
    highp float shadow = _LightShadowData.x + lit * (1.0 - _LightShadowData.x);
    highp float fade = distance(world, orvun_ShadowFadeCenterAndType.xyz);
    attenuation *= mix(shadow, 1.0, clamp(fade * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));
#endif
    highp vec3 light = _LightColor.rgb * (max(0.0, dot(n, toLight)) * attenuation);
    gl_FragColor = vec4(light, 0.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "POINT" }
"!!GLES
#define POINT
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
varying highp vec4 xlv_screen;
varying highp vec3 xlv_ray;
void main()
{
    highp vec4 position = glstate_matrix_mvp * _glesVertex;
    gl_Position = position;
    xlv_screen = vec4((position.xy + position.w) * 0.5, 0.0, position.w);
    // The camera-space point (z forward) the pixel's ray goes through: the quad carries it.
    highp vec3 eye = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
    xlv_ray = mix(eye, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
#if defined(SHADOWS_NATIVE) && defined(SHADOWS_DEPTH)
#extension GL_EXT_shadow_samplers : require
#endif
#ifdef SHADOWS_SCREEN
uniform highp sampler2D _ShadowMapTexture;
#endif
#ifdef SHADOWS_DEPTH
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvun_ShadowFadeCenterAndType;
#endif
#ifdef SHADOWS_CUBE
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvun_ShadowFadeCenterAndType;
#endif
uniform highp sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
uniform sampler2D _LightTexture0;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
varying highp vec4 xlv_screen;
varying highp vec3 xlv_ray;
void main()
{
    highp vec4 stored = texture2D(_CameraNormalsTexture, xlv_screen.xy / xlv_screen.w);
    // Octahedral normal in rg, the view depth over the far plane in ba (16 bits).
    highp vec2 folded = stored.xy * 2.0 - 1.0;
    highp vec3 n = vec3(folded, 1.0 - abs(folded.x) - abs(folded.y));
    if (n.z < 0.0)
        n.xy = (1.0 - abs(n.yx)) * vec2(n.x >= 0.0 ? 1.0 : -1.0, n.y >= 0.0 ? 1.0 : -1.0);
    n = normalize(n);
    highp float depth = (stored.z + stored.w / 255.0) * _ProjectionParams.z;
    highp vec3 eye = xlv_ray * (depth / xlv_ray.z);
    highp vec3 world = (_CameraToWorld * vec4(eye, 1.0)).xyz;
#ifdef DIRECTIONAL
    highp vec3 toLight = -_LightDir.xyz;
    highp float attenuation = 1.0;
#else
    highp vec3 toLight = _LightPos.xyz - world;
    highp float distanceSquared = dot(toLight, toLight) * _LightPos.w;
    highp float attenuation = texture2D(_LightTextureB0, vec2(distanceSquared, distanceSquared)).a;
    toLight = normalize(toLight);
#endif
#ifdef SPOT
    highp vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    attenuation *= cookie.w < 0.0 ? texture2D(_LightTexture0, cookie.xy / cookie.w).a : 0.0;
#endif
#ifdef SHADOWS_SCREEN
    // Collected over the screen before this light, strength and fade included.
    attenuation *= texture2D(_ShadowMapTexture, xlv_screen.xy / xlv_screen.w).r;
#endif
#ifdef SHADOWS_DEPTH
    highp vec4 shadowCoord = _World2Shadow * vec4(world, 1.0);
    shadowCoord.xyz /= shadowCoord.w;
#ifdef SHADOWS_NATIVE
    highp float lit = shadow2DEXT(_ShadowMapTexture, shadowCoord.xyz);
#else
    highp float lit = texture2D(_ShadowMapTexture, shadowCoord.xy).r < shadowCoord.z ? 0.0 : 1.0;
#endif
    highp float shadow = _LightShadowData.x + lit * (1.0 - _LightShadowData.x);
    highp float fade = distance(world, orvun_ShadowFadeCenterAndType.xyz);
    attenuation *= mix(shadow, 1.0, clamp(fade * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));
#endif
#ifdef SHADOWS_CUBE
    // The cube map holds the nearest caster's distance in units of the range, in four channels;
    // the pixel is pushed 3% towards the light so that it does not shadow itself.
    highp vec3 fromLight = world - _LightPositionRange.xyz;
    highp float nearest = dot(textureCube(_ShadowMapTexture, fromLight),
                              vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    highp float lit = nearest < length(fromLight) * _LightPositionRange.w * 0.97 ? 0.0 : 1.0;
    highp float shadow = _LightShadowData.x + lit * (1.0 - _LightShadowData.x);
    highp float fade = distance(world, orvun_ShadowFadeCenterAndType.xyz);
    attenuation *= mix(shadow, 1.0, clamp(fade * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));
#endif
    highp vec3 light = _LightColor.rgb * (max(0.0, dot(n, toLight)) * attenuation);
    gl_FragColor = vec4(light, 0.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "POINT" "SHADOWS_CUBE" }
"!!GLES
#define POINT
#define SHADOWS_CUBE
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
varying highp vec4 xlv_screen;
varying highp vec3 xlv_ray;
void main()
{
    highp vec4 position = glstate_matrix_mvp * _glesVertex;
    gl_Position = position;
    xlv_screen = vec4((position.xy + position.w) * 0.5, 0.0, position.w);
    // The camera-space point (z forward) the pixel's ray goes through: the quad carries it.
    highp vec3 eye = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
    xlv_ray = mix(eye, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
#if defined(SHADOWS_NATIVE) && defined(SHADOWS_DEPTH)
#extension GL_EXT_shadow_samplers : require
#endif
#ifdef SHADOWS_SCREEN
uniform highp sampler2D _ShadowMapTexture;
#endif
#ifdef SHADOWS_DEPTH
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvun_ShadowFadeCenterAndType;
#endif
#ifdef SHADOWS_CUBE
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvun_ShadowFadeCenterAndType;
#endif
uniform highp sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
uniform sampler2D _LightTexture0;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
varying highp vec4 xlv_screen;
varying highp vec3 xlv_ray;
void main()
{
    highp vec4 stored = texture2D(_CameraNormalsTexture, xlv_screen.xy / xlv_screen.w);
    // Octahedral normal in rg, the view depth over the far plane in ba (16 bits).
    highp vec2 folded = stored.xy * 2.0 - 1.0;
    highp vec3 n = vec3(folded, 1.0 - abs(folded.x) - abs(folded.y));
    if (n.z < 0.0)
        n.xy = (1.0 - abs(n.yx)) * vec2(n.x >= 0.0 ? 1.0 : -1.0, n.y >= 0.0 ? 1.0 : -1.0);
    n = normalize(n);
    highp float depth = (stored.z + stored.w / 255.0) * _ProjectionParams.z;
    highp vec3 eye = xlv_ray * (depth / xlv_ray.z);
    highp vec3 world = (_CameraToWorld * vec4(eye, 1.0)).xyz;
#ifdef DIRECTIONAL
    highp vec3 toLight = -_LightDir.xyz;
    highp float attenuation = 1.0;
#else
    highp vec3 toLight = _LightPos.xyz - world;
    highp float distanceSquared = dot(toLight, toLight) * _LightPos.w;
    highp float attenuation = texture2D(_LightTextureB0, vec2(distanceSquared, distanceSquared)).a;
    toLight = normalize(toLight);
#endif
#ifdef SPOT
    highp vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    attenuation *= cookie.w < 0.0 ? texture2D(_LightTexture0, cookie.xy / cookie.w).a : 0.0;
#endif
#ifdef SHADOWS_SCREEN
    // Collected over the screen before this light, strength and fade included.
    attenuation *= texture2D(_ShadowMapTexture, xlv_screen.xy / xlv_screen.w).r;
#endif
#ifdef SHADOWS_DEPTH
    highp vec4 shadowCoord = _World2Shadow * vec4(world, 1.0);
    shadowCoord.xyz /= shadowCoord.w;
#ifdef SHADOWS_NATIVE
    highp float lit = shadow2DEXT(_ShadowMapTexture, shadowCoord.xyz);
#else
    highp float lit = texture2D(_ShadowMapTexture, shadowCoord.xy).r < shadowCoord.z ? 0.0 : 1.0;
#endif
    highp float shadow = _LightShadowData.x + lit * (1.0 - _LightShadowData.x);
    highp float fade = distance(world, orvun_ShadowFadeCenterAndType.xyz);
    attenuation *= mix(shadow, 1.0, clamp(fade * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));
#endif
#ifdef SHADOWS_CUBE
    // The cube map holds the nearest caster's distance in units of the range, in four channels;
    // the pixel is pushed 3% towards the light so that it does not shadow itself.
    highp vec3 fromLight = world - _LightPositionRange.xyz;
    highp float nearest = dot(textureCube(_ShadowMapTexture, fromLight),
                              vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    highp float lit = nearest < length(fromLight) * _LightPositionRange.w * 0.97 ? 0.0 : 1.0;
    highp float shadow = _LightShadowData.x + lit * (1.0 - _LightShadowData.x);
    highp float fade = distance(world, orvun_ShadowFadeCenterAndType.xyz);
    attenuation *= mix(shadow, 1.0, clamp(fade * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));
#endif
    highp vec3 light = _LightColor.rgb * (max(0.0, dot(n, toLight)) * attenuation);
    gl_FragColor = vec4(light, 0.0);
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
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
varying highp vec4 xlv_screen;
varying highp vec3 xlv_ray;
void main()
{
    highp vec4 position = glstate_matrix_mvp * _glesVertex;
    gl_Position = position;
    xlv_screen = vec4((position.xy + position.w) * 0.5, 0.0, position.w);
    // The camera-space point (z forward) the pixel's ray goes through: the quad carries it.
    highp vec3 eye = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
    xlv_ray = mix(eye, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
#if defined(SHADOWS_NATIVE) && defined(SHADOWS_DEPTH)
#extension GL_EXT_shadow_samplers : require
#endif
#ifdef SHADOWS_SCREEN
uniform highp sampler2D _ShadowMapTexture;
#endif
#ifdef SHADOWS_DEPTH
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvun_ShadowFadeCenterAndType;
#endif
#ifdef SHADOWS_CUBE
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvun_ShadowFadeCenterAndType;
#endif
uniform highp sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
uniform sampler2D _LightTexture0;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
varying highp vec4 xlv_screen;
varying highp vec3 xlv_ray;
void main()
{
    highp vec4 stored = texture2D(_CameraNormalsTexture, xlv_screen.xy / xlv_screen.w);
    // Octahedral normal in rg, the view depth over the far plane in ba (16 bits).
    highp vec2 folded = stored.xy * 2.0 - 1.0;
    highp vec3 n = vec3(folded, 1.0 - abs(folded.x) - abs(folded.y));
    if (n.z < 0.0)
        n.xy = (1.0 - abs(n.yx)) * vec2(n.x >= 0.0 ? 1.0 : -1.0, n.y >= 0.0 ? 1.0 : -1.0);
    n = normalize(n);
    highp float depth = (stored.z + stored.w / 255.0) * _ProjectionParams.z;
    highp vec3 eye = xlv_ray * (depth / xlv_ray.z);
    highp vec3 world = (_CameraToWorld * vec4(eye, 1.0)).xyz;
#ifdef DIRECTIONAL
    highp vec3 toLight = -_LightDir.xyz;
    highp float attenuation = 1.0;
#else
    highp vec3 toLight = _LightPos.xyz - world;
    highp float distanceSquared = dot(toLight, toLight) * _LightPos.w;
    highp float attenuation = texture2D(_LightTextureB0, vec2(distanceSquared, distanceSquared)).a;
    toLight = normalize(toLight);
#endif
#ifdef SPOT
    highp vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    attenuation *= cookie.w < 0.0 ? texture2D(_LightTexture0, cookie.xy / cookie.w).a : 0.0;
#endif
#ifdef SHADOWS_SCREEN
    // Collected over the screen before this light, strength and fade included.
    attenuation *= texture2D(_ShadowMapTexture, xlv_screen.xy / xlv_screen.w).r;
#endif
#ifdef SHADOWS_DEPTH
    highp vec4 shadowCoord = _World2Shadow * vec4(world, 1.0);
    shadowCoord.xyz /= shadowCoord.w;
#ifdef SHADOWS_NATIVE
    highp float lit = shadow2DEXT(_ShadowMapTexture, shadowCoord.xyz);
#else
    highp float lit = texture2D(_ShadowMapTexture, shadowCoord.xy).r < shadowCoord.z ? 0.0 : 1.0;
#endif
    highp float shadow = _LightShadowData.x + lit * (1.0 - _LightShadowData.x);
    highp float fade = distance(world, orvun_ShadowFadeCenterAndType.xyz);
    attenuation *= mix(shadow, 1.0, clamp(fade * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));
#endif
#ifdef SHADOWS_CUBE
    // The cube map holds the nearest caster's distance in units of the range, in four channels;
    // the pixel is pushed 3% towards the light so that it does not shadow itself.
    highp vec3 fromLight = world - _LightPositionRange.xyz;
    highp float nearest = dot(textureCube(_ShadowMapTexture, fromLight),
                              vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    highp float lit = nearest < length(fromLight) * _LightPositionRange.w * 0.97 ? 0.0 : 1.0;
    highp float shadow = _LightShadowData.x + lit * (1.0 - _LightShadowData.x);
    highp float fade = distance(world, orvun_ShadowFadeCenterAndType.xyz);
    attenuation *= mix(shadow, 1.0, clamp(fade * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));
#endif
    highp vec3 light = _LightColor.rgb * (max(0.0, dot(n, toLight)) * attenuation);
    gl_FragColor = vec4(light, 0.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" }
"!!GLES
#define DIRECTIONAL
#define SHADOWS_SCREEN
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
varying highp vec4 xlv_screen;
varying highp vec3 xlv_ray;
void main()
{
    highp vec4 position = glstate_matrix_mvp * _glesVertex;
    gl_Position = position;
    xlv_screen = vec4((position.xy + position.w) * 0.5, 0.0, position.w);
    // The camera-space point (z forward) the pixel's ray goes through: the quad carries it.
    highp vec3 eye = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
    xlv_ray = mix(eye, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
#if defined(SHADOWS_NATIVE) && defined(SHADOWS_DEPTH)
#extension GL_EXT_shadow_samplers : require
#endif
#ifdef SHADOWS_SCREEN
uniform highp sampler2D _ShadowMapTexture;
#endif
#ifdef SHADOWS_DEPTH
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvun_ShadowFadeCenterAndType;
#endif
#ifdef SHADOWS_CUBE
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvun_ShadowFadeCenterAndType;
#endif
uniform highp sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
uniform sampler2D _LightTexture0;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
varying highp vec4 xlv_screen;
varying highp vec3 xlv_ray;
void main()
{
    highp vec4 stored = texture2D(_CameraNormalsTexture, xlv_screen.xy / xlv_screen.w);
    // Octahedral normal in rg, the view depth over the far plane in ba (16 bits).
    highp vec2 folded = stored.xy * 2.0 - 1.0;
    highp vec3 n = vec3(folded, 1.0 - abs(folded.x) - abs(folded.y));
    if (n.z < 0.0)
        n.xy = (1.0 - abs(n.yx)) * vec2(n.x >= 0.0 ? 1.0 : -1.0, n.y >= 0.0 ? 1.0 : -1.0);
    n = normalize(n);
    highp float depth = (stored.z + stored.w / 255.0) * _ProjectionParams.z;
    highp vec3 eye = xlv_ray * (depth / xlv_ray.z);
    highp vec3 world = (_CameraToWorld * vec4(eye, 1.0)).xyz;
#ifdef DIRECTIONAL
    highp vec3 toLight = -_LightDir.xyz;
    highp float attenuation = 1.0;
#else
    highp vec3 toLight = _LightPos.xyz - world;
    highp float distanceSquared = dot(toLight, toLight) * _LightPos.w;
    highp float attenuation = texture2D(_LightTextureB0, vec2(distanceSquared, distanceSquared)).a;
    toLight = normalize(toLight);
#endif
#ifdef SPOT
    highp vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    attenuation *= cookie.w < 0.0 ? texture2D(_LightTexture0, cookie.xy / cookie.w).a : 0.0;
#endif
#ifdef SHADOWS_SCREEN
    // Collected over the screen before this light, strength and fade included.
    attenuation *= texture2D(_ShadowMapTexture, xlv_screen.xy / xlv_screen.w).r;
#endif
#ifdef SHADOWS_DEPTH
    highp vec4 shadowCoord = _World2Shadow * vec4(world, 1.0);
    shadowCoord.xyz /= shadowCoord.w;
#ifdef SHADOWS_NATIVE
    highp float lit = shadow2DEXT(_ShadowMapTexture, shadowCoord.xyz);
#else
    highp float lit = texture2D(_ShadowMapTexture, shadowCoord.xy).r < shadowCoord.z ? 0.0 : 1.0;
#endif
    highp float shadow = _LightShadowData.x + lit * (1.0 - _LightShadowData.x);
    highp float fade = distance(world, orvun_ShadowFadeCenterAndType.xyz);
    attenuation *= mix(shadow, 1.0, clamp(fade * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));
#endif
#ifdef SHADOWS_CUBE
    // The cube map holds the nearest caster's distance in units of the range, in four channels;
    // the pixel is pushed 3% towards the light so that it does not shadow itself.
    highp vec3 fromLight = world - _LightPositionRange.xyz;
    highp float nearest = dot(textureCube(_ShadowMapTexture, fromLight),
                              vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    highp float lit = nearest < length(fromLight) * _LightPositionRange.w * 0.97 ? 0.0 : 1.0;
    highp float shadow = _LightShadowData.x + lit * (1.0 - _LightShadowData.x);
    highp float fade = distance(world, orvun_ShadowFadeCenterAndType.xyz);
    attenuation *= mix(shadow, 1.0, clamp(fade * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));
#endif
    highp vec3 light = _LightColor.rgb * (max(0.0, dot(n, toLight)) * attenuation);
    gl_FragColor = vec4(light, 0.0);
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
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
varying highp vec4 xlv_screen;
varying highp vec3 xlv_ray;
void main()
{
    highp vec4 position = glstate_matrix_mvp * _glesVertex;
    gl_Position = position;
    xlv_screen = vec4((position.xy + position.w) * 0.5, 0.0, position.w);
    // The camera-space point (z forward) the pixel's ray goes through: the quad carries it.
    highp vec3 eye = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
    xlv_ray = mix(eye, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
#if defined(SHADOWS_NATIVE) && defined(SHADOWS_DEPTH)
#extension GL_EXT_shadow_samplers : require
#endif
#ifdef SHADOWS_SCREEN
uniform highp sampler2D _ShadowMapTexture;
#endif
#ifdef SHADOWS_DEPTH
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvun_ShadowFadeCenterAndType;
#endif
#ifdef SHADOWS_CUBE
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvun_ShadowFadeCenterAndType;
#endif
uniform highp sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
uniform sampler2D _LightTexture0;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
varying highp vec4 xlv_screen;
varying highp vec3 xlv_ray;
void main()
{
    highp vec4 stored = texture2D(_CameraNormalsTexture, xlv_screen.xy / xlv_screen.w);
    // Octahedral normal in rg, the view depth over the far plane in ba (16 bits).
    highp vec2 folded = stored.xy * 2.0 - 1.0;
    highp vec3 n = vec3(folded, 1.0 - abs(folded.x) - abs(folded.y));
    if (n.z < 0.0)
        n.xy = (1.0 - abs(n.yx)) * vec2(n.x >= 0.0 ? 1.0 : -1.0, n.y >= 0.0 ? 1.0 : -1.0);
    n = normalize(n);
    highp float depth = (stored.z + stored.w / 255.0) * _ProjectionParams.z;
    highp vec3 eye = xlv_ray * (depth / xlv_ray.z);
    highp vec3 world = (_CameraToWorld * vec4(eye, 1.0)).xyz;
#ifdef DIRECTIONAL
    highp vec3 toLight = -_LightDir.xyz;
    highp float attenuation = 1.0;
#else
    highp vec3 toLight = _LightPos.xyz - world;
    highp float distanceSquared = dot(toLight, toLight) * _LightPos.w;
    highp float attenuation = texture2D(_LightTextureB0, vec2(distanceSquared, distanceSquared)).a;
    toLight = normalize(toLight);
#endif
#ifdef SPOT
    highp vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    attenuation *= cookie.w < 0.0 ? texture2D(_LightTexture0, cookie.xy / cookie.w).a : 0.0;
#endif
#ifdef SHADOWS_SCREEN
    // Collected over the screen before this light, strength and fade included.
    attenuation *= texture2D(_ShadowMapTexture, xlv_screen.xy / xlv_screen.w).r;
#endif
#ifdef SHADOWS_DEPTH
    highp vec4 shadowCoord = _World2Shadow * vec4(world, 1.0);
    shadowCoord.xyz /= shadowCoord.w;
#ifdef SHADOWS_NATIVE
    highp float lit = shadow2DEXT(_ShadowMapTexture, shadowCoord.xyz);
#else
    highp float lit = texture2D(_ShadowMapTexture, shadowCoord.xy).r < shadowCoord.z ? 0.0 : 1.0;
#endif
    highp float shadow = _LightShadowData.x + lit * (1.0 - _LightShadowData.x);
    highp float fade = distance(world, orvun_ShadowFadeCenterAndType.xyz);
    attenuation *= mix(shadow, 1.0, clamp(fade * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));
#endif
#ifdef SHADOWS_CUBE
    // The cube map holds the nearest caster's distance in units of the range, in four channels;
    // the pixel is pushed 3% towards the light so that it does not shadow itself.
    highp vec3 fromLight = world - _LightPositionRange.xyz;
    highp float nearest = dot(textureCube(_ShadowMapTexture, fromLight),
                              vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    highp float lit = nearest < length(fromLight) * _LightPositionRange.w * 0.97 ? 0.0 : 1.0;
    highp float shadow = _LightShadowData.x + lit * (1.0 - _LightShadowData.x);
    highp float fade = distance(world, orvun_ShadowFadeCenterAndType.xyz);
    attenuation *= mix(shadow, 1.0, clamp(fade * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));
#endif
    highp vec3 light = _LightColor.rgb * (max(0.0, dot(n, toLight)) * attenuation);
    gl_FragColor = vec4(light, 0.0);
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
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
varying highp vec4 xlv_screen;
varying highp vec3 xlv_ray;
void main()
{
    highp vec4 position = glstate_matrix_mvp * _glesVertex;
    gl_Position = position;
    xlv_screen = vec4((position.xy + position.w) * 0.5, 0.0, position.w);
    // The camera-space point (z forward) the pixel's ray goes through: the quad carries it.
    highp vec3 eye = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
    xlv_ray = mix(eye, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
#if defined(SHADOWS_NATIVE) && defined(SHADOWS_DEPTH)
#extension GL_EXT_shadow_samplers : require
#endif
#ifdef SHADOWS_SCREEN
uniform highp sampler2D _ShadowMapTexture;
#endif
#ifdef SHADOWS_DEPTH
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvun_ShadowFadeCenterAndType;
#endif
#ifdef SHADOWS_CUBE
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvun_ShadowFadeCenterAndType;
#endif
uniform highp sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
uniform sampler2D _LightTexture0;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
varying highp vec4 xlv_screen;
varying highp vec3 xlv_ray;
void main()
{
    highp vec4 stored = texture2D(_CameraNormalsTexture, xlv_screen.xy / xlv_screen.w);
    // Octahedral normal in rg, the view depth over the far plane in ba (16 bits).
    highp vec2 folded = stored.xy * 2.0 - 1.0;
    highp vec3 n = vec3(folded, 1.0 - abs(folded.x) - abs(folded.y));
    if (n.z < 0.0)
        n.xy = (1.0 - abs(n.yx)) * vec2(n.x >= 0.0 ? 1.0 : -1.0, n.y >= 0.0 ? 1.0 : -1.0);
    n = normalize(n);
    highp float depth = (stored.z + stored.w / 255.0) * _ProjectionParams.z;
    highp vec3 eye = xlv_ray * (depth / xlv_ray.z);
    highp vec3 world = (_CameraToWorld * vec4(eye, 1.0)).xyz;
#ifdef DIRECTIONAL
    highp vec3 toLight = -_LightDir.xyz;
    highp float attenuation = 1.0;
#else
    highp vec3 toLight = _LightPos.xyz - world;
    highp float distanceSquared = dot(toLight, toLight) * _LightPos.w;
    highp float attenuation = texture2D(_LightTextureB0, vec2(distanceSquared, distanceSquared)).a;
    toLight = normalize(toLight);
#endif
#ifdef SPOT
    highp vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    attenuation *= cookie.w < 0.0 ? texture2D(_LightTexture0, cookie.xy / cookie.w).a : 0.0;
#endif
#ifdef SHADOWS_SCREEN
    // Collected over the screen before this light, strength and fade included.
    attenuation *= texture2D(_ShadowMapTexture, xlv_screen.xy / xlv_screen.w).r;
#endif
#ifdef SHADOWS_DEPTH
    highp vec4 shadowCoord = _World2Shadow * vec4(world, 1.0);
    shadowCoord.xyz /= shadowCoord.w;
#ifdef SHADOWS_NATIVE
    highp float lit = shadow2DEXT(_ShadowMapTexture, shadowCoord.xyz);
#else
    highp float lit = texture2D(_ShadowMapTexture, shadowCoord.xy).r < shadowCoord.z ? 0.0 : 1.0;
#endif
    highp float shadow = _LightShadowData.x + lit * (1.0 - _LightShadowData.x);
    highp float fade = distance(world, orvun_ShadowFadeCenterAndType.xyz);
    attenuation *= mix(shadow, 1.0, clamp(fade * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));
#endif
#ifdef SHADOWS_CUBE
    // The cube map holds the nearest caster's distance in units of the range, in four channels;
    // the pixel is pushed 3% towards the light so that it does not shadow itself.
    highp vec3 fromLight = world - _LightPositionRange.xyz;
    highp float nearest = dot(textureCube(_ShadowMapTexture, fromLight),
                              vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    highp float lit = nearest < length(fromLight) * _LightPositionRange.w * 0.97 ? 0.0 : 1.0;
    highp float shadow = _LightShadowData.x + lit * (1.0 - _LightShadowData.x);
    highp float fade = distance(world, orvun_ShadowFadeCenterAndType.xyz);
    attenuation *= mix(shadow, 1.0, clamp(fade * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));
#endif
    highp vec3 light = _LightColor.rgb * (max(0.0, dot(n, toLight)) * attenuation);
    gl_FragColor = vec4(light, 0.0);
}
#endif
"
            }
        }
        Program "fp" {
            SubProgram "gles " {
                Keywords { "DIRECTIONAL" }
"!!GLES"
            }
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
                Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" }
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
}
Fallback Off
}
