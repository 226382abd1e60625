#ifndef APP_WINDOW_UPDATE_CHECK_H_
#define APP_WINDOW_UPDATE_CHECK_H_

#include <string>

// Asks the product's server whether a newer client exists. The automatic check (once per run)
// opens the update window for a newer offer; the manual check (the about window) reports every
// outcome to the about window, a failed one included.
//
// CheckForUpdate and ShowUpdateWindow run on the engine's UI thread; the reply is read on a
// thread of the HTTP library and only posts to the UI thread.

// What one check found out.
struct UpdateCheckResult {
  bool answered = false;  // a readable 200 reply came back
  int code = 0;
  std::string url;
  std::string version;
  std::string version_str;

  // The manual check's reading: a newer version exists.
  bool newer() const { return answered && (code == 2 || code == 9); }
};

inline constexpr int kUpdateCheckTimeoutMs = 30000;

// |address_template| with its first "%d" replaced by |client_version| and its first "%s" by
// |corp_code|; every other '%' stays as it is.
std::string FillUpdateCheckAddress(const std::string& address_template, int client_version,
                                   const std::string& corp_code);

// Reads a finished request. Not answered unless the request succeeded with status 200 and the
// body is a JSON object whose "code" is a number or missing, whose "result" is an object or
// missing, and whose members of "result" are no objects or arrays.
UpdateCheckResult ReadUpdateReply(bool ok, int status, const std::string& body);

// The leading decimal integer of |text| (white space before it skipped, an optional sign);
// false when the text does not start with a number or the number does not fit in 32 bits.
bool ParseLeadingInt32(const std::string& text, int* value);

// The automatic check's reading of |result|: true with the offered version code when the update
// window is to open. The first answered reply with a non-zero code sets the version known to the
// check (|known_version|, 0 while unknown) to |client_version|.
bool IsNewerAutomaticOffer(const UpdateCheckResult& result, int client_version,
                           int* known_version, int* offered_version);

// Sends the check (GET without headers, 30 s time-out).
void CheckForUpdate(bool automatic);
// The completion of a check (any thread).
void OnUpdateCheckReply(bool automatic, bool ok, int status, const std::string& body);
// Opens or raises the update window for an automatic offer (UI thread).
void ShowUpdateWindow(int version, const std::string& version_str, const std::string& url);

#endif  // APP_WINDOW_UPDATE_CHECK_H_
