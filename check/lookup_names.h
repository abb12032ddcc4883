// How Windows reads a file name that a program lookup meets: its kind, the full path it stands
// for from a given current folder, and what is there. Shared by the CreateProcess and the cmd
// lookups (program_lookup.h); text is 8-bit in the ANSI code page, stepped with CharNextA.
#pragma once

#include <string>
#include <vector>

#include "check/program_lookup.h"

namespace lookup {

// Where the character after the one at i begins; a double-byte character is one character.
size_t NextCharacter(const std::string& text, size_t i);

bool IsBlank(char c);
// ASCII letters compared in either case; a double-byte character never equals an ASCII one.
bool SameAscii(const std::string& text, const char* ascii);

// True when the last part of a name (after its last \ or /) holds a dot.
bool LastPartHasDot(const std::string& name);
// True when the name holds c as a character of its own, not as a trail byte.
bool HasCharacter(const std::string& name, char c);
// The last part of a path, after its last \, / or drive colon.
std::string FileNameOf(const std::string& path);
// A folder path with its final backslash.
std::string FolderPath(std::string folder);

// How Windows takes a name (RtlDetermineDosPathNameType): searched along a path ("ffmpeg.exe",
// "sub\x.exe"), relative to the current folder only (".\x", "..\x"), or as it stands.
enum class NameKind { Searched, CurrentRelative, Rooted, DriveRelative, DriveAbsolute, Network };
NameKind KindOf(const std::string& name);

// True when a name with a drive ("D:x") is on the output folder's drive.
bool OnOutputDrive(const std::string& name, const LookupSurroundings& around);

// The full path a name stands for in folder (a full path; for the kinds that stand as they are,
// from the output folder), made as Windows makes it: "." and ".." resolved, a part's trailing dots
// and blanks dropped. This process's current folder plays no part.
std::string ComposedPath(const std::string& name, NameKind kind, const std::string& folder,
                         const LookupSurroundings& around);

// True when looking at a full path would ask a server, or a device, that the user has not
// pointed the check at: a network path outside the output folder's own share.
bool IsForeignNetworkPath(const std::string& path, const LookupSurroundings& around);

// What is at a full path; a file whose full path is longer than longest is TooLong.
Presence PresenceAt(const std::string& path, size_t longest);

// The entries of a list such as PATH or PATHEXT, in order, empty ones left out. With cmdQuotes,
// quotes are taken off an entry and keep a ';' inside them, as cmd reads PATH; CreateProcess cuts
// at every ';' and keeps the quotes, so such an entry names nothing.
std::vector<std::string> ListEntries(const std::string& list, bool cmdQuotes);

// A folder of PATH as a full path with a final backslash; a relative one is taken from the
// output folder.
std::string FullFolder(const std::string& folder, const LookupSurroundings& around);

// The long form of a found file's name, so that a short name (FFMPEG~1.EXE) shows what it is.
std::string LongFileName(const std::string& path);

}  // namespace lookup
