// The settings window's controls: their ids, which the window's code and its tests share, and the
// pages of its tab control.
#pragma once

#include "engine/limits.h"

enum class Page { Warnings, CommandLines, Try, LastExport, Request, Presets };
inline constexpr int kPageCount = 6;

enum ControlId : int {
  // The folder.
  kFolderLabel =
      3000,  // clear of the ids that controls give their own parts (a combo box's edit is 1001)
  kFolderBox,
  kFolderBrowse,
  kFileStatus,
  // The values; each field has its label before it and its note after it.
  kEncoderLabel,
  kEncoderEdit,
  kEncoderBrowse,
  kEncoderNote,
  kSubfolderLabel,
  kSubfolderEdit,
  kSubfolderNote,
  kPostLabel,
  kPostEdit,
  kPostNote,
  kJobsLabel,
  kJobsList,
  kOptionsLabel,
  kOptionsEdit,
  kOptionsNote,
  kPrefixLabel,
  kPrefixEdit,
  kPrefixNote,
  kSuffixLabel,
  kSuffixEdit,
  kSuffixNote,
  kJobFacts,
  kCommandLabel,
  kCommandEdit,
  // The pages.
  kPages,
  kWarningsPage,
  kWarningsLabel,
  kWarningsList,
  kWarningDetail,
  kCommandsPage,
  kCommandsLabel,
  kCommandsEdit,
  kCopyCommands,
  kTryPage,
  kTryButton,
  kCancelButton,
  kSecondsLabel,
  kSecondsEdit,
  kTryJobLabel,  // then one label, bar and verdict per job
  kTryBar = kTryJobLabel + kJobCount,
  kTryVerdict = kTryBar + kJobCount,
  kTryResultsLabel = kTryVerdict + kJobCount,
  kTryResults,
  kLastPage,
  kLastMeaning,
  kLastLabel,
  kLastLog,
  kRequestPage,
  kWidthLabel,
  kWidthEdit,
  kHeightLabel,
  kHeightEdit,
  kRateLabel,
  kRateEdit,
  kAudioRateLabel,
  kAudioRateEdit,
  kChannelsLabel,
  kChannelsEdit,
  kAudioCheck,
  kVideoCheck,
  kSaveNameLabel,
  kSaveNameEdit,
  kRequestNote,
  kPresetsPage,
  kPresetsLabel,
  kPresetsList,
  kPresetNote,
  kUsePreset,
  // Along the bottom.
  kSaveButton,
  kNewFromPreset,
  kCloseButton,
  kStatusBar,
  // Commands without a control of their own: keys.
  kNextPageCommand,
  kPreviousPageCommand,
};
