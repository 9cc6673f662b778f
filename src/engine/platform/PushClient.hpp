#pragma once
// The push-notification client as the app sees it: it reports the device's push
// registration id once it has one, and hands over the data of each notification received.
// Handlers run on the frame loop's thread, the only thread that may use a client.

#include <functional>
#include <map>
#include <string>
#include <utility>

namespace engine::platform {

using PushData = std::map<std::string, std::string>;

class PushClient {
  public:
    using TokenHandler = std::function<void(const std::string& token)>;
    using MessageHandler = std::function<void(const PushData& data)>;

    virtual ~PushClient() = default;

    // Registers with the push service; the token is reported through the token handler.
    virtual void start() = 0;

    void set_on_token(TokenHandler handler) { on_token_ = std::move(handler); }
    void set_on_message(MessageHandler handler) { on_message_ = std::move(handler); }

  protected:
    void report_token(const std::string& token) {
        if (on_token_) on_token_(token);
    }
    void report_message(const PushData& data) {
        if (on_message_) on_message_(data);
    }

  private:
    TokenHandler on_token_;
    MessageHandler on_message_;
};

}  // namespace engine::platform
