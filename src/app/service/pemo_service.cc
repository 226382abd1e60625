/*
 * Keeps the upload hosts named by the location service and the address to ask it next.
 * GetUploadHost hands out the host at current_host_ or, when there is none there, starts a lookup
 * through RequestUploadHosts. That lookup asks NextLookupAddress with a ten-second time-out, and
 * its reply arrives in OnUploadHostsReply. The reply's "lbs" and "upload" are filtered to http(s)
 * addresses and stored under lock_ only when present, so a partial reply keeps the rest.
 */
#include "app/service/pemo_service.h"

#include <json/json.h>

#include <utility>

#include "app/service/http_call.h"
#include "app/utils/http_url_check.h"
#include "app/utils/json_reader.h"
#include "app/utils/server_conf.h"
#include "base/log/log.h"
#include "base/util/string_util.h"

namespace {

constexpr char kVersionQuery[] = "?version=1.0";
constexpr int kLookupTimeoutMs = 10000;

// The reply's "lbs" as the next lookup address; empty when it is missing or no http(s) address.
std::string LookupAddressOf(const Json::Value& reply) {
  const Json::Value& lbs = reply["lbs"];
  if (!lbs.isString() || !IsHttpUrl(lbs.asString()))
    return std::string();
  const std::string address = lbs.asString();
  if (address.find("?version=") != std::string::npos)
    return address;
  return address + kVersionQuery;
}

// The reply's "upload" entries that are http(s) addresses, in order.
std::vector<std::string> UploadHostsOf(const Json::Value& reply) {
  std::vector<std::string> hosts;
  const Json::Value& upload = reply["upload"];
  if (!upload.isArray())
    return hosts;
  // A bad entry is skipped without ending the loop, so a number between two addresses still lets
  // the later address through.
  for (const Json::Value& host : upload) {
    if (host.isString() && IsHttpUrl(host.asString()))
      hosts.push_back(host.asString());
  }
  return hosts;
}

}  // namespace

PemoService* PemoService::GetInstance() {
  // Built once under C++ static initialization with whatever the configuration gives; an empty
  // address still makes a service.
  static PemoService* service = [] {
    std::string address;
    ServerConf::GetInstance()->GetUploadHostLookupAddress(address);
    return new PemoService(address);  // lives as long as the process; replies may still arrive
  }();
  return service;
}

PemoService::PemoService(const std::string& lookup_address)
    : default_lookup_address_(lookup_address) {}

std::string PemoService::NextLookupAddress() {
  velt::ScopedLock guard(lock_);
  // A stored "lbs" address wins over the configured default for every later lookup and already
  // carries its version query.
  if (!lbs_address_.empty())
    return lbs_address_;
  return velt::StringPrintf("%s%s", default_lookup_address_.c_str(), kVersionQuery);
}

std::vector<std::string> PemoService::UploadHosts() {
  velt::ScopedLock guard(lock_);
  return upload_hosts_;
}

void PemoService::RequestUploadHosts() {
  HttpCall call;
  call.url = NextLookupAddress();
  call.timeout_ms = kLookupTimeoutMs;
  VLOG(LV_APP, "Invoke get upload host");
  // The callback holds a raw this, so the service must outlive the request; the instance from
  // GetInstance is never deleted.
  StartHttpTextRequest(call, std::string(), [this](bool ok, int status, const std::string& body) {
    OnUploadHostsReply(ok, status, body);
  });
}

bool PemoService::GetUploadHost(std::string& host) {
  {
    velt::ScopedLock guard(lock_);
    // Nothing here moves current_host_, so with its initial 0 the first stored host is handed out
    // once a list has arrived; the range check covers an empty list.
    if (current_host_ >= 0 && current_host_ < static_cast<int>(upload_hosts_.size())) {
      host = upload_hosts_[current_host_];
      return true;
    }
  }
  // Called after the lock is released, as NextLookupAddress takes lock_ itself.
  RequestUploadHosts();
  return false;
}

void PemoService::OnUploadHostsReply(bool ok, int status, const std::string& body) {
  // A failed call is only logged; its body is still parsed, so a usable reply with an error status
  // is taken.
  if (!ok)
    VLOG(LV_WAR, "Invoke get upload hosts error, res: %d", status);
  Json::Value reply;
  if (!ReadJson(body, reply) || !reply.isObject()) {
    VLOG(LV_ERR, "Invoke get upload host error, %s", body.c_str());
    return;
  }
  const std::string lookup_address = LookupAddressOf(reply);
  std::vector<std::string> hosts = UploadHostsOf(reply);
  // An empty or wholly filtered "upload" leaves the old list in place, so a bad reply never
  // empties a working host list.
  const bool replaced = !hosts.empty();
  size_t kept = 0;
  {
    velt::ScopedLock guard(lock_);
    if (!lookup_address.empty())
      lbs_address_ = lookup_address;
    if (replaced)
      upload_hosts_ = std::move(hosts);
    kept = upload_hosts_.size();
  }
  if (!replaced) {
    VLOG(LV_WAR, "Get none upload host from lbs : %d", static_cast<int>(kept));
    VLOG(LV_ERR, "Invoke get upload host error, %s", body.c_str());
  }
}
