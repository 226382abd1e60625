// The commands of the automation channel: the page, the user and the
// network as a test plays them, and a few Win32 look-ups.
#include <windows.h>
#include <shellapi.h>

#include <map>

#include "automation.h"
#include "browser_impl.h"
#include "engine.h"
#include "features.h"
#include "http_fetch.h"
#include "control/wall_clock.h"
#include "include/wrapper/cef_message_router.h"
#include "live_count.h"

namespace cefstandin {
namespace {

// Every command gets the parsed request and the reply function, and must call reply itself, at
// once or later. The handlers here pass a result with an empty string on success, or a null value
// with a message on failure.
typedef std::function<void(const Json::Value& cmd, const Automation::Reply& reply)> Command;

// A missing member is null, and asString turns null into an empty string, so an absent argument
// becomes an empty wide string rather than an error.
std::wstring W(const Json::Value& v) { return CefString(v.asString()).ToWString(); }

// Window handles travel as unsigned 64-bit integers so a test can send back, unchanged, a handle
// it got from find_windows or foreground. For example, handle 0x10010 travels as 65552.
Json::Value Hwnd(HWND h) { return static_cast<Json::UInt64>(reinterpret_cast<uintptr_t>(h)); }
HWND ToHwnd(const Json::Value& v) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(v.asUInt64())); }

// The buffer starts zeroed, so a failed call gives an empty string. Titles longer than 1023
// characters come back cut short.
std::wstring WindowText(HWND h) {
  wchar_t buf[1024] = {};
  GetWindowTextW(h, buf, 1024);
  return buf;
}
// The same rule applies here: an empty string on failure, and at most 255 characters.
std::wstring ClassOf(HWND h) {
  wchar_t buf[256] = {};
  GetClassNameW(h, buf, 256);
  return buf;
}

// For a handle that is no longer a window, only hwnd and exists: false are filled in. Otherwise
// owner and parent are 0 when the window has none, and rect is [left, top, right, bottom] in
// screen coordinates.
Json::Value WindowJson(HWND h) {
  Json::Value v;
  v["hwnd"] = Hwnd(h);
  v["exists"] = IsWindow(h) != FALSE;
  if (!IsWindow(h)) return v;
  v["title"] = CefString(WindowText(h)).ToString();
  v["class"] = CefString(ClassOf(h)).ToString();
  v["visible"] = IsWindowVisible(h) != FALSE;
  v["iconic"] = IsIconic(h) != FALSE;
  v["zoomed"] = IsZoomed(h) != FALSE;
  v["enabled"] = IsWindowEnabled(h) != FALSE;
  v["foreground"] = GetForegroundWindow() == h;
  v["owner"] = Hwnd(GetWindow(h, GW_OWNER));
  v["parent"] = Hwnd(GetParent(h));
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  v["pid"] = static_cast<Json::UInt>(pid);
  RECT r;
  GetWindowRect(h, &r);
  v["rect"].append(static_cast<int>(r.left));
  v["rect"].append(static_cast<int>(r.top));
  v["rect"].append(static_cast<int>(r.right));
  v["rect"].append(static_cast<int>(r.bottom));
  return v;
}

// Since W gives an empty string both for a missing member and for an empty one, the has_ flags
// record which filters were actually sent. out starts as an array so that no match answers []
// rather than null.
struct FindContext {
  std::wstring cls, title;
  bool has_cls, has_title;
  Json::Value out = Json::Value(Json::arrayValue);
};

// An absent filter matches every window, so a command with neither class nor title lists all
// top-level windows. The comparison is exact and case-sensitive. Returning TRUE keeps EnumWindows
// going to the end.
BOOL CALLBACK FindProc(HWND h, LPARAM lp) {
  auto* ctx = reinterpret_cast<FindContext*>(lp);
  if ((!ctx->has_cls || ClassOf(h) == ctx->cls) && (!ctx->has_title || WindowText(h) == ctx->title))
    ctx->out.append(WindowJson(h));
  return TRUE;
}

