// The deferred path's depth-normals texture made from its normals buffer, in the encoding of
// "Hidden/Camera-DepthNormalTexture": the world normal (octahedral, rg) turned into view space
// (z towards the viewer) and projected stereographically into rg, the view depth over the far
// plane (16 bits in ba) kept as it is.
Shader "Hidden/Internal-CombineDepthNormals" {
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
varying highp vec2 xlv_screen;
void main()
{
    highp vec4 position = glstate_matrix_mvp * _glesVertex;
    gl_Position = position;
    xlv_screen = (position.xy / position.w + 1.0) * 0.5;
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraNormalsTexture;
uniform highp mat4 _WorldToCamera;
varying highp vec2 xlv_screen;
void main()
{
    highp vec4 stored = texture2D(_CameraNormalsTexture, xlv_screen);
    // Nothing drawn there (no depth): the texture's clear colour stays.
    if (stored.z + stored.w == 0.0)
        discard;
    highp vec2 folded = stored.xy * 2.0 - 1.0;
    highp vec3 n = vec3(folded, 1.0 - abs(folded.x) - abs(folded.y));
    if (n.z < 0.0)
        n.xy = (1.0 - abs(n.yx)) * vec2(n.x >= 0.0 ? 1.0 : -1.0, n.y >= 0.0 ? 1.0 : -1.0);
    // The camera transform looks along its +z; view space looks along -z.
    highp vec3 view = normalize((_WorldToCamera * vec4(normalize(n), 0.0)).xyz) * vec3(1.0, 1.0, -1.0);
    highp vec2 projected = view.xy / (view.z + 1.0) / 1.7777 * 0.5 + 0.5;
    gl_FragColor = vec4(projected, stored.zw);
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
