#pragma once
// The runtime's opaque handle types, without the runtime's headers.

#include <mono/metadata/object-forward.h>

typedef struct _MonoString MonoString;
typedef struct _MonoArray MonoArray;
typedef struct _MonoDomain MonoDomain;
typedef struct _MonoThread MonoThread;
typedef struct _MonoType MonoType;
typedef struct _MonoClassField MonoClassField;
typedef struct _MonoReflectionType MonoReflectionType;
