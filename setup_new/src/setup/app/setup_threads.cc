/*
 * Thread 1's start and end: Init prepares the skin and ui resources, starts the single worker
 * thread and shows the first window, and Cleanup tears these down, stopping the worker first.
 */
#include "setup/app/setup_threads.h"

#include <windows.h>

#include <memory>

#include "base/thread/thread_registry.h"
#include "setup/skin/skin_archive.h"
#include "ui/core/global_resources.h"

namespace setup {
namespace {

std::unique_ptr<MiscThread>& Worker() {
  // The holder is never freed, so it outlives static destruction.
  static std::unique_ptr<MiscThread>* worker = new std::unique_ptr<MiscThread>();
  return *worker;
}

}  // namespace

void MiscThread::Init() { velt::ThreadRegistry::Register(velt::kThreadMisc); }
void MiscThread::Cleanup() { velt::ThreadRegistry::Unregister(); }

void MainThread::Init() {
  velt::ThreadRegistry::Register(velt::kThreadUI);
  OpenSkinArchiveFromResource(::GetModuleHandleW(nullptr));
  InstallSkinResourceHooks();
  ui::GlobalResources::Startup(L"res/", ui::CreateControlCallback());
  if (!Worker()) {
    Worker() = std::make_unique<MiscThread>();
    Worker()->Start(velt::kDefaultLoop);
  }
  if (first_window_)
    first_window_();
}

void MainThread::Cleanup() {
  if (Worker()) {
    Worker()->Stop();
    Worker().reset();
  }
  CloseSkinArchive();
  ui::GlobalResources::Shutdown();
  velt::ThreadRegistry::Unregister();
}

void PostQuitUiLoop() {
  // PostQuitMessage acts on the calling thread's queue, so it is posted to run on thread 1.
  velt::ThreadRegistry::PostTask(velt::kThreadUI, []() { ::PostQuitMessage(0); });
}

}  // namespace setup
