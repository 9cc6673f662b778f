#include "engine/render/Canvas.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/render/BandPool.hpp"
#include "engine/render/CanvasParts.hpp"
#include "engine/render/SoftRaster.hpp"

namespace engine::render {

using namespace canvas_parts;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr std::size_t kTextTextureBudget = 64u << 20;  // bytes of cached text textures
constexpr std::size_t kLayoutBudget = 512;             // cached layouts
constexpr float kMiterLimit = 4.0f;
// While the damage is painted, the queue goes to the workers once it holds this much (enough
// bands for every thread a few times over), and this thread goes on.
constexpr long long kLaunchWork = 24 * kBandWork;

float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
float length(Vec2 v) { return std::sqrt(dot(v, v)); }

std::uint8_t lerp8(std::uint8_t a, std::uint8_t b, float t) {
    return static_cast<std::uint8_t>(std::lround(a + (b - a) * t));
}

SDL_Color sdl(Color c, float alpha_factor = 1.0f) {
    return {c.r, c.g, c.b, static_cast<std::uint8_t>(std::lround(c.a * std::clamp(alpha_factor, 0.0f, 1.0f)))};
}

float signed_area(const std::vector<Vec2>& p) {
    float a = 0;
    for (std::size_t i = 0, n = p.size(); i < n; ++i) a += cross(p[i], p[(i + 1) % n]);
    return a / 2;
}

// Drops repeated points (and a closing point equal to the first), which would have no normal.
void remove_repeats(std::vector<Vec2>& pts, std::vector<Color>* colors, bool closed) {
    std::size_t out = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        if (out > 0 && length(pts[i] - pts[out - 1]) < 1e-3f) continue;
        pts[out] = pts[i];
        if (colors) (*colors)[out] = (*colors)[i];
        ++out;
    }
    if (closed && out > 1 && length(pts[out - 1] - pts[0]) < 1e-3f) --out;
    pts.resize(out);
    if (colors) colors->resize(out);
}

// Per vertex, the offset that moves both adjacent edges outward by one pixel (a miter,
// limited so sharp corners do not spike).
// Kept on the thread and refilled by each call: valid until the next.
const std::vector<Vec2>& miters(const std::vector<Vec2>& p, bool closed) {
    const std::size_t n = p.size();
    const float sign = closed && signed_area(p) < 0 ? -1.0f : 1.0f;
    auto normal = [&](std::size_t i) {  // of the edge from p[i] to p[i + 1]
        Vec2 d = p[(i + 1) % n] - p[i];
        float len = length(d);
        return len > 0 ? Vec2{d.y / len, -d.x / len} * sign : Vec2{};
    };
    thread_local std::vector<Vec2> m;
    m.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const bool first = !closed && i == 0, last = !closed && i == n - 1;
        const Vec2 n1 = last ? normal(i - 1) : normal(i);
        const Vec2 n0 = first ? n1 : normal((i + n - 1) % n);
        Vec2 sum = n0 + n1;
        float len = length(sum);
        if (len < 1e-5f) {
            m[i] = n1;
            continue;
        }
        sum = sum * (1.0f / len);
        const float c = std::max(dot(sum, n1), 1.0f / kMiterLimit);
        m[i] = sum * (1.0f / c);
    }
    return m;
}

bool is_convex(const std::vector<Vec2>& p) {
    const std::size_t n = p.size();
    if (n < 4) return true;
    int sign = 0;
    for (std::size_t i = 0; i < n; ++i) {
        float c = cross(p[(i + 1) % n] - p[i], p[(i + 2) % n] - p[(i + 1) % n]);
        if (std::fabs(c) < 1e-6f) continue;
        int s = c > 0 ? 1 : -1;
        if (sign != 0 && s != sign) return false;
        sign = s;
    }
    return true;
}

bool inside_triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    float d1 = cross(b - a, p - a), d2 = cross(c - b, p - b), d3 = cross(a - c, p - c);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

// Ear clipping; good enough for the small outlines the game draws.
std::vector<int> triangulate(const std::vector<Vec2>& p) {
    std::vector<int> out, left(p.size());
    for (std::size_t i = 0; i < p.size(); ++i) left[i] = static_cast<int>(i);
    const float orient = signed_area(p) >= 0 ? 1.0f : -1.0f;
    std::size_t guard = 0;
    while (left.size() > 3 && guard++ < p.size() * p.size()) {
        bool clipped = false;
        for (std::size_t i = 0; i < left.size(); ++i) {
            int a = left[(i + left.size() - 1) % left.size()], b = left[i], c = left[(i + 1) % left.size()];
            if (cross(p[b] - p[a], p[c] - p[b]) * orient <= 0) continue;
            bool ear = true;
            for (int k : left) {
                if (k != a && k != b && k != c && inside_triangle(p[k], p[a], p[b], p[c])) {
                    ear = false;
                    break;
                }
            }
            if (!ear) continue;
            out.insert(out.end(), {a, b, c});
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // self-intersecting input: fan the rest
    }
    for (std::size_t i = 1; i + 1 < left.size(); ++i) out.insert(out.end(), {left[0], left[i], left[i + 1]});
    return out;
}

}  // namespace

Color Paint::at(Rect box, Vec2 p) const {
    if (kind == Kind::Solid) return from;
    float t = kind == Kind::Vertical ? (box.h > 0 ? (p.y - box.y) / box.h : 0) : (box.w > 0 ? (p.x - box.x) / box.w : 0);
    t = std::clamp(t, 0.0f, 1.0f);
    return {lerp8(from.r, to.r, t), lerp8(from.g, to.g, t), lerp8(from.b, to.b, t), lerp8(from.a, to.a, t)};
}

Canvas::Canvas(SDL_Renderer* renderer)
    : renderer_(renderer),
      text_textures_(kTextTextureBudget, [](TextTexture& t) {
          if (t.texture) SDL_DestroyTexture(t.texture);
      }),
      layouts_(kLayoutBudget) {}

Canvas::~Canvas() {
    text_textures_.clear();
    for (auto& [id, entry] : textures_) SDL_DestroyTexture(entry.texture);
    for (auto& [id, layer] : layers_)
        if (layer.texture) SDL_DestroyTexture(layer.texture);
}

