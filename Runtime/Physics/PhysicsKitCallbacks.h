#pragma once
// The two objects the physics kit calls back into for the whole process: its allocator (every
// block 16-byte aligned, under the physics memory label) and its output stream (errors, with the
// kit's own file and line, to the one logging entry).

#include "Kits/Physics/PhysicsKit.h"

class NovodexAllocator : public NxUserAllocator
{
public:
    void* mallocDEBUG(size_t size, const char* fileName, int line) override;
    void* mallocDEBUG(size_t size, const char* fileName, int line, const char* className, int type) override;
    void* malloc(size_t size) override;
    void* malloc(size_t size, int type) override;
    void* realloc(void* memory, size_t size) override;
    void free(void* memory) override;
    void check() override {}
};

class ErrorStream : public NxUserOutputStream
{
public:
    // Code 206 is the kit's chatter and is dropped.
    void reportError(int code, const char* message, const char* file, int line) override;
    int reportAssertViolation(const char* message, const char* file, int line) override;
    void print(const char* message) override;
};
