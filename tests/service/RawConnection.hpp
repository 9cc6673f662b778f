#pragma once
// A bare TCP connection to a loopback port, for clients that misbehave on purpose: slow
// heads, chunked bodies, headers a normal client would not send.

#include <string>

class RawConnection {
  public:
    explicit RawConnection(int port);  // fd() < 0 when the connection failed
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    int fd() const { return fd_; }
    // False once the peer has closed or reset the connection.
    bool send(const std::string& bytes);
    // Everything until the peer closes, or until `seconds` pass.
    std::string readAll(double seconds);
    // One answer (head and a body of its Content-Length), or what came in `seconds`.
    std::string readAnswer(double seconds);
    // True when the peer closed the connection within `seconds`.
    bool closedWithin(double seconds);

  private:
    int fd_ = -1;
};
