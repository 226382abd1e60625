// Command lines in the Windows form: program, "--name[=value]" switches
// (also "-name" and "/name"), and arguments; "--" ends the switches.
#include <windows.h>
#include <shellapi.h>

#include <mutex>

#include "include/cef_command_line.h"

namespace {

std::wstring Quote(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // A quote after n backslashes needs 2n+1 of them: 2n for the literal backslashes and one to
    // escape the quote. Elsewhere backslashes are literal and are copied as they are.
    if (c == L'"') out.append(backslashes * 2 + 1, L'\\');
    else out.append(backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  out += L'"';
  return out;
}

// Accepts "--name", "-name" and "/name"; a bare prefix such as "-" or "--" is not a switch. The
// name is lowercased but the value is not, and the split is at the first '='. So "--Foo=A=B" gives
// the name "foo" and the value "A=B".
bool SplitSwitch(const std::wstring& arg, std::wstring* name, std::wstring* value) {
  size_t prefix = 0;
  if (arg.compare(0, 2, L"--") == 0) prefix = 2;
  else if (!arg.empty() && (arg[0] == L'-' || arg[0] == L'/')) prefix = 1;
  if (prefix == 0 || arg.size() == prefix) return false;
  std::wstring rest = arg.substr(prefix);
  size_t eq = rest.find(L'=');
  *name = rest.substr(0, eq);
  *value = eq == std::wstring::npos ? std::wstring() : rest.substr(eq + 1);
  for (auto& c : *name) c = static_cast<wchar_t>(towlower(c));
  return true;
}

class CommandLineImpl : public CefCommandLine {
 public:
  explicit CommandLineImpl(bool read_only = false) : read_only_(read_only) {}

  bool IsValid() override { return true; }
  bool IsReadOnly() override { return read_only_; }
  // The copy is always writable, whatever read_only_ is here.
  CefRefPtr<CefCommandLine> Copy() override {
    std::lock_guard<std::mutex> g(lock_);
    CommandLineImpl* copy = new CommandLineImpl();
    copy->program_ = program_;
    copy->switches_ = switches_;
    copy->switch_order_ = switch_order_;
    copy->arguments_ = arguments_;
    return copy;
  }
  void InitFromArgv(int argc, const char* const* argv) override {
    std::vector<std::wstring> args;
    for (int i = 0; i < argc; ++i) args.push_back(CefString(argv[i]).ToWString());
    InitFromList(args);
  }
  // CommandLineToArgvW returns the program path for an empty string, so empty input is kept empty
  // instead. If the call fails, args stays empty and the command line is reset.
  void InitFromString(const CefString& command_line) override {
    std::vector<std::wstring> args;
    std::wstring text = command_line.ToWString();
    if (!text.empty()) {
      int argc = 0;
      LPWSTR* argv = CommandLineToArgvW(text.c_str(), &argc);
      if (argv) {
        for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
        LocalFree(argv);
      }
    }
    InitFromList(args);
  }
  void Reset() override {
    std::lock_guard<std::mutex> g(lock_);
    program_.clear();
    switches_.clear();
    switch_order_.clear();
    arguments_.clear();
  }
  void GetArgv(std::vector<CefString>& argv) override {
    std::lock_guard<std::mutex> g(lock_);
    // Switches come in first-appearance order, then the arguments.
    argv.push_back(program_);
    for (const auto& name : switch_order_) argv.push_back(SwitchText(name));
    for (const auto& a : arguments_) argv.push_back(a);
  }
  CefString GetCommandLineString() override {
    std::lock_guard<std::mutex> g(lock_);
    std::wstring out = Quote(program_);
    for (const auto& name : switch_order_) out += L" " + Quote(SwitchText(name));
    // The "--" marker makes a later parse take every following entry as an argument, even one that
    // starts with "-" or "/".
    if (!arguments_.empty()) out += L" --";
    for (const auto& a : arguments_) out += L" " + Quote(a);
    return out;
  }
  CefString GetProgram() override {
    std::lock_guard<std::mutex> g(lock_);
    return program_;
  }
  void SetProgram(const CefString& program) override {
    std::lock_guard<std::mutex> g(lock_);
    program_ = program.ToWString();
  }
  bool HasSwitches() override {
    std::lock_guard<std::mutex> g(lock_);
    return !switches_.empty();
  }
  bool HasSwitch(const CefString& name) override {
    std::lock_guard<std::mutex> g(lock_);
    return switches_.count(Lower(name)) != 0;
  }
  CefString GetSwitchValue(const CefString& name) override {
    std::lock_guard<std::mutex> g(lock_);
    auto it = switches_.find(Lower(name));
    return it == switches_.end() ? std::wstring() : it->second;
  }
  // Adds to the caller's map without clearing it.
  void GetSwitches(SwitchMap& switches) override {
    std::lock_guard<std::mutex> g(lock_);
    for (const auto& kv : switches_) switches[kv.first] = kv.second;
  }
  void AppendSwitch(const CefString& name) override { AppendSwitchWithValue(name, CefString()); }
  // Names are stored lowercase, so they match without regard to case. Appending an existing name
  // replaces its value but keeps its original position.
  void AppendSwitchWithValue(const CefString& name, const CefString& value) override {
    std::lock_guard<std::mutex> g(lock_);
    if (read_only_) return;
    std::wstring key = Lower(name);
    if (!switches_.count(key)) switch_order_.push_back(key);
    switches_[key] = value.ToWString();
  }
  bool HasArguments() override {
    std::lock_guard<std::mutex> g(lock_);
    return !arguments_.empty();
  }
  void GetArguments(ArgumentList& arguments) override {
    std::lock_guard<std::mutex> g(lock_);
    for (const auto& a : arguments_) arguments.push_back(a);
  }
  void AppendArgument(const CefString& argument) override {
    std::lock_guard<std::mutex> g(lock_);
    if (!read_only_) arguments_.push_back(argument.ToWString());
  }
  // The old program becomes the first argument and the wrapper becomes the program.
  void PrependWrapper(const CefString& wrapper) override {
    std::lock_guard<std::mutex> g(lock_);
    if (read_only_) return;
    arguments_.insert(arguments_.begin(), program_);
    program_ = wrapper.ToWString();
  }

  // Always clears first, and the first entry is the program. Entries before the first "--" that
  // SplitSwitch accepts are switches; every other entry, including all entries after "--", is an
  // argument. A repeated switch keeps its first position and its last value.
  void InitFromList(const std::vector<std::wstring>& args) {
    std::lock_guard<std::mutex> g(lock_);
    program_.clear();
    switches_.clear();
    switch_order_.clear();
    arguments_.clear();
    if (args.empty()) return;
    program_ = args[0];
    bool switches_done = false;
    for (size_t i = 1; i < args.size(); ++i) {
      std::wstring name, value;
      if (!switches_done && args[i] == L"--") {
        switches_done = true;
      } else if (!switches_done && SplitSwitch(args[i], &name, &value)) {
        if (!switches_.count(name)) switch_order_.push_back(name);
        switches_[name] = value;
      } else {
        arguments_.push_back(args[i]);
      }
    }
  }

 private:
  static std::wstring Lower(const CefString& s) {
    std::wstring w = s.ToWString();
    for (auto& c : w) c = static_cast<wchar_t>(towlower(c));
    return w;
  }
  // Every name in switch_order_ is also a key of switches_, so at() finds it. An empty value
  // prints as a bare "--name".
  std::wstring SwitchText(const std::wstring& name) const {
    const std::wstring& value = switches_.at(name);
    return L"--" + name + (value.empty() ? std::wstring() : L"=" + value);
  }

  bool read_only_;
  std::mutex lock_;
  std::wstring program_;
  std::map<std::wstring, std::wstring> switches_;
  std::vector<std::wstring> switch_order_;
  std::vector<std::wstring> arguments_;
  IMPLEMENT_REFCOUNTING(CommandLineImpl);
};

}  // namespace

CefRefPtr<CefCommandLine> CefCommandLine::CreateCommandLine() { return new CommandLineImpl(); }

// Built once, on first use, from the process's own command line; the local static makes that first
// construction thread-safe. Callers that want to change it take a Copy, as the engine does.
CefRefPtr<CefCommandLine> CefCommandLine::GetGlobalCommandLine() {
  static CefRefPtr<CefCommandLine> global = [] {
    CefRefPtr<CommandLineImpl> cl = new CommandLineImpl();
    cl->InitFromString(GetCommandLineW());
    return CefRefPtr<CefCommandLine>(cl.get());
  }();
  return global;
}
