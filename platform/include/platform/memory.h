// Relocatable blocks: a handle is a pointer to a pointer to the block's bytes.
#pragma once

#include "platform/types.h"

using SignedByte = SInt8;

// Null (and MemError memFullErr) when the block cannot be made.
Handle NewHandle(Size byteCount);
void DisposeHandle(Handle h);
Size GetHandleSize(Handle h);
void SetHandleSize(Handle h, Size newSize);
OSErr MemError();
void HLock(Handle h);
void HUnlock(Handle h);
SignedByte HGetState(Handle h);
void HSetState(Handle h, SignedByte flags);