Json::Value FindWindows(const Json::Value& cmd) {
  FindContext ctx;
  ctx.has_cls = cmd.isMember("class");
  ctx.has_title = cmd.isMember("title");
  ctx.cls = W(cmd["class"]);
  ctx.title = W(cmd["title"]);
  EnumWindows(&FindProc, reinterpret_cast<LPARAM>(&ctx));
  // Message-only windows are not top-level; look them up by name too.
  if (ctx.has_cls || ctx.has_title) {
    // Each FindWindowExW call starts after the previous match h, and a null class or title there
    // means any. The loop runs only when a filter was given, so a bare find_windows never lists
    // the message-only windows.
    HWND h = nullptr;
    while ((h = FindWindowExW(HWND_MESSAGE, h, ctx.has_cls ? ctx.cls.c_str() : nullptr,
                              ctx.has_title ? ctx.title.c_str() : nullptr)) != nullptr) {
      Json::Value v = WindowJson(h);
      v["message_only"] = true;
      ctx.out.append(v);
    }
  }
  return ctx.out;
}

// The answer is null when the clipboard cannot be opened, for instance while another window holds
// it, or when it holds no CF_UNICODETEXT.
Json::Value ClipboardText() {
  Json::Value v;
  if (!OpenClipboard(nullptr)) return v;
  HANDLE h = GetClipboardData(CF_UNICODETEXT);
  if (h) {
    const wchar_t* p = static_cast<const wchar_t*>(GlobalLock(h));
    if (p) v = CefString(std::wstring(p)).ToString();
    GlobalUnlock(h);
  }
  v = v.isNull() ? Json::Value() : v;
  CloseClipboard();
  return v;
}

// What a paste in this process would find on the clipboard: its formats, the files of its file
// drop and the size of its picture (a bitmap handle is read here, in the process that reads it
// for the page, since under Wine another process cannot use it).
Json::Value Clipboard() {
  // Both arrays are set before the clipboard is opened, so a failed open still answers with empty
  // lists rather than missing members.
  Json::Value v;
  v["formats"] = Json::Value(Json::arrayValue);
  v["files"] = Json::Value(Json::arrayValue);
  if (!OpenClipboard(nullptr)) return v;
  // EnumClipboardFormats(0) starts the walk, and a return of 0 ends it. The format numbers are
  // reported as they are.
  for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format))
    v["formats"].append(format);
  if (HANDLE drop = GetClipboardData(CF_HDROP)) {
    // Passing the index 0xFFFFFFFF asks DragQueryFileW for the number of files instead of a name.
    const UINT count = DragQueryFileW(static_cast<HDROP>(drop), 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      // The first call, with no buffer, gives the name's length without the terminator, so 1 is
      // added for it. The second call returns the characters copied, and resize drops the
      // terminator. For example, "C:\a.txt" gives 8, a buffer of 9, then a string of 8.
      std::wstring name(DragQueryFileW(static_cast<HDROP>(drop), i, nullptr, 0) + 1, L'\0');
      name.resize(DragQueryFileW(static_cast<HDROP>(drop), i, &name[0], static_cast<UINT>(name.size())));
      v["files"].append(CefString(name).ToString());
    }
  }
  // The bitmap member, [width, height], appears only when CF_BITMAP is present and GetObjectW can
  // describe it.
  BITMAP info = {};
  HANDLE bitmap = GetClipboardData(CF_BITMAP);
  if (bitmap && GetObjectW(bitmap, sizeof(info), &info) > 0) {
    v["bitmap"].append(static_cast<int>(info.bmWidth));
    v["bitmap"].append(static_cast<int>(info.bmHeight));
  }
  CloseClipboard();
  return v;
}

