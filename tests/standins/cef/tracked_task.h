// A task object that records whether it ran and whether the engine released it: shows tasks
// released unrun at shut-down, and run ones released after running.
#ifndef TESTS_STANDINS_CEF_TRACKED_TASK_H_
#define TESTS_STANDINS_CEF_TRACKED_TASK_H_

#include "include/cef_base.h"

class Tracked : public CefBaseRefCounted {
 public:
  Tracked(bool* ran, bool* deleted) : ran_(ran), deleted_(deleted) {}
  ~Tracked() override { *deleted_ = true; }
  void Run() { *ran_ = true; }

 private:
  bool* ran_;
  bool* deleted_;
  IMPLEMENT_REFCOUNTING(Tracked);
};

#endif  // TESTS_STANDINS_CEF_TRACKED_TASK_H_
