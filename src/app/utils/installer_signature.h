#ifndef APP_UTILS_INSTALLER_SIGNATURE_H_
#define APP_UTILS_INSTALLER_SIGNATURE_H_

#include <windows.h>

#include <string>

// Whether a downloaded installer may run: its Authenticode signature must hold (WinVerifyTrust)
// and the certificate that signed it must have the SHA-256 |expected_sha256| (hexadecimal, any
// letter case). The pin is what makes the check real where the system accepts any intact
// signature whatever its root. |file| is the open installer (kept open by the caller so it cannot
// change before it starts); |reason| says why a file was refused.
bool IsTrustedInstaller(HANDLE file, const std::wstring& path, const std::string& expected_sha256,
                        std::string& reason);

// The SHA-256 of the certificate that signed |path|, in lower-case hexadecimal; empty when the
// file carries no readable signature.
std::string SignerCertificateSha256(const std::wstring& path);

#endif  // APP_UTILS_INSTALLER_SIGNATURE_H_
