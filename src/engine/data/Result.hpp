#pragma once
// Result<T>: the value of an I/O or parse operation, or the reason it failed. Anyone may use
// it; it is how errors travel in this project instead of exceptions.
//
//     Result<std::string> read() { if (bad) return Error::failed("disk gone"); return text; }
//     if (auto text = read()) use(*text); else log(text.error());
//
// Reading the value of a failed result (or the error of a good one) is a programming error
// and aborts.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <variant>

namespace engine::data {

// NotFound lets callers treat a missing file as "nothing stored yet" rather than a fault.
enum class ErrorKind { Failed, NotFound, Corrupt };

struct Error {
    ErrorKind kind = ErrorKind::Failed;
    std::string message;

    static Error failed(std::string message) { return {ErrorKind::Failed, std::move(message)}; }
    static Error not_found(std::string message) {
        return {ErrorKind::NotFound, std::move(message)};
    }
    static Error corrupt(std::string message) { return {ErrorKind::Corrupt, std::move(message)}; }
};

namespace detail {
[[noreturn]] inline void bad_result_access(const char* what) {
    std::fprintf(stderr, "Result: %s\n", what);
    std::abort();
}
}  // namespace detail

template <class T>
class [[nodiscard]] Result {
  public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & {
        if (!ok()) detail::bad_result_access("value of a failed result");
        return std::get<0>(state_);
    }
    const T& value() const& {
        if (!ok()) detail::bad_result_access("value of a failed result");
        return std::get<0>(state_);
    }
    T&& value() && {
        if (!ok()) detail::bad_result_access("value of a failed result");
        return std::get<0>(std::move(state_));
    }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    T value_or(T fallback) const& { return ok() ? std::get<0>(state_) : std::move(fallback); }

    const Error& full_error() const {
        if (ok()) detail::bad_result_access("error of a good result");
        return std::get<1>(state_);
    }
    const std::string& error() const { return full_error().message; }
    ErrorKind error_kind() const { return full_error().kind; }
    bool not_found() const { return !ok() && error_kind() == ErrorKind::NotFound; }

  private:
    std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(Error error) : error_(std::move(error)), failed_(true) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }

    const Error& full_error() const {
        if (ok()) detail::bad_result_access("error of a good result");
        return error_;
    }
    const std::string& error() const { return full_error().message; }
    ErrorKind error_kind() const { return full_error().kind; }
    bool not_found() const { return !ok() && error_kind() == ErrorKind::NotFound; }

  private:
    Error error_;
    bool failed_ = false;
};

}  // namespace engine::data
