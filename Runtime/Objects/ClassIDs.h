#pragma once
// Every class ID of the engine, written once. Code names a class by ClassID::<Name> (or the
// class's own kClassID, which is set from here); no other file writes a class ID as a number,
// apart from the stored formats' own tables.
//
// The core list: one line a class, in the order the core records their callbacks (ID, name,
// registered base, abstract or not). The core registers every one of them; a class whose code
// is not built yet is registered by name, base and kind only, and creating it answers null.
//
// Adding a class with native code is its row here and one line in its module's class list
// (<Module>Classes.cpp): ListClass<Texture2D>(). The line registers the class from its own static
// members (kClassID, Super, and kClassKind for an abstract module class), checked at compile time
// against its row (ClassRegistration.h), and hands over the class set-up callbacks it declares. A
// class declares its own RegisterClass only when it registers more than that. The row goes in the
// core list, or in the module list below when its module registers the class itself.

enum ClassKind
{
    kConcreteClass = 0,
    kAbstractClass = 1,
};

#define ORVUN_CORE_CLASSES(X) \
    X(  1, GameObject,               EditorExtension,   kConcreteClass) \
    X(  2, Component,                EditorExtension,   kConcreteClass) \
    X(  3, LevelGameManager,         GameManager,       kAbstractClass) \
    X(  4, Transform,                Component,         kConcreteClass) \
    X(  5, TimeManager,              GlobalGameManager, kConcreteClass) \
    X(  6, GlobalGameManager,        GameManager,       kAbstractClass) \
    X(  8, Behaviour,                Component,         kAbstractClass) \
    X(  9, GameManager,              Object,            kAbstractClass) \
    X( 12, ParticleAnimator,         Component,         kConcreteClass) \
    X( 13, InputManager,             GlobalGameManager, kConcreteClass) \
    X( 15, EllipsoidParticleEmitter, ParticleEmitter,   kConcreteClass) \
    X( 17, Pipeline,                 Component,         kConcreteClass) \
    X( 18, EditorExtension,          Object,            kConcreteClass) \
    X( 20, Camera,                   Behaviour,         kConcreteClass) \
    X( 21, Material,                 NamedObject,       kConcreteClass) \
    X( 43, Mesh,                     NamedObject,       kConcreteClass) \
    X( 23, MeshRenderer,             Renderer,          kConcreteClass) \
    X( 33, MeshFilter,               Component,         kConcreteClass) \
    X( 25, Renderer,                 Component,         kAbstractClass) \
    X( 26, ParticleRenderer,         Renderer,          kConcreteClass) \
    X( 27, Texture,                  NamedObject,       kAbstractClass) \
    X( 28, Texture2D,                Texture,           kConcreteClass) \
    X( 29, SceneSettings,            LevelGameManager,  kConcreteClass) \
    X( 41, OcclusionPortal,          Component,         kConcreteClass) \
    X( 45, Skybox,                   Behaviour,         kConcreteClass) \
    X( 47, QualitySettings,          GlobalGameManager, kConcreteClass) \
    X( 48, Shader,                   TextAsset,         kConcreteClass) \
    X( 49, TextAsset,                NamedObject,       kConcreteClass) \
    X( 72, ComputeShader,            NamedObject,       kConcreteClass) \
    X( 76, WorldParticleCollider,    Component,         kConcreteClass) \
    X( 78, TagManager,               GlobalGameManager, kConcreteClass) \
    X( 84, RenderTexture,            Texture,           kConcreteClass) \
    X( 87, MeshParticleEmitter,      ParticleEmitter,   kConcreteClass) \
    X( 88, ParticleEmitter,          Component,         kAbstractClass) \
    X( 89, Cubemap,                  Texture2D,         kConcreteClass) \
    X( 90, Avatar,                   NamedObject,       kConcreteClass) \
    X( 92, GUILayer,                 Behaviour,         kConcreteClass) \
    X( 94, ScriptMapper,             GlobalGameManager, kConcreteClass) \
    X( 96, TrailRenderer,            Renderer,          kConcreteClass) \
    X( 98, DelayedCallManager,       GlobalGameManager, kConcreteClass) \
    X(102, TextMesh,                 Component,         kConcreteClass) \
    X(108, Light,                    Behaviour,         kConcreteClass) \
    X(109, CGProgram,                TextAsset,         kConcreteClass) \
    X(197, LightProbes,              NamedObject,       kConcreteClass) \
    X(147, ResourceManager,          GlobalGameManager, kConcreteClass) \
    X(117, Texture3D,                Texture,           kConcreteClass) \
    X(119, Projector,                Behaviour,         kConcreteClass) \
    X(120, LineRenderer,             Renderer,          kConcreteClass) \
    X(121, Flare,                    NamedObject,       kConcreteClass) \
    X(122, Halo,                     Behaviour,         kConcreteClass) \
    X(123, LensFlare,                Behaviour,         kConcreteClass) \
    X(124, FlareLayer,               Behaviour,         kConcreteClass) \
    X(125, HaloLayer,                Behaviour,         kConcreteClass) \
    X(127, HaloManager,              LevelGameManager,  kConcreteClass) \
    X(150, PreloadData,              NamedObject,       kConcreteClass) \
    X(157, LightmapSettings,         LevelGameManager,  kConcreteClass) \
    X(104, RenderSettings,           LevelGameManager,  kConcreteClass) \
    X(130, NamedObject,              EditorExtension,   kAbstractClass) \
    X(207, Motion,                   NamedObject,       kAbstractClass) \
    X( 74, AnimationClip,            Motion,            kConcreteClass) \
    X(132, GUIText,                  GUIElement,        kConcreteClass) \
    X(131, GUITexture,               GUIElement,        kConcreteClass) \
    X(128, Font,                     NamedObject,       kConcreteClass) \
    X(133, GUIElement,               Behaviour,         kAbstractClass) \
    X(137, SkinnedMeshRenderer,      Renderer,          kConcreteClass) \
    X(141, BuildSettings,            GlobalGameManager, kConcreteClass) \
    X(142, AssetBundle,              NamedObject,       kConcreteClass) \
    X(192, OcclusionArea,            Component,         kConcreteClass) \
    X(198, ParticleSystem,           Component,         kConcreteClass) \
    X(199, ParticleSystemRenderer,   Renderer,          kConcreteClass) \
    X( 30, GraphicsSettings,         GlobalGameManager, kConcreteClass) \
    X(129, PlayerSettings,           GlobalGameManager, kConcreteClass) \
    X(184, SubstanceArchive,         NamedObject,       kConcreteClass) \
    X(185, ProceduralMaterial,       Material,          kConcreteClass) \
    X(186, ProceduralTexture,        Texture,           kConcreteClass) \
    X(205, LODGroup,                 Component,         kConcreteClass) \
    X(220, LightProbeGroup,          Behaviour,         kConcreteClass) \
    X(182, WindZone,                 Behaviour,         kConcreteClass) \
    X(115, MonoScript,               TextAsset,         kConcreteClass) \
    X(116, MonoManager,              GlobalGameManager, kConcreteClass) \
    X(114, MonoBehaviour,            Behaviour,         kConcreteClass) \
    X(148, NetworkView,              Behaviour,         kConcreteClass) \
    X(149, NetworkManager,           GlobalGameManager, kConcreteClass) \
    X(155, MasterServerInterface,    GlobalGameManager, kConcreteClass) \
    X(212, SpriteRenderer,           Renderer,          kConcreteClass) \
    X(213, Sprite,                   NamedObject,       kConcreteClass)

