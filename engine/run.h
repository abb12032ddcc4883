// The export run: the one entry the host calls per export. Stages, in order: save path, names and
// current directory, settings, sub-folder, launch records, the generation's preparation, the five
// jobs one after another, the post-command. Every job failure takes the one abort path.
#pragma once

#include <cstdint>

#include "engine/command.h"
#include "engine/encoder.h"
#include "engine/export_log.h"
#include "engine/jobs.h"
#include "engine/naming.h"
#include "engine/pumps.h"
#include "engine/settings.h"

template <class G>
bool RunJob(int k, const typename G::Request& request, CommandLine* command,
            LaunchRecords* records) {
  EncoderProcess encoder;
  if (!StartEncoder(command->text, records, &encoder)) return false;
  const bool streamed = KindOfJob(k) == JobKind::Audio ? PumpAudio<G>(request, encoder)
                                                       : PumpVideo<G>(request, encoder);
  if (!streamed) {
    ReleaseEncoder(&encoder);
    return false;
  }
  return FinishEncoder(&encoder, request.isAborted);
}

// Reached with no handle of job k open; tells which job was abandoned, not why.
template <class G>
int32_t AbortExport(int k, const char* baseName, CommandLine* command) {
  ComposeAbortLine(k, baseName, command);
  AppendLogLine(G::kLogName, command->text);
  return 0;
}

template <class G>
int32_t RunExport(const typename G::Request* request) {
  const typename G::Request& r = *request;
  char converted[kTextCapacity];
  const char* savePath = G::SavePath(r, converted);
  if (savePath == nullptr) {
    // No usable path: touch nothing on disk, but keep the host's call sequence.
    G::Prepare(r);
    return 0;
  }

  ExportNames names;
  SplitSavePath(savePath, &names);

  JobSettings settings;
  LoadJobSettings(&settings);

  if (settings.slot[kSubfolderFlagSlot][0] != '\0') CreateDirectoryA(names.baseName, nullptr);

  LaunchRecords records;
  BuildLaunchRecords(&records);

  G::Prepare(r);

  CommandLine command;
  for (int k = 0; k < kJobCount; ++k) {
    if (!JobEligible(k, settings, G::FlagBits(r))) continue;
    ComposeCommand<G>(k, settings, names.baseName, r, &command);
    AppendLogLine(G::kLogName, command.text);
    if (!RunJob<G>(k, r, &command, &records)) return AbortExport<G>(k, names.baseName, &command);
  }

  if (settings.slot[kPostCommandSlot][0] != '\0') {
    RunPostCommand(settings.slot[kPostCommandSlot], &records, r.isAborted);
  }
  return 1;
}
