// A fresh temporary folder made the current directory for the life of the object, and byte-exact
// file access relative to it.
#pragma once

#include <string>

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

// Creates or replaces the file with exactly these bytes.
bool WriteBytes(const std::string& name, const std::string& bytes);

// False when the file cannot be opened for reading.
bool ReadBytes(const std::string& name, std::string* bytes);

bool MakeFolder(const std::string& name);
