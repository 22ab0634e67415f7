/*
 * Declares the shared table of managed classes and methods from a single macro list. The list is
 * expanded twice: here, where each row becomes a pointer field, and in FillCommonScriptingClasses,
 * where the same row becomes the lookup that sets the field. A new row therefore gets both its
 * declaration and its lookup, and the two cannot drift apart. Code that uses the table has to wait
 * until it has been filled, and has to expect null in optional entries even then.
 */
#pragma once
// The managed classes and methods native code needs by name, looked up once after the
// assemblies are loaded. All entries are null until then.

#include "Runtime/Mono/ScriptingTypes.h"

// A forward declaration is enough, since the table only holds pointers to methods and never looks
// inside them.
struct ScriptingMethod;

// One row per entry, in field order. The kinds say how an entry is found:
// C required engine class, R optional class, M required method, m optional method,
// A engine-assembly class (reports its absence), G class searched in every assembly,
// S special entry filled by its own rule.
#define ORVUN_COMMON_SCRIPTING_CLASSES(C, R, M, m, A, G, S)                                                        \
    C(monoBehaviour, MonoBehaviour) C(component, Component) C(scriptableObject, ScriptableObject)                  \
    C(vector2, Vector2) C(vector3, Vector3) C(vector4, Vector4) C(rect, Rect) C(rectOffset, RectOffset)            \
    C(quaternion, Quaternion) C(matrix4x4, Matrix4x4) C(bounds, Bounds) C(resolution, Resolution)                  \
    C(particle, Particle) C(color, Color) C(color32, Color32)                                                      \
    R(raycastHit, "OrvunEngine", RaycastHit) R(raycastHit2D, "OrvunEngine", RaycastHit2D)                          \
    R(animationState, "OrvunEngine", AnimationState) R(collider, "OrvunEngine", Collider)                          \
    C(camera, Camera) C(renderTexture, RenderTexture) C(layerMask, LayerMask) C(serializeField, SerializeField)    \
    S(enumClass)                                                                                                   \
    R(iEnumerator, "System.Collections", IEnumerator) R(systemObject, "System", Object)                            \
    R(intPtr, "System", IntPtr) R(uInt16, "System", UInt16) R(uInt32, "System", UInt32)                            \
    R(int16, "System", Int16) R(multicastDelegate, "System", MulticastDelegate) R(systemByte, "System", Byte)            \
    R(int32, "System", Int32) R(systemString, "System", String) R(floatSingle, "System", Single)                         \
    R(lightmapData, "OrvunEngine", LightmapData)                                                                   \
    R(floatDouble, "System", Double)                                                                               \
    C(waitForSeconds, WaitForSeconds) C(waitForFixedUpdate, WaitForFixedUpdate)                                    \
    C(waitForEndOfFrame, WaitForEndOfFrame) C(characterInfo, CharacterInfo)                                        \
    M(invokeFontTextureRebuildCallback, "OrvunEngine", Font, InvokeFontTextureRebuildCallback_Internal)            \
    C(assetBundleCreateRequest, AssetBundleCreateRequest) R(www, "OrvunEngine", WWW) R(mesh, "OrvunEngine", Mesh)  \
    C(coroutine, Coroutine) R(collision, "OrvunEngine", Collision) R(contactPoint, "OrvunEngine", ContactPoint)    \
    R(controllerColliderHit, "OrvunEngine", ControllerColliderHit) R(collision2D, "OrvunEngine", Collision2D)      \
    R(wheelHit, "OrvunEngine", WheelHit)                                                                           \
    R(contactPoint2D, "OrvunEngine", ContactPoint2D) C(event, Event) C(engineObject, Object)                       \
    A(hideInInspector, HideInInspector) A(serializePrivateVariables, SerializePrivateVariables)                    \
    R(rpc, "OrvunEngine", RPC) R(hostData, "OrvunEngine", HostData) R(bitStream, "OrvunEngine", BitStream)         \
    R(networkPlayer, "OrvunEngine", NetworkPlayer) R(networkViewID, "OrvunEngine", NetworkViewID)                  \
    R(networkMessageInfo, "OrvunEngine", NetworkMessageInfo) C(guiStyle, GUIStyle)                                 \
    C(animationCurve, AnimationCurve) C(keyframe, Keyframe) C(boneWeight, BoneWeight)                              \
    M(invokeMember, "OrvunEngine", SetupCoroutine, InvokeMember)                                                   \
    M(invokeStatic, "OrvunEngine", SetupCoroutine, InvokeStatic)                                                   \
    M(scriptCallBatchBind, "OrvunEngine", ScriptCallBatch, Bind)                                                   \
    M(scriptCallBatchRun, "OrvunEngine", ScriptCallBatch, Run)                                                     \
    M(checkIsEditorScript, "OrvunEngine", AttributeHelperEngine, CheckIsEditorScript)                              \
    M(extractStackTrace, "OrvunEngine", StackTraceUtility, ExtractStackTrace)                                      \
    M(extractStringFromExceptionInternal, "OrvunEngine", StackTraceUtility, ExtractStringFromExceptionInternal)    \
    M(postprocessStacktrace, "OrvunEngine", StackTraceUtility, PostprocessStacktrace)                              \
    M(iEnumeratorMoveNext, "System.Collections", IEnumerator, MoveNext)                                            \
    M(callLogCallback, "OrvunEngine", Application, CallLogCallback)                                                \
    m(iEnumeratorGetCurrent, "System.Collections", IEnumerator, get_Current)                                       \
    m(iDisposableDispose, "System", IDisposable, Dispose)                                                          \
    M(getRequiredComponents, "OrvunEngine", AttributeHelperEngine, GetRequiredComponents)                          \
    M(beginGUI, "OrvunEngine", GUIUtility, BeginGUI) M(endGUI, "OrvunEngine", GUIUtility, EndGUI)                 \
    M(callWindowDelegate, "OrvunEngine", GUI, CallWindowDelegate)                                                  \
    M(guiStyleApply, "OrvunEngine", GUIStyle, Apply)                                                               \
    R(terrain, "OrvunEngine", Terrain) R(detailPrototype, "OrvunEngine", DetailPrototype)                          \
    R(treePrototype, "OrvunEngine", TreePrototype) R(treeInstance, "OrvunEngine", TreeInstance)                    \
    R(splatPrototype, "OrvunEngine", SplatPrototype)                                                               \
    C(animationEvent, AnimationEvent) C(assetBundleRequest, AssetBundleRequest) C(asyncOperation, AsyncOperation)  \
    C(cacheIndex, CacheIndex) R(cachedFile, "OrvunEngine", CachedFile) C(event2, Event)                            \
    R(imageEffectOpaque, "OrvunEngine", ImageEffectOpaque)                                                         \
    R(imageEffectTransformsToLDR, "OrvunEngine", ImageEffectTransformsToLDR)                                       \
    R(imageEffectDrawsOverImage, "OrvunEngine", ImageEffectDrawsOverImage)                                         \
    M(makeMasterEventCurrent, "OrvunEngine", Event, Internal_MakeMasterEventCurrent)                               \
    M(doSendMouseEvents, "OrvunEngine", SendMouseEvents, DoSendMouseEvents)                                        \
    M(setProjectFolder, "OrvunEngine", StackTraceUtility, SetProjectFolder)                                        \
    C(gradient, Gradient) C(gradientColorKey, GradientColorKey) C(gradientAlphaKey, GradientAlphaKey)              \
    R(proceduralPropertyDescription, "OrvunEngine", ProceduralPropertyDescription)                                 \
    C(animatorStateInfo, AnimatorStateInfo) C(animatorTransitionInfo, AnimatorTransitionInfo)                      \
    C(animationInfo, AnimationInfo) S(floatSingleArray) C(skeletonBone, SkeletonBone) C(humanBone, HumanBone)      \
    G(gameCenterPlatform, "OrvunEngine.SocialPlatforms.GameCenter", GameCenterPlatform)                            \
    G(gcScoreData, "OrvunEngine.SocialPlatforms.GameCenter", GcScoreData)                                          \
    G(gcAchievementData, "OrvunEngine.SocialPlatforms.GameCenter", GcAchievementData)                              \
    G(gcAchievementDescriptionData, "OrvunEngine.SocialPlatforms.GameCenter", GcAchievementDescriptionData)        \
    G(gcUserProfileData, "OrvunEngine.SocialPlatforms.GameCenter", GcUserProfileData)                              \
    R(webCamDevice, "OrvunEngine", WebCamDevice) C(display, Display)                                               \
    M(recreateDisplayList, "OrvunEngine", Display, RecreateDisplayList)                                            \
    M(fireDisplaysUpdated, "OrvunEngine", Display, FireDisplaysUpdated)                                            \
    R(adBannerView, "OrvunEngine", ADBannerView) R(adInterstitialAd, "OrvunEngine", ADInterstitialAd)              \
    m(fireBannerWasClicked, "OrvunEngine", ADBannerView, FireBannerWasClicked)                                     \
    m(fireBannerWasLoaded, "OrvunEngine", ADBannerView, FireBannerWasLoaded)                                       \
    m(fireInterstitialWasLoaded, "OrvunEngine", ADInterstitialAd, FireInterstitialWasLoaded)                         \
    R(localNotification, "OrvunEngine", LocalNotification) R(remoteNotification, "OrvunEngine", RemoteNotification)

