# Code signing of what the build ships. tessalysetup.exe and every program and library of its
# payload are signed with one certificate, and the client built beside them pins that
# certificate's SHA-256 as the one signer whose installers it runs as updates
# (server_defaults::kUpdateSignerSha256; "updateSignerSha256" in server_conf.json still overrides
# it for a deployment).
#
# A release build gives its certificate and key (PEM files; the signer's certificate first in its
# file, any intermediate certificates after it):
#   cmake -DTESSALY_SIGN_CERT=/path/signer.pem -DTESSALY_SIGN_KEY=/path/signer.key
#         [-DTESSALY_SIGN_PASS_FILE=/path/passphrase] ...
# Without them the build makes a development certificate once per build folder (signing/), says
# so, and signs and pins with it: such a build updates only to installers of the same folder.
#
# Made at configure time, so that the pin exists before the client compiles:
#   TESSALY_SIGN_CERT_FILE, TESSALY_SIGN_KEY_FILE   what signs
#   TESSALY_UPDATE_SIGNER_SHA256                    the pin (lower-case hexadecimal)
#   <build>/generated/app/utils/update_signer.h     the pin for the client's code
#   TESSALY_SIGN_COMMAND                            a command list to which the file to sign is added
#   tessaly_sign_target(<target>)                   signs a program after every link
set(TESSALY_SIGN_CERT "" CACHE FILEPATH "Code-signing certificate (PEM) of a release build")
set(TESSALY_SIGN_KEY "" CACHE FILEPATH "Private key (PEM) of TESSALY_SIGN_CERT")
set(TESSALY_SIGN_PASS_FILE "" CACHE FILEPATH "File holding the passphrase of TESSALY_SIGN_KEY, if any")

find_program(TESSALY_OPENSSL openssl REQUIRED)
find_program(TESSALY_OSSLSIGNCODE osslsigncode REQUIRED)

set(signing_dir ${CMAKE_BINARY_DIR}/signing)
file(MAKE_DIRECTORY ${signing_dir})
if(TESSALY_SIGN_CERT OR TESSALY_SIGN_KEY)
  foreach(var TESSALY_SIGN_CERT TESSALY_SIGN_KEY)
    if(NOT ${var} OR NOT EXISTS "${${var}}")
      message(FATAL_ERROR "Code signing: ${var} names no file (\"${${var}}\"); a release build "
                          "gives both TESSALY_SIGN_CERT and TESSALY_SIGN_KEY")
    endif()
  endforeach()
  set(TESSALY_SIGN_CERT_FILE ${TESSALY_SIGN_CERT})
  set(TESSALY_SIGN_KEY_FILE ${TESSALY_SIGN_KEY})
  set(TESSALY_SIGN_DEVELOPMENT OFF)
  message(STATUS "Code signing: with the certificate ${TESSALY_SIGN_CERT}")
else()
  set(TESSALY_SIGN_CERT_FILE ${signing_dir}/development_cert.pem)
  set(TESSALY_SIGN_KEY_FILE ${signing_dir}/development_key.pem)
  set(TESSALY_SIGN_DEVELOPMENT ON)
  if(NOT EXISTS ${TESSALY_SIGN_CERT_FILE} OR NOT EXISTS ${TESSALY_SIGN_KEY_FILE})
    execute_process(
      COMMAND ${TESSALY_OPENSSL} req -x509 -newkey rsa:2048 -nodes -days 3650
              -subj "/CN=Corvane Tessaly Development Signer"
              -addext extendedKeyUsage=codeSigning
              -keyout ${TESSALY_SIGN_KEY_FILE} -out ${TESSALY_SIGN_CERT_FILE}
      RESULT_VARIABLE made OUTPUT_QUIET ERROR_VARIABLE made_error)
    if(NOT made EQUAL 0)
      file(REMOVE ${TESSALY_SIGN_CERT_FILE} ${TESSALY_SIGN_KEY_FILE})
      message(FATAL_ERROR "Code signing: openssl could not make the development certificate:\n"
                          "${made_error}")
    endif()
    message(NOTICE "Code signing: no TESSALY_SIGN_CERT/TESSALY_SIGN_KEY given; made a development "
                   "certificate for this build folder (${TESSALY_SIGN_CERT_FILE}). Not for release.")
  else()
    message(NOTICE "Code signing: no TESSALY_SIGN_CERT/TESSALY_SIGN_KEY given; signing with this "
                   "build folder's development certificate (${TESSALY_SIGN_CERT_FILE}). Not for release.")
  endif()
endif()
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${TESSALY_SIGN_CERT_FILE})

# The pin: SHA-256 of the signer certificate's DER encoding, the bytes the client hashes.
execute_process(
  COMMAND ${TESSALY_OPENSSL} x509 -in ${TESSALY_SIGN_CERT_FILE} -outform DER
          -out ${signing_dir}/signer.der
  RESULT_VARIABLE converted ERROR_VARIABLE converted_error)
if(NOT converted EQUAL 0)
  message(FATAL_ERROR "Code signing: ${TESSALY_SIGN_CERT_FILE} holds no readable PEM "
                      "certificate:\n${converted_error}")
endif()
file(SHA256 ${signing_dir}/signer.der TESSALY_UPDATE_SIGNER_SHA256)
file(WRITE ${signing_dir}/signer.sha256 "${TESSALY_UPDATE_SIGNER_SHA256}\n")
configure_file(${CMAKE_CURRENT_LIST_DIR}/update_signer.h.in
               ${CMAKE_BINARY_DIR}/generated/app/utils/update_signer.h @ONLY)

set(TESSALY_SIGN_COMMAND ${CMAKE_SOURCE_DIR}/cmake/sign_file.sh --cert ${TESSALY_SIGN_CERT_FILE}
    --key ${TESSALY_SIGN_KEY_FILE})
if(TESSALY_SIGN_PASS_FILE)
  list(APPEND TESSALY_SIGN_COMMAND --pass-file ${TESSALY_SIGN_PASS_FILE})
endif()
if(TESSALY_SIGN_DEVELOPMENT)
  list(APPEND TESSALY_SIGN_COMMAND --development)
endif()

function(tessaly_sign_target target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${TESSALY_SIGN_COMMAND} $<TARGET_FILE:${target}>
    VERBATIM)
endfunction()