// Classes that modules above the object model register themselves (through their module
// registration), and classes whose code is not built yet but that rules below already treat
// specially: ID and name only; their base and kind are written at their registration.
#define ORVUN_MODULE_CLASSES(X) \
    X( 11, AudioManager)          \
    X( 19, Physics2DSettings)     \
    X( 50, Rigidbody2D)           \
    X( 53, Collider2D)            \
    X( 54, Rigidbody)             \
    X( 55, PhysicsManager)        \
    X( 56, Collider)              \
    X( 57, Joint)                 \
    X( 58, CircleCollider2D)      \
    X( 59, HingeJoint)            \
    X( 60, PolygonCollider2D)     \
    X( 61, BoxCollider2D)         \
    X( 62, PhysicsMaterial2D)     \
    X( 64, MeshCollider)          \
    X( 65, BoxCollider)           \
    X( 68, EdgeCollider2D)        \
    X( 69, PolygonColliderBase2D) \
    X( 75, ConstantForce)         \
    X( 81, AudioListener)         \
    X( 82, AudioSource)           \
    X( 83, AudioClip)             \
    X( 91, AnimatorController)    \
    X( 93, RuntimeAnimatorController) \
    X( 95, Animator)              \
    X(111, Animation)             \
    X(126, NavMeshLayers)         \
    X(134, PhysicMaterial)        \
    X(135, SphereCollider)        \
    X(136, CapsuleCollider)       \
    X(138, FixedJoint)            \
    X(140, RaycastCollider)       \
    X(143, CharacterController)   \
    X(144, CharacterJoint)        \
    X(145, SpringJoint)           \
    X(146, WheelCollider)         \
    X(153, ConfigurableJoint)     \
    X(154, TerrainCollider)       \
    X(156, TerrainData)           \
    X(158, WebCamTexture)         \
    X(160, InteractiveCloth)      \
    X(161, ClothRenderer)         \
    X(163, SkinnedCloth)          \
    X(164, AudioReverbFilter)     \
    X(165, AudioHighPassFilter)   \
    X(166, AudioChorusFilter)     \
    X(167, AudioReverbZone)       \
    X(168, AudioEchoFilter)       \
    X(169, AudioLowPassFilter)    \
    X(170, AudioDistortionFilter) \
    X(180, AudioBehaviour)        \
    X(181, AudioFilter)           \
    X(183, Cloth)                 \
    X(191, OffMeshLink)           \
    X(193, Tree)                  \
    X(194, NavMesh)               \
    X(195, NavMeshAgent)          \
    X(196, NavMeshSettings)       \
    X(208, NavMeshObstacle)       \
    X(221, AnimatorOverrideController) \
    X(230, Joint2D)               \
    X(231, SpringJoint2D)         \
    X(232, DistanceJoint2D)       \
    X(233, HingeJoint2D)          \
    X(234, SliderJoint2D)

namespace ClassID
{
enum : int
{
    Object = 0,
#define ORVUN_CLASS_ID(id, name, ...) name = id,
    ORVUN_CORE_CLASSES(ORVUN_CLASS_ID) ORVUN_MODULE_CLASSES(ORVUN_CLASS_ID)
#undef ORVUN_CLASS_ID
};
}  // namespace ClassID
