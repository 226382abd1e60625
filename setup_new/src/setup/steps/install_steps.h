#ifndef SETUP_STEPS_INSTALL_STEPS_H_
#define SETUP_STEPS_INSTALL_STEPS_H_

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace setup {

class PayloadArchive;

// Values the UI thread and the worker share; each is written by one and read by the other.
struct InstallSharedState {
  std::atomic<bool> cancel{false};       // the setup window is gone: every step stops
  std::atomic<int> progress_base{0};     // percent reached by the finished steps
  std::atomic<int> prompt_answer{-1};    // -1 while the retry question is open
};
// The installer's one instance.
InstallSharedState& GetInstallSharedState();

// Answers of the retry question (message-box answers); anything else means stop.
constexpr int kAnswerRetry = 2;
constexpr int kAnswerIgnore = 4;

// Results of the unpacking (the archive decoder's codes plus the installer's own).
constexpr int kUnzipOk = 0;
constexpr int kUnzipNoMemory = 2;
constexpr int kUnzipCrcError = 3;
constexpr int kUnzipUnsupported = 4;
constexpr int kUnzipFileError = 11;
constexpr int kUnzipNoPayload = 101;

extern const wchar_t kUnzipFailedTip[];  // "文件解压失败，请重新下载"
extern const wchar_t kFileBusyText[];    // "检测到文件被占用"
extern const wchar_t kFileWriteText[];   // "检测到文件无法写入"

// Where the steps report. The setup window implements it by posting each call, bound to its
// weak flag, to the thread it belongs to; tests record the calls.
class InstallSink {
 public:
  virtual ~InstallSink() = default;
  // To thread 1: the progress bar's value (0 ... 100).
  virtual void PostProgress(int percent) = 0;
  // To thread 1: the retry/ignore/stop question; its answer lands in prompt_answer.
  virtual void PostRetryQuestion(const std::wstring& text, const std::wstring& path,
                                 const std::wstring& sub_text) = 0;
  // To thread 1: the end of the install (res 0 success).
  virtual void PostFinished(const std::wstring& tip, int res) = 0;
  // To thread 2: the next step, as a task of its own.
  virtual void PostStep(std::function<void()> step) = 0;
};

// The install as a chain of steps on the worker thread: delete an earlier installation's files,
// unpack the payload, create the shortcuts, write the registry. Each step posts its successor,
// so the worker's loop runs between steps; the cancel flag ends the chain at the next check.
//
// Thread: every step runs on thread 2; the object is made and destroyed on thread 1 while no
// step can run (the worker has been stopped or the steps' sink drops them).
class InstallSteps {
 public:
  InstallSteps(InstallSink* sink, InstallSharedState* state);

  // The 7z payload to unpack; when none is set the program's resource "ZIP" 132 is used.
  void SetPayload(const void* data, uint32_t size);

  void DelFile();
  void BeginUnzip();
  void EndUnzip(const std::wstring& tip, int res);
  void CreateLink();
  void WriteRegList();

  // Posts the question and waits, pumping the worker's own messages, for the answer; 0 when the
  // window goes away meanwhile.
  int AskRetryIgnoreStop(const std::wstring& text, const std::wstring& path,
                         const std::wstring& sub_text);

 private:
  bool Cancelled() const { return state_->cancel.load(); }
  // Posts value + progress base unless cancelled.
  void PostProgress(int value);
  // The entry loop of BeginUnzip; returns res and sets |tip| on failures that show one.
  int UnpackEntries(PayloadArchive& archive, std::wstring* tip);

  InstallSink* sink_;
  InstallSharedState* state_;
  const void* payload_ = nullptr;
  uint32_t payload_size_ = 0;
  bool payload_set_ = false;
};

}  // namespace setup

#endif  // SETUP_STEPS_INSTALL_STEPS_H_
