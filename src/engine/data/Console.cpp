/*
 * Turns one log call into one line for stderr, the newest capture, or both. A line passes the
 * on/off switch, has its secrets masked, loses its markup and is masked again; a terminal gets the
 * markup as escape codes instead. Secrets and the capture pointer share one State, whose mutex
 * write() holds to its end, while each capture guards its lines with a second mutex taken inside
 * the first. Keep that order, and never call log(), redact() or protect() while holding the State
 * mutex, which is not recursive.
 */
#include "engine/data/Console.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace engine::data {

namespace {

std::atomic<bool> g_enabled{true};
std::atomic<bool> g_kept_on{false};

struct State {
    std::mutex mutex;
    std::vector<std::string> secrets;  // every registered form, longest first
    Console::Capture* capture = nullptr;
};

State& state() {
    static State s;
    return s;
}

struct Rgb {
    int r, g, b;
};

std::optional<Rgb> named_colour(std::string_view name) {
    struct Named {
        std::string_view name;
        Rgb rgb;
    };
    static constexpr Named table[] = {
        {"aqua", {0, 255, 255}},    {"black", {0, 0, 0}},           {"blue", {0, 0, 255}},
        {"brown", {165, 42, 42}},   {"cyan", {0, 255, 255}},        {"darkblue", {0, 0, 160}},
        {"fuchsia", {255, 0, 255}}, {"green", {0, 128, 0}},         {"grey", {128, 128, 128}},
        {"gray", {128, 128, 128}},  {"lightblue", {173, 216, 230}}, {"lime", {0, 255, 0}},
        {"magenta", {255, 0, 255}}, {"maroon", {128, 0, 0}},        {"navy", {0, 0, 128}},
        {"olive", {128, 128, 0}},   {"orange", {255, 165, 0}},      {"purple", {128, 0, 128}},
        {"red", {255, 0, 0}},       {"silver", {192, 192, 192}},    {"teal", {0, 128, 128}},
        {"white", {255, 255, 255}}, {"yellow", {255, 255, 0}},
    };
    for (const auto& entry : table)
        if (entry.name == name) return entry.rgb;
    return std::nullopt;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<Rgb> parse_colour(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    if (value.empty()) return std::nullopt;
    if (value[0] != '#') {
        std::string lower(value);
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return named_colour(lower);
    }
    value.remove_prefix(1);
    for (char c : value)
        if (hex_digit(c) < 0) return std::nullopt;
    // Multiplying by 17 doubles a hex digit: f is 15 and 15 * 17 = 255, so #f80 becomes 255, 136,
    // 0. A fourth digit must be hex but is otherwise ignored.
    if (value.size() == 3 || value.size() == 4) {
        return Rgb{hex_digit(value[0]) * 17, hex_digit(value[1]) * 17, hex_digit(value[2]) * 17};
    }
    if (value.size() == 6 || value.size() == 8) {
        // For #ff8000, byte(0) is 15 * 16 + 15 = 255, byte(2) is 8 * 16 + 0 = 128 and byte(4) is
        // 0. A seventh and eighth digit are ignored.
        auto byte = [&](int i) { return hex_digit(value[i]) * 16 + hex_digit(value[i + 1]); };
        return Rgb{byte(0), byte(2), byte(4)};
    }
    return std::nullopt;
}

enum class TagType { BoldOn, BoldOff, ItalicOn, ItalicOff, ColourOn, ColourOff, SizeOn, SizeOff };

struct Tag {
    TagType type;
    std::size_t length;
    Rgb colour{};
};

// Recognises a markup tag at the start of text; anything else is ordinary text.
std::optional<Tag> match_tag(std::string_view text) {
    if (text.empty() || text[0] != '<') return std::nullopt;
    // In "<color=red>hi" close is 10, the body is "color=red" and the length is 11, both brackets
    // included.
    std::size_t close = text.find('>');
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view body = text.substr(1, close - 1);
    const std::size_t length = close + 1;
    if (body == "b") return Tag{TagType::BoldOn, length};
    if (body == "/b") return Tag{TagType::BoldOff, length};
    if (body == "i") return Tag{TagType::ItalicOn, length};
    if (body == "/i") return Tag{TagType::ItalicOff, length};
    if (body == "/color") return Tag{TagType::ColourOff, length};
    if (body == "/size") return Tag{TagType::SizeOff, length};
    if (body.starts_with("color=")) {
        if (auto rgb = parse_colour(body.substr(6))) return Tag{TagType::ColourOn, length, *rgb};
        return std::nullopt;
    }
    if (body.starts_with("size=") && body.size() > 5) return Tag{TagType::SizeOn, length};
    return std::nullopt;
}

std::string json_escaped(std::string_view s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += c;
                }
        }
    }
    return out;
}