void Canvas::begin_frame(int target_w, int target_h) {
    if (target_w != last_w_ || target_h != last_h_) invalidate();
    last_w_ = target_w, last_h_ = target_h;
    target_w_ = target_w, target_h_ = target_h;
    current_.clear();
    sink_ = &current_;
    sinks_.clear();
    open_.clear();
    dropping_ = 0;
    captures_.clear();
    lives_.clear();
    group_ = 0;
    write_ = {0, 0, target_w, target_h};
    letterbox_ = Letterbox::fit(target_w, target_h);
    transforms_.assign(1, Transform2D{});
    opacities_.assign(1, 1.0f);
    const Rect area = letterbox_.design_area();
    clips_.assign(1, SDL_Rect{static_cast<int>(area.x), static_cast<int>(area.y),
                              static_cast<int>(std::lround(area.w)), static_cast<int>(std::lround(area.h))});
    apply_clip();
    update_full();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void Canvas::end_frame() {
    sink_ = &current_;
    sinks_.clear();
    open_.clear();
    dropping_ = 0;
    capture_moving_layers();
    paint_live_layers();
    find_damage();
    paint_damage();
    drain();
    std::swap(previous_, current_);
    current_.clear();
    reported_.clear();
    for (auto& [id, layer] : layers_) layer.content.clear();
    release_expired();
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void Canvas::invalidate() {
    ++generation_;
    force_whole_ = true;
}

void Canvas::add_damage(Rect r) {
    const Vec2 corners[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x, r.y + r.h}, {r.x + r.w, r.y + r.h}};
    const SDL_Rect b = bounds_of(corners, 1);
    if (!empty(b)) reported_.push_back(b);
}

SDL_Rect Canvas::bounds_of(std::span<const Vec2> local, float pad) const {
    if (local.empty()) return {0, 0, 0, 0};
    Vec2 lo = px(local[0]), hi = lo;
    for (const Vec2& l : local) {
        const Vec2 p = px(l);
        lo.x = std::min(lo.x, p.x), lo.y = std::min(lo.y, p.y), hi.x = std::max(hi.x, p.x), hi.y = std::max(hi.y, p.y);
    }
    if (!std::isfinite(lo.x) || !std::isfinite(lo.y) || !std::isfinite(hi.x) || !std::isfinite(hi.y)) return clips_.back();
    const float x0 = std::max(std::floor(lo.x - pad) - 1, -1e6f), y0 = std::max(std::floor(lo.y - pad) - 1, -1e6f);
    const float x1 = std::min(std::ceil(hi.x + pad) + 1, 1e6f), y1 = std::min(std::ceil(hi.y + pad) + 1, 1e6f);
    const SDL_Rect box{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
    return intersect(box, clips_.back());
}

bool Canvas::record(SDL_Rect bounds, std::uint64_t hash, bool whole, std::function<void()> paint) {
    if (empty(bounds)) return false;
    Hasher h;
    h.add(hash).add(full_).add(opacities_.back()).add(clips_.back());
    sink_->push_back({group_, h.value(), bounds, whole, full_, opacities_.back(), clips_.back(), std::move(paint)});
    ++stats_.calls_recorded;
    return true;
}

// Compares this frame's calls with the last frame's, group by group: where the groups line up,
// a call whose hash changed damages its old and new bounds, and a group whose number of calls
// changed damages everything it drew in either frame. A group drawn in one frame only (a node
// that came or went) damages what it drew; groups drawn in both but in another order damage
// the whole target.
void Canvas::find_damage() {
    damage_.reset({0, 0, target_w_, target_h_});
    bool layer_painted = false;
    for (const auto& [id, layer] : layers_) layer_painted = layer_painted || (!layer.live && !layer.content.empty());
    if (force_whole_ || !damage_tracking_ || !retained_ || layer_painted) {
        damage_.add_all();
        force_whole_ = false;
        return;
    }
    for (const SDL_Rect& r : reported_) damage_.add(r);
    compare(current_, previous_, damage_);
}

// The comparison itself, for the frame and for each live layer.
void Canvas::compare(const std::vector<Command>& now_calls, const std::vector<Command>& before_calls, DamageRegion& out) {
    struct Segment {
        std::uint64_t group;
        std::size_t begin, end;
        std::uint32_t nth;          // how many segments of the same group came before it
        std::ptrdiff_t other = -1;  // the same segment in the other frame
    };
    auto segments = [](const std::vector<Command>& calls) {
        std::vector<Segment> out;
        std::unordered_map<std::uint64_t, std::uint32_t> seen;
        for (std::size_t i = 0; i < calls.size(); ++i) {
            if (out.empty() || out.back().group != calls[i].group) out.push_back({calls[i].group, i, i, seen[calls[i].group]++});
            out.back().end = i + 1;
        }
        return out;
    };
    auto now = segments(now_calls), before = segments(before_calls);
    auto key = [](const Segment& s) { return s.group * 0x9e3779b97f4a7c15ull + s.nth; };
    std::unordered_map<std::uint64_t, std::size_t> earlier;
    for (std::size_t s = 0; s < before.size(); ++s) earlier[key(before[s])] = s;
    std::ptrdiff_t last = -1;
    for (std::size_t s = 0; s < now.size(); ++s) {
        const auto match = earlier.find(key(now[s]));
        if (match == earlier.end()) continue;
        if (static_cast<std::ptrdiff_t>(match->second) < last) return out.add_all();
        last = static_cast<std::ptrdiff_t>(match->second);
        now[s].other = last;
        before[match->second].other = static_cast<std::ptrdiff_t>(s);
    }
    auto drawn = [](const std::vector<Command>& calls, const Segment& s, SDL_Rect& all) {
        for (std::size_t i = s.begin; i < s.end; ++i) SDL_UnionRect(&all, &calls[i].bounds, &all);
    };
    for (const Segment& a : before)
        if (a.other < 0) {
            SDL_Rect all = before_calls[a.begin].bounds;
            drawn(before_calls, a, all);
            out.add(all);
        }
    for (std::size_t s = 0; s < now.size() && !out.full(); ++s) {
        const Segment& b = now[s];
        SDL_Rect all = now_calls[b.begin].bounds;
        if (b.other < 0) {
            drawn(now_calls, b, all);
            out.add(all);
            continue;
        }
        const Segment& a = before[static_cast<std::size_t>(b.other)];
        if (a.end - a.begin == b.end - b.begin) {
            for (std::size_t i = 0; i < b.end - b.begin; ++i) {
                const Command &old = before_calls[a.begin + i], &cur = now_calls[b.begin + i];
                if (old.hash == cur.hash) continue;
                out.add(old.bounds);
                out.add(cur.bounds);
            }
            continue;
        }
        drawn(before_calls, a, all);
        drawn(now_calls, b, all);
        out.add(all);
    }
    // A call painted in one piece (a scaled picture) that the damage cuts through is damaged
    // whole, which may in turn cut through another.
    for (int round = 0; round < 8 && !out.full() && !out.empty(); ++round) {
        bool grew = false;
        for (const Command& c : now_calls)
            if (c.whole && out.intersects(c.bounds) && !out.within_one(c.bounds)) {
                out.add_whole(c.bounds);
                grew = true;
            }
        if (!grew) break;
        if (round == 7) out.add_all();
    }
}

void Canvas::run(const Command& command) {
    full_ = command.full;
    opacities_.assign(1, command.opacity);
    clips_.resize(1);
    clips_.push_back(command.clip);
    apply_clip();
    if (!clip_empty_) command.paint();
}

void Canvas::paint_damage() {
    frame_painted_ = !damage_.empty();
    if (!frame_painted_) return;
    ++stats_.frames_painted;
    // The calls that touch each rectangle, in the order they were made, found in one pass.
    const std::vector<SDL_Rect>& rects = damage_.rects();
    if (touching_.size() < rects.size()) touching_.resize(rects.size());
    for (std::size_t k = 0; k < rects.size(); ++k) touching_[k].clear();
    for (std::size_t i = 0; i < current_.size(); ++i)
        for (std::size_t k = 0; k < rects.size(); ++k)
            if (overlaps(current_[i].bounds, rects[k])) touching_[k].push_back(static_cast<std::uint32_t>(i));
    // Every rectangle's painting is queued and painted in one go: the rectangles do not
    // overlap, and whatever must see painted pixels (SDL's own drawing, a layer read back)
    // empties the queue first.
    streaming_ = true;
    for (std::size_t k = 0; k < rects.size(); ++k) {
        const SDL_Rect r = rects[k];
        write_ = r;
        SDL_RenderSetClipRect(renderer_, &r);
        // The backdrop (and the letterbox bars), unless the first thing painted here is a
        // layer that covers it anyway.
        const std::vector<std::uint32_t>& calls = touching_[k];
        bare_ = !calls.empty() && covers(current_[calls.front()], r);
        first_ = calls.empty() ? current_.size() : calls.front();
        if (!bare_) fill_replacing(r, {0, 0, 0, 255});
        over_.clear();
        for (const std::uint32_t i : calls) {
            const Command& c = current_[i];
            if (c.moving == 0) continue;
            const auto it = layers_.find(c.moving);
            // As paint_moving_layer will paint it.
            if (it == layers_.end() || !it->second.kept || !soft_target_ || it->second.rect.w != c.placed.w ||
                it->second.rect.h != c.placed.h)
                continue;
            const SDL_Rect placed = c.placed, part = intersect(c.bounds, r);
            if (!empty(part)) over_.push_back({&it->second, placed, part, i});
        }
        for (const std::uint32_t i : calls) {
            painting_ = i;
            run(current_[i]);
            ++stats_.calls_painted;
        }
        over_.clear();
        // Painted over now: no longer what the live layer holds.
        std::vector<std::pair<std::uint64_t, SDL_Rect>> left;
        std::vector<SDL_Rect> pieces;
        for (const auto& [id, f] : fresh_) {
            pieces.clear();
            subtract(f, r, pieces);
            for (const SDL_Rect& p : pieces) left.emplace_back(id, p);
        }
        fresh_.swap(left);
    }
    fresh_.clear();
    streaming_ = false;
    drain();
    write_ = {0, 0, target_w_, target_h_};
    SDL_RenderFlush(renderer_);
}

void Canvas::release_expired() {
    // Pictures whose last handle is gone will never be drawn again.
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.lifetime.expired()) {
            SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = layers_.begin(); it != layers_.end();) {
        if (it->second.lifetime.expired()) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = layers_.erase(it);
        } else {
            ++it;
        }
    }
}

