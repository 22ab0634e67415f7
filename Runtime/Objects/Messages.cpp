/*
 * Defines engine messages as static objects whose constructors append them to the declaration list
 * before main runs. Their IDs stay at -1 until InitializeMessageRegistry sorts the names and
 * writes the IDs back into these objects, so code that registers handlers or sends must run after
 * that. The third argument is the contract between sender and handler: BuildSupportMatrix rejects
 * a handler registered with another non-zero kind. The options decide whether a class with only an
 * all-messages handler counts as a receiver.
 */
#include "Runtime/Objects/Messages.h"

// The order of these definitions is the declaration order: a later conflicting declaration of a
// name loses to the first one.
MessageIdentifier kOnTriggerEnterMessage("OnTriggerEnter", kMessageSendToScripts, 56 /* Collider */);
// A class ID as the kind means the data word holds a pointer to an object of that class, as
// MessageData::FromObject packs it.
MessageIdentifier kOnTriggerExitMessage("OnTriggerExit", kMessageSendToScripts, 56 /* Collider */);
MessageIdentifier kOnTriggerStayMessage("OnTriggerStay", kMessageSendToScripts, 56 /* Collider */);
// Kinds from 100000 up lie above the class IDs, which end at 234, so a special kind is never
// mistaken for a class.
MessageIdentifier kOnCollisionEnterMessage("OnCollisionEnter", kMessageSendToScripts, kMessageCollisionParameter);
MessageIdentifier kOnCollisionExitMessage("OnCollisionExit", kMessageSendToScripts, kMessageCollisionParameter);
MessageIdentifier kOnCollisionStayMessage("OnCollisionStay", kMessageSendToScripts, kMessageCollisionParameter);
// The 2D messages have a kind of their own: a handler registered here with the 3D kind is reported
// as 100004 != 100007 and gets no support bit.
MessageIdentifier kOnCollisionEnter2DMessage("OnCollisionEnter2D", kMessageSendToScripts, kMessageCollision2DParameter);
MessageIdentifier kOnCollisionExit2DMessage("OnCollisionExit2D", kMessageSendToScripts, kMessageCollision2DParameter);
MessageIdentifier kOnCollisionStay2DMessage("OnCollisionStay2D", kMessageSendToScripts, kMessageCollision2DParameter);
MessageIdentifier kOnTriggerEnter2DMessage("OnTriggerEnter2D", kMessageSendToScripts, 53 /* Collider2D */);
MessageIdentifier kOnTriggerExit2DMessage("OnTriggerExit2D", kMessageSendToScripts, 53 /* Collider2D */);
MessageIdentifier kOnTriggerStay2DMessage("OnTriggerStay2D", kMessageSendToScripts, 53 /* Collider2D */);
// The float travels as its bits, so a handler must read it with GetFloat; GetInt on 1.0 would give
// 1065353216.
MessageIdentifier kOnJointBreakMessage("OnJointBreak", kMessageSendToScripts, kMessageFloatParameter);
// With options 0 an all-messages handler is not considered, so only classes with a handler
// registered for this very message, or inherited, receive it.
MessageIdentifier kOnTransformChangedMessage("OnTransformChanged", 0, kMessageIntParameter);
MessageIdentifier kOnParticleCollisionMessage("OnParticleCollision", kMessageSendToScripts, 1 /* GameObject */);
MessageIdentifier kOnDidModifyMeshValidityMessage("OnDidModifyMeshValidity", 0, kMessageNoParameter);
// Unlike the other mesh messages around it, this one carries the mesh, so its handlers must be
// registered with 43 or 0.
MessageIdentifier kOnDidModifyMeshDeleteMessage("OnDidModifyMeshDelete", 0, 43 /* Mesh */);
MessageIdentifier kOnDidModifyMeshBoundsMessage("OnDidModifyMeshBounds", 0, kMessageNoParameter);
MessageIdentifier kOnDidModifyMeshMessage("OnDidModifyMesh", 0, kMessageNoParameter);
MessageIdentifier kOnLayersChangedMessage("OnLayersChanged", 0, kMessageNoParameter);
// Left out when IDs are given out, so messageID stays -1: RegisterMessageCallback refuses it with
// an error, and IsSupported answers false for it.
MessageIdentifier kOnDestroyedComponentMessage("OnDestroyedComponent", kMessageWithoutID, kMessageNoParameter);
MessageIdentifier kOnDidAddComponentMessage("OnDidAddComponent", 0, 2 /* Component */);
MessageIdentifier kOnBecameVisibleMessage("OnBecameVisible", kMessageSendToScripts, kMessageNoParameter);
MessageIdentifier kOnBecameInvisibleMessage("OnBecameInvisible", kMessageSendToScripts, kMessageNoParameter);
// The two options add up to 5. Bit 1 is what makes script classes receivers; bit 4 only narrows
// delivery to enabled scripts and is not tested by the registry, which just keeps it in the
// record.
MessageIdentifier kOnWillRenderObjectMessage("OnWillRenderObject",
                                             kMessageSendToScripts | kMessageSendToScriptsWhenEnabled,
                                             kMessageNoParameter);
MessageIdentifier kOnPreCullMessage("OnPreCull", kMessageSendToScripts | kMessageSendToScriptsWhenEnabled,
                                    kMessageNoParameter);