// How many of the engine's own objects are alive in this process: browsers, frames, renderer
// links and the callbacks of queries the page is still waiting on.
Json::Value LiveObjects() {
  // Each number is LiveCount's current count for that type in this process. Comparing two answers
  // shows which objects outlived the browsers or queries that made them.
  Json::Value v;
  v["browsers"] = LiveCount<BrowserImpl>::live();
  v["frames"] = LiveCount<FrameImpl>::live();
  v["renderer_links"] = LiveCount<RendererLink>::live();
  v["query_callbacks"] = LiveCount<CefMessageRouterBrowserSide::Callback>::live();
  return v;
}

// Commands that do not touch the engine run on the channel's own thread, so
// they answer also while the UI thread is busy.
const std::map<std::string, Command>& DirectCommands() {
  // The map is a function-local static, so it is built once, on first use, and C++ makes that
  // first build thread-safe.
  static const std::map<std::string, Command> commands = {
      {"ping", [](const Json::Value&, const Automation::Reply& r) { r("pong", ""); }},
      {"find_windows", [](const Json::Value& c, const Automation::Reply& r) { r(FindWindows(c), ""); }},
      {"window_info", [](const Json::Value& c, const Automation::Reply& r) { r(WindowJson(ToHwnd(c["hwnd"])), ""); }},
      {"foreground", [](const Json::Value&, const Automation::Reply& r) { r(WindowJson(GetForegroundWindow()), ""); }},
      {"post_message",
       [](const Json::Value& c, const Automation::Reply& r) {
         // PostMessageW only queues the message, so the answer says whether posting succeeded, not
         // what the window did with it. lparam is read as signed so that negative values pass
         // through.
         BOOL ok = PostMessageW(ToHwnd(c["hwnd"]), c["msg"].asUInt(),
                                static_cast<WPARAM>(c["wparam"].asUInt64()),
                                static_cast<LPARAM>(c["lparam"].asInt64()));
         r(ok != FALSE, "");
       }},
      {"live_objects", [](const Json::Value&, const Automation::Reply& r) { r(LiveObjects(), ""); }},
      {"clipboard_text", [](const Json::Value&, const Automation::Reply& r) { r(ClipboardText(), ""); }},
      {"clipboard", [](const Json::Value&, const Automation::Reply& r) { r(Clipboard(), ""); }},
      {"load_rule",
       [](const Json::Value& c, const Automation::Reply& r) {
         // Missing members fall back as follows: error 0, status 200, an empty body and delay_ms
         // 0. mime is set only when sent, so LoadRule keeps its own default otherwise. For
         // example, {"url": u, "status": 404} stores error 0, status 404 and an empty body for u.
         LoadRule rule;
         rule.error = c["error"].asInt();
         rule.status = c.isMember("status") ? c["status"].asInt() : 200;
         rule.body = c["body"].asString();
         if (c.isMember("mime")) rule.mime = c["mime"].asString();
         rule.delay_ms = c["delay_ms"].asInt();
         SetLoadRule(W(c["url"]), rule);
         r(true, "");
       }},
      {"clear_load_rules", [](const Json::Value&, const Automation::Reply& r) { ClearLoadRules(); r(true, ""); }},
      {"network_timeout",
       [](const Json::Value& c, const Automation::Reply& r) { SetNetworkTimeout(c["ms"].asInt()); r(true, ""); }},
      {"file_dialog_answer",
       [](const Json::Value& c, const Automation::Reply& r) { SetFileDialogAnswer(c); r(true, ""); }},
  };
  return commands;
}

// With a browser member, the browser is looked up by that id. Without one, the first of
// AllBrowsers is used. error is written only when no browser is found.
CefRefPtr<BrowserImpl> BrowserOf(const Json::Value& cmd, std::string* error) {
  CefRefPtr<BrowserImpl> b;
  if (cmd.isMember("browser")) {
    b = FindBrowser(cmd["browser"].asInt());
  } else {
    auto all = AllBrowsers();
    if (!all.empty()) b = all.front();
  }
  if (!b) *error = "no such browser";
  return b;
}