Color Canvas::faded(Color c) const {
    return {c.r, c.g, c.b, static_cast<std::uint8_t>(std::lround(c.a * std::clamp(opacities_.back(), 0.0f, 1.0f)))};
}

void Canvas::apply_clip() {
    const SDL_Rect r = intersect(clips_.back(), write_);
    clip_empty_ = empty(clips_.back());
    if (!empty(r)) SDL_RenderSetClipRect(renderer_, &r);
}

void Canvas::clear(Color color) {
    const SDL_Rect area = clips_.front();
    record(area, Hasher().add(Op::Clear).add(color).value(), false, [this, color] { paint_clear(color); });
}

void Canvas::paint_clear(Color color) {
    const SDL_Rect r = intersect(clips_.front(), write_);
    if (empty(r)) return;
    fill_replacing(r, color);
    apply_clip();
    ++stats_.draw_calls;
}

// On a software target by hand (in bands, when large), to the bytes SDL's fill gives there;
// SDL's fill on any other.
void Canvas::fill_replacing(const SDL_Rect& r, Color color) {
    if (!soft_target_) {
        SDL_RenderSetClipRect(renderer_, &r);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRect(renderer_, &r);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        return;
    }
    const SDL_Rect on = intersect(r, {0, 0, soft_target_->w, soft_target_->h});
    if (empty(on)) return;
    SDL_RenderFlush(renderer_);  // keep the order of what SDL has queued and what we draw
    auto* base = static_cast<std::uint8_t*>(soft_target_->pixels);
    const int pitch = soft_target_->pitch;
    // A fill is not launched alone: the calls over it are painted with it, while its rows are at hand.
    queue({on.y, on.y + on.h, static_cast<long long>(on.w) * on.h * kFillEighths / 8, [base, pitch, on, color](int y0, int y1) {
               const std::uint8_t bytes[4] = {color.r, color.g, color.b, color.a};
               std::uint8_t* first = base + static_cast<std::ptrdiff_t>(y0) * pitch + on.x * 4;
               for (int x = 0; x < on.w; ++x) std::memcpy(first + x * 4, bytes, 4);
               for (int y = y0 + 1; y < y1; ++y)
                   std::memcpy(base + static_cast<std::ptrdiff_t>(y) * pitch + on.x * 4, first, static_cast<std::size_t>(on.w) * 4);
           }}, false);
}

void Canvas::queue(RowWork work, bool may_launch) {
    if (!work.paint || work.first >= work.end) return;
    queued_work_ += work.work;
    queued_.push_back(std::move(work));
    if (may_launch && streaming_ && queued_work_ >= kLaunchWork) launch();
}

// What was queued goes to the workers, who paint it in bands while this thread goes on working
// out the calls after it; the batch before it is finished first, so each row still gets its
// calls in order.
void Canvas::launch() {
    const int width = BandPool::shared().threads();
    if (width < 2) return;  // painted by drain(), on this thread
    land();
    if (queued_.empty()) return;
    int first = queued_.front().first, end = queued_.front().end;
    long long work = 0;
    for (const RowWork& w : queued_) first = std::min(first, w.first), end = std::max(end, w.end), work += w.work;
    const long long bands = std::min<long long>({BandPool::kMaxBands, 3LL * width, end - first, work / kBandWork});
    if (bands < 2) return drain();
    std::swap(flight_.calls, queued_);
    queued_.clear();
    queued_work_ = 0;
    flight_.first = first, flight_.end = end, flight_.bands = static_cast<int>(bands);
    auto band = [](void* context, int i) {
        const Flight& f = *static_cast<const Flight*>(context);
        const int h = f.end - f.first, y0 = f.first + h * i / f.bands, y1 = f.first + h * (i + 1) / f.bands;
        for (const RowWork& w : f.calls) {
            const int a = std::max(y0, w.first), b = std::min(y1, w.end);
            if (a < b) w.paint(a, b);
        }
    };
    flight_.flying = BandPool::shared().start(flight_.bands, band, &flight_);
    if (!flight_.flying)
        for (int i = 0; i < flight_.bands; ++i) band(&flight_, i);
    if (!flight_.flying) flight_.calls.clear();
}

