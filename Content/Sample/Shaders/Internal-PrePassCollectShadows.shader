// A directional light's shadows collected over the screen for the deferred lights: each pixel's
// position comes back from the normals buffer's view depth (over the far plane, 16 bits in ba)
// along the camera ray through the far plane's corner that the quad carries as its normal; its
// map is compared there (in the shader, or by the sampler with native maps) and the shadow,
// strength and fade included, goes to r, the depth to g and b for the blur. Pixels nothing
// covered keep the clear colour's r = 1.
Shader "Hidden/Internal-PrePassCollectShadows" {
SubShader {
    Pass {
        ZTest Always Cull Off ZWrite Off
        Fog { Mode Off }
        Program "vp" {
            SubProgram "gles " {
                Keywords { "SHADOWS_DEPTH" }
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
varying highp vec2 xlv_screen;
varying highp vec3 xlv_ray;
void main()
{
    highp vec4 position = glstate_matrix_mvp * _glesVertex;
    gl_Position = position;
    xlv_screen = (position.xy / position.w + 1.0) * 0.5;
    xlv_ray = _glesNormal;
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _ShadowMapTexture;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvun_ShadowFadeCenterAndType;
varying highp vec2 xlv_screen;
varying highp vec3 xlv_ray;
void main()
{
    highp vec4 stored = texture2D(_CameraNormalsTexture, xlv_screen);
    highp vec3 eye = xlv_ray * (stored.z + stored.w / 255.0);
    highp vec3 world = (_CameraToWorld * vec4(eye, 1.0)).xyz;
    highp vec4 shadowCoord = _World2Shadow * vec4(world, 1.0);
    highp float lit = texture2D(_ShadowMapTexture, shadowCoord.xy).r < shadowCoord.z ? 0.0 : 1.0;
    highp float shadow = _LightShadowData.x + lit * (1.0 - _LightShadowData.x);
    highp float fade = distance(world, orvun_ShadowFadeCenterAndType.xyz);
    shadow = mix(shadow, 1.0, clamp(fade * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));
    gl_FragColor = vec4(shadow, stored.z, stored.w, 0.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
varying highp vec2 xlv_screen;
varying highp vec3 xlv_ray;
void main()
{
    highp vec4 position = glstate_matrix_mvp * _glesVertex;
    gl_Position = position;
    xlv_screen = (position.xy / position.w + 1.0) * 0.5;
    xlv_ray = _glesNormal;
}
#endif
#ifdef FRAGMENT
#extension GL_EXT_shadow_samplers : require
uniform highp sampler2D _CameraNormalsTexture;
uniform lowp sampler2DShadow _ShadowMapTexture;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvun_ShadowFadeCenterAndType;
varying highp vec2 xlv_screen;
varying highp vec3 xlv_ray;
void main()
{
    highp vec4 stored = texture2D(_CameraNormalsTexture, xlv_screen);
    highp vec3 eye = xlv_ray * (stored.z + stored.w / 255.0);
    highp vec3 world = (_CameraToWorld * vec4(eye, 1.0)).xyz;
    highp vec4 shadowCoord = _World2Shadow * vec4(world, 1.0);
    highp float lit = shadow2DEXT(_ShadowMapTexture, shadowCoord.xyz);
    highp float shadow = _LightShadowData.x + lit * (1.0 - _LightShadowData.x);
    highp float fade = distance(world, orvun_ShadowFadeCenterAndType.xyz);
    shadow = mix(shadow, 1.0, clamp(fade * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));
    gl_FragColor = vec4(shadow, stored.z, stored.w, 0.0);
}
#endif
"
            }
        }
        Program "fp" {
            SubProgram "gles " {
                Keywords { "SHADOWS_DEPTH" }
"!!GLES"
            }
            SubProgram "gles " {
                Keywords { "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
"!!GLES"
            }
        }
    }
}
Fallback Off
}
