// Strings, values, command lines, reference counting and bound closures of
// the browser engine stand-in.
#include <gtest/gtest.h>

#include "include/base/cef_bind.h"
#include "include/cef_command_line.h"
#include "include/cef_values.h"
#include "include/wrapper/cef_closure_task.h"
#include "src/url_fixup.h"

namespace {

// Each destruction bumps the caller's counter, so a test can see exactly when the last reference
// went away. Add serves as the method the bind tests call.
class Counted : public CefBaseRefCounted {
 public:
  explicit Counted(int* deleted) : deleted_(deleted) {}
  ~Counted() override { ++*deleted_; }
  void Add(int* sum, int n) { *sum += n; }

 private:
  int* deleted_;
  // The CEF macro supplies the reference count together with AddRef, Release and the HasOneRef
  // queries used below.
  IMPLEMENT_REFCOUNTING(Counted);
};

TEST(CefStringTest, ConvertsBetweenUtf8AndUtf16) {
  // Checks that the UTF-8 bytes turn into the given UTF-16 text and come back as the same bytes.
  CefString s(std::string("\xe7\xa1\xae\xe5\xae\x9a ok"));
  EXPECT_EQ(std::wstring(L"\u786e\u5b9a ok"), s.ToWString());
  EXPECT_EQ("\xe7\xa1\xae\xe5\xae\x9a ok", s.ToString());
  EXPECT_TRUE(CefString().empty());
}

TEST(CefStringTest, AttachedStringWritesThrough) {
  struct {
    CefString cache_path;
    CefString log_file;
  } settings;
  // A CefString built from a pointer to another string writes into that string. So the assignment
  // lands in the struct member and not in the temporary.
  CefString(&settings.cache_path) = std::wstring(L"C:\\cache");
  EXPECT_EQ(L"C:\\cache", settings.cache_path.ToWString());
  CefString(&settings.log_file).FromString("web_log.txt");
  EXPECT_EQ("web_log.txt", settings.log_file.ToString());
}

TEST(CefRefPtrTest, ReleasesAtLastReference) {
  int deleted = 0;
  {
    CefRefPtr<Counted> a = new Counted(&deleted);
    EXPECT_TRUE(a->HasOneRef());
    // The copy raises the count to two. When both pointers leave the scope, the destructor runs
    // exactly once.
    CefRefPtr<Counted> b = a;
    EXPECT_FALSE(a->HasOneRef());
    EXPECT_TRUE(a->HasAtLeastOneRef());
  }
  EXPECT_EQ(1, deleted);
}

TEST(CefBindTest, BoundObjectLivesAsLongAsTheCallback) {
  int deleted = 0, sum = 0;
  base::Closure closure;
  {
    CefRefPtr<Counted> obj = new Counted(&deleted);
    // Only a raw pointer is bound, yet the object outlives obj. The closure holds its own
    // reference until Reset drops it.
    closure = base::Bind(&Counted::Add, obj.get(), &sum, 5);
  }
  EXPECT_EQ(0, deleted);
  closure.Run();
  EXPECT_EQ(5, sum);
  closure.Reset();
  EXPECT_EQ(1, deleted);
}

TEST(CefBindTest, UnboundArgumentsComeLast) {
  int sum = 0;
  // The bound 4 fills a and the 2 passed to Run fills b, giving 4 * 10 + 2 = 42.
  base::Callback<void(int)> cb = base::Bind([](int* s, int a, int b) { *s = a * 10 + b; }, &sum, 4);
  cb.Run(2);
  EXPECT_EQ(42, sum);
}

TEST(CefValuesTest, ListAndDictionaryHoldTypedValues) {
  CefRefPtr<CefValue> v = CefValue::Create();
  v->SetInt(1);
  EXPECT_EQ(VTYPE_INT, v->GetType());
  EXPECT_EQ(1, v->GetInt());

  CefRefPtr<CefListValue> list = CefListValue::Create();
  list->SetString(0, "a");
  // Setting index 2 grows the list to three entries and leaves index 1 as a null value.
  list->SetBool(2, true);
  EXPECT_EQ(3u, list->GetSize());
  EXPECT_EQ(VTYPE_NULL, list->GetType(1));
  EXPECT_EQ("a", list->GetString(0).ToString());
  EXPECT_TRUE(list->GetBool(2));

  CefRefPtr<CefDictionaryValue> dict = CefDictionaryValue::Create();
  dict->SetList("items", list);
  // The copy does not share the list with the original. Changing the list afterwards leaves the
  // copy's "a" in place.
  CefRefPtr<CefDictionaryValue> copy = dict->Copy(false);
  list->SetString(0, "changed");
  EXPECT_EQ("a", copy->GetList("items")->GetString(0).ToString());
  EXPECT_FALSE(copy->HasKey("missing"));
}

struct SwitchCase {
  const wchar_t* command_line;
  const char* type;
  bool has_type;
};

TEST(CefCommandLineTest, ReadsTheTypeSwitch) {
  // A quoted argument is still read as a switch and keeps its case. An absent switch and a
  // slash-style argument both leave the type empty and not present.
  const SwitchCase cases[] = {
      {L"app.exe", "", false},
      {L"app.exe --type=renderer --lang=zh-CN", "renderer", true},
      {L"app.exe --type=gpu-process", "gpu-process", true},
      {L"app.exe \"--type=Renderer\"", "Renderer", true},
      {L"app.exe /afterupdate=1", "", false},
  };
  for (const auto& c : cases) {
    CefRefPtr<CefCommandLine> cl = CefCommandLine::CreateCommandLine();
    cl->InitFromString(c.command_line);
    EXPECT_EQ(c.has_type, cl->HasSwitch("type")) << CefString(c.command_line).ToString();
    EXPECT_EQ(c.type, cl->GetSwitchValue("type").ToString());
  }
}

TEST(CefCommandLineTest, AppendedSwitchesKeepTheirOrder) {
  CefRefPtr<CefCommandLine> cl = CefCommandLine::CreateCommandLine();
  cl->InitFromString(L"C:\\app\\tessaly.exe");
  cl->AppendSwitch("disable-gpu");
  cl->AppendSwitch("no-proxy-server");
  cl->AppendSwitchWithValue("log-file", "C:\\a b\\web_log.txt");
  // The value contains a space, so the whole switch is quoted. The round trip through
  // InitFromString below shows the quotes are taken off again.
  EXPECT_EQ(L"C:\\app\\tessaly.exe --disable-gpu --no-proxy-server \"--log-file=C:\\a b\\web_log.txt\"",
            cl->GetCommandLineString().ToWString());
  CefRefPtr<CefCommandLine> again = CefCommandLine::CreateCommandLine();
  again->InitFromString(cl->GetCommandLineString());
  EXPECT_EQ("C:\\a b\\web_log.txt", again->GetSwitchValue("log-file").ToString());
}

TEST(CefTimeTest, NowIsAfterTheEpochInSeconds) {
  double t = CefTime::Now().GetDoubleT();
  // These bounds check that the value is in seconds and not milliseconds.
  EXPECT_GT(t, 1.5e9);
  EXPECT_LT(t, 4.0e9);
}

TEST(CefTaskTest, PostingBeforeTheEngineStartsFails) {
  bool ran = false;
  // Without CefInitialize there is no UI thread: posting fails and the task is never run.
  EXPECT_FALSE(CefPostTask(TID_UI, base::Bind([](bool* r) { *r = true; }, &ran)));
  EXPECT_FALSE(CefCurrentlyOn(TID_UI));
  EXPECT_FALSE(ran);
}

TEST(CefUrlFixupTest, TypedAddressesBecomeLoadable) {
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"C:\\Program Files\\app\\res\\web\\html\\load.html",
       L"file:///C:/Program Files/app/res/web/html/load.html"},
      {L"\\\\server\\share\\a.html", L"file://server/share/a.html"},
      {L"https://127.0.0.1/login", L"https://127.0.0.1/login"},
      {L"about:blank", L"about:blank"},
      {L"orbanel://x", L"orbanel://x"},
      {L"  www.example.com ", L"http://www.example.com"},
      {L"   ", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.second, cefstandin::FixupURL(c.first)) << CefString(c.first).ToString();
}

}  // namespace
