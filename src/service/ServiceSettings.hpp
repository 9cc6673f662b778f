#pragma once
// Every setting of the service, with the defaults a real deployment starts from. The
// program fills it from its command line; the embedded service from the app's data folder.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>

#include "service/HttpServer.hpp"
#include "service/Secrets.hpp"

namespace wisp::service {

struct ServiceSettings {
    std::string host = "127.0.0.1";  // loopback unless told otherwise
    int port = 0;                    // 0: any free port
    std::filesystem::path database = "wisp.db";  // the SQLite file
    std::string databaseUrl;                      // "postgresql://…": PostgreSQL instead
    std::filesystem::path outbox;       // empty: "outbox" beside the database
    std::filesystem::path files;        // empty: "files" beside the database
    std::filesystem::path seed;         // empty: the seed compiled into the program
    std::filesystem::path certificate;  // both set: serve HTTPS
    std::filesystem::path privateKey;
    // Base address the app reaches the service under ("https://host/api/"); used to build
    // mailed links and painting addresses. Empty: the address the service listens on.
    std::string publicBaseUrl;
    PasswordCost passwordCost = PasswordCost::Interactive;
    std::size_t maxBodyBytes = 16 * 1024 * 1024;  // room for a Base64 painting
    int loginMaxFailures = 5;
    std::chrono::seconds loginWindow{15 * 60};
    int resetMaxTries = 5;
    std::chrono::seconds resetCodeLifetime{15 * 60};
    // A sign-in token not used for this long stops working (the app signs in again).
    std::chrono::seconds tokenIdleTime{30 * 24 * 3600};
    std::chrono::seconds weeklyInterval{7 * 24 * 3600};
    std::string mailFrom = "Wisp <no-reply@wisp.local>";
    // Worker threads for requests; idle threads cost little (the last idle works next). On
    // SQLite a write waiting for its disk sync holds no thread; on PostgreSQL it holds its
    // thread and its connection until the server's commit returns (a journal save without an
    // Idempotency-Key waits in a queue holding neither, and commits in a group).
    int threads = 64;
    // PostgreSQL connections of this instance; a transaction holds one from its first
    // statement to its commit, so they bound the writes one instance has waiting for the
    // disk. All instances together stay under the server's max_connections (100 unless
    // configured).
    int databaseConnections = 16;
    HttpLimits http;  // connection and time limits; its body limit is maxBodyBytes
};

}  // namespace wisp::service
