#ifndef APP_UTILS_SERVER_DEFAULTS_H_
#define APP_UTILS_SERVER_DEFAULTS_H_

#include "app/utils/update_signer.h"

// Built-in server addresses, used when the program folder carries no configuration files.
// They are kept together here so that a build for another site changes one file. All of them
// lie under the reserved ".example" domain: a build that ships without configuration files
// must not talk to anybody's real servers, and tests point the client at a local fake server
// through "server_conf.json" and the single-value files instead.
namespace server_defaults {

// Realm domain: the part shared by every company site ("<company>.<realm>").
inline constexpr char kRealmDomain[] = "tessaly.example";

// Host of the product site, shown in the title and used for the login-page test when no
// domain is configured.
inline constexpr char kWebHost[] = "www.tessaly.example";

// Website address tested by the network test.
inline constexpr char kWebsiteAddress[] = "https://www.tessaly.example";

// Sign-up page of the product site.
inline constexpr char kSignUpAddress[] = "https://www.tessaly.example/signup";

// Update-check address: the first "%d" takes the client version, the first "%s" the company code.
inline constexpr char kCheckUpdateTemplate[] =
    "https://www.tessaly.example/api/version/pc/check?version=%d&code=%s";

// File downloaded by the network test and the settings window's speed test.
inline constexpr char kNetworkTestFileAddress[] =
    "https://storage.corvane.example/trov/network_test_20170216";

// Location service of the object-storage service, which names the hosts that feedback archives
// are uploaded to. Its replies can move later lookups and uploads elsewhere, so the first address
// is part of the server configuration and never of the user's settings.
inline constexpr char kUploadHostLookupAddress[] = "http://lbs.corvane.example/lbs";

// Object-storage service that keeps feedback archives ("<address>/<bucket>/<object>").
inline constexpr char kObjectStorageAddress[] = "https://storage.corvane.example";

// Whether an update installer may be downloaded over plain http. Off: the installer comes only
// over https; its signature is checked before it runs in any case.
inline constexpr bool kUpdateAllowHttp = false;

// Client version code when the program folder has no "version" file.
inline constexpr int kClientVersion = 24;

// Popups whose address contains one of these (after "://") open inside the client: the maker's
// bot service and the study site.
inline constexpr char kBotServiceHost[] = "bot.corvane.example";
inline constexpr char kStudySiteHost[] = "study.tessaly.example";

// The maker's IP-lookup service: a load error there gives up at once instead of retrying.
inline constexpr char kIpLookupAddress[] = "https://ip.corvane.example/if/box";

// SHA-256 (hexadecimal) of the certificate that signs our installer. A downloaded "update.exe"
// runs only when its Authenticode signature holds and its signer certificate has this hash;
// empty means no downloaded installer is trusted. The build fills it in with the certificate it
// signs its own installer with (cmake/code_signing.cmake), so a client trusts exactly the
// installers built beside it; the program folder's "server_conf.json" can set another with
// "updateSignerSha256".
inline constexpr char kUpdateSignerSha256[] = TESSALY_UPDATE_SIGNER_SHA256;

}  // namespace server_defaults

#endif  // APP_UTILS_SERVER_DEFAULTS_H_