MessageIdentifier kOnPostRenderMessage("OnPostRender", kMessageSendToScripts | kMessageSendToScriptsWhenEnabled,
                                       kMessageNoParameter);
MessageIdentifier kOnPreRenderMessage("OnPreRender", kMessageSendToScripts | kMessageSendToScriptsWhenEnabled,
                                      kMessageNoParameter);
// The payload is a managed object, which travels in MessageData::managedObject and not in the data
// word.
MessageIdentifier kOnControllerColliderHitMessage("OnControllerColliderHit", kMessageSendToScripts,
                                                  kMessageManagedObjectParameter);
MessageIdentifier kOnAnimatorMoveMessage("OnAnimatorMove", kMessageSendToScripts | kMessageSendToScriptsWhenEnabled,
                                         kMessageNoParameter);
// A separate name gives this message its own ID beside OnAnimatorMove. It carries a parameter and,
// with options 0, stays away from all-messages handlers, while OnAnimatorMove reaches scripts
// without a parameter.
MessageIdentifier kOnAnimatorMoveBuiltinMessage("OnAnimatorMoveBuiltin", 0, kMessageAnimatorMoveParameter);
MessageIdentifier kOnAnimatorIKMessage("OnAnimatorIK", kMessageSendToScripts | kMessageSendToScriptsWhenEnabled,
                                       kMessageIntParameter);
// First of the names here in byte order, whatever its place in the list; ShiftLightmapIndex comes
// last.
MessageIdentifier kForceRecreateColliderMessage("ForceRecreateCollider", 0, kMessageNoParameter);
MessageIdentifier kRecreateRigidBodyDependencies2DMessage("RecreateRigidBodyDependencies2D", 0, 50 /* Rigidbody2D */);
// The data word holds a plain integer, and the type name tells which managed value type it stands
// for. The name is part of the definition: a second declaration without it would be reported as a
// conflict.
MessageIdentifier kOnServerInitializedMessage("OnServerInitialized", kMessageSendToScripts, kMessageIntParameter,
                                              "NetworkPlayer");
MessageIdentifier kOnPlayerConnectedMessage("OnPlayerConnected", kMessageSendToScripts, kMessageIntParameter,
                                            "NetworkPlayer");
MessageIdentifier kOnConnectedToServerMessage("OnConnectedToServer", kMessageSendToScripts, kMessageNoParameter);
MessageIdentifier kOnPlayerDisconnectedMessage("OnPlayerDisconnected", kMessageSendToScripts, kMessageIntParameter,
                                               "NetworkPlayer");
MessageIdentifier kOnDisconnectedFromServerMessage("OnDisconnectedFromServer", kMessageSendToScripts,
                                                   kMessageIntParameter, "NetworkDisconnection");
MessageIdentifier kOnFailedToConnectMessage("OnFailedToConnect", kMessageSendToScripts, kMessageIntParameter,
                                            "NetworkConnectionError");
MessageIdentifier kOnFailedToConnectToMasterServerMessage("OnFailedToConnectToMasterServer", kMessageSendToScripts,
                                                          kMessageIntParameter, "NetworkConnectionError");
MessageIdentifier kOnDisconnectedFromMasterServerMessage("OnDisconnectedFromMasterServer", kMessageSendToScripts,
                                                         kMessageIntParameter, "NetworkDisconnection");
MessageIdentifier kOnMasterServerEventMessage("OnMasterServerEvent", kMessageSendToScripts, kMessageIntParameter,
                                              "MasterServerEvent");
// No type name is given, so the pointer is null and the integer stands for itself.
MessageIdentifier kOnLevelWasLoadedMessage("OnLevelWasLoaded", kMessageSendToScripts, kMessageIntParameter);
// A bool travels as 1 or 0 under its own kind, so a handler registered with the integer kind is
// rejected.
MessageIdentifier kOnApplicationPauseMessage("OnApplicationPause", kMessageSendToScripts, kMessageBoolParameter);
MessageIdentifier kOnApplicationFocusMessage("OnApplicationFocus", kMessageSendToScripts, kMessageBoolParameter);
MessageIdentifier kOnApplicationQuitMessage("OnApplicationQuit", kMessageSendToScripts, kMessageNoParameter);
MessageIdentifier kOnTerrainChangedMessage("OnTerrainChanged", kMessageSendToScripts, kMessageIntParameter,
                                           "TerrainChangedFlags");
MessageIdentifier kSetLightmapIndexMessage("SetLightmapIndex", kMessageSendToScripts, kMessageIntParameter);
MessageIdentifier kShiftLightmapIndexMessage("ShiftLightmapIndex", kMessageSendToScripts, kMessageIntParameter);
MessageIdentifier kOnDidModifyAnimatorControllerMessage("OnDidModifyAnimatorController", 0, kMessageNoParameter);
MessageIdentifier kOnDidModifyMotionMessage("OnDidModifyMotion", 0, kMessageNoParameter);
// Bit 4 is set without bit 1, and 4 & 1 is 0, so an all-messages handler alone does not make a
// class a receiver; it takes a handler registered for this message.
MessageIdentifier kOnDidVelocityChangeMessage("OnDidVelocityChange", kMessageSendToScriptsWhenEnabled,
                                              kMessageVelocityChangeParameter);
MessageIdentifier kOnDidModifyAvatarMessage("OnDidModifyAvatar", 0, kMessageNoParameter);
