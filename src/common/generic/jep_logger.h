// The framework's log file and wall clock. The client opens the log around its use of the
// framework; while it is closed every record is dropped at no cost. Each record is one
// time-stamped line, flushed at once.
#pragma once

// Opens "/tmp/jep.log" unless the log is open: emptied when it exceeds 15000 bytes, else
// appended to. The file is never reached through a symbolic link, is created readable by its
// owner only, and must be a regular file owned by the user; otherwise the log stays closed.
void JEP_Logger_Start();
// Closes the log; the close call's result, or 0 when it was not open.
int JEP_Logger_End();
// Writes the record prefix "<local time> [<pid>] " when the log is open.
void JEP_Logger_Stamp();
// Writes one record (the prefix and the formatted text) and flushes it; the flush result, or
// 0 when the log is closed.
int JEP_Logger_Log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Sets the wall clock's origin to the current tick count.
void JEP_WallClock_Reset();
// Seconds since the last reset (since system start before any reset).
float JEP_WallClock_Time();
