// The File Manager subset: an FSRef names an existing file or folder by its canonical path;
// data forks are opened, measured, read and closed through fork reference numbers.
#pragma once

#include "platform/cf_url.h"
#include "platform/types.h"

#include <climits>

// A reference to an existing item: its canonical absolute path, terminated. A zeroed FSRef
// refers to nothing.
struct FSRef {
  char path[PATH_MAX];
};

struct HFSUniStr255 {
  UInt16 length;
  UniChar unicode[255];
};

using FSIORefNum = SInt32;

// Fork permissions and positioning modes.
enum : SInt8 {
  fsCurPerm = 0,
  fsRdPerm = 1,
  fsWrPerm = 2,
  fsRdWrPerm = 3,
};
enum : UInt16 {
  fsAtMark = 0,
  fsFromStart = 1,
  fsFromLEOF = 2,
  fsFromMark = 3,
};

// File Manager status codes beyond the shared ones of types.h.
enum : OSStatus {
  bdNamErr = -37,
  posErr = -40,
  rfNumErr = -51,
  wrPermErr = -61,
  notAFileErr = -1302,
  errFSBadFSRef = -1401,
  errFSBadBuffer = -1403,
  errFSForkNotFound = -1409,
  errFSNameTooLong = -1410,
};

// Makes a reference to an existing item from its UTF-8 POSIX path (symbolic links resolved).
// fnfErr when there is no such item; isDirectory may be null.
OSStatus FSPathMakeRef(const UInt8* path, FSRef* ref, Boolean* isDirectory);
// The item's path, terminated; errFSNameTooLong when it does not fit in maxPathSize bytes.
OSStatus FSRefMakePath(const FSRef* ref, UInt8* path, UInt32 maxPathSize);
// The name of the data fork (the empty name).
OSStatus FSGetDataForkName(HFSUniStr255* dataForkName);
// Opens the data fork (the empty fork name) for reading; folders give notAFileErr, other
// forks errFSForkNotFound, write permissions wrPermErr.
OSStatus FSOpenFork(const FSRef* ref, UniCharCount forkNameLength, const UniChar* forkName,
                    SInt8 permissions, FSIORefNum* forkRefNum);
OSStatus FSGetForkSize(FSIORefNum forkRefNum, SInt64* forkSize);
// Reads up to requestCount bytes; eofErr (with the bytes that were there) when the fork ends
// first. The mark moves past what was read.
OSStatus FSReadFork(FSIORefNum forkRefNum, UInt16 positionMode, SInt64 positionOffset,
                    ByteCount requestCount, void* buffer, ByteCount* actualCount);
OSStatus FSCloseFork(FSIORefNum forkRefNum);

// The reference for a file URL of an existing item.
Boolean CFURLGetFSRef(CFURLRef url, FSRef* ref);
CFURLRef CFURLCreateFromFSRef(CFAllocatorRef alloc, const FSRef* ref);
