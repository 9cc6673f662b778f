#pragma once
// One HTTP exchange as the service's routes see it: the request as it arrived (HttpRequest)
// and the answer to send (HttpResponse). Plain records, filled by HttpServer on its event
// thread and handed to one worker thread at a time.

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace wisp::service {

struct CaseInsensitiveLess {
    bool operator()(const std::string& a, const std::string& b) const {
        return std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
                return std::tolower(x) < std::tolower(y);
            });
    }
};

struct HttpRequest {
    std::string method;
    std::string path;  // decoded, without the query string
    std::multimap<std::string, std::string, CaseInsensitiveLess> headers;
    std::map<std::string, std::string> params;  // the decoded query string
    std::string body;
    std::string remoteAddr;
    std::vector<std::string> matches;  // the route pattern's whole match and its groups

    std::string header(const std::string& name) const {
        auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    }
    bool hasHeader(const std::string& name) const { return headers.count(name) != 0; }
    std::string param(const std::string& name) const {
        auto it = params.find(name);
        return it == params.end() ? std::string() : it->second;
    }
};

struct HttpResponse {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::vector<std::pair<std::string, std::string>> headers;
};

}  // namespace wisp::service
