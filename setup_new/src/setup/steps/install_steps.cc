/*
 * Runs the install as a chain of steps on the worker thread. DelFile removes the listed old paths,
 * BeginUnzip opens the payload and UnpackEntries extracts it entry by entry, CreateLink makes the
 * shortcuts, and WriteRegList applies the registry lists. Each step posts its successor through
 * the sink and raises the shared progress_base, so the next step's own progress (up to 10, 80, 5
 * and 5) is added on top of it. Every step checks the shared cancel flag and stops quietly once it
 * is set. A failed unpack posts PostFinished with its tip and code instead of the next step.
 */
#include "setup/steps/install_steps.h"

#include <windows.h>
#include <shlobj.h>

#include "base/log/log.h"
#include "base/util/string_util.h"
#include "setup/main/delete_path.h"
#include "setup/main/install_lists.h"
#include "setup/main/path_normalize.h"
#include "setup/main/payload_archive.h"

namespace setup {

const wchar_t kUnzipFailedTip[] = L"文件解压失败，请重新下载";
const wchar_t kFileBusyText[] = L"检测到文件被占用";
const wchar_t kFileWriteText[] = L"检测到文件无法写入";

namespace {

const wchar_t kFormerUninstallKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tessaly云客服";

std::string Utf8(const std::wstring& text) { return velt::UTF16ToUTF8(text); }

// kUnzipFileError (11) and kUnzipNoPayload (101) have no case here, so they are logged as "ERROR
// #n".
void LogUnzipResult(int res) {
  switch (res) {
    case kUnzipOk: VLOG(LV_APP, "Everything is Ok"); break;
    case kUnzipUnsupported: VLOG(LV_ERR, "decoder doesn't support this archive"); break;
    case kUnzipNoMemory: VLOG(LV_ERR, "can not allocate memory"); break;
    case kUnzipCrcError: VLOG(LV_ERR, "CRC error"); break;
    default: VLOG(LV_ERR, "ERROR #%d", res); break;
  }
}

// A failed registry item is only logged; the remaining items are still applied.
void ApplyLogged(const RegistryItem& item) {
  if (!item.Apply())
    VLOG(LV_ERR, "registry item failed %s\\%s", Utf8(item.root).c_str(), Utf8(item.key).c_str());
}

}  // namespace

// The state is allocated once and never deleted, so no destructor runs on it at exit.
InstallSharedState& GetInstallSharedState() {
  static InstallSharedState* state = new InstallSharedState();  // read by both threads to the end
  return *state;
}

InstallSteps::InstallSteps(InstallSink* sink, InstallSharedState* state)
    : sink_(sink), state_(state) {}

// payload_set_ records that a payload was given, even a null or empty one; BeginUnzip falls back
// to the resource only when nothing was set.
void InstallSteps::SetPayload(const void* data, uint32_t size) {
  payload_ = data;
  payload_size_ = size;
  payload_set_ = true;
}

// Example: during the unpack progress_base is 10, so an entry-level value of 40 is shown as 50.
void InstallSteps::PostProgress(int value) {
  if (!Cancelled())
    sink_->PostProgress(value + state_->progress_base.load());
}

void InstallSteps::DelFile() {
  VLOG(LV_APP, "DelFile begin");
  InstallLists& lists = GetInstallLists();
  // BuildDeleteList returns the count; when it is 0 the loop and its division are skipped.
  const size_t n = lists.BuildDeleteList();
  for (size_t i = 0; i < n; ++i) {
    if (Cancelled())
      return;
    DeletePathRecursive(lists.delete_list()[i]);
    // With n = 4 this posts 0, 2, 5 and 7. The step's share never reaches 10 inside the loop; the
    // base then moves to 10.
    PostProgress(static_cast<int>(i * 10.0 / n));
  }
  if (Cancelled())
    return;
  // The base is set only after every path is handled, so a cancelled run leaves it unchanged.
  state_->progress_base = 10;
  VLOG(LV_APP, "DelFile end");
  sink_->PostStep([this]() { BeginUnzip(); });
}

void InstallSteps::BeginUnzip() {
  VLOG(LV_APP, "BeginUnzip");
  const void* data = payload_;
  uint32_t size = payload_size_;
  // The resource is tried only when SetPayload was never called; a failed load leaves data null,
  // and the next check ends the step.
  if (!payload_set_ && !LoadPayloadResource(::GetModuleHandleW(nullptr), &data, &size)) {
    data = nullptr;
    size = 0;
  }
  if (data == nullptr || size == 0) {
    VLOG(LV_ERR, "can not open input file");
    EndUnzip(kUnzipFailedTip, kUnzipNoPayload);
    return;
  }
  std::wstring tip;
  int res;
  {
    PayloadArchive archive;
    res = archive.Open(data, size);
    // When the archive does not open, the decoder's code goes to EndUnzip together with the failed
    // tip.
    if (res != kUnzipOk) {
      VLOG(LV_ERR, "can not open db");
      tip = kUnzipFailedTip;
    } else {
      res = UnpackEntries(archive, &tip);
    }
  }  // the archive, its decoded block and name buffer are released here
  LogUnzipResult(res);
  EndUnzip(tip, res);
}

int InstallSteps::UnpackEntries(PayloadArchive& archive, std::wstring* tip) {
  VLOG(LV_APP, "正在释放文件");
  const uint32_t n = archive.entry_count();
  int res = kUnzipOk;
  // i advances only in the cases below, so a retry runs the same index again and posts the same
  // progress.
  for (uint32_t i = 0; i < n;) {
    if (Cancelled())
      break;
    // Example: with n = 8, entry 4 posts 40, which is shown as 50 on top of base 10.
    PostProgress(static_cast<int>(i * 80.0 / n));
    std::wstring target;
    const wchar_t* question = nullptr;
    switch (archive.ExtractEntry(i, &target)) {
      case EntryOutcome::kFolder:
      case EntryOutcome::kDropped:
        ++i;
        continue;
      case EntryOutcome::kWritten:
        // While a retried entry is pending, res stays kUnzipFileError; a write resets it, so a
        // cancel in between returns the error.
        res = kUnzipOk;
        ++i;
        continue;
      // Out-of-memory and decode failures end the unpack at once, without asking.
      case EntryOutcome::kNoMemory:
        *tip = kUnzipFailedTip;
        return kUnzipNoMemory;
      case EntryOutcome::kDecodeFailed:
        VLOG(LV_ERR, "can not open db file %s", Utf8(target).c_str());
        *tip = kUnzipFailedTip;
        return kUnzipFileError;
      case EntryOutcome::kCannotOpen:
        VLOG(LV_ERR, "can not open output file %s", Utf8(target).c_str());
        question = kFileBusyText;
        break;
      case EntryOutcome::kCannotWrite:
        VLOG(LV_ERR, "can not write output file %s", Utf8(target).c_str());
        question = kFileWriteText;
        break;
      case EntryOutcome::kCloseFailed:
        // The file's last bytes may not have reached the disk: as unsafe as a failed write.
        VLOG(LV_ERR, "can not close output file %s", Utf8(target).c_str());
        question = kFileWriteText;
        break;
    }
    res = kUnzipFileError;
    // This returns 0 after a cancel, and any answer other than retry or ignore stops the unpack.
    const int answer = AskRetryIgnoreStop(question, target, L"");
    if (answer == kAnswerRetry)
      continue;  // the same entry again
    if (answer == kAnswerIgnore) {
      res = kUnzipOk;
      ++i;
      continue;
    }
    // Stop clears the tip, so the finish carries kUnzipFileError with no text.
    tip->clear();
    return kUnzipFileError;
  }
  return res;
}

// After a cancel nothing is posted, and the chain ends here.
void InstallSteps::EndUnzip(const std::wstring& tip, int res) {
  VLOG(LV_APP, "EndUnzip tip:%s, res %d", Utf8(tip).c_str(), res);
  if (Cancelled())
    return;
  if (res == kUnzipOk) {
    state_->progress_base = 90;
    sink_->PostStep([this]() { CreateLink(); });
    return;
  }
  sink_->PostFinished(tip, res);
}

void InstallSteps::CreateLink() {
  if (Cancelled())
    return;
  VLOG(LV_APP, "CreateLink begin");
  CreateShortcuts();
  PostProgress(5);
  ::SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
  VLOG(LV_APP, "CreateLink end");
  state_->progress_base = 95;
  sink_->PostStep([this]() { WriteRegList(); });
}

void InstallSteps::WriteRegList() {
  if (Cancelled())
    return;
  VLOG(LV_APP, "WriteRegList begin");
  InstallLists& lists = GetInstallLists();
  const size_t n = lists.BuildRegistryList();
  for (size_t i = 0; i < n; ++i) {
    if (Cancelled())
      break;
    ApplyLogged(lists.registry_list().items()[i]);
    PostProgress(static_cast<int>(i * 5.0 / n));
  }
  RegistryItemList& deletions = lists.registry_delete_list();
  // When no deletions are listed, the kFormerUninstallKey under HKEY_LOCAL_MACHINE becomes the
  // only deletion.
  if (deletions.empty())
    deletions.AddDelete(L"HKEY_LOCAL_MACHINE", kFormerUninstallKey, L"");
  const size_t m = deletions.size();
  for (size_t j = 0; j < m; ++j) {
    if (Cancelled())
      break;
    ApplyLogged(deletions.items()[j]);
    PostProgress(static_cast<int>(j * 5.0 / m));
  }
  // After both loops the step's total is 5, so the bar reaches 100.
  PostProgress(5);
  state_->progress_base = 100;
  VLOG(LV_APP, "WriteRegList end");
  // Also after a cancel: the finish itself then does nothing.
  sink_->PostFinished(L"", kUnzipOk);
}

int InstallSteps::AskRetryIgnoreStop(const std::wstring& text, const std::wstring& path,
                                     const std::wstring& sub_text) {
  // The answer is reset before posting, so a stale answer to an earlier question is not taken for
  // this one.
  state_->prompt_answer = -1;
  sink_->PostRetryQuestion(text, NormalizeSeparators(path), sub_text);
  int answer;
  while ((answer = state_->prompt_answer.load()) == -1) {
    if (Cancelled())
      return 0;  // the window is gone: nobody can answer any more
    MSG message;
    // Pumps this worker thread's own queue every 10 ms, so messages sent to it are still handled
    // while it waits.
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    ::Sleep(10);
  }
  return answer;
}

}  // namespace setup
