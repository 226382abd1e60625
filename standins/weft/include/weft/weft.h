/* The HTTP library libweft.dll: requests run on the library's own worker
 * threads and report through plain-function callbacks.
 *
 * Every function and callback uses the C calling convention, so the 32-bit
 * build exports the plain names below. Strings are NUL-terminated UTF-8.
 *
 * A request is created, set up (POST mark, headers, report callbacks, time-out)
 * and started with tovn_http_post_request, which returns its request id (the
 * same number as its handle; numbers are never reused). From then on:
 * - exactly one response or completion callback arrives, on a worker thread,
 *   after every report of that request and never inside a library call;
 * - tovn_http_remove_request cancels it; it still completes once, with
 *   ok == false and TOVN_HTTP_STATUS_REMOVED;
 * - ok is true when a whole HTTP response arrived; status is then its HTTP
 *   status. Otherwise status is a TOVN_HTTP_STATUS_* code.
 * tovn_http_uninit cancels every request and returns once no callback can
 * run any more; it must not be called from a callback.
 * Only loopback hosts are contacted; certificates are verified; redirects are
 * not followed (a 3xx is the answer).
 */
#ifndef WEFT_WEFT_H_
#define WEFT_WEFT_H_

#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#define TOVN_HTTP_CALL __cdecl

#ifdef WEFT_BUILDING_DLL
#define TOVN_HTTP_API __declspec(dllexport)
#else
#define TOVN_HTTP_API
#endif

/* Status of a request that ended without a whole HTTP response. */
#define TOVN_HTTP_STATUS_NO_ANSWER 0 /* name, connection, time-out, certificate */
#define TOVN_HTTP_STATUS_REMOVED 1   /* removed by the caller or by uninit */
#define TOVN_HTTP_STATUS_FILE_ERROR 2 /* the download file could not be written */
#define TOVN_HTTP_STATUS_BAD_REQUEST 3 /* the address cannot be used */

#ifdef __cplusplus
extern "C" {
#endif

/* Response of a request made by tovn_http_create_request: body is the whole
 * response body (NUL-terminated, empty when ok is false). */
typedef void(TOVN_HTTP_CALL* tovn_http_response_cb)(void* user_data, bool ok, int status,
                                                    const char* body);
/* Completion of a download request. */
typedef void(TOVN_HTTP_CALL* tovn_http_completion_cb)(void* user_data, bool ok, int status);
/* Progress: bytes to send, bytes sent, bytes to receive (Content-Length, 0
 * when unknown), bytes received. */
typedef void(TOVN_HTTP_CALL* tovn_http_progress_cb)(void* user_data, double upload_total,
                                                    double uploaded, double download_total,
                                                    double downloaded);
/* Speed, about once a second while receiving: upload and download speed in
 * bytes per second. */
typedef void(TOVN_HTTP_CALL* tovn_http_speed_cb)(void* user_data, double upload_speed,
                                                 double download_speed);
/* Transfer, once before the completion: bytes received, seconds taken,
 * average upload and average download speed in bytes per second. */
typedef void(TOVN_HTTP_CALL* tovn_http_transfer_cb)(void* user_data, double downloaded,
                                                    double seconds, double upload_speed,
                                                    double download_speed);

TOVN_HTTP_API void TOVN_HTTP_CALL tovn_http_init(void);
TOVN_HTTP_API void TOVN_HTTP_CALL tovn_http_uninit(void);
/* Requests are logged to |path| without header values or bodies. */
TOVN_HTTP_API bool TOVN_HTTP_CALL tovn_http_init_log(const char* path);
TOVN_HTTP_API bool TOVN_HTTP_CALL tovn_http_is_init_log(void);

/* Creators return the request handle, 0 when the request cannot be made
 * (no url, library not initialised). */
TOVN_HTTP_API int TOVN_HTTP_CALL tovn_http_create_request(const char* url, const char* body,
                                                         int size,
                                                         tovn_http_response_cb callback,
                                                         void* user_data);
/* The response body is written to |file_path| whatever the status. */
TOVN_HTTP_API int TOVN_HTTP_CALL tovn_http_create_download_file_request(
    const char* url, const char* file_path, tovn_http_completion_cb callback, void* user_data);
/* Bytes |range_start| to |range_end| (inclusive; -1 for the end) appended to
 * |file_path|. */
TOVN_HTTP_API int TOVN_HTTP_CALL tovn_http_create_download_file_range_request(
    const char* url, const char* file_path, int64_t range_start, int64_t range_end,
    tovn_http_completion_cb callback, void* user_data);

/* Set-up of a created request that has not been started; other handles are
 * ignored, and so is a header whose name or value holds a line break. */
TOVN_HTTP_API void TOVN_HTTP_CALL tovn_http_add_request_header(int handle, const char* name,
                                                              const char* value);
TOVN_HTTP_API void TOVN_HTTP_CALL tovn_http_set_request_progress_cb(
    int handle, tovn_http_progress_cb callback, void* user_data);
TOVN_HTTP_API void TOVN_HTTP_CALL tovn_http_set_request_speed_cb(int handle,
                                                                tovn_http_speed_cb callback,
                                                                void* user_data);
TOVN_HTTP_API void TOVN_HTTP_CALL tovn_http_set_request_transfer_cb(
    int handle, tovn_http_transfer_cb callback, void* user_data);
TOVN_HTTP_API void TOVN_HTTP_CALL tovn_http_set_request_method_as_post(int handle);
/* Whole-request time-out in milliseconds; 0 (the default) waits forever. */
TOVN_HTTP_API void TOVN_HTTP_CALL tovn_http_set_timeout(int handle, int timeout_ms);
/* Accepted and ignored: requests end by their time-out only. */
TOVN_HTTP_API void TOVN_HTTP_CALL tovn_http_set_low_speed(int handle, int bytes_per_second,
                                                         int seconds);
/* Accepted and ignored: the library only talks to this machine, directly. */
TOVN_HTTP_API void TOVN_HTTP_CALL tovn_http_set_proxy(int handle, const char* proxy);

/* Starts the request; its request id, or -1 when the handle names no request
 * that can start. */
TOVN_HTTP_API int TOVN_HTTP_CALL tovn_http_post_request(int handle);
/* Cancels a started (or created) request; unknown or finished ids are ignored. */
TOVN_HTTP_API void TOVN_HTTP_CALL tovn_http_remove_request(int request_id);

#ifdef __cplusplus
}
#endif

#endif /* WEFT_WEFT_H_ */
