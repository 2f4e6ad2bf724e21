// CFURL: absolute URLs, above all file URLs made from POSIX paths. The URL text is kept
// percent-escaped; file-system paths come back decoded, as UTF-8.
#pragma once

#include "platform/cf_base.h"
#include "platform/cf_string.h"

namespace velto::platform {
class CFURLObject;
}
using CFURLRef = const velto::platform::CFURLObject*;

enum CFURLPathStyle : CFIndex {
  kCFURLPOSIXPathStyle = 0,
  kCFURLHFSPathStyle = 1,
  kCFURLWindowsPathStyle = 2,
};

CFTypeID CFURLGetTypeID();

// A file URL for a POSIX path (UTF-8 text); a relative path is taken from the current
// directory. Only the POSIX style is available; others, empty paths and null give null.
CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef alloc, CFStringRef filePath,
                                       CFURLPathStyle pathStyle, Boolean isDirectory);
CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef alloc, const UInt8* buffer,
                                                 CFIndex bufLen, Boolean isDirectory);
// An absolute URL from its text ("scheme:..."); null for relative or malformed text. A
// relative text is resolved against baseURL when one is given.
CFURLRef CFURLCreateWithString(CFAllocatorRef alloc, CFStringRef urlString, CFURLRef baseURL);
// The URL with one more path component (escaped as needed; a "/" inside it separates
// further components) and a trailing "/" when isDirectory.
CFURLRef CFURLCreateCopyAppendingPathComponent(CFAllocatorRef alloc, CFURLRef url,
                                               CFStringRef pathComponent, Boolean isDirectory);
CFURLRef CFURLCreateCopyDeletingLastPathComponent(CFAllocatorRef alloc, CFURLRef url);

// The decoded, terminated path of a file URL. False when the URL is no file URL, its path
// holds an escaped NUL, or the path and its terminator do not fit in maxBufLen bytes.
Boolean CFURLGetFileSystemRepresentation(CFURLRef url, Boolean resolveAgainstBase, UInt8* buffer,
                                         CFIndex maxBufLen);
// The decoded path of a file URL without a trailing "/" (except for the root); null otherwise.
CFStringRef CFURLCopyFileSystemPath(CFURLRef url, CFURLPathStyle pathStyle);

// The URL text; the URL keeps the reference (no retain for the caller).
CFStringRef CFURLGetString(CFURLRef url);
// The parts of the text, still escaped; null when the URL has none.
CFStringRef CFURLCopyScheme(CFURLRef url);
CFStringRef CFURLCopyNetLocation(CFURLRef url);
CFStringRef CFURLCopyPath(CFURLRef url);
// True when the part after the scheme is a path ("scheme:/..." or "scheme://...").
Boolean CFURLCanBeDecomposed(CFURLRef url);
Boolean CFURLHasDirectoryPath(CFURLRef url);