// Waits for the batch the workers are painting, painting what is left of it here.
void Canvas::land() {
    if (!flight_.flying) return;
    BandPool::shared().finish();
    flight_.flying = false;
    flight_.calls.clear();
}

// All that was queued, painted together in bands: each band paints every call over its rows
// in the order they were queued.
void Canvas::drain() {
    land();
    queued_work_ = 0;
    if (queued_.empty()) return;
    if (queued_.size() == 1) {
        paint_rows(queued_.front());
    } else {
        int first = queued_.front().first, end = queued_.front().end;
        long long work = 0;
        for (const RowWork& w : queued_) first = std::min(first, w.first), end = std::max(end, w.end), work += w.work;
        BandPool::shared().rows(first, end, work, kBandWork, [this](int y0, int y1) {
            for (const RowWork& w : queued_) {
                const int a = std::max(y0, w.first), b = std::min(y1, w.end);
                if (a < b) w.paint(a, b);
            }
        });
    }
    queued_.clear();
}

// ---- stacks

void Canvas::push_transform(const Transform2D& t) {
    transforms_.push_back(transforms_.back() * t);
    update_full();
}

void Canvas::pop_transform() {
    if (transforms_.size() > 1) transforms_.pop_back();
    update_full();
}

void Canvas::push_opacity(float opacity) { opacities_.push_back(opacities_.back() * std::clamp(opacity, 0.0f, 1.0f)); }

void Canvas::pop_opacity() {
    if (opacities_.size() > 1) opacities_.pop_back();
}

void Canvas::push_clip(Rect r) {
    Vec2 c[4] = {px({r.x, r.y}), px({r.x + r.w, r.y}), px({r.x, r.y + r.h}), px({r.x + r.w, r.y + r.h})};
    float x0 = c[0].x, y0 = c[0].y, x1 = c[0].x, y1 = c[0].y;
    for (const Vec2& p : c) x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    const SDL_Rect& top = clips_.back();
    int ix0 = std::max(top.x, static_cast<int>(std::floor(x0 + 0.5f)));
    int iy0 = std::max(top.y, static_cast<int>(std::floor(y0 + 0.5f)));
    int ix1 = std::min(top.x + top.w, static_cast<int>(std::floor(x1 + 0.5f)));
    int iy1 = std::min(top.y + top.h, static_cast<int>(std::floor(y1 + 0.5f)));
    clips_.push_back({ix0, iy0, std::max(0, ix1 - ix0), std::max(0, iy1 - iy0)});
    apply_clip();
}

void Canvas::pop_clip() {
    if (clips_.size() > 1) clips_.pop_back();
    apply_clip();
}

// ---- tessellation

void Canvas::add_ring(const std::vector<Vec2>& pts, const std::vector<Vec2>& m, float in, float out,
                      const std::vector<Color>& colors, float alpha_in, float alpha_out) {
    // Builds the band between two offset copies of a closed outline.
    const int base = static_cast<int>(verts_.size());
    const int n = static_cast<int>(pts.size());
    for (int i = 0; i < n; ++i) {
        const Vec2 a = pts[i] + m[i] * in, b = pts[i] + m[i] * out;
        verts_.push_back({{a.x, a.y}, sdl(colors[i], alpha_in), {0, 0}});
        verts_.push_back({{b.x, b.y}, sdl(colors[i], alpha_out), {0, 0}});
    }
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        const int a0 = base + 2 * i, b0 = a0 + 1, a1 = base + 2 * j, b1 = a1 + 1;
        indices_.insert(indices_.end(), {a0, b0, b1, a0, b1, a1});
    }
}

void Canvas::add_convex(const std::vector<Vec2>& pts, const std::vector<Color>& colors) {
    if (pts.size() < 3) return;
    const auto& m = miters(pts, true);
    const int base = static_cast<int>(verts_.size());
    // The edge ramp spans half a pixel either side of the true outline, so an edge that lies
    // on a pixel boundary stays perfectly crisp.
    add_ring(pts, m, -0.5f, 0.5f, colors, 1.0f, 0.0f);
    // The inside is cut into a zigzag from the topmost vertex down, so each triangle spans
    // only a few rows (cheaper for a scanline rasteriser than a fan of long slivers).
    const int n = static_cast<int>(pts.size());
    int top = 0;
    for (int i = 1; i < n; ++i) {
        if (pts[i].y < pts[top].y) top = i;
    }
    auto at = [&](int k) { return base + 2 * ((top + k + n) % n); };
    indices_.insert(indices_.end(), {at(0), at(1), at(n - 1)});
    int prev_lo = 1, prev_hi = n - 1, lo = 2, hi = n - 2;
    for (bool left = true; lo <= hi; left = !left) {
        if (left) {
            indices_.insert(indices_.end(), {at(prev_lo), at(lo), at(prev_hi)});
            prev_lo = lo++;
        } else {
            indices_.insert(indices_.end(), {at(prev_hi), at(prev_lo), at(hi)});
            prev_hi = hi--;
        }
    }
}

void Canvas::add_concave(const std::vector<Vec2>& pts, const std::vector<Color>& colors) {
    if (pts.size() < 3) return;
    const int base = static_cast<int>(verts_.size());
    for (std::size_t i = 0; i < pts.size(); ++i) verts_.push_back({{pts[i].x, pts[i].y}, sdl(colors[i]), {0, 0}});
    for (int k : triangulate(pts)) indices_.push_back(base + k);
    add_ring(pts, miters(pts, true), 0.0f, 1.0f, colors, 1.0f, 0.0f);
}

