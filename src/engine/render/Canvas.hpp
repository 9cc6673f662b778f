#pragma once
// Canvas: draws one frame in design units (1920x1080) on an SDL_Renderer, letterboxed into the
// real target. It owns the textures it uploads for images and text and keeps them across
// frames, and the pixels of the still layers drawn through it. The display owns the canvas and
// brackets each frame (begin_frame/end_frame); game and UI code only draw between those, on
// the main thread.
//
// Drawing calls are recorded during the frame and painted at end_frame. The target keeps its
// pixels from one frame to the next, so only the damage is painted again: the rectangles where
// this frame's calls differ from the last one's (compared per group, which the frame loop sets
// to the node being drawn), each repainted from the black backdrop with every call that
// touches it, clipped to it; calls outside the damage are not even tessellated. Nothing
// changed: nothing is painted. The result is the same bytes as painting the whole frame. On a
// software target the damage's pixels are painted by BandPool's workers as well, row band by
// row band, to the same bytes: the calls over every damaged rectangle are queued, and each time
// the queue holds enough it goes to the workers while this thread works out the calls after it
// (the batch before is finished first, so every row gets its calls in order). Upright unscaled
// copies of text and pictures are among them, blended by hand as SDL would (SoftBlit.hpp), so
// only scaled copies still go to SDL and wait for the queue. The canvas itself is still used
// from the main thread only.
//
// Shapes get anti-aliased edges from a one-pixel feather strip whose outer vertices have alpha
// 0, so they look smooth on every renderer, the software one included. Angles are degrees,
// clockwise on screen.

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/DamageRegion.hpp"
#include "engine/render/ImageHandle.hpp"
#include "engine/render/Layer.hpp"
#include "engine/render/Letterbox.hpp"
#include "engine/render/LruCache.hpp"
#include "engine/render/SoftBlit.hpp"
#include "engine/render/SoftRaster.hpp"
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

    // Still layers (see Layer.hpp): true when the content must be drawn now, between this
    // call and end_layer(); draw_layer copies the layer onto the frame.
    bool begin_layer(Layer& layer, Rect area, std::uint64_t key);
    void end_layer();
    void draw_layer(const Layer& layer);
    // Moving layers (see Layer.hpp): every call between this and end_layer() is the layer's
    // content, whatever clip is in effect: painted into the layer when it must be (first use,
    // another key, size, scale or opacity, a lost target, or a place that shows a part that lay
    // off the target when it was painted), dropped otherwise. The layer is placed on whole
    // pixels at `area` (the content moves with it by less than half a pixel); draw_layer
    // blends it there, under the clip of the moment, copying its opaque runs, box by box: a
    // few boxes that hold all its pixels that are not clear, so that moving it damages only
    // those (the frame it is painted in, it is drawn whole). A layer copied under it leaves out
    // its long opaque runs, which it copies over anyway. Its see-through pixels may differ from
    // painting in place by a unit of rounding. With layers off, off a software target, turned
    // or inside another layer, the content is painted in place.
    void begin_moving_layer(Layer& layer, Rect area, std::uint64_t key);
    // Live layers (see Layer.hpp): every call between this and end_layer() is the layer's
    // content, drawn every frame. The layer keeps its pixels and paints them again only where
    // its content changed since the last frame (compared call by call, as the frame's damage
    // is), so a frame that must paint more of what lies over it copies the rest. Like a still
    // layer it holds the bottom of the frame, and draw_layer copies it there. Still layers may
    // be drawn in it. With layers off, off a software target or inside another layer, the
    // content is painted in place.
    void begin_live_layer(Layer& layer, Rect area);

    // Which part of the scene the following calls draw (the frame loop passes the node).
    void set_group(std::uint64_t group) { group_ = group; }
    // Pixels that changed without a different drawing call (local units, through the transform).
    void add_damage(Rect r);
    // The target was recreated or lost its pixels: the next frame is painted whole and every
    // layer's content drawn again.
    void invalidate();
    // Off: every frame is painted whole, as the reference for the damage. On by default.
    void set_damage_tracking(bool on) { damage_tracking_ = on; }
    // Off: begin_layer always asks for the content, which is painted in place.
    void set_layers_enabled(bool on) { layers_enabled_ = on; }
    // Whether the target keeps its pixels between frames (the display says so).
    void set_retained(bool retained) { retained_ = retained; }
    // Whether the last finished frame painted anything, and where.
    bool frame_painted() const { return frame_painted_; }
    const DamageRegion& damage() const { return damage_; }

    struct Stats {
        int draw_calls = 0;
        int texture_uploads = 0;
        int text_renders = 0;
        int frames_painted = 0;
        int calls_recorded = 0;
        int calls_painted = 0;
        int layer_renders = 0;
        long long live_pixels = 0;  // painted again in live layers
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
        mutable SDL_Texture* texture = nullptr;  // on a software target, made when first needed
        int w = 0, h = 0;
        std::shared_ptr<SDL_Surface> pixels;  // the rendered glyphs, kept on a software target
        BlitSource source() const {
            if (!pixels) return {};
            return {static_cast<const std::uint8_t*>(pixels->pixels), pixels->pitch, pixels->format->format};
        }
    };
    // One recorded drawing call: where it may touch (target pixels, inside its clip), a hash of
    // everything it depends on, the state it was made in, and how to paint it.
    struct Command {
        std::uint64_t group = 0;
        std::uint64_t hash = 0;
        SDL_Rect bounds{};
        bool whole = false;  // painted in one piece: a partly damaged call damages all of it
        Transform2D full;
        float opacity = 1;
        SDL_Rect clip{};
        std::function<void()> paint;
        std::uint64_t layer = 0;  // the layer it copies, if that is what it does
        std::uint64_t moving = 0; // the moving layer it blends, if that is what it does, and where
        SDL_Rect placed{};
    };
    // A row piece of a moving layer: clear, opaque or see-through pixels.
    struct Run {
        std::uint16_t x = 0, n = 0;
        std::uint8_t kind = 0;
    };
    struct LayerPixels {
        std::weak_ptr<const void> lifetime;
        SDL_Texture* texture = nullptr;  // GPU targets
        std::vector<std::uint8_t> pixels; // software targets
        SDL_Rect rect{};
        std::vector<Command> content;     // drawn this frame, painted when the layer is
        bool kept = false;                // the pixels hold the content
        // Moving layers: premultiplied pixels, their runs row by row, and the part of the
        // layer (its own pixels) that lay on the target when it was painted.
        std::vector<Run> runs;
        std::vector<std::uint32_t> row_runs;
        SDL_Rect held{};
        // A few rectangles (its own pixels) that hold every pixel that is not clear: it is
        // drawn, and damages the frame, piece by piece.
        std::vector<SDL_Rect> boxes;
        // Live layers: the content as it was last painted into the pixels.
        bool live = false;
        std::vector<Command> before;
    };
    // What each open begin_layer, begin_moving_layer or begin_live_layer did, for end_layer to
    // undo.
    enum class Open : std::uint8_t { Still, InPlace, Painted, Dropped, Live, Through };

    bool inside_layer() const;
    bool skip() const { return dropping_ > 0 || clip_empty_ || opacities_.back() <= 0.0f; }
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
    void fill_outline(std::vector<Vec2> local, Rect box, const Paint& paint, bool convex);
    void stroke_outline(std::vector<Vec2> local, float width, Color color, bool closed);
    void paint_fill_outline(const std::vector<Vec2>& local, Rect box, const Paint& paint, bool convex);
    void paint_stroke_outline(const std::vector<Vec2>& local, float width, Color color, bool closed);
    void paint_triangles(const std::vector<Vec2>& points, const std::vector<Color>& colors, Topology topology);
    void paint_glow(Vec2 center, float radius, Color color, Blend blend);
    void paint_image(const ImageHandle& image, Rect dest, const ImageStyle& style);
    void paint_clear(Color color);
    // Puts one colour over every pixel of r (target pixels), replacing what was there.
    void fill_replacing(const SDL_Rect& r, Color color);
    // On a software target the canvas's own painting is queued and painted in bands together
    // (see SoftRaster.hpp), before SDL draws, before the target's pixels are read, and at the
    // end of each damaged rectangle.
    void queue(RowWork work, bool may_launch = true);
    void drain();
    void launch();
    void land();
    void paint_layer(std::uint64_t id);
    // A layer's state, made on its first use; an area's rectangle in target pixels, rounded;
    // the calls that follow recorded as the layer's content, painted into it at `r`.
    Layer::State& state_of(Layer& layer);
    SDL_Rect rounded(Rect area) const;
    void record_into(const Layer& layer, SDL_Rect r);
    // Whether painting `c` first puts a layer's own pixels over the whole of `r`.
    bool covers(const Command& c, const SDL_Rect& r) const;
    void paint_moving_layer(std::uint64_t id, SDL_Rect placed, SDL_Rect box);
    void capture_moving_layers();
    static std::vector<SDL_Rect> boxes_of(const std::vector<Run>& runs, const std::vector<std::uint32_t>& row_runs, int width);
    // Paints the parts of each live layer whose content changed into its pixels, and damages them.
    void paint_live_layers();
    void flush(SDL_Texture* texture = nullptr, Blend blend = Blend::Normal);

    // Recording: the bounding box of local points through the transform, grown by `pad`
    // pixels and cut to the clip. record() says whether it kept the call (it touches something).
    SDL_Rect bounds_of(std::span<const Vec2> local, float pad) const;
    bool record(SDL_Rect bounds, std::uint64_t hash, bool whole, std::function<void()> paint);
    void find_damage();
    // Adds to `out` where the calls `now` differ from `before` (see find_damage).
    static void compare(const std::vector<Command>& now, const std::vector<Command>& before, DamageRegion& out);
    void paint_damage();
    void run(const Command& command);
    void release_expired();

    // picture, when given, holds the texture's own pixels: the offscreen canvas copies upright
    // pictures itself, and draws transformed RGBA8 ones with filtering and soft edges. `keep`
    // holds those pixels until the copy has been painted.
    void draw_texture(SDL_Texture* texture, int tex_w, int tex_h, SDL_Rect src, Rect dest,
                      const Transform2D& local, Color tint, const BlitSource& picture = {},
                      std::shared_ptr<const void> keep = {}, const TextTexture* text = nullptr);
    bool soft_copy(const BlitSource& picture, SDL_Rect src, const SDL_FRect& dst, Color tint,
                   std::shared_ptr<const void> keep);
    SDL_Texture* texture_for(const ImageHandle& image);
    const TextTexture* text_texture(Face face, int px, const std::string& text);
    SDL_Texture* upload(SDL_Surface* glyphs);
    bool renderer_takes(std::uint32_t format) const;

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
    SDL_Rect write_{};  // where painting may change pixels now (a damaged rectangle)

    std::vector<Command> current_, previous_;
    std::vector<Command>* sink_ = &current_;  // a layer's content goes to the layer
    std::vector<std::vector<Command>*> sinks_;  // what each open begin_layer interrupted
    std::vector<Open> open_;                    // alongside sinks_
    int dropping_ = 0;                          // open moving layers whose content is kept
    std::vector<std::uint64_t> captures_;       // moving layers whose content was drawn this frame
    std::vector<std::uint64_t> lives_;          // live layers drawn this frame
    std::vector<std::uint8_t> scratch_;         // what lay under a moving layer being painted
    // While a damaged rectangle is painted: the moving layers blended over it later (their
    // placed rectangles, and the part of it they paint), whose opaque runs a layer copied
    // before them need not copy, and the call being painted.
    struct Over {
        const LayerPixels* layer;
        SDL_Rect placed, part;
        std::size_t index;
    };
    std::vector<Over> over_;
    std::size_t painting_ = 0;
    // The parts of live layers painted in place this frame (their ids and target pixels), which
    // hold the layer's pixels until a damaged rectangle is painted over them; and whether the
    // call being painted is the first in its rectangle, with nothing painted under it.
    std::vector<std::pair<std::uint64_t, SDL_Rect>> fresh_;
    std::size_t first_ = 0;
    bool bare_ = false;
    std::vector<SDL_Rect> reported_;
    DamageRegion damage_;
    std::vector<std::vector<std::uint32_t>> touching_;  // per damaged rectangle, the calls over it
    std::uint64_t group_ = 0;
    std::uint64_t generation_ = 1;  // bumped when the target loses its pixels
    std::uint64_t next_layer_id_ = 1;
    std::unordered_map<std::uint64_t, LayerPixels> layers_;
    int last_w_ = 0, last_h_ = 0;
    bool force_whole_ = true;
    bool damage_tracking_ = true;
    bool layers_enabled_ = true;
    bool retained_ = true;
    bool frame_painted_ = false;

    std::vector<SDL_Vertex> verts_;
    std::vector<int> indices_;
    std::vector<Vec2> outline_;          // an outline being tessellated, in target pixels
    std::vector<Color> outline_colors_;
    std::vector<RowWork> queued_;
    long long queued_work_ = 0;
    bool streaming_ = false;  // painting the damage: a full queue is launched
    // The batch the workers are painting while this thread goes on.
    struct Flight {
        std::vector<RowWork> calls;
        int first = 0, end = 0, bands = 0;
        bool flying = false;
    };
    Flight flight_;

    std::unordered_map<std::uint64_t, TextureEntry> textures_;
    LruCache<std::string, TextTexture> text_textures_;
    LruCache<std::string, TextLayout> layouts_;
    Stats stats_;
};

}  // namespace engine::render
