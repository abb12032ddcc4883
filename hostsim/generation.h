// What differs between the two host generations on the host's side: the save path, the request,
// the call forms and the plug-in table. Each build links one of request32.cpp and request64.cpp;
// the byte layouts of what the host serves are the timeline's (timeline/stream.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "hostsim/table_view.h"
#include "timeline/timeline.h"

int HostBits();

// False when the plug-in may change served buffers by design, so they are not checked.
bool ChecksServedBuffers();

// The save path's bytes with the terminating NUL and nothing after it.
struct SavePath {
  std::unique_ptr<char[]> data;
  size_t bytes = 0;
};

// The save path as the command line gives it: as text, or as its exact bytes.
struct SaveChoice {
  bool textGiven = false;
  std::wstring text;
  bool bytesGiven = false;
  std::string bytes;
};

// The text in this generation's form (ANSI or UTF-16), or the bytes as they are, with the
// terminating NUL. False after a message on stderr when the bytes are no path this generation can
// pass.
bool MakeSavePath(const SaveChoice& choice, SavePath* path);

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
