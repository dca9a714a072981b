// Addresses of the HTTP fetch: "http://user:password@host:port/path?query",
// every part but the host optional, and the targets of redirections.
// Platform-free.
#pragma once

#include <string>
#include <string_view>

namespace corvane::loopline {

struct HttpAddress {
    std::string scheme = "http";
    std::string user;
    std::string password;
    std::string host;
    std::string port = "80";
    std::string path = "/";  // with its "?" part; what the request line asks for
    std::string document;    // the last path segment without "?"; "document.htm" for the root
};

// An address, or why there is none (error not empty).
struct AddressResult {
    HttpAddress address;
    std::string error;
    bool ok() const { return error.empty(); }
};

// Blanks around the text are ignored; the scheme defaults to "http", the port
// to "80", the path to "/". Only http can be fetched. Control characters are
// refused anywhere, so no address can add lines to a request.
AddressResult ParseHttpAddress(std::string_view text);

// Where a "location" header sends the request next: a value starting with "/"
// replaces the path on the same host, a full address replaces host, port and
// path (and must be http), and any other value is taken relative to the
// current path's folder.
AddressResult ResolveLocation(const HttpAddress& current, std::string_view location);

}  // namespace corvane::loopline
