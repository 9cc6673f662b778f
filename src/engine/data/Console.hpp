#pragma once
// Console: the diagnostic log. Owns the on/off switch, the list of protected secrets and the
// test capture. Anyone may call it from any thread; lines go to stderr.
//
// Lines may carry rich-text markup (<color=#rrggbb>..</color>, <color=red>, <b>, <i>,
// <size=n>): on a terminal it becomes ANSI escape codes, elsewhere it is stripped.
// Whoever holds a password or token registers it with protect(); from then on every
// occurrence in a line (also JSON-escaped or URL-encoded) is printed as "***".

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine::data {

class Console {
  public:
    enum class Level { Log, Warning, Error };

    static void log(std::string_view text);
    static void warning(std::string_view text);
    static void error(std::string_view text);
    static void write(Level level, std::string_view text);

    // Off switches every later line off, including captured ones, until switched on again.
    // While kept on, switching off does nothing (a run that asked for its diagnostics).
    static void set_enabled(bool enabled);
    static void keep_on(bool on);
    static bool enabled();

    // Registers a secret that must never appear in a line. Empty strings are ignored.
    static void protect(std::string_view secret);

    // Markup helpers, also used by tests.
    static std::string strip_markup(std::string_view text);
    static std::string markup_to_ansi(std::string_view text);
    // The text with every protected secret replaced by "***".
    static std::string redact(std::string_view text);

    // While a Capture lives, lines go to it (markup stripped, secrets redacted) as well as
    // to stderr unless quiet. Captures nest; the newest one receives the lines.
    class Capture {
      public:
        explicit Capture(bool quiet = true);
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;

        std::vector<std::string> lines() const;
        std::string text() const;  // all lines joined by '\n'
        bool contains(std::string_view needle) const;
        void clear();

      private:
        friend class Console;
        void add(std::string line);

        mutable std::mutex mutex_;
        std::vector<std::string> lines_;
        bool quiet_;
        Capture* previous_ = nullptr;
    };
};

}  // namespace engine::data