void Canvas::add_stroke(const std::vector<Vec2>& pts, float width, Color color, bool closed) {
    if (pts.size() < 2) return;
    const auto& m = miters(pts, closed);
    const int n = static_cast<int>(pts.size());
    const float h = width / 2;
    // Offsets from outside to inside, with the alpha at each; a hairline fades instead of
    // shrinking below a pixel.
    const std::pair<float, float> wide[4] = {{h + 0.5f, 0}, {h - 0.5f, 1}, {-(h - 0.5f), 1}, {-(h + 0.5f), 0}};
    const std::pair<float, float> thin[3] = {{0.5f, 0}, {0.0f, width}, {-0.5f, 0}};
    using Rows = std::span<const std::pair<float, float>>;
    const Rows rows = width >= 1.0f ? Rows(wide) : Rows(thin);
    const int base = static_cast<int>(verts_.size());
    const int cols = static_cast<int>(rows.size());
    verts_.reserve(verts_.size() + static_cast<std::size_t>(n) * cols);
    for (int i = 0; i < n; ++i) {
        for (const auto& [off, alpha] : rows) {
            const Vec2 p = pts[i] + m[i] * off;
            verts_.push_back({{p.x, p.y}, sdl(color, alpha), {0, 0}});
        }
    }
    const int segments = closed ? n : n - 1;
    for (int i = 0; i < segments; ++i) {
        const int j = (i + 1) % n;
        for (int r = 0; r + 1 < cols; ++r) {
            const int a0 = base + i * cols + r, a1 = base + j * cols + r;
            indices_.insert(indices_.end(), {a0, a1, a1 + 1, a0, a1 + 1, a0 + 1});
        }
    }
}

void Canvas::flush(SDL_Texture* texture, Blend blend) {
    if (!indices_.empty() && soft_target_ && !texture) {
        SDL_RenderFlush(renderer_);  // keep the order of what SDL has queued and what we draw
        queue(soft_raster_later(soft_target_, clips_.back(), write_, verts_.data(), indices_.data(),
                                static_cast<int>(indices_.size()), blend == Blend::Additive));
        ++stats_.draw_calls;
    } else if (!indices_.empty()) {
        drain();  // what is queued goes first
        if (blend == Blend::Additive) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_ADD);
        SDL_RenderGeometry(renderer_, texture, verts_.data(), static_cast<int>(verts_.size()), indices_.data(),
                           static_cast<int>(indices_.size()));
        if (blend == Blend::Additive) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        ++stats_.draw_calls;
    }
    verts_.clear();
    indices_.clear();
}

// The outline is moved into the recorded call: no copy of it is made.
void Canvas::fill_outline(std::vector<Vec2> local, Rect box, const Paint& paint, bool convex) {
    if (skip() || local.size() < 3) return;
    // The edge ramp reaches past the outline by up to a miter's length.
    const SDL_Rect bounds = bounds_of(local, 2 * kMiterLimit);
    Hasher h;
    h.add(Op::Fill).add(box).add(paint).add(convex).add_all(std::span<const Vec2>(local));
    record(bounds, h.value(), false,
           [this, local = std::move(local), box, paint, convex] { paint_fill_outline(local, box, paint, convex); });
}

void Canvas::paint_fill_outline(const std::vector<Vec2>& local, Rect box, const Paint& paint, bool convex) {
    if (skip() || local.size() < 3) return;
    // Kept between calls (none of the calls below comes back here).
    std::vector<Vec2>& pts = outline_;
    std::vector<Color>& colors = outline_colors_;
    pts.resize(local.size());
    colors.resize(local.size());
    for (std::size_t i = 0; i < local.size(); ++i) {
        pts[i] = px(local[i]);
        colors[i] = faded(paint.at(box, local[i]));
    }
    remove_repeats(pts, &colors, true);
    if (convex || is_convex(pts)) add_convex(pts, colors);
    else add_concave(pts, colors);
    flush();
}

void Canvas::stroke_outline(std::vector<Vec2> local, float width, Color color, bool closed) {
    if (skip() || local.size() < 2 || width <= 0) return;
    const float reach = (width * full_.mean_scale() / 2 + 0.5f) * (local.size() > 2 ? kMiterLimit : 1.0f) + 1;
    const SDL_Rect bounds = bounds_of(local, reach);
    Hasher h;
    h.add(Op::Stroke).add(width).add(color).add(closed).add_all(std::span<const Vec2>(local));
    record(bounds, h.value(), false,
           [this, local = std::move(local), width, color, closed] { paint_stroke_outline(local, width, color, closed); });
}

void Canvas::paint_stroke_outline(const std::vector<Vec2>& local, float width, Color color, bool closed) {
    if (skip() || local.size() < 2 || width <= 0) return;
    std::vector<Vec2>& pts = outline_;
    pts.resize(local.size());
    for (std::size_t i = 0; i < local.size(); ++i) pts[i] = px(local[i]);
    remove_repeats(pts, nullptr, closed);
    add_stroke(pts, width * full_.mean_scale(), faded(color), closed);
    flush();
}

// ---- outlines

int Canvas::segments_for(float radius_px) const {
    if (radius_px <= 1.0f) return 12;
    // Enough segments that no chord strays more than a fifth of a pixel from the true arc.
    const float step = std::acos(std::max(-1.0f, 1.0f - 0.2f / radius_px));
    return std::clamp(static_cast<int>(std::ceil(2 * kPi / step)), 12, 512);
}

std::vector<Vec2> Canvas::circle_points(Vec2 c, float rx, float ry) const {
    const int n = segments_for(std::max(rx, ry) * full_.mean_scale());
    std::vector<Vec2> pts(n);
    for (int i = 0; i < n; ++i) {
        const float a = 2 * kPi * i / n;
        pts[i] = {c.x + rx * std::cos(a), c.y + ry * std::sin(a)};
    }
    return pts;
}

std::vector<Vec2> Canvas::rounded_rect_points(Rect r, float radius) const {
    radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) / 2);
    if (radius < 0.01f) return {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
    const int per_corner = std::max(2, segments_for(radius * full_.mean_scale()) / 4);
    const Vec2 centres[4] = {{r.x + r.w - radius, r.y + radius},
                             {r.x + r.w - radius, r.y + r.h - radius},
                             {r.x + radius, r.y + r.h - radius},
                             {r.x + radius, r.y + radius}};
    std::vector<Vec2> pts;
    pts.reserve(4 * (per_corner + 1));
    for (int k = 0; k < 4; ++k) {
        const float start = -kPi / 2 + k * kPi / 2;  // top-right corner first, clockwise on screen
        for (int i = 0; i <= per_corner; ++i) {
            const float a = start + (kPi / 2) * i / per_corner;
            pts.push_back({centres[k].x + radius * std::cos(a), centres[k].y + radius * std::sin(a)});
        }
    }
    return pts;
}

// ---- shapes

void Canvas::fill_rect(Rect r, const Paint& paint) {
    fill_outline({{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}}, r, paint, true);
}

void Canvas::stroke_rect(Rect r, float width, Color color) {
    stroke_outline({{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}}, width, color, true);
}

void Canvas::fill_rounded_rect(Rect r, float radius, const Paint& paint) {
    fill_outline(rounded_rect_points(r, radius), r, paint, true);
}

