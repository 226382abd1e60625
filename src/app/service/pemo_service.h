#ifndef APP_SERVICE_PEMO_SERVICE_H_
#define APP_SERVICE_PEMO_SERVICE_H_

#include <string>
#include <vector>

#include "base/synchronization/lock.h"

// The upload hosts of the object-storage service, handed out by its location service. The
// client asks once at start and again whenever a host is wanted while none is known; the
// feedback upload takes the current host.
//
// The location service's first address comes from the server configuration. A reply may move
// later lookups to another address ("lbs") and names the upload hosts ("upload"); only http(s)
// addresses are taken from it, and what a reply lacks keeps its earlier value.
//
// GetUploadHost runs on the UI thread, replies on the HTTP library's thread; the lock guards the
// host list and the lookup address.
class PemoService {
 public:
  // The process's service, made on first use with the configured lookup address; never destroyed.
  static PemoService* GetInstance();

  // |lookup_address|: the location service's address without its "?version=" query.
  explicit PemoService(const std::string& lookup_address);
  PemoService(const PemoService&) = delete;
  PemoService& operator=(const PemoService&) = delete;

  // Starts one lookup and returns at once.
  void RequestUploadHosts();

  // The current upload host. False, and a lookup started, while none is known.
  bool GetUploadHost(std::string& host);

  // Completion of a lookup (HTTP library thread).
  void OnUploadHostsReply(bool ok, int status, const std::string& body);

  // The address the next lookup asks, with its version query.
  std::string NextLookupAddress();

  // A copy of the host list.
  std::vector<std::string> UploadHosts();

 private:
  const std::string default_lookup_address_;
  velt::CriticalSectionLock lock_;
  std::vector<std::string> upload_hosts_;  // guarded by lock_
  std::string lbs_address_;                // guarded by lock_; empty: the default
  int current_host_ = 0;
};

#endif  // APP_SERVICE_PEMO_SERVICE_H_
