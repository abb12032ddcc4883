// What differs between the two host generations. Each build links one pair of files:
// requestNN.cpp (save path, request, call forms, plug-in table) and streamNN.cpp (byte layouts).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hostsim/cli.h"
#include "hostsim/timeline.h"

int HostBits();

// ---- requestNN.cpp

// False when the plug-in may change served buffers by design, so they are not checked.
bool ChecksServedBuffers();

// The save path's bytes with the terminating NUL and nothing after it.
struct SavePath {
  std::unique_ptr<char[]> data;
  size_t bytes = 0;
};

// False after a message on stderr when the options give no path this generation can pass.
bool MakeSavePath(const CliOptions& options, SavePath* path);

using AnyFunction = void (*)();

// What one call of GetOutputPluginTable returned, with the strings read as UTF-8 (64-bit) or as
// the plug-in's own bytes (32-bit).
struct TableView {
  const void* address = nullptr;
  int wordBytes = 0;
  std::vector<uint64_t> words;
  AnyFunction entry = nullptr;
  int entryWord = 0;
  bool hasName = false;
  bool hasFilter = false;
  bool hasInfo = false;
  std::string name;
  std::vector<std::string> filters;  // the list's strings in order, up to its empty string
  std::string info;
};

// Calls the plug-in's GetOutputPluginTable once. False when it returns null.
bool ReadPluginTable(AnyFunction getTable, TableView* view);

// Builds the request for this timeline around the save path, with the host operations served by
// this process, and gives its bytes. The path must outlive the call of the entry.
struct RequestBytes {
  const void* data;
  size_t size;
};
RequestBytes BuildRequest(const Timeline& timeline, const SavePath& path);

// Points the built request's host operations at the benchmark's serving (bench_serving.h).
void UseBenchOperations();

int32_t CallOutputEntry(const TableView& table);

// ---- streamNN.cpp

// A frame as the host serves it; 0 bytes when the request gives no frame size.
int64_t ServedFrameBytes(const Timeline& t);
void RenderServedFrame(const Timeline& t, int32_t f, uint8_t* out);

// A frame as the encoder must receive it after the plug-in's transform; 0 bytes when the plug-in
// sends no video for these numbers.
int64_t EncodedFrameBytes(const Timeline& t);
void RenderEncodedFrame(const Timeline& t, int32_t f, uint8_t* out);

// Audio is served and sent alike, one sample frame after another.
int64_t SampleFrameBytes(const Timeline& t);
bool AudioSent(const Timeline& t);
void RenderSamples(const Timeline& t, int64_t first, int32_t count, uint8_t* out);