void Canvas::stroke_rounded_rect(Rect r, float radius, float width, Color color) {
    stroke_outline(rounded_rect_points(r, radius), width, color, true);
}

void Canvas::fill_circle(Vec2 c, float radius, const Paint& paint) {
    fill_outline(circle_points(c, radius, radius), {c.x - radius, c.y - radius, 2 * radius, 2 * radius}, paint, true);
}

void Canvas::stroke_circle(Vec2 c, float radius, float width, Color color) {
    stroke_outline(circle_points(c, radius, radius), width, color, true);
}

void Canvas::fill_ellipse(Rect b, const Paint& paint) {
    fill_outline(circle_points({b.x + b.w / 2, b.y + b.h / 2}, b.w / 2, b.h / 2), b, paint, true);
}

void Canvas::fill_polygon(std::span<const Vec2> points, const Paint& paint) {
    if (points.size() < 3) return;
    float x0 = points[0].x, y0 = points[0].y, x1 = x0, y1 = y0;
    for (Vec2 p : points) x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    fill_outline({points.begin(), points.end()}, {x0, y0, x1 - x0, y1 - y0}, paint, false);
}

void Canvas::stroke_polyline(std::span<const Vec2> points, float width, Color color, bool closed) {
    stroke_outline({points.begin(), points.end()}, width, color, closed);
}

void Canvas::draw_line(Vec2 a, Vec2 b, float width, Color color) { stroke_outline({a, b}, width, color, false); }

void Canvas::draw_triangles(std::span<const Vec2> points, std::span<const Color> colors, Topology topology) {
    if (skip() || points.size() < 3 || colors.empty()) return;
    Hasher h;
    h.add(Op::Triangles).add(topology).add_all(points).add_all(colors);
    record(bounds_of(points, 1), h.value(), false,
           [this, pts = std::vector<Vec2>(points.begin(), points.end()),
            cols = std::vector<Color>(colors.begin(), colors.end()), topology] { paint_triangles(pts, cols, topology); });
}

void Canvas::paint_triangles(const std::vector<Vec2>& points, const std::vector<Color>& colors, Topology topology) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vec2 p = px(points[i]);
        verts_.push_back({{p.x, p.y}, sdl(faded(colors[std::min(i, colors.size() - 1)])), {0, 0}});
    }
    const int n = static_cast<int>(points.size());
    if (topology == Topology::List) {
        for (int i = 0; i + 2 < n; i += 3) indices_.insert(indices_.end(), {i, i + 1, i + 2});
    } else {
        for (int i = 0; i + 2 < n; ++i) indices_.insert(indices_.end(), {i, i + 1, i + 2});
    }
    flush();
}

void Canvas::draw_glow(Vec2 center, float radius, Color color, Blend blend) {
    if (skip() || radius <= 0) return;
    const Vec2 box[4] = {{center.x - radius, center.y - radius}, {center.x + radius, center.y - radius},
                         {center.x - radius, center.y + radius}, {center.x + radius, center.y + radius}};
    Hasher h;
    h.add(Op::Glow).add(center).add(radius).add(color).add(blend);
    record(bounds_of(box, 1), h.value(), false,
           [this, center, radius, color, blend] { paint_glow(center, radius, color, blend); });
}

void Canvas::paint_glow(Vec2 center, float radius, Color color, Blend blend) {
    // The falloff has no hard edge, so a coarser mesh than a disc's looks just as smooth.
    constexpr int kRings = 10;
    const Color c = faded(color);
    // A Gaussian falloff pinned to zero at the rim: a bright heart and a long, soft edge.
    const float tail = std::exp(-4.0f);
    auto falloff = [&](float t) { return (std::exp(-4.0f * t * t) - tail) / (1 - tail); };
    if (soft_target_) {
        // Worked out per pixel from the distance: far cheaper than rasterising the rings.
        static const std::vector<float> fade = [&] {
            std::vector<float> f(4096);
            for (std::size_t i = 0; i < f.size(); ++i) f[i] = falloff(std::sqrt((i + 0.5f) / f.size()));
            return f;
        }();
        const Transform2D to_unit =
            Transform2D::scaling(1 / radius, 1 / radius) * Transform2D::translation({-center.x, -center.y}) * full_.inverse();
        SDL_RenderFlush(renderer_);  // keep the order of what SDL has queued and what we draw
        queue(soft_raster_glow_later(soft_target_, clips_.back(), write_, to_unit, sdl(c), fade, blend == Blend::Additive));
        ++stats_.draw_calls;
        return;
    }
    const float r_px = radius * full_.mean_scale();
    const int n = std::clamp(segments_for(r_px) / 3, 16, 160);
    const Vec2 cp = px(center);
    verts_.push_back({{cp.x, cp.y}, sdl(c), {0, 0}});
    for (int k = 1; k <= kRings; ++k) {
        const float t = static_cast<float>(k) / kRings;
        const SDL_Color col = sdl(c, falloff(t));
        for (int i = 0; i < n; ++i) {
            const float a = 2 * kPi * i / n;
            const Vec2 p = px({center.x + radius * t * std::cos(a), center.y + radius * t * std::sin(a)});
            verts_.push_back({{p.x, p.y}, col, {0, 0}});
        }
    }
    for (int i = 0; i < n; ++i) indices_.insert(indices_.end(), {0, 1 + i, 1 + (i + 1) % n});
    for (int k = 1; k < kRings; ++k) {
        const int in = 1 + (k - 1) * n, out = 1 + k * n;
        for (int i = 0; i < n; ++i) {
            const int j = (i + 1) % n;
            indices_.insert(indices_.end(), {in + i, out + i, out + j, in + i, out + j, in + j});
        }
    }
    flush(nullptr, blend);
}

// ---- images

SDL_Texture* Canvas::texture_for(const ImageHandle& handle) {
    const image::Image& img = handle.image();
    if (img.empty() || !img.valid()) return nullptr;
    TextureEntry& entry = textures_[handle.id()];
    if (entry.texture && entry.version == handle.version()) return entry.texture;
    if (entry.texture && (entry.w != img.width || entry.h != img.height)) {
        SDL_DestroyTexture(entry.texture);
        entry.texture = nullptr;
    }
    if (!entry.texture) {
        entry.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img.width, img.height);
        if (!entry.texture) {
            textures_.erase(handle.id());
            return nullptr;
        }
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
        entry.w = img.width, entry.h = img.height;
        entry.lifetime = handle.lifetime();
    }
    SDL_UpdateTexture(entry.texture, nullptr, img.rgba.data(), img.width * 4);
    entry.version = handle.version();
    ++stats_.texture_uploads;
    return entry.texture;
}

