/*
 * Gives the names one shared spelling as inline constants. They are plain character pointers, so
 * compare their contents: == between two pointers compares addresses.
 */
#pragma once
// The names the cache reads from responses and records; headers match without regard to case.
namespace CorvidFramework::Core::HttpElement {

inline constexpr const char* URL = "Url";
inline constexpr const char* REQUEST_TIME = "requestTime";
inline constexpr const char* RESPONSE_TIME = "responseTime";
inline constexpr const char* LAST_ACCESS = "lastAccess";
inline constexpr const char* ETAG = "ETag";
inline constexpr const char* LAST_MODIFIED = "Last-Modified";
inline constexpr const char* CACHE_CONTROL = "cache-control";
// The next four are directives found inside the Cache-Control value, not headers of their own;
// max-age carries its seconds after an equals sign.
inline constexpr const char* NO_STORE = "no-store";
inline constexpr const char* NO_CACHE = "no-cache";
inline constexpr const char* MUST_REVALIDATE = "must-revalidate";
inline constexpr const char* MAX_AGE = "max-age";
inline constexpr const char* AGE = "Age";
inline constexpr const char* DATE = "Date";
inline constexpr const char* EXPIRES = "Expires";
inline constexpr const char* CONENT_LENGTH = "Content-Length";

}  // namespace CorvidFramework::Core::HttpElement