// Turns one row into one field: C(vector2, Vector2) becomes a MonoClass pointer named vector2.
// Only the first argument matters here; the variadic part swallows the rest, which differs by
// kind: one more argument for C and A, two for R and G, none for S. That lets a single macro serve
// all five class kinds. The initialiser gives each entry its null value before the fill, so a read
// that comes too early finds null and not garbage.
#define ORVUN_COMMON_CLASS_FIELD(field, ...) MonoClass* field = nullptr;
// The counterpart for the M and m kinds, whose rows carry a namespace, a class and a method after
// the field name. M(beginGUI, "OrvunEngine", GUIUtility, BeginGUI) becomes a ScriptingMethod
// pointer named beginGUI. Having its own pointer type means that passing a method entry where a
// class is expected does not compile.
#define ORVUN_COMMON_METHOD_FIELD(field, ...) ScriptingMethod* field = nullptr;

// After the fill, a null entry means that its lookup found nothing. For C and M rows this has also
// been logged, while R and m rows stay silent, so users of those must test for null themselves.
// Kinds can differ for related entries: the iEnumerator class is optional, but its MoveNext method
// is required and is reported when absent. Two fields may hold the same class, as event and event2
// do, both looked up as Event. The struct has no destructor and frees nothing it points to;
// copying it copies only the pointers.
struct CommonScriptingClasses
{
    // The macros are matched by position to C, R, M, m, A, G and S, so the method macro must stand
    // third and fourth; swapped with a neighbour, fields would get the wrong pointer type. Row
    // order also counts, because the fill assigns fields in the same order: floatSingleArray is
    // built from floatSingle, and moving its row ahead of that one would leave it null even when
    // the class exists. A field name may appear only once, since a repeated one would declare the
    // same member twice.
    ORVUN_COMMON_SCRIPTING_CLASSES(ORVUN_COMMON_CLASS_FIELD, ORVUN_COMMON_CLASS_FIELD, ORVUN_COMMON_METHOD_FIELD,
                                   ORVUN_COMMON_METHOD_FIELD, ORVUN_COMMON_CLASS_FIELD, ORVUN_COMMON_CLASS_FIELD,
                                   ORVUN_COMMON_CLASS_FIELD)
};

#undef ORVUN_COMMON_CLASS_FIELD
#undef ORVUN_COMMON_METHOD_FIELD

// Used only by reference in the declaration below, so users of the table need not include the
// manager's header.
class MonoManager;

// Fills every entry, logging each required class or method that is missing.
void FillCommonScriptingClasses(CommonScriptingClasses& common, MonoManager& manager);