void Canvas::draw_texture(SDL_Texture* texture, int tex_w, int tex_h, SDL_Rect src, Rect dest,
                          const Transform2D& local, Color tint, const BlitSource& picture, std::shared_ptr<const void> keep,
                          const TextTexture* text) {
    const Transform2D m = full_ * local;
    if (m.axis_aligned()) {
        const Vec2 p0 = m.apply({dest.x, dest.y}), p1 = m.apply({dest.x + dest.w, dest.y + dest.h});
        // SDL cuts the corner's fraction off toward zero: floored first, a picture keeps its
        // pixels as it moves across the target's left or top edge.
        const SDL_FRect dst{std::floor(p0.x), std::floor(p0.y), p1.x - p0.x, p1.y - p0.y};
        if (soft_target_ && picture.pixels && soft_copy(picture, src, dst, tint, std::move(keep))) return;
        if (!texture && text) texture = text->texture = upload(text->pixels.get());
        if (!texture) return;
        SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(texture, tint.a);
        drain();  // what is queued goes first
        SDL_RenderCopyF(renderer_, texture, &src, &dst);
        ++stats_.draw_calls;
        return;
    }
    if (!texture && text) texture = text->texture = upload(text->pixels.get());
    if (!texture) return;
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    if (soft_target_ && picture.pixels && picture.format == SDL_PIXELFORMAT_ABGR8888) {
        const std::uint8_t* pixels = picture.pixels;
        // Like the shapes: the quad shrunk by half a pixel at full alpha, and a feather ring
        // out to half a pixel beyond it at alpha 0, each vertex sampling the picture where it lies.
        const Transform2D inv = m.inverse();
        auto uv_at = [&](Vec2 p) {
            const Vec2 l = inv.apply(p);
            const float fu = dest.w != 0 ? (l.x - dest.x) / dest.w : 0, fv = dest.h != 0 ? (l.y - dest.y) / dest.h : 0;
            return SDL_FPoint{(src.x + fu * src.w) / tex_w, (src.y + fv * src.h) / tex_h};
        };
        std::vector<Vec2> pts = {m.apply({dest.x, dest.y}), m.apply({dest.x + dest.w, dest.y}),
                                 m.apply({dest.x + dest.w, dest.y + dest.h}), m.apply({dest.x, dest.y + dest.h})};
        const auto& mit = miters(pts, true);
        for (int i = 0; i < 4; ++i) {
            const Vec2 in = pts[i] - mit[i] * 0.5f, out = pts[i] + mit[i] * 0.5f;
            verts_.push_back({{in.x, in.y}, sdl(tint), uv_at(in)});
            verts_.push_back({{out.x, out.y}, sdl(tint, 0.0f), uv_at(out)});
        }
        for (int i = 0; i < 4; ++i) {
            const int j = (i + 1) % 4;
            indices_.insert(indices_.end(), {2 * i, 2 * i + 1, 2 * j + 1, 2 * i, 2 * j + 1, 2 * j});
        }
        indices_.insert(indices_.end(), {0, 2, 4, 0, 4, 6});
        SDL_RenderFlush(renderer_);
        queue(soft_raster_textured_later(soft_target_, clips_.back(), write_, verts_.data(), indices_.data(),
                                         static_cast<int>(indices_.size()), pixels, tex_w, tex_h, src));
        verts_.clear();
        indices_.clear();
        ++stats_.draw_calls;
        return;
    }
    const float u0 = static_cast<float>(src.x) / tex_w, v0 = static_cast<float>(src.y) / tex_h;
    const float u1 = static_cast<float>(src.x + src.w) / tex_w, v1 = static_cast<float>(src.y + src.h) / tex_h;
    const Vec2 corners[4] = {{dest.x, dest.y}, {dest.x + dest.w, dest.y}, {dest.x + dest.w, dest.y + dest.h}, {dest.x, dest.y + dest.h}};
    const SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    const int base = static_cast<int>(verts_.size());
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = m.apply(corners[i]);
        verts_.push_back({{p.x, p.y}, sdl(tint), uv[i]});
    }
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    flush(texture);
}

// An unscaled upright copy, which SDL's software renderer would make with SDL_BlitSurface, is
// queued with the rest and given the same bytes by hand (see SoftBlit.hpp): SDL draws on the
// main thread only, and every copy it made would cut the banded painting short.
bool Canvas::soft_copy(const BlitSource& picture, SDL_Rect src, const SDL_FRect& dst, Color tint,
                       std::shared_ptr<const void> keep) {
    const SDL_Color mod = sdl(tint);
    // The rectangle as the software renderer takes it: each number cut toward zero.
    const SDL_Rect d{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w), static_cast<int>(dst.h)};
    if (d.w != src.w || d.h != src.h || !soft_blit_takes(picture.format) ||
        soft_target_->format->format != SDL_PIXELFORMAT_ABGR8888) return false;
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    SDL_Rect view{};
    SDL_RenderGetViewport(renderer_, &view);
    const SDL_Rect whole{0, 0, soft_target_->w, soft_target_->h};
    if (sx != 1 || sy != 1 || view.x != 0 || view.y != 0) return false;
    SDL_Rect clip = intersect(view, whole);
    if (SDL_RenderIsClipEnabled(renderer_)) {
        SDL_Rect c{};
        SDL_RenderGetClipRect(renderer_, &c);
        clip = intersect(clip, c);
    }
    SDL_RenderFlush(renderer_);  // keep the order of what SDL has queued and what we draw
    queue(soft_blit_later(soft_target_, clip, picture, src, {d.x, d.y}, mod, std::move(keep)));
    ++stats_.draw_calls;
    return true;
}

void Canvas::draw_image(const ImageHandle& image, Rect dest, const ImageStyle& style) {
    if (!image || skip() || image.image().empty()) return;
    const Transform2D local = style.rotation == 0
                                  ? Transform2D{}
                                  : Transform2D::rotation(style.rotation, {dest.x + dest.w * style.pivot.x, dest.y + dest.h * style.pivot.y});
    const Vec2 corners[4] = {local.apply({dest.x, dest.y}), local.apply({dest.x + dest.w, dest.y}),
                             local.apply({dest.x, dest.y + dest.h}), local.apply({dest.x + dest.w, dest.y + dest.h})};
    const RectI source = style.source.value_or(RectI{0, 0, image.width(), image.height()});
    Hasher h;
    h.add(Op::Image).add(image.id()).add(image.version()).add(dest).add(style.tint).add(style.alpha);
    h.add(style.rotation).add(style.pivot).add(style.source.has_value()).add(source);
    // Upright pictures are copied by SDL, which samples a scaled copy differently once it is
    // clipped: those are painted in one piece.
    const Transform2D m = full_ * local;
    const Vec2 size = m.apply_vector({dest.w, dest.h});
    const bool scaled = std::fabs(size.x - source.w) > 1e-3f || std::fabs(size.y - source.h) > 1e-3f;
    record(bounds_of(corners, 1), h.value(), m.axis_aligned() ? scaled : !soft_target_,
           [this, image, dest, style] { paint_image(image, dest, style); });
}

