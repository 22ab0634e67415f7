// The camera's depth-normals texture for opaque objects: the view-space normal projected
// stereographically into rg, the view depth over the far plane in ba (16 bits).
Shader "Hidden/Camera-DepthNormalTexture" {
SubShader {
    Tags { "RenderType" = "Opaque" }
    Pass {
        Fog { Mode Off }
        Program "vp" {
            SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp mat4 glstate_matrix_invtrans_modelview0;
uniform highp vec4 _ProjectionParams;
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
varying highp vec3 xlv_normal;
varying highp float xlv_depth;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_normal = (glstate_matrix_invtrans_modelview0 * vec4(_glesNormal, 0.0)).xyz;
    xlv_depth = -(glstate_matrix_modelview0 * _glesVertex).z * _ProjectionParams.w;
}
#endif
#ifdef FRAGMENT
varying highp vec3 xlv_normal;
varying highp float xlv_depth;
void main()
{
    highp vec3 n = normalize(xlv_normal);
    highp vec2 projected = n.xy / (n.z + 1.0) / 1.7777 * 0.5 + 0.5;
    highp float scaled = clamp(xlv_depth, 0.0, 1.0) * 255.0;
    highp float high = floor(scaled);
    gl_FragColor = vec4(projected, high / 255.0, scaled - high);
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
