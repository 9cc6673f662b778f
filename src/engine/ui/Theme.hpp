#pragma once
// Theme: the colours, corner radii and font sizes every widget draws with, so all screens look
// alike. A warm palette meant to sit on deep night-blue backdrops. One process-wide theme;
// set it before building scenes (widgets read it when they draw).

#include "engine/render/TextLayout.hpp"
#include "engine/render/Types.hpp"

namespace engine::ui {

using render::Color;

struct Theme {
    // Backdrops and surfaces.
    Color night_top{14, 20, 46, 255};
    Color night_bottom{36, 58, 96, 255};
    Color panel_top{40, 52, 92, 240};
    Color panel_bottom{27, 36, 70, 240};
    Color panel_edge{255, 255, 255, 30};
    Color shadow{4, 6, 20, 120};
    Color dim{6, 8, 22, 150};  // behind modal boxes

    // Warm accents.
    Color accent{246, 180, 104, 255};
    Color accent_deep{230, 128, 92, 255};
    Color accent_soft{255, 222, 174, 255};
    Color glow{255, 206, 140, 255};

    // Quiet controls.
    Color secondary_top{74, 92, 140, 255};
    Color secondary_bottom{56, 72, 118, 255};
    Color field{14, 20, 44, 215};
    Color field_edge{255, 255, 255, 44};
    Color track{255, 255, 255, 34};
    Color disabled{120, 126, 150, 255};

    // Text.
    Color text{248, 240, 228, 255};
    Color text_muted{178, 190, 216, 255};
    Color text_on_accent{58, 34, 30, 255};
    Color placeholder{150, 162, 192, 200};
    Color selection{246, 180, 104, 110};

    // Feelings of messages.
    Color success{132, 214, 172, 255};
    Color warning{248, 198, 104, 255};
    Color error{238, 120, 112, 255};
    Color info{132, 190, 244, 255};

    float radius_small = 12;
    float radius = 20;
    float radius_large = 34;
    float shadow_blur = 26;

    float font_caption = 26;
    float font_body = 32;
    float font_button = 34;
    float font_title = 46;
    float font_heading = 64;
};

const Theme& theme();
void set_theme(const Theme& theme);

// A text style in the theme's text colour.
render::TextStyle text_style(float size, Color color, render::FontWeight weight = render::FontWeight::Regular,
                             render::HAlign align = render::HAlign::Left,
                             render::VAlign valign = render::VAlign::Middle);

// c with its alpha multiplied by k.
constexpr Color with_alpha(Color c, float k) {
    const float a = c.a * (k < 0 ? 0 : k > 1 ? 1 : k);
    return {c.r, c.g, c.b, static_cast<std::uint8_t>(a + 0.5f)};
}
// The colour a of the way from a to b.
constexpr Color mix(Color a, Color b, float t) {
    auto m = [t](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>(x + (y - x) * t + 0.5f);
    };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

}  // namespace engine::ui
