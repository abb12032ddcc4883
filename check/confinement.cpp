#include "check/confinement.h"

#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <cwctype>
#include <vector>

#include "check/text.h"
#include "engine/encoder.h"

namespace {

// The programs get this long to end once they are told to; the job ends them all at once.
constexpr DWORD kEndWaitMs = 10000;

// Integrity level "low" (S-1-16-4096), for tokens and for the folder's mandatory label, which
// objects and containers inside it inherit; low programs may not write above it.
constexpr const wchar_t* kLowIntegritySid = L"S-1-16-4096";
constexpr const wchar_t* kLowLabel = L"S:(ML;OICI;NW;;;LW)";

bool SameName(const std::wstring& entry, const wchar_t* name) {
  size_t i = 0;
  for (; name[i] != L'\0'; ++i) {
    if (i >= entry.size() || std::towupper(entry[i]) != std::towupper(name[i])) return false;
  }
  return i < entry.size() && entry[i] == L'=';
}

// The check's environment with FFREPORT taken out, TEMP and TMP set to the temporary folder and,
// when given, a folder in front of PATH; as a block for CREATE_UNICODE_ENVIRONMENT.
std::wstring EnvironmentBlock(const std::wstring& temporary, const std::wstring& pathFirst) {
  std::vector<std::wstring> entries;
  wchar_t* block = GetEnvironmentStringsW();
  bool pathSeen = false;
  if (block != nullptr) {
    for (const wchar_t* p = block; *p != L'\0';) {
      std::wstring entry(p);
      p += entry.size() + 1;
      if (SameName(entry, L"FFREPORT") || SameName(entry, L"TEMP") || SameName(entry, L"TMP")) {
        continue;
      }
      if (!pathFirst.empty() && SameName(entry, L"PATH")) {
        entry = L"PATH=" + pathFirst + L";" + entry.substr(5);
        pathSeen = true;
      }
      entries.push_back(entry);
    }
    FreeEnvironmentStringsW(block);
  }
  if (!pathFirst.empty() && !pathSeen) entries.push_back(L"PATH=" + pathFirst);
  entries.push_back(L"TEMP=" + temporary);
  entries.push_back(L"TMP=" + temporary);
  std::wstring out;
  for (const std::wstring& entry : entries) out += entry + L'\0';
  out += L'\0';
  return out;
}

HANDLE LowIntegrityToken() {
  HANDLE own = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(),
                        TOKEN_DUPLICATE | TOKEN_QUERY | TOKEN_ADJUST_DEFAULT | TOKEN_ASSIGN_PRIMARY,
                        &own)) {
    return nullptr;
  }
  HANDLE low = nullptr;
  const BOOL duplicated =
      DuplicateTokenEx(own, 0, nullptr, SecurityImpersonation, TokenPrimary, &low);
  CloseAndReset(&own);
  if (!duplicated) return nullptr;
  PSID sid = nullptr;
  bool lowered = false;
  if (ConvertStringSidToSidW(kLowIntegritySid, &sid)) {
    TOKEN_MANDATORY_LABEL label = {};
    label.Label.Attributes = SE_GROUP_INTEGRITY;
    label.Label.Sid = sid;
    lowered = SetTokenInformation(low, TokenIntegrityLevel, &label,
                                  sizeof label + GetLengthSid(sid)) != FALSE;
    LocalFree(sid);
  }
  if (!lowered) CloseAndReset(&low);
  return low;
}

bool LabelLow(const std::wstring& folder) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kLowLabel, SDDL_REVISION_1,
                                                            &descriptor, nullptr)) {
    return false;
  }
  PACL sacl = nullptr;
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  bool labelled = false;
  if (GetSecurityDescriptorSacl(descriptor, &present, &sacl, &defaulted) && present) {
    std::wstring path = folder;
    labelled = SetNamedSecurityInfoW(path.data(), SE_FILE_OBJECT, LABEL_SECURITY_INFORMATION,
                                     nullptr, nullptr, nullptr, sacl) == ERROR_SUCCESS;
  }
  LocalFree(descriptor);
  return labelled;
}

// The handles a program of the trial inherits: its standard ones, each once, and no other of the
// process's (the settings window's, or those of a program that runs the check). Without the list
// Windows hands it every handle of the process that may be inherited.
struct OwnHandles {
  HANDLE handles[3] = {};
  size_t count = 0;
  std::vector<unsigned char> storage;
  LPPROC_THREAD_ATTRIBUTE_LIST attributes = nullptr;  // null: it inherits nothing

  // False, with Windows' reason, when Windows gives no list.
  bool Prepare(const ConfinedStart& start) {
    for (HANDLE handle : {start.input, start.output, start.error}) {
      if (handle == nullptr || handle == INVALID_HANDLE_VALUE) continue;
      // Windows refuses a list that names a handle twice.
      if (std::find(handles, handles + count, handle) == handles + count) handles[count++] = handle;
    }
    if (count == 0) return true;
    SIZE_T bytes = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &bytes);
    storage.resize(bytes);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
    if (bytes == 0 || !InitializeProcThreadAttributeList(list, 1, 0, &bytes)) return false;
    if (!UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles,
                                   count * sizeof(HANDLE), nullptr, nullptr)) {
      DeleteProcThreadAttributeList(list);
      return false;
    }
    attributes = list;
    return true;
  }
  ~OwnHandles() {
    if (attributes != nullptr) DeleteProcThreadAttributeList(attributes);
  }
};

