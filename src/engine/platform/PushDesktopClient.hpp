#pragma once
// The desktop stand-in for the phone's push service. start() makes up a random device
// token (32 random bytes in hex) the first time and reports it; with a token file the
// same token is kept across runs. deliver() plays a received notification. The frame
// loop's thread only; handlers run inside start() and deliver().

#include <filesystem>
#include <string>

#include "engine/platform/PushClient.hpp"

namespace engine::platform {

class PushDesktopClient final : public PushClient {
  public:
    // Without a file the token lives as long as the client.
    explicit PushDesktopClient(std::filesystem::path token_file = {});

    void start() override;
    void deliver(const PushData& data) { report_message(data); }

    // The token reported by start(), or "" before it ran.
    const std::string& token() const { return token_; }

  private:
    std::filesystem::path token_file_;
    std::string token_;
};

}  // namespace engine::platform
