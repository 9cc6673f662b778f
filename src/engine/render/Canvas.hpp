#pragma once
// Canvas: draws one frame in design units (1920x1080) on an SDL_Renderer, letterboxed into the
// real target. It owns the textures it uploads for images and text and keeps them across
// frames. The display owns the canvas and brackets each frame (begin_frame/end_frame); game
// and UI code only draw between those, on the main thread.
//
// Shapes get anti-aliased edges from a one-pixel feather strip whose outer vertices have alpha
// 0, so they look smooth on every renderer, the software one included. Angles are degrees,
// clockwise on screen.

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/ImageHandle.hpp"
#include "engine/render/Letterbox.hpp"
#include "engine/render/LruCache.hpp"
#include "engine/render/TextLayout.hpp"
#include "engine/render/Transform2D.hpp"

namespace engine::render {

// How a shape is filled: one colour, or a linear gradient across the shape's bounding box.
struct Paint {
    enum class Kind : std::uint8_t { Solid, Vertical, Horizontal };
    Kind kind = Kind::Solid;
    Color from, to;

    Paint(Color c = {}) : from(c), to(c) {}
    // Lets callers write fill_rect(r, {r, g, b, a}) for a plain colour.
    Paint(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) : Paint(Color{r, g, b, a}) {}
    static Paint vertical(Color top, Color bottom) { return {Kind::Vertical, top, bottom}; }
    static Paint horizontal(Color left, Color right) { return {Kind::Horizontal, left, right}; }
    Color at(Rect box, Vec2 p) const;

private:
    Paint(Kind k, Color a, Color b) : kind(k), from(a), to(b) {}
};

struct ImageStyle {
    Color tint{255, 255, 255, 255};
    float alpha = 1;
    float rotation = 0;               // degrees clockwise about the pivot
    Vec2 pivot{0.5f, 0.5f};           // fraction of the destination rectangle
    std::optional<RectI> source;      // pixel rectangle of the image; whole image when absent
};

enum class Topology : std::uint8_t { List, Strip };
enum class Blend : std::uint8_t { Normal, Additive };

class Canvas {
public:
    explicit Canvas(SDL_Renderer* renderer);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Called by the display around each frame; target size is in real pixels.
    void begin_frame(int target_w, int target_h);
    void end_frame();
    const Letterbox& letterbox() const { return letterbox_; }
    SDL_Renderer* renderer() const { return renderer_; }
    // When the renderer draws into a surface we own, untextured geometry is rasterised into it
    // directly for exact edges (see SoftRaster.hpp).
    void set_software_target(SDL_Surface* surface) { soft_target_ = surface; }

    // Fills the design area (not the letterbox bars), ignoring transforms and opacity.
    void clear(Color color);

    void fill_rect(Rect r, const Paint& paint);
    void stroke_rect(Rect r, float width, Color color);
    void fill_rounded_rect(Rect r, float radius, const Paint& paint);
    void stroke_rounded_rect(Rect r, float radius, float width, Color color);
    void fill_circle(Vec2 center, float radius, const Paint& paint);
    void stroke_circle(Vec2 center, float radius, float width, Color color);
    void fill_ellipse(Rect bounds, const Paint& paint);
    // Any simple polygon (convex or not, either winding).
    void fill_polygon(std::span<const Vec2> points, const Paint& paint);
    void stroke_polyline(std::span<const Vec2> points, float width, Color color, bool closed = false);
    void draw_line(Vec2 a, Vec2 b, float width, Color color);
    // Raw triangles with a colour per vertex (no edge smoothing).
    void draw_triangles(std::span<const Vec2> points, std::span<const Color> colors,
                        Topology topology = Topology::List);
    // A soft radial glow: full colour at the centre fading smoothly to nothing at radius.
    void draw_glow(Vec2 center, float radius, Color color, Blend blend = Blend::Normal);

    void draw_image(const ImageHandle& image, Rect dest, const ImageStyle& style = {});

    void draw_text(const TextLayout& layout, Rect rect);
    void draw_text(std::string_view text, const TextStyle& style, Rect rect);
    // The layout draw_text(text, ...) would use; cached, so calling it every frame is cheap.
    const TextLayout& layout_text(std::string_view text, const TextStyle& style, float max_width);

    // Stacks: each push composes with what is already pushed; pops must match pushes.
    void push_transform(const Transform2D& t);
    void pop_transform();
    const Transform2D& transform() const { return transforms_.back(); }
    void push_opacity(float opacity);
    void pop_opacity();
    float opacity() const { return opacities_.back(); }
    // Restricts drawing to the rectangle's bounding box (local units, through the transform).
    void push_clip(Rect r);
    void pop_clip();

    struct Stats {
        int draw_calls = 0;
        int texture_uploads = 0;
        int text_renders = 0;
    };
    // Counters since the canvas was made; tests use them to see the caches at work.
    const Stats& stats() const { return stats_; }

private:
    struct TextureEntry {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::uint64_t version = 0;
        std::weak_ptr<const void> lifetime;
    };
    struct TextTexture {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
    };

    bool skip() const { return clip_empty_ || opacities_.back() <= 0.0f; }
    Vec2 px(Vec2 local) const { return full_.apply(local); }
    Color faded(Color c) const;
    void update_full() { full_ = letterbox_.transform() * transforms_.back(); }
    void apply_clip();

    // Tessellation into verts_/indices_; points are in target pixels.
    void add_convex(const std::vector<Vec2>& pts, const std::vector<Color>& colors);
    void add_concave(const std::vector<Vec2>& pts, const std::vector<Color>& colors);
    void add_ring(const std::vector<Vec2>& pts, const std::vector<Vec2>& miters, float in, float out,
                  const std::vector<Color>& colors, float alpha_in, float alpha_out);
    void add_stroke(const std::vector<Vec2>& pts, float width, Color color, bool closed);
    void fill_outline(const std::vector<Vec2>& local, Rect box, const Paint& paint, bool convex);
    void stroke_outline(const std::vector<Vec2>& local, float width, Color color, bool closed);
    void flush(SDL_Texture* texture = nullptr, Blend blend = Blend::Normal);

    // pixels, when given, are the texture's own RGBA8 bytes (lets the offscreen canvas draw
    // transformed pictures with filtering and soft edges).
    void draw_texture(SDL_Texture* texture, int tex_w, int tex_h, SDL_Rect src, Rect dest,
                      const Transform2D& local, Color tint, const std::uint8_t* pixels = nullptr);
    SDL_Texture* texture_for(const ImageHandle& image);
    const TextTexture* text_texture(Face face, int px, const std::string& text);

    std::vector<Vec2> circle_points(Vec2 c, float rx, float ry) const;
    std::vector<Vec2> rounded_rect_points(Rect r, float radius) const;
    int segments_for(float radius_px) const;

    SDL_Renderer* renderer_;
    SDL_Surface* soft_target_ = nullptr;
    Letterbox letterbox_;
    int target_w_ = 0, target_h_ = 0;
    Transform2D full_;
    std::vector<Transform2D> transforms_{Transform2D{}};
    std::vector<float> opacities_{1.0f};
    std::vector<SDL_Rect> clips_;
    bool clip_empty_ = false;

    std::vector<SDL_Vertex> verts_;
    std::vector<int> indices_;

    std::unordered_map<std::uint64_t, TextureEntry> textures_;
    LruCache<std::string, TextTexture> text_textures_;
    LruCache<std::string, TextLayout> layouts_;
    Stats stats_;
};

}  // namespace engine::render
