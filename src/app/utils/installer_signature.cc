/*
 * Decides whether an installer may run by combining the signature check of the file with a fixed
 * expected signer certificate. IsTrustedInstaller first asks WinVerifyTrust about the file. It
 * then takes the signer certificate from the file's embedded PKCS#7 message, hashes it with
 * SHA-256 and compares the lower-case hex with the expected value. The closer structs let
 * unique_ptr release every CryptoAPI and CNG handle on each early return.
 */
#include "app/utils/installer_signature.h"

#include <bcrypt.h>
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

namespace {

struct CertStoreCloser {
  void operator()(void* store) const { ::CertCloseStore(static_cast<HCERTSTORE>(store), 0); }
};
struct CryptMsgCloser {
  void operator()(void* msg) const { ::CryptMsgClose(static_cast<HCRYPTMSG>(msg)); }
};
struct CertContextFreer {
  void operator()(const CERT_CONTEXT* cert) const { ::CertFreeCertificateContext(cert); }
};
struct AlgorithmCloser {
  void operator()(void* algorithm) const { ::BCryptCloseAlgorithmProvider(algorithm, 0); }
};
struct HashDestroyer {
  void operator()(void* hash) const { ::BCryptDestroyHash(hash); }
};

// Any CNG failure gives empty text, which the caller treats as unreadable; otherwise the result is
// 64 lower-case hex characters.
std::string Sha256Hex(const BYTE* data, DWORD size) {
  BCRYPT_ALG_HANDLE raw_algorithm = nullptr;
  if (!BCRYPT_SUCCESS(::BCryptOpenAlgorithmProvider(&raw_algorithm, BCRYPT_SHA256_ALGORITHM,
                                                    nullptr, 0)))
    return std::string();
  // Wrapped only after the open succeeded, so the closer never sees a handle that was never
  // opened.
  std::unique_ptr<void, AlgorithmCloser> algorithm(raw_algorithm);
  BCRYPT_HASH_HANDLE raw_hash = nullptr;
  if (!BCRYPT_SUCCESS(::BCryptCreateHash(raw_algorithm, &raw_hash, nullptr, 0, nullptr, 0, 0)))
    return std::string();
  std::unique_ptr<void, HashDestroyer> hash(raw_hash);
  UCHAR digest[32] = {};
  if (!BCRYPT_SUCCESS(::BCryptHashData(raw_hash, const_cast<BYTE*>(data), size, 0)) ||
      !BCRYPT_SUCCESS(::BCryptFinishHash(raw_hash, digest, sizeof(digest), 0)))
    return std::string();
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  for (UCHAR byte : digest) {
    // High nibble first: the byte 0xA7 becomes "a7".
    hex += kHex[byte >> 4];
    hex += kHex[byte & 0xF];
  }
  return hex;
}

LONG VerifyTrust(HANDLE file, const std::wstring& path) {
  WINTRUST_FILE_INFO file_info = {};
  file_info.cbStruct = sizeof(file_info);
  file_info.pcwszFilePath = path.c_str();
  file_info.hFile = file;
  WINTRUST_DATA data = {};
  data.cbStruct = sizeof(data);
  data.dwUIChoice = WTD_UI_NONE;
  // With WTD_REVOKE_NONE, certificate revocation is not consulted in the result.
  data.fdwRevocationChecks = WTD_REVOKE_NONE;
  data.dwUnionChoice = WTD_CHOICE_FILE;
  data.pFile = &file_info;
  data.dwStateAction = WTD_STATEACTION_VERIFY;
  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  // INVALID_HANDLE_VALUE as the window means no window is shown; the second call with
  // WTD_STATEACTION_CLOSE releases the state held by the verify call, and its own result is
  // ignored.
  const LONG result = ::WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  data.dwStateAction = WTD_STATEACTION_CLOSE;
  ::WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  return result;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

std::string SignerCertificateSha256(const std::wstring& path) {
  HCERTSTORE raw_store = nullptr;
  HCRYPTMSG raw_msg = nullptr;
  // Only a signature embedded in binary PKCS#7 form is accepted; a file without one makes this
  // fail and return empty text.
  if (!::CryptQueryObject(CERT_QUERY_OBJECT_FILE, path.c_str(),
                          CERT_QUERY_CONTENT_FLAG_PKCS7_SIGNED_EMBED, CERT_QUERY_FORMAT_FLAG_BINARY,
                          0, nullptr, nullptr, nullptr, &raw_store, &raw_msg, nullptr))
    return std::string();
  std::unique_ptr<void, CertStoreCloser> store(raw_store);
  std::unique_ptr<void, CryptMsgCloser> msg(raw_msg);
  DWORD size = 0;
  // The first call asks only for the size of the signer's CERT_INFO.
  if (!::CryptMsgGetParam(raw_msg, CMSG_SIGNER_CERT_INFO_PARAM, 0, nullptr, &size) || size == 0)
    return std::string();
  std::vector<BYTE> signer(size);
  if (!::CryptMsgGetParam(raw_msg, CMSG_SIGNER_CERT_INFO_PARAM, 0, signer.data(), &size))
    return std::string();
  // The issuer and serial number in the signer's CERT_INFO pick the matching certificate out of
  // the message's own store.
  std::unique_ptr<const CERT_CONTEXT, CertContextFreer> cert(::CertGetSubjectCertificateFromStore(
      raw_store, X509_ASN_ENCODING | PKCS_7_ASN_ENCODING,
      reinterpret_cast<CERT_INFO*>(signer.data())));
  if (!cert) return std::string();
  return Sha256Hex(cert->pbCertEncoded, cert->cbCertEncoded);
}

bool IsTrustedInstaller(HANDLE file, const std::wstring& path, const std::string& expected_sha256,
                        std::string& reason) {
  const LONG trust = VerifyTrust(file, path);
  if (trust != ERROR_SUCCESS) {
    char text[64];
    // The 64-byte buffer holds the fixed text plus the eight hex digits of the trust result.
    snprintf(text, sizeof(text), "signature not valid (0x%08lx)", static_cast<unsigned long>(trust));
    reason = text;
    return false;
  }
  // An empty expected value rejects every installer instead of accepting any signer.
  if (expected_sha256.empty()) {
    reason = "no trusted signer is configured";
    return false;
  }
  const std::string actual = SignerCertificateSha256(path);
  // Only the expected value needs lowering, since Sha256Hex already gives lower-case hex, so an
  // expected hash written in upper case still matches.
  if (actual.empty() || actual != Lower(expected_sha256)) {
    reason = "signed by another certificate (" + (actual.empty() ? "unreadable" : actual) + ")";
    return false;
  }
  return true;
}
