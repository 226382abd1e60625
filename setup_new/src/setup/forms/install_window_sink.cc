/*
 * Bridges the install steps to the setup window: reports are posted as tasks bound to the window
 * through the poster, and each next step goes to the misc thread as a task.
 */
#include "setup/forms/install_window_sink.h"

#include "base/thread/thread_registry.h"
#include "setup/forms/setup_form.h"

namespace setup {

InstallWindowSink::InstallWindowSink(SetupForm* form) : form_(form) {}

void InstallWindowSink::StartSteps(SetupForm* form) {
  // Deliberately never freed: see the class comment.
  static InstallWindowSink* sink = new InstallWindowSink(form);
  static InstallSteps* steps = new InstallSteps(sink, &GetInstallSharedState());
  sink->PostStep([]() { steps->DelFile(); });
}

void InstallWindowSink::PostProgress(int percent) {
  form_.Post([percent](SetupForm* form) { form->SetProgress(static_cast<unsigned>(percent)); });
}

void InstallWindowSink::PostRetryQuestion(const std::wstring& text, const std::wstring& path,
                                          const std::wstring& sub_text) {
  form_.Post([text, path, sub_text](SetupForm* form) {
    form->ShowRetryIgnoreStop(text, path, sub_text);
  });
}

void InstallWindowSink::PostFinished(const std::wstring& tip, int res) {
  form_.Post([tip, res](SetupForm* form) {
    form->OnInstallFinished(tip, static_cast<unsigned>(res));
  });
}

void InstallWindowSink::PostStep(std::function<void()> step) {
  velt::ThreadRegistry::PostTask(velt::kThreadMisc, std::move(step));
}

}  // namespace setup