// Bytes outside the unreserved set become a percent sign and two digits: '/' is 0x2f, so hex[2]
// and hex[15] give %2F or %2f, depending on the digit table passed in.
std::string url_encoded(std::string_view s, bool plus_for_space, const char* hex) {
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else if (c == ' ' && plus_for_space) {
            out += '+';
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string replace_all(std::string text, const std::vector<std::string>& secrets) {
    for (const auto& secret : secrets) {
        std::size_t at = 0;
        while ((at = text.find(secret, at)) != std::string::npos) {
            text.replace(at, secret.size(), "***");
            // The search resumes after the stars just inserted; a secret of "*" would otherwise
            // match them for ever.
            at += 3;
        }
    }
    return text;
}

bool stderr_is_terminal() {
    // Worked out on first use and then kept, so a later change to NO_COLOR or to stderr goes
    // unnoticed. NO_COLOR counts when it is present, whatever its value.
    static const bool terminal = isatty(STDERR_FILENO) == 1 && std::getenv("NO_COLOR") == nullptr;
    return terminal;
}

}  // namespace

std::string Console::strip_markup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (auto tag = match_tag(text.substr(i))) {
            i += tag->length;
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::string Console::markup_to_ansi(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    // A stack, so closing an inner colour brings back the one around it: in
    // <color=red>a<color=blue>b</color>c the c is red again.
    std::vector<Rgb> colours;
    int bold = 0, italic = 0;
    auto set_colour = [&] {
        if (colours.empty()) {
            out += "\x1b[39m";
        } else {
            const Rgb& c = colours.back();
            out += "\x1b[38;2;" + std::to_string(c.r) + ";" + std::to_string(c.g) + ";" +
                   std::to_string(c.b) + "m";
        }
    };
    bool styled = false;
    for (std::size_t i = 0; i < text.size();) {
        auto tag = match_tag(text.substr(i));
        if (!tag) {
            out += text[i++];
            continue;
        }
        i += tag->length;
        switch (tag->type) {
            case TagType::BoldOn:
                // Depth counts handle nesting: <b>a<b>b</b>c</b> sends the bold code at the first
                // opening tag and ends it at the last closing one, so c is still bold.
                if (bold++ == 0) out += "\x1b[1m";
                styled = true;
                break;
            case TagType::BoldOff:
                if (bold > 0 && --bold == 0) out += "\x1b[22m";
                break;
            case TagType::ItalicOn:
                if (italic++ == 0) out += "\x1b[3m";
                styled = true;
                break;
            case TagType::ItalicOff:
                if (italic > 0 && --italic == 0) out += "\x1b[23m";
                break;
            case TagType::ColourOn:
                colours.push_back(tag->colour);
                set_colour();
                styled = true;
                break;
            case TagType::ColourOff:
                if (!colours.empty()) {
                    colours.pop_back();
                    set_colour();
                }
                break;
            case TagType::SizeOn:
            case TagType::SizeOff:
                break;
        }
    }
    // Ends styles left open, so they do not run into the next line. Text that opened no style gets
    // no escape codes at all.
    if (styled) out += "\x1b[0m";
    return out;
}

void Console::protect(std::string_view secret) {
    // An empty string would match at each position and fill the lines with stars.
    if (secret.empty()) return;
    // Encoders differ in digit case and in how they write a space, so each combination is stored.
    // "a b/c" gives a%20b%2Fc, a+b%2Fc, a%20b%2fc and a+b%2fc beside itself; its JSON form equals
    // the raw one and is dropped as a duplicate below.
    std::vector<std::string> forms = {std::string(secret),
                                      json_escaped(secret),
                                      url_encoded(secret, false, "0123456789ABCDEF"),
                                      url_encoded(secret, true, "0123456789ABCDEF"),
                                      url_encoded(secret, false, "0123456789abcdef"),
                                      url_encoded(secret, true, "0123456789abcdef")};
    State& s = state();
    std::lock_guard lock(s.mutex);
    for (auto& form : forms)
        if (std::find(s.secrets.begin(), s.secrets.end(), form) == s.secrets.end())
            s.secrets.push_back(std::move(form));
    // Longer forms first, so a secret that contains another is hidden whole.
    std::stable_sort(
        s.secrets.begin(), s.secrets.end(),
        [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
}

std::string Console::redact(std::string_view text) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return replace_all(std::string(text), s.secrets);
}

// Turning this on also enables the log. Turning it off leaves the log as it is and merely lets
// set_enabled(false) work again.
void Console::keep_on(bool on) {
    g_kept_on.store(on);
    if (on) g_enabled.store(true);
}

void Console::set_enabled(bool enabled) {
    if (!enabled && g_kept_on.load()) return;
    g_enabled.store(enabled);
}

bool Console::enabled() {
    return g_enabled.load();
}

void Console::log(std::string_view text) {
    write(Level::Log, text);
}
void Console::warning(std::string_view text) {
    write(Level::Warning, text);
}
void Console::error(std::string_view text) {
    write(Level::Error, text);
}

void Console::write(Level level, std::string_view text) {
    // Checked before the lock, so a line that is switched off costs one atomic load and no string
    // work.
    if (!g_enabled.load()) return;
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Secrets are hidden in the raw text and again after the markup is gone, in case a tag
    // was placed inside one.
    const std::string redacted = replace_all(std::string(text), s.secrets);
    const std::string plain = replace_all(strip_markup(redacted), s.secrets);
    // With the secret "hunter", the text "hun<b>ter</b>" passes the first masking, strips to
    // "hunter" and becomes "***" in the second. The strings differ, so a terminal gets the plain
    // text: the styled version would still show both halves.
    const bool markup_split_a_secret = plain != strip_markup(redacted);

    bool to_stderr = true;
    if (s.capture) {
        s.capture->add(plain);
        to_stderr = !s.capture->quiet_;
    }
    if (!to_stderr) return;

    std::string line;
    if (stderr_is_terminal()) {
        if (level == Level::Warning) line = "\x1b[33mWarning:\x1b[0m ";
        if (level == Level::Error) line = "\x1b[31mError:\x1b[0m ";
        line += markup_split_a_secret ? plain : markup_to_ansi(redacted);
    } else {
        if (level == Level::Warning) line = "Warning: ";
        if (level == Level::Error) line = "Error: ";
        line += plain;
    }
    line += '\n';
    // Prefix, text and newline go out in one call under the lock, so lines logged by different
    // threads do not mix.
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

Console::Capture::Capture(bool quiet) : quiet_(quiet) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // The destructor puts this earlier capture back, so captures must end in the reverse order of
    // their creation, as scoped objects do.
    previous_ = s.capture;
    s.capture = this;
}

Console::Capture::~Capture() {
    State& s = state();
    // Waits for a write() in progress, which may still be adding a line to this capture.
    std::lock_guard lock(s.mutex);
    if (s.capture == this) s.capture = previous_;
}

void Console::Capture::add(std::string line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(std::move(line));
}

std::vector<std::string> Console::Capture::lines() const {
    std::lock_guard lock(mutex_);
    // The copy is made under the lock, so the caller can walk it while other threads go on
    // logging.
    return lines_;
}

std::string Console::Capture::text() const {
    std::lock_guard lock(mutex_);
    std::string out;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (i) out += '\n';
        out += lines_[i];
    }
    return out;
}

bool Console::Capture::contains(std::string_view needle) const {
    // text() takes mutex_ itself, so locking it here as well would deadlock. A needle can span two
    // lines if it contains the newline that joins them.
    return text().find(needle) != std::string::npos;
}

void Console::Capture::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace engine::data