// True when Windows says that no program of the job runs.
bool NoneActive(HANDLE job) {
  JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info = {};
  return QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &info, sizeof info,
                                   nullptr) &&
         info.ActiveProcesses == 0;
}

}  // namespace

bool Confine(const std::wstring& scratch, Confinement* confinement, DWORD* error) {
  confinement->scratch = scratch;
  confinement->temporary = scratch + L"temp";
  // Labelled first, so that what is made in it inherits the label. A low program can write in a
  // low folder only: without the label the token would stop the trial's own outputs.
  confinement->folderLabelledLow = LabelLow(scratch);
  if (confinement->folderLabelledLow) confinement->lowToken = LowIntegrityToken();
  CreateDirectoryW(confinement->temporary.c_str(), nullptr);
  confinement->job = CreateJobObjectW(nullptr, nullptr);
  if (confinement->job == nullptr) {
    *error = GetLastError();
    return false;
  }
  // Without this limit the programs would outlive a check that Windows ends.
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!SetInformationJobObject(confinement->job, JobObjectExtendedLimitInformation, &limits,
                               sizeof limits)) {
    *error = GetLastError();
    CloseAndReset(&confinement->job);
    return false;
  }
  return true;
}

bool StartConfined(const Confinement& confinement, ConfinedStart* started,
                   PROCESS_INFORMATION* info, DWORD* error) {
  const ConfinedStart& start = *started;
  *info = {};
  OwnHandles own;
  if (!own.Prepare(start)) {
    *error = GetLastError();
    started->notHeld = "cannot limit what it inherits to its own input and output";
    started->notStarted = true;
    return false;
  }
  STARTUPINFOEXW startup = {};
  startup.StartupInfo.cb = own.attributes != nullptr ? sizeof startup : sizeof startup.StartupInfo;
  // As the plug-in starts its programs, but with their messages kept in files.
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
  startup.StartupInfo.wShowWindow = SW_SHOW;
  startup.StartupInfo.hStdInput = start.input;
  startup.StartupInfo.hStdOutput = start.output;
  startup.StartupInfo.hStdError = start.error;
  startup.lpAttributeList = own.attributes;
  std::wstring environment = EnvironmentBlock(confinement.temporary, start.pathFirst);
  // The wide forms that CreateProcessA makes of its 8-bit arguments, so that the folder may be
  // one the ANSI code page cannot name.
  const std::wstring application = WideFromAnsi(start.application);
  std::wstring commandLine = WideFromAnsi(start.commandLine);
  // Suspended until it is in the job, so that nothing it starts escapes the job; with no console
  // window of its own, which a trial from the settings window would otherwise open for each.
  DWORD flags = CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW;
  if (own.attributes != nullptr) flags |= EXTENDED_STARTUPINFO_PRESENT;
  const BOOL inherit = own.attributes != nullptr;
  BOOL created = FALSE;
  if (confinement.lowToken != nullptr) {
    created = CreateProcessAsUserW(confinement.lowToken, application.c_str(), commandLine.data(),
                                   nullptr, nullptr, inherit, flags, environment.data(),
                                   start.folder.c_str(), &startup.StartupInfo, info);
    started->ranLow = created != FALSE;
  }
  if (!created) {
    created =
        CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, inherit, flags,
                       environment.data(), start.folder.c_str(), &startup.StartupInfo, info);
  }
  if (!created) {
    *error = GetLastError();
    return false;
  }
  if (!AssignProcessToJobObject(confinement.job, info->hProcess)) {
    started->notHeld = "cannot hold it in its job object";
  } else if (ResumeThread(info->hThread) == static_cast<DWORD>(-1)) {
    started->notHeld = "cannot let it run after starting it held";
  }
  if (started->notHeld != nullptr) {
    *error = GetLastError();
    started->mayStillRun = !StopProgram(info->hProcess);
    CloseAndReset(&info->hThread);
    CloseAndReset(&info->hProcess);
    return false;
  }
  CloseAndReset(&info->hThread);
  return true;
}

bool StopProgram(HANDLE process) {
  TerminateProcess(process, 1);
  return WaitForSingleObject(process, kEndWaitMs) == WAIT_OBJECT_0;
}

bool Release(Confinement* confinement) {
  bool ended = true;
  if (confinement->job != nullptr) {
    TerminateJobObject(confinement->job, 1);
    const DWORD start = GetTickCount();
    while (!(ended = NoneActive(confinement->job)) && GetTickCount() - start < kEndWaitMs) {
      Sleep(10);
    }
  }
  CloseAndReset(&confinement->job);
  CloseAndReset(&confinement->lowToken);
  return ended;
}
