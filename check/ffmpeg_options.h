// What the project's FFmpeg 4.1 builds (N-92722, the npm 4.1.0 packages, 32-bit and 64-bit alike)
// say of their own options: the main option table and the options, filters and URL schemes by
// which they write files. Read from `ffmpeg -h full` (its main, muxer, codec, device, protocol and
// filter options) and `-protocols`; whether a main option takes a value, and which take "-no",
// from the parser's own account of each argument (`-v debug` prints "matched as option 'x' ...
// with argument"), which agrees with the option table inside ffmpeg.exe.
#pragma once

#include <cstddef>
#include <string_view>

enum class MainTakes {
  Value,      // the next argument (for the help options, when there is one)
  Flag,       // nothing
  Boolean,    // nothing; "-noNAME" turns it off
  Negatable,  // the next argument; "-noNAME" alone turns it off
};

// False when ffmpeg's own table has no option of that name.
bool FindMainOption(std::string_view name, MainTakes* takes);

// How ffmpeg opens a name that it writes.
enum class Opener {
  Url,   // through its protocols: a path, "file:", "pipe:", a network URL
  Path,  // as a path (fopen)
};

enum class WriterRole {
  File,          // the value is the file
  Pattern,       // the value is a pattern for numbered or dated files' names
  Prefix,        // the value begins the files' names
  BesideOutput,  // a name the muxer places relative to its output's folder
  Graph,         // a filter graph
  MuxerOptions,  // key=value:... options of a muxer
  CodecParams,   // an encoder library's key=value:... parameters, escaped as ffmpeg escapes
  X264Opts,      // x264opts: key=value:... cut at every ':', no escapes
  Unseen,        // names a file of more options, which the scan does not read
};

struct OptionWriter {
  const char* name;
  WriterRole role;
  Opener opener;
  bool muxer;  // a muxer's own option, which may also stand in a muxer option list
};

// An option (main or not) whose value makes ffmpeg write; nullptr for the others.
const OptionWriter* FindOptionWriter(std::string_view name);

// A filter option that names a file the filter writes.
struct FilterWriter {
  const char* filter;
  const char* option;
  const char* alias;  // another name of the same option, or ""
  int position;       // its turn among the filter's options, for a value given without a name
  int options;        // how many options the filter has, an option's other names not counted
  Opener opener;
  const char* byDefault;  // written when the option is not given, or nullptr
};

const FilterWriter* FindFilterWriter(std::string_view filter);

// A filter option that names a file the filter reads, as a FilterWriter names one it writes
// (byDefault: read when the option is not given).
using FilterReader = FilterWriter;

// The filter's readers, one call each: the nth from 0, nullptr past its last.
const FilterReader* FindFilterReader(std::string_view filter, int nth);

// Keys of x264's and x265's parameters whose value is a file they write; option is the one that
// holds them: x264-params, x264opts or x265-params.
bool IsCodecParamWriter(std::string_view option, std::string_view key);

// Whether one of the build's muxers is guessed by that extension (without its dot), as ffmpeg
// guesses an output's format from its name when no -f gives one: letter case does not matter.
bool IsMuxerExtension(std::string_view extension);

enum class Scheme {
  Unknown,  // not a scheme the build writes to
  File,
  Pipe,    // standard output, or another inherited handle
  Crypto,  // encrypts into the URL that follows
  Md5,     // writes the hash into the URL that follows, or to standard output
  Tee,     // writes to each '|'-separated URL
  Network,
};

Scheme FindScheme(std::string_view name);
