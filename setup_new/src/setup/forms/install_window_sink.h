#ifndef SETUP_FORMS_INSTALL_WINDOW_SINK_H_
#define SETUP_FORMS_INSTALL_WINDOW_SINK_H_

#include <functional>
#include <string>

#include "setup/forms/ui_window_poster.h"
#include "setup/steps/install_steps.h"

namespace setup {

class SetupForm;

// Carries the install steps' reports to the setup window: progress, questions and the finish
// go to thread 1 and run only while the window lives; each next step goes to thread 2.
//
// The sink and the steps live until the process ends, because the worker can still be inside a
// step when the window is destroyed; the cancel flag then ends the chain.
class InstallWindowSink : public InstallSink {
 public:
  // Starts the chain (DelFile on thread 2) for |form|; once per process.
  static void StartSteps(SetupForm* form);

  void PostProgress(int percent) override;
  void PostRetryQuestion(const std::wstring& text, const std::wstring& path,
                         const std::wstring& sub_text) override;
  void PostFinished(const std::wstring& tip, int res) override;
  void PostStep(std::function<void()> step) override;

 private:
  explicit InstallWindowSink(SetupForm* form);

  UiWindowPoster<SetupForm> form_;
};

}  // namespace setup

#endif  // SETUP_FORMS_INSTALL_WINDOW_SINK_H_
