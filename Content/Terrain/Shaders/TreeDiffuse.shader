// A terrain tree's mesh in its material's colour (tinted per tree by the tree renderer), scaled by
// the tree's size and bent by the wind matrix. Its billboards are drawn into the atlas with
// "Hidden/TerrainEngine/TreeImposter".
Shader "Nature/Tree Diffuse" {
Properties {
    _Color ("Main Color", Color) = (1, 1, 1, 1)
    _Scale ("Scale", Vector) = (1, 1, 1, 1)
}
SubShader {
    Tags { "RenderType" = "Opaque" }
    Pass {
        Tags { "LightMode" = "ForwardBase" }
        Cull Off
        Program "vp" {
            SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _TerrainEngineBendTree;
uniform highp vec4 _Scale;
attribute vec4 _glesVertex;
void main()
{
    highp vec4 position = vec4(_glesVertex.xyz * _Scale.xyz, 1.0);
    gl_Position = glstate_matrix_mvp * (_TerrainEngineBendTree * position);
}
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
void main()
{
    gl_FragColor = vec4(_Color.rgb, 1.0);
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
Dependency "BillboardShader" = "Hidden/TerrainEngine/TreeImposter"
}
