// A fresh test folder made the current directory for the life of the object, so that the reader
// and the log, which name their files relative to it, work inside it.
#pragma once

#include <string>

#include "support/files.h"

class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  bool entered() const { return entered_; }
  const std::string& path() const { return path_; }

 private:
  std::string previous_;
  std::string path_;  // ends with a backslash
  bool entered_ = false;
};

bool MakeFolder(const std::string& name);
