#pragma once
// A real service on a loopback port with its own folder, and a real HTTP client for it.

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "ScratchDatabase.hpp"
#include "service/EmbeddedService.hpp"

using Json = nlohmann::ordered_json;

struct Answer {
    int status = 0;
    std::string body;
    Json json;
    httplib::Headers headers;
    std::string error() const;  // data.error as text (or dumped when it is an object)
};

// The store a test runs on; every service test runs on both.
enum class Store { Sqlite, Postgres };
std::string storeName(const ::testing::TestParamInfo<Store>& info);
#define WISP_ON_BOTH_STORES(suite)                                                      \
    INSTANTIATE_TEST_SUITE_P(Stores, suite,                                             \
                             ::testing::Values(Store::Sqlite, Store::Postgres), storeName)

// For what does not depend on the store (the HTTP layer).
#define WISP_ON_SQLITE(suite) \
    INSTANTIATE_TEST_SUITE_P(Stores, suite, ::testing::Values(Store::Sqlite), storeName)

// For what only PostgreSQL can do (several instances on one database).
#define WISP_ON_POSTGRESQL(suite) \
    INSTANTIATE_TEST_SUITE_P(Stores, suite, ::testing::Values(Store::Postgres), storeName)

class ServiceFixture : public ::testing::TestWithParam<Store> {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Tweaks settings before the service starts; called by SetUp.
    virtual void configure(wisp::service::ServiceSettings&) {}
    void restart();

    Answer get(const std::string& path, const std::string& token = "");
    Answer postForm(const std::string& path, const httplib::Params& form,
                    const std::string& authorization = "");
    Answer postJson(const std::string& path, const Json& body, const std::string& token = "",
                    const httplib::Headers& extra = {});
    Answer postRaw(const std::string& path, const std::string& body, const std::string& type,
                   const std::string& token = "");

    // Registers and signs in; returns the token.
    std::string signUp(const std::string& email, const std::string& password = "secret-123");
    std::string newestMail() const;
    int mailCount() const;

    static std::string tinyPng();
    static std::string base64(const std::string& bytes);

    std::filesystem::path dir_;
    std::unique_ptr<ScratchDatabase> postgres_;
    wisp::service::ServiceSettings settings_;
    std::unique_ptr<wisp::service::EmbeddedService> service_;
    std::unique_ptr<httplib::Client> client_;
};
