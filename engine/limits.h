// Sizes and time-outs shared by every stage of an export. Each is a named constant so that the
// reason for the number sits next to it.
#pragma once

#include <windows.h>

#include <cstdint>

// Every text the engine handles lives in a buffer of this size: 511 bytes of text and a NUL.
inline constexpr int kTextCapacity = 512;

// The settings file fills at most this many positional slots.
inline constexpr int kSlotCount = 18;

// Two audio jobs and three video jobs, always considered in this order.
inline constexpr int kJobCount = 5;

// Audio is fetched and written in blocks of at most this many bytes.
inline constexpr int32_t kAudioChunkBytes = 0x20000;

// A healthy encoder keeps running while it waits for input; one that rejects its arguments ends
// within this time, before anything is fetched from the host.
inline constexpr DWORD kLivenessWaitMs = 2000;

// While a process is awaited, the host is asked for a cancel after every poll of this length.
inline constexpr DWORD kAwaitPollMs = 2;

// While streaming, the encoder is only asked whether it still runs: no time-out, so a healthy
// encoder costs no sleep per block.
inline constexpr DWORD kStreamingPollMs = 0;
