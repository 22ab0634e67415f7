Shader "Seeds/Programs" {
SubShader {
	Pass {
#line 40
#warning Check this
		Program "vp" {
			SubProgram "gles " { Bind "vertex" Vertex Bind "tangent" Attr1
				Keywords { "FOG_ON" "SHADOWS_NATIVE" } Matrix 0 [orvun_MVP] Vector 4 [_V] 3 Float 5 [_F]
				ConstBuffer "$Globals" 64 Matrix 1 [_M] 3 ScalarInt 2 [_I] VectorBool 3 [_B] 2 SetBuffer 2 [_Buf]
				BindCB "$Globals" 0 SetTexture 0 [_MainTex] 2D 3 SetTexture [_Second] Cube
"!!GLSL
#ifdef VERTEX
void main() { gl_Position = vec4(0.0); }
#endif
"
			}
			SubProgram "glesdesktop " { "!!GLSL excluded" }
		}
		Program "fp" { SubProgram { "!!GLSL fragment" } }
	}
}
}
