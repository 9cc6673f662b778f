#include "ScratchDatabase.hpp"

#include <libpq-fe.h>

#include <cstdlib>
#include <random>
#include <stdexcept>

std::string ScratchDatabase::server() {
    const char* v = std::getenv("WISP_TEST_POSTGRES");
    return v ? v : "";
}

ScratchDatabase::ScratchDatabase(const std::string& server) : server_(server) {
    std::random_device rd;
    name_ = "wisp_test_" + std::to_string(rd()) + std::to_string(rd());
    run("CREATE DATABASE " + name_);
    const auto query = server.find('?');
    const auto slash = server.rfind('/', query);
    url_ = server.substr(0, slash + 1) + name_ +
           (query == std::string::npos ? "" : server.substr(query));
}

ScratchDatabase::~ScratchDatabase() {
    try {
        run("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    } catch (const std::exception&) {
    }
}

std::string ScratchDatabase::value(const std::string& sql) const {
    return run(url_, sql);
}

std::string ScratchDatabase::run(const std::string& url, const std::string& sql) {
    PGconn* c = PQconnectdb(url.c_str());
    if (PQstatus(c) != CONNECTION_OK) {
        std::string msg = PQerrorMessage(c);
        PQfinish(c);
        throw std::runtime_error("cannot reach " + url + ": " + msg);
    }
    PGresult* r = PQexec(c, sql.c_str());
    const auto status = PQresultStatus(r);
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    std::string msg = PQresultErrorMessage(r);
    std::string first = ok && PQntuples(r) > 0 && PQnfields(r) > 0 ? PQgetvalue(r, 0, 0) : "";
    PQclear(r);
    PQfinish(c);
    if (!ok) throw std::runtime_error(sql + ": " + msg);
    return first;
}
