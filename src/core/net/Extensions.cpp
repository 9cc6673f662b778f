/*
 * Lays out JSON in one pass, tracking nesting depth and whether the scan is inside a string. It
 * doesn't validate: characters without a rule, blanks and line breaks included, are copied as they
 * are.
 */
#include "core/net/Extensions.hpp"

namespace Extensions {

std::string Beautify(std::string_view json) {
    std::string out;
    out.reserve(json.size() * 2);
    int depth = 0;
    bool in_string = false;
    auto newline = [&] {
        out += '\n';
        // The clamp keeps surplus closing brackets from turning a negative depth into a huge
        // unsigned count.
        out.append(static_cast<std::size_t>(depth > 0 ? depth : 0) * 4, ' ');
    };
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (in_string) {
            out += c;
            // The escaped character is copied along with its backslash, so the quote in \" doesn't
            // end the string.
            if (c == '\\' && i + 1 < json.size()) {
                out += json[++i];
            } else if (c == '"') {
                in_string = false;
            }
            continue;
        }
        switch (c) {
            case '"':
                in_string = true;
                out += c;
                break;
            case '{':
            case '[':
                out += c;
                ++depth;
                newline();
                break;
            case '}':
            case ']':
                // Depth drops before the break, so the bracket lines up with its opener's level:
                // {"a":1} puts "a": 1 at four blanks and } at none.
                --depth;
                newline();
                out += c;
                break;
            case ',':
                out += c;
                newline();
                break;
            case ':':
                out += ": ";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace Extensions
