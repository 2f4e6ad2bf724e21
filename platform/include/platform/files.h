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

// A file specification: a volume, the number of the parent folder and a name of at most 63
// characters after its length byte. Folder numbers are handed out per process as folders are
// named, so a specification is good for the process that made it.
using Str63 = unsigned char[64];
struct FSSpec {
  SInt16 vRefNum;
  SInt32 parID;
  Str63 name;
};

enum : UInt32 { kFSCatInfoNone = 0 };

// Only the FSSpec (and the parent's reference) are answered; catalogInfo and outName
// may be null and are not written. bdNamErr for a name longer than 63 bytes.
OSErr FSGetCatalogInfo(const FSRef* ref, UInt32 whichInfo, void* catalogInfo, HFSUniStr255* outName,
                       FSSpec* fsSpec, FSRef* parentRef);
// The reference of the item an FSSpec names; fnfErr when it does not exist.
OSErr FSpMakeFSRef(const FSSpec* spec, FSRef* ref);

// The reference for a file URL of an existing item.
Boolean CFURLGetFSRef(CFURLRef url, FSRef* ref);
CFURLRef CFURLCreateFromFSRef(CFAllocatorRef alloc, const FSRef* ref);

// Special folders. The temporary-items folder is a directory of this process's own (mode 0700,
// made on first use and removed with its contents when the process exits), so no other user
// or process shares it.
enum : OSType { kTemporaryFolderType = FourCC("temp") };
enum : Boolean { kDontCreateFolder = 0, kCreateFolder = 1 };
inline constexpr OSStatus dirNFErr = -120;
OSErr FSFindFolder(SInt16 vRefNum, OSType folderType, Boolean createFolder, FSRef* foundRef);
