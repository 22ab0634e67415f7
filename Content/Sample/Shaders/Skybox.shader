// Six textures around the camera, one pass a face in the order +Z, -Z, +X, -X, +Y, -Y; drawn
// behind everything that is already there.
Shader "RenderFX/Skybox" {
Properties {
    _FrontTex ("+Z", 2D) = "white" {}
    _BackTex ("-Z", 2D) = "white" {}
    _LeftTex ("+X", 2D) = "white" {}
    _RightTex ("-X", 2D) = "white" {}
    _UpTex ("+Y", 2D) = "white" {}
    _DownTex ("-Y", 2D) = "white" {}
}
SubShader {
    Tags { "Queue" = "Background" "RenderType" = "Background" }
    Cull Off
    ZWrite Off
    Fog { Mode Off }
    Pass {
        Program "vp" {
            SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
varying mediump vec2 xlv_uv;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _FrontTex;
varying mediump vec2 xlv_uv;
void main()
{
    gl_FragColor = texture2D(_FrontTex, xlv_uv);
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
        Program "vp" {
            SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
varying mediump vec2 xlv_uv;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _BackTex;
varying mediump vec2 xlv_uv;
void main()
{
    gl_FragColor = texture2D(_BackTex, xlv_uv);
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
        Program "vp" {
            SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
varying mediump vec2 xlv_uv;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _LeftTex;
varying mediump vec2 xlv_uv;
void main()
{
    gl_FragColor = texture2D(_LeftTex, xlv_uv);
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
        Program "vp" {
            SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
varying mediump vec2 xlv_uv;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _RightTex;
varying mediump vec2 xlv_uv;
void main()
{
    gl_FragColor = texture2D(_RightTex, xlv_uv);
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
        Program "vp" {
            SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
varying mediump vec2 xlv_uv;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _UpTex;
varying mediump vec2 xlv_uv;
void main()
{
    gl_FragColor = texture2D(_UpTex, xlv_uv);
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
        Program "vp" {
            SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
varying mediump vec2 xlv_uv;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _DownTex;
varying mediump vec2 xlv_uv;
void main()
{
    gl_FragColor = texture2D(_DownTex, xlv_uv);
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
