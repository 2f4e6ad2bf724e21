// Plain helpers over ATSUI for clients that draw their own text: the installed fonts sorted by
// name, a font id by name, a simple style, and drawing a UTF-16 string at a point.
#pragma once

#include "platform/fonts.h"

// One installed font. The name is a zero-terminated copy of its own, freed with free().
struct FIDREC {
  ATSUFontID fontID;
  char* name;
};

// The installed fonts that have a usable full name, sorted by name. The caller frees each name
// and then the array with free(); an empty list is still an allocated array.
OSStatus GetInstalledFontList(FIDREC** outList, ItemCount* outCount);
// Byte order of the names, for qsort.
int FIDRECCMP(const void* a, const void* b);
// The font with this full name in Roman/English.
OSStatus GetNamedFontID(const char* name, ATSUFontID* outID);
// Font, size, colour (black for null) and the bold, italic, underline, condensed and extended
// bits of a QuickDraw style. The caller disposes of the style.
OSStatus MakeSimpleATSUIStyle(ATSUFontID font, short size, UInt16 styleBits, const RGBColor* color,
                              ATSUStyle* outStyle);
// The text as one run in the style, its origin at (x, y), into the context (null: the view
// being drawn).
OSStatus RenderUnicodeString(const UniChar* text, UniCharCount length, ATSUStyle style, short x,
                             short y, CGContextRef context);