// b must be non-null; every caller checks it first. asString runs before isString, so a number
// such as 5 is compared as "5" against "main", fails, and then reaches the lookup by identifier.
CefRefPtr<FrameImpl> FrameOf(CefRefPtr<BrowserImpl> b, const Json::Value& cmd, std::string* error) {
  CefRefPtr<FrameImpl> f;
  const Json::Value& which = cmd["frame"];
  if (which.isNull() || which.asString() == "main") f = b->MainFrameImpl();
  else if (which.isString()) f = b->FindFrameByName(W(which));
  else f = b->FindFrame(which.asInt64());
  if (!f) *error = "no such frame";
  return f;
}

// Commands on the engine, run on the UI thread.
const std::map<std::string, Command>& UiCommands() {
  // These run only on the UI thread, posted there by RunAutomationCommand. Like the direct map,
  // this one is built once.
  static const std::map<std::string, Command> commands = {
      {"list_browsers",
       [](const Json::Value&, const Automation::Reply& r) {
         Json::Value out(Json::arrayValue);
         for (const auto& b : AllBrowsers()) out.append(b->Describe());
         r(out, "");
       }},
      {"engine_command_line",
       [](const Json::Value&, const Automation::Reply& r) {
         // When Engine() holds no command line, the answer is an empty string rather than an
         // error.
         CefRefPtr<CefCommandLine> cl = Engine().command_line;
         r(cl ? cl->GetCommandLineString().ToString() : std::string(), "");
       }},
      {"navigate",
       [](const Json::Value& c, const Automation::Reply& r) {
         std::string e;
         auto b = BrowserOf(c, &e);
         // The frame is looked up only when the browser was found, so e holds the message of
         // whichever lookup failed first.
         auto f = b ? FrameOf(b, c, &e) : nullptr;
         if (!f) return r(Json::Value(), e);
         // A missing user_gesture reads as false, giving TT_EXPLICIT. When it is true, the
         // transition is TT_LINK and the gesture flag is set as well.
         b->Navigate(f, W(c["url"]), c["user_gesture"].asBool() ? TT_LINK : TT_EXPLICIT, c["user_gesture"].asBool(), 0);
         r(true, "");
       }},
      {"add_frame",
       [](const Json::Value& c, const Automation::Reply& r) {
         std::string e;
         auto b = BrowserOf(c, &e);
         if (!b) return r(Json::Value(), e);
         auto f = b->AddSubFrame(W(c["name"]));
         // The new frame is navigated only when a url is sent. Either way, the answer is its
         // identifier.
         if (c.isMember("url")) b->Navigate(f, W(c["url"]), TT_AUTO_SUBFRAME, false, 0);
         r(static_cast<Json::Int64>(f->GetIdentifier()), "");
       }},
      {"query",
       [](const Json::Value& c, const Automation::Reply& r) {
         std::string e;
         auto b = BrowserOf(c, &e);
         auto f = b ? FrameOf(b, c, &e) : nullptr;
         if (!f) return r(Json::Value(), e);
         // r goes into PageQuery, so the answer comes whenever a handler answers the query,
         // possibly long after this returns. c["hops"] carries the channel_in stamp that
         // RunAutomationCommand added.
         b->PageQuery(f, c["request"].asString(), c["persistent"].asBool(), c["hops"], r);
       }},
      {"cancel_query",
       [](const Json::Value& c, const Automation::Reply& r) {
         std::string e;
         auto b = BrowserOf(c, &e);
         auto f = b ? FrameOf(b, c, &e) : nullptr;
         if (!f) return r(Json::Value(), e);
         // The reply is again handed on, so PageCancel decides when and what to answer.
         b->PageCancel(f, c["query_id"].asInt(), r);
       }},
      {"uncaught_exception",
       [](const Json::Value& c, const Automation::Reply& r) {
         std::string e;
         auto b = BrowserOf(c, &e);
         auto f = b ? FrameOf(b, c, &e) : nullptr;
         if (!f) return r(Json::Value(), e);
         b->PageException(f, c["message"].asString());
         r(true, "");
       }},
      {"open_popup",
       [](const Json::Value& c, const Automation::Reply& r) {
         std::string e;
         auto b = BrowserOf(c, &e);
         auto f = b ? FrameOf(b, c, &e) : nullptr;
         if (!f) return r(Json::Value(), e);
         // Unlike navigate, a missing user_gesture here defaults to true.
         b->OpenPopup(f, W(c["url"]), W(c["target_name"]), c.get("user_gesture", true).asBool(), r);
       }},
      {"context_menu",
       [](const Json::Value& c, const Automation::Reply& r) {
         std::string e;
         auto b = BrowserOf(c, &e);
         if (!b) return r(Json::Value(), e);
         b->ContextMenu(c["params"], c["command"].asInt(), c["show"].asBool(), r);
       }},
      {"download",
       [](const Json::Value& c, const Automation::Reply& r) {
         std::string e;
         auto b = BrowserOf(c, &e);
         if (!b) return r(Json::Value(), e);
         b->Download(W(c["url"]), c["mime"].asString(), W(c["suggested_name"]), r);
       }},
      {"key",
       [](const Json::Value& c, const Automation::Reply& r) {
         std::string e;
         auto b = BrowserOf(c, &e);
         if (!b) return r(Json::Value(), e);
         // The answer is whatever KeyDown returns. Missing key_code or modifiers read as 0.
         r(b->KeyDown(c["key_code"].asInt(), c["modifiers"].asInt(), nullptr), "");
       }},
      {"focus",
       [](const Json::Value& c, const Automation::Reply& r) {
         std::string e;
         auto b = BrowserOf(c, &e);
         if (!b) return r(Json::Value(), e);
         // Any source other than "navigation", including a missing one, counts as a system focus.
         FocusSource s = c["source"].asString() == "navigation" ? FOCUS_SOURCE_NAVIGATION : FOCUS_SOURCE_SYSTEM;
         r(b->Focus(s), "");
       }},
      {"before_unload",
       [](const Json::Value& c, const Automation::Reply& r) {
         std::string e;
         auto b = BrowserOf(c, &e);
         if (!b) return r(Json::Value(), e);
         // A missing enabled means true, so only an explicit false turns the before-unload prompt
         // off.
         b->SetBeforeUnload(c.get("enabled", true).asBool(), c["message"].asString());
         r(true, "");
       }},
      {"close_browser",
       [](const Json::Value& c, const Automation::Reply& r) {
         std::string e;
         auto b = BrowserOf(c, &e);
         if (!b) return r(Json::Value(), e);
         b->CloseBrowser(c["force"].asBool());
         r(true, "");
       }},
      {"crash_renderer",
       [](const Json::Value& c, const Automation::Reply& r) {
         std::string e;
         auto b = BrowserOf(c, &e);
         if (!b) return r(Json::Value(), e);
         // A browser whose renderer has already ended is refused, so EndRenderer runs only on a
         // live renderer.
         if (!b->renderer_alive()) return r(Json::Value(), "no renderer");
         b->EndRenderer(c["kill"].asBool());
         r(true, "");
       }},
      {"fullscreen",
       [](const Json::Value& c, const Automation::Reply& r) {
         std::string e;
         auto b = BrowserOf(c, &e);
         if (!b) return r(Json::Value(), e);
         // A browser without a display handler still gets the event sent and true answered, so the
         // test sees each request either way.
         if (auto h = b->display()) h->OnFullscreenModeChange(b.get(), c["on"].asBool());
         AutomationEvent("OnFullscreenModeChange").Browser(b.get()).Arg("fullscreen", c["on"].asBool()).Send();
         r(true, "");
       }},
      {"console",
       [](const Json::Value& c, const Automation::Reply& r) {
         std::string e;
         auto b = BrowserOf(c, &e);
         if (!b) return r(Json::Value(), e);
         bool res = false;
         if (auto h = b->display())
           res = h->OnConsoleMessage(b.get(), static_cast<cef_log_severity_t>(c.get("level", 2).asInt()),
                                     c["message"].asString(), c["source"].asString(), c["line"].asInt());
         AutomationEvent("OnConsoleMessage").Browser(b.get()).Arg("message", c["message"].asString()).Result(res).Send();
         r(res, "");
       }},
      {"plugin_crashed",
       [](const Json::Value& c, const Automation::Reply& r) {
         std::string e;
         auto b = BrowserOf(c, &e);
         if (!b) return r(Json::Value(), e);
         // Without a request handler, only the event is sent.
         if (auto h = b->request()) h->OnPluginCrashed(b.get(), c["path"].asString());
         AutomationEvent("OnPluginCrashed").Browser(b.get()).Arg("plugin_path", c["path"].asString()).Send();
         r(true, "");
       }},
      {"plugin_load",
       [](const Json::Value& c, const Automation::Reply& r) {
         std::string e;
         auto b = BrowserOf(c, &e);
         if (!b) return r(Json::Value(), e);
         // When there is no request context or no handler, changed stays false and policy comes
         // back as it was sent, or as the default when none was.
         CefRefPtr<CefRequestContextHandler> h = b->GetRequestContext() ? b->GetRequestContext()->GetHandler() : nullptr;
         PluginPolicy policy = static_cast<PluginPolicy>(c.get("policy", PLUGIN_POLICY_DETECT_IMPORTANT).asInt());
         // true is the main-frame flag, the same url stands for both the plugin and the top
         // origin, and no plugin info is given.
         bool changed = h && h->OnBeforePluginLoad(c["mime"].asString(), c["url"].asString(), true,
                                                    c["url"].asString(), nullptr, &policy);
         Json::Value out;
         out["changed"] = changed;
         out["policy"] = static_cast<int>(policy);
         AutomationEvent("OnBeforePluginLoad").Browser(b.get()).Arg("mime_type", c["mime"].asString()).Result(out).Send();
         r(out, "");
       }},
  };
  return commands;
}

