#ifndef TELSDK_CONTROL_H_
#define TELSDK_CONTROL_H_

namespace telsdk {

// The test control: off unless the environment variable TELSDK_STANDIN_CONTROL holds
// "<port>:<token>". Then the SDK listens on 127.0.0.1:<port> for JSON lines. A connection's first
// line must be {"token": "<token>"}, answered {"hello": "telsdk"}; any other first line closes it.
// Then each line {"id": n, "cmd": ..., ...} is answered {"id": n, "ok": bool, "result"|"error"}.
// Commands that raise a callback are answered after the callback returned. See control.cc.
class Control {
 public:
  // Starts listening once per process; later calls do nothing.
  static void StartFromEnvironment();
};

}  // namespace telsdk

#endif  // TELSDK_CONTROL_H_
