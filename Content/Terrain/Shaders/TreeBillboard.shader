// The far trees' billboards: each quad's corners move from the tree's base along the atlas
// camera's right and up axes by the quad's stored offsets; its texels come from the tree's strip of
// the atlas, tinted by the vertex colour, and the atlas background (alpha 0) is cut away. A tree
// past the tree distance collapses to its base point.
Shader "Hidden/TerrainEngine/BillboardTree" {
Properties {
    _MainTex ("Imposters", 2D) = "white" {}
}
SubShader {
    Tags { "Queue" = "Transparent-100" "RenderType" = "TreeBillboard" }
    Pass {
        Cull Off
        Program "vp" {
            SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _TreeBillboardCameraRight;
uniform highp vec4 _TreeBillboardCameraUp;
uniform highp vec4 _TreeBillboardCameraPos;
uniform highp vec4 _TreeBillboardDistances;
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
attribute vec4 _glesMultiTexCoord1;
varying lowp vec4 xlv_color;
varying mediump vec2 xlv_uv;
void main()
{
    highp vec3 base = _glesVertex.xyz;
    highp vec2 away = base.xz - _TreeBillboardCameraPos.xz;
    highp float seen = step(dot(away, away), _TreeBillboardDistances.x);
    highp vec3 corner = base + (_TreeBillboardCameraRight.xyz * _glesMultiTexCoord1.x +
                                _TreeBillboardCameraUp.xyz * _glesMultiTexCoord1.y) * seen;
    gl_Position = glstate_matrix_mvp * vec4(corner, 1.0);
    xlv_uv = vec2(_glesMultiTexCoord0.x, step(0.0, _glesMultiTexCoord0.y));
    xlv_color = _glesColor;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
varying lowp vec4 xlv_color;
varying mediump vec2 xlv_uv;
void main()
{
    lowp vec4 texel = texture2D(_MainTex, xlv_uv);
    if (texel.a < 0.5)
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
