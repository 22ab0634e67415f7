#pragma once
// Queries on managed types shared by the serialization and reflection-style bindings.

#include "Runtime/Mono/ScriptingTypes.h"

// The System.Type object of the class; null for a null class.
MonoObject* SystemTypeOf(MonoClass* klass);
// True for a non-null boxed boolean holding true.
bool BoxedBoolIsTrue(MonoObject* object);
// For a List<T> of the core library (type code 21, generic instance): the field holding its item
// array; null for anything else.
MonoClassField* ListElementField(int typeCode, MonoType* type);

// An interface, or the class of a generic parameter of a type or a method.
bool ClassIsInterfaceOrGenericParameter(MonoClass* klass);
bool ClassIsAbstract(MonoClass* klass);

// A generic instance, or a type definition with generic parameters of its own (nested types of a
// generic type declare their outer type's parameters again).
bool IsGenericClass(MonoClass* klass);
