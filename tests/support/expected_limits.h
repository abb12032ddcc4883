// What both plug-ins must do with settings files and texts, written out for the tests: taken from
// the engine's headers, a changed value there would be expected by the tests too.
#pragma once

// A settings file fills this many slots: the encoder folder, the sub-folder flag, the
// post-command, then three for each job.
inline constexpr int kExpectedSlotCount = 18;

// Two audio jobs, then three video jobs.
inline constexpr int kExpectedJobCount = 5;

// The longest text the engine takes whole, and what one read of the settings reader takes at the
// most.
inline constexpr int kExpectedLongestText = 511;

// A line whose very first byte is one of these is a comment.
inline constexpr char kExpectedCommentMarks[] = "#:";