// A command with arguments of the wrong kind is answered with an error; it
// never takes the engine down.
void RunGuarded(const Command& fn, const Json::Value& command, const Automation::Reply& reply) {
  // This covers only what fn throws before it returns, such as an asInt on a non-numeric string. A
  // command like {"cmd": "key", "key_code": "a"} is answered "bad command: ..." instead of ending
  // the process.
  try {
    fn(command, reply);
  } catch (const std::exception& e) {
    reply(Json::Value(), std::string("bad command: ") + e.what());
  }
}

}  // namespace

void RunAutomationCommand(const Json::Value& command, const Automation::Reply& reply) {
  // A missing or non-string cmd becomes an empty name, which no map holds, so it is answered
  // "unknown command " with nothing after it.
  std::string name = command["cmd"].isString() ? command["cmd"].asString() : std::string();
  auto direct = DirectCommands().find(name);
  if (direct != DirectCommands().end()) {
    RunGuarded(direct->second, command, reply);
    return;
  }
  auto ui = UiCommands().find(name);
  if (ui == UiCommands().end()) {
    reply(Json::Value(), "unknown command " + name);
    return;
  }
  // The function is copied out of the static map so that the posted task owns its own copy.
  Command fn = ui->second;
  // When the command came off the channel, for a query to carry on to its answer.
  Json::Value stamped = command;
  // command is const, so the stamp goes on a copy. Writing through ["hops"] creates that member
  // when the request had none. Of the UI commands, only query reads it back.
  stamped["hops"]["channel_in"] = standin::WallClockStamp();
  // The task captures fn, stamped and reply by value because it runs after this function has
  // returned. When PostInternal refuses the task, the reply goes out at once so the caller is not
  // left waiting.
  if (!PostInternal(TID_UI, [fn, stamped, reply] { RunGuarded(fn, stamped, reply); }))
    reply(Json::Value(), "the engine has shut down");
}

}  // namespace cefstandin