void Canvas::paint_image(const ImageHandle& image, Rect dest, const ImageStyle& style) {
    if (!image || skip()) return;
    SDL_Texture* texture = texture_for(image);
    if (!texture) return;
    const int w = image.width(), h = image.height();
    SDL_Rect src{0, 0, w, h};
    if (style.source) {
        const RectI s = *style.source;
        const int x0 = std::clamp(s.x, 0, w), y0 = std::clamp(s.y, 0, h);
        src = {x0, y0, std::clamp(s.x + s.w, 0, w) - x0, std::clamp(s.y + s.h, 0, h) - y0};
        if (src.w <= 0 || src.h <= 0) return;
    }
    Color tint = style.tint;
    tint.a = static_cast<std::uint8_t>(std::lround(tint.a * std::clamp(style.alpha, 0.0f, 1.0f)));
    const Transform2D local = style.rotation == 0
                                  ? Transform2D{}
                                  : Transform2D::rotation(style.rotation, {dest.x + dest.w * style.pivot.x, dest.y + dest.h * style.pivot.y});
    draw_texture(texture, w, h, src, dest, local, faded(tint), {image.image().rgba.data(), w * 4, SDL_PIXELFORMAT_RGBA32});
}

// ---- text

SDL_Texture* Canvas::upload(SDL_Surface* glyphs) {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, glyphs);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

// Whether SDL keeps a texture made from a surface in this format in the same format.
bool Canvas::renderer_takes(std::uint32_t format) const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) != 0) return false;
    for (Uint32 i = 0; i < info.num_texture_formats; ++i)
        if (info.texture_formats[i] == format) return true;
    return false;
}

const Canvas::TextTexture* Canvas::text_texture(Face face, int px, const std::string& text) {
    std::string key;
    key.reserve(text.size() + 8);
    key += static_cast<char>('0' + static_cast<int>(face));
    key += std::to_string(px);
    key += '|';
    key += text;
    if (const TextTexture* hit = text_textures_.find(key)) return hit;
    TTF_Font* font = Fonts::shared().font(face, px);
    if (!font) return nullptr;
    // Glyphs are rendered white once and tinted per draw, so a colour change costs nothing.
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) return nullptr;
    TextTexture t{nullptr, surface->w, surface->h};
    // The software target copies the glyphs from the rendered pixels itself (see soft_copy), and
    // makes an SDL texture of them only for a copy it leaves to SDL (scaled or turned).
    if (soft_target_ && renderer_takes(surface->format->format) &&
        (surface->format->format == SDL_PIXELFORMAT_ARGB8888 || surface->format->format == SDL_PIXELFORMAT_ABGR8888)) {
        t.pixels = std::shared_ptr<SDL_Surface>(surface, SDL_FreeSurface);
    } else {
        t.texture = upload(surface);
        SDL_FreeSurface(surface);
        if (!t.texture) return nullptr;
    }
    ++stats_.text_renders;
    return &text_textures_.put(key, t, static_cast<std::size_t>(t.w) * t.h * 4);
}

void Canvas::draw_text(const TextLayout& layout, Rect rect) {
    if (skip() || layout.lines().empty()) return;
    // Glyphs are rasterised at the size they will cover on the target, so text stays sharp
    // in a large window or under a scale transform.
    const int px = std::clamp(static_cast<int>(std::lround(layout.font_pixels() * full_.mean_scale())), 1, 1024);
    const float k = static_cast<float>(px) / layout.font_pixels();
    const SDL_Rect& clip = clips_.back();
    struct Piece {
        Face face;
        std::string text;
        Rect dest;
        Color color;
    };
    std::vector<Piece> pieces;
    std::vector<Vec2> corners;
    Hasher h;
    h.add(Op::Text).add(px);
    for (std::size_t i = 0; i < layout.lines().size(); ++i) {
        const Vec2 origin = layout.line_origin(i, rect);
        // Lines wholly outside the clip are not drawn: a long text in a scroll view costs its
        // visible lines only.
        const float lineW = layout.lines()[i].width, lineH = layout.line_height() * 1.5f;
        const Vec2 box[4] = {Canvas::px(origin), Canvas::px({origin.x + lineW, origin.y}),
                             Canvas::px({origin.x, origin.y + lineH}), Canvas::px({origin.x + lineW, origin.y + lineH})};
        float top = box[0].y, bottom = box[0].y;
        for (const Vec2& c : box) top = std::min(top, c.y), bottom = std::max(bottom, c.y);
        if (bottom < clip.y || top > clip.y + clip.h) continue;
        for (const auto& run : layout.lines()[i].runs) {
            if (run.text.find_first_not_of(' ') == std::string::npos) continue;
            const TextTexture* t = text_texture(run.face, px, run.text);
            if (!t) continue;
            const float shift = Fonts::shared().baseline_shift(run.face, px) / k;
            const Rect dest{origin.x + run.x, origin.y + shift, t->w / k, t->h / k};
            h.add(run.face).add(std::string_view(run.text)).add(dest).add(run.color);
            corners.push_back({dest.x, dest.y});
            corners.push_back({dest.x + dest.w, dest.y + dest.h});
            pieces.push_back({run.face, run.text, dest, run.color});
        }
    }
    if (pieces.empty()) return;
    const bool upright = full_.axis_aligned() && k == 1.0f;
    record(bounds_of(corners, 1), h.value(), !upright, [this, px, pieces = std::move(pieces)] {
        for (const Piece& p : pieces)
            if (const TextTexture* t = text_texture(p.face, px, p.text))
                draw_texture(t->texture, t->w, t->h, {0, 0, t->w, t->h}, p.dest, {}, faded(p.color), t->source(), t->pixels, t);
    });
}

const TextLayout& Canvas::layout_text(std::string_view text, const TextStyle& s, float max_width) {
    char head[128];
    std::snprintf(head, sizeof head, "%g|%d|%02x%02x%02x%02x|%d|%d|%d|%g|%d|%g|", s.size, static_cast<int>(s.weight),
                  s.color.r, s.color.g, s.color.b, s.color.a, static_cast<int>(s.align), static_cast<int>(s.valign),
                  s.wrap, s.line_spacing, s.rich_text, max_width);
    std::string key = head;
    key += text;
    if (const TextLayout* hit = layouts_.find(key)) return *hit;
    return layouts_.put(key, TextLayout::build(text, s, max_width));
}

void Canvas::draw_text(std::string_view text, const TextStyle& style, Rect rect) {
    if (skip() || text.empty()) return;
    draw_text(layout_text(text, style, rect.w), rect);
}

}  // namespace engine::render
