Shader "Seeds/FixedFunction" {
Properties {
	[HideInInspector] [Header(Main)] _Color ("Main Color", Color) = (1, 0.5, 0, 0.25)
	_Scale ("Scale", Float) = (1, 2, 3)
	_Shininess ("Shininess", Range (0.01, 1)) = 0.078125
	_MainTex ("Base (RGB)", 2D) = "white" { TexGen CubeReflect Matrix [_Rot] LightmapMode }
}
Category {
	ZWrite Off Tags { "Queue" = "Transparent" }
	Blend SrcAlpha OneMinusSrcAlpha, One Zero
	SubShader {
		LOD 200
		Pass {
			Name "Base"
			Lighting On SeparateSpecular On ColorMaterial AmbientAndDiffuse
			Material { Diffuse [_Color] Ambient (1, 1, 1) Shininess [_Shininess] }
			Fog { Mode Exp2 Color (0, 0, 0, 0) Density 0.5 Range 1, [_FogEnd] }
			Stencil { Ref 2 Comp Always Pass Replace ReadMask 3 CompBack Never ZFailBack [_Z] }
			BindChannels { Bind "vertex", vertex Bind "texcoord1", TexCoord0 }
			AlphaTest Greater [_Cutoff] ZTest LEqual Cull Front ColorMask RGB Offset -1, -1
			/* nested /* comment */ here */
			SetTexture [_MainTex] { constantColor (1, [_G], 0) combine texture * primary double, texture }
			SetTexture [_Second] { combine previous * texture + constant, one - previous alpha matrix [_M] }
			SetTexture [_Third]
		}
		GrabPass { Name "grab" "_Grabbed" Tags { "A" = "B" } }
		UsePass "Other/BASE"
	}
}
Fallback "Diffuse", 2
Fallback Off
Dependency "Base" = "Other"
CustomEditor "SeedEditor"
}
