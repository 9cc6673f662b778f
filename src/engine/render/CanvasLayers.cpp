// The canvas's layers: still layers kept as pixels until their content changes, live layers
// painted into their own pixels only where it changed, and moving layers copied to where they
// are drawn (see Canvas.hpp).
#include <algorithm>
#include <cstring>

#include "engine/render/BandPool.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/render/CanvasParts.hpp"

namespace engine::render {

using namespace canvas_parts;

Layer::State& Canvas::state_of(Layer& layer) {
    if (!layer.state_) {
        layer.state_ = std::make_shared<Layer::State>();
        layer.state_->id = next_layer_id_++;
    }
    return *layer.state_;
}

SDL_Rect Canvas::rounded(Rect area) const {
    const Vec2 p0 = px({area.x, area.y}), p1 = px({area.x + area.w, area.y + area.h});
    return {static_cast<int>(std::lround(p0.x)), static_cast<int>(std::lround(p0.y)),
            static_cast<int>(std::lround(p1.x - p0.x)), static_cast<int>(std::lround(p1.y - p0.y))};
}

void Canvas::record_into(const Layer& layer, SDL_Rect r) {
    ++layer.state_->renders;
    ++stats_.layer_renders;
    LayerPixels& pixels = layers_[layer.state_->id];
    pixels.lifetime = layer.state_;
    pixels.rect = r;
    pixels.content.clear();
    pixels.kept = false;
    sink_ = &pixels.content;
}

bool Canvas::begin_layer(Layer& layer, Rect area, std::uint64_t key) {
    // A layer inside a layer (or with layers off) is painted with whatever holds it.
    sinks_.push_back(sink_);
    open_.push_back(Open::Still);
    if (!layers_enabled_ || inside_layer()) return true;
    Layer::State& st = state_of(layer);
    const SDL_Rect r = intersect(rounded(area), clips_.front());
    const auto kept = layers_.find(st.id);
    const bool same = st.painted && st.key == key && st.generation == generation_ && st.x == r.x && st.y == r.y &&
                      st.w == r.w && st.h == r.h && kept != layers_.end() && kept->second.kept;
    if (same || empty(r)) {
        sinks_.pop_back();
        open_.pop_back();
        return false;
    }
    st.key = key, st.generation = generation_, st.painted = true;
    st.x = r.x, st.y = r.y, st.w = r.w, st.h = r.h;
    record_into(layer, r);
    return true;
}

void Canvas::end_layer() {
    if (sinks_.empty()) return;
    sink_ = sinks_.back();
    sinks_.pop_back();
    const Open open = open_.back();
    open_.pop_back();
    if (open == Open::Painted) {
        clips_.pop_back();
        apply_clip();
    }
    if (open == Open::Painted || open == Open::Dropped) pop_transform();
    if (open == Open::Dropped) --dropping_;
}

void Canvas::begin_moving_layer(Layer& layer, Rect area, std::uint64_t key) {
    sinks_.push_back(sink_);
    open_.push_back(Open::InPlace);
    Layer::State& st = state_of(layer);
    st.moving = true;
    st.shown = false;
    if (!layers_enabled_ || !soft_target_ || sinks_.size() > 1 || !full_.axis_aligned() || skip()) return;
    const Vec2 p0 = px({area.x, area.y});
    const SDL_Rect placed = rounded(area);
    if (empty(placed) || placed.w > 0xffff || placed.h > 0xffff) return;
    // On whole pixels: the content moves with the layer by less than half a pixel.
    push_transform(Transform2D::translation(full_.inverse().apply_vector({placed.x - p0.x, placed.y - p0.y})));
    st.shown = true;
    st.x = placed.x, st.y = placed.y;
    const std::uint64_t look = Hasher().add(key).add(full_.a).add(full_.d).add(opacities_.back()).value();
    // What this frame shows of it, in the layer's own pixels.
    SDL_Rect seen = intersect(placed, clips_.back());
    seen.x -= placed.x, seen.y -= placed.y;
    const auto kept = layers_.find(st.id);
    const bool holds = st.painted && st.key == look && st.generation == generation_ && st.w == placed.w &&
                       st.h == placed.h && kept != layers_.end() && kept->second.kept && contains(kept->second.held, seen);
    if (holds || empty(seen)) {
        open_.back() = Open::Dropped;
        ++dropping_;
        if (!holds) st.shown = false;
        return;
    }
    st.key = look, st.generation = generation_, st.painted = true;
    st.w = placed.w, st.h = placed.h;
    record_into(layer, placed);
    captures_.push_back(st.id);
    // All of it is painted, whatever the clip around it lets through now.
    clips_.push_back(intersect(placed, clips_.front()));
    apply_clip();
    open_.back() = Open::Painted;
}

// Whether a layer opened now lies inside another: a live layer (or one painted in place) lets
// still layers in.
bool Canvas::inside_layer() const {
    return std::any_of(open_.begin(), open_.end() - 1, [](Open o) { return o != Open::Live && o != Open::Through; });
}

void Canvas::begin_live_layer(Layer& layer, Rect area) {
    sinks_.push_back(sink_);
    open_.push_back(Open::Through);
    if (!layers_enabled_ || !soft_target_ || sinks_.size() > 1) return;
    Layer::State& st = state_of(layer);
    const SDL_Rect r = intersect(rounded(area), clips_.front());
    if (empty(r)) return;
    LayerPixels& pixels = layers_[st.id];
    const bool same = st.painted && st.live && st.generation == generation_ && st.x == r.x && st.y == r.y && st.w == r.w &&
                      st.h == r.h && pixels.kept;
    if (!same) {
        // Painted whole this frame.
        pixels.kept = false;
        pixels.before.clear();
        pixels.pixels.assign(static_cast<std::size_t>(r.w) * r.h * 4, 0);
        ++st.renders;
        ++stats_.layer_renders;
    }
    st.live = st.painted = true;
    st.generation = generation_;
    st.x = r.x, st.y = r.y, st.w = r.w, st.h = r.h;
    pixels.live = true;
    pixels.lifetime = layer.state_;
    pixels.rect = r;
    pixels.content.clear();
    sink_ = &pixels.content;
    lives_.push_back(st.id);
    open_.back() = Open::Live;
}

void Canvas::draw_layer(const Layer& layer) {
    if (!layers_enabled_ || !layer.state_ || !layer.state_->painted || !layers_.contains(layer.state_->id)) return;
    const Layer::State& st = *layer.state_;
    if (st.live) {
        // The same call every frame: what changed inside was damaged when it was painted.
        if (std::find(lives_.begin(), lives_.end(), st.id) == lives_.end()) return;
        Hasher h;
        h.add(Op::Layer).add(st.id).add(st.generation).add(SDL_Rect{st.x, st.y, st.w, st.h});
        const std::uint64_t id = st.id;
        const SDL_Rect clip = clips_.back();
        clips_.back() = clips_.front();
        if (record(intersect(layers_[id].rect, clips_.front()), h.value(), false, [this, id] { paint_layer(id); }))
            sink_->back().layer = id;
        clips_.back() = clip;
        return;
    }
    if (st.moving) {
        if (!st.shown || skip()) return;
        const SDL_Rect placed{st.x, st.y, st.w, st.h};
        Hasher h;
        h.add(Op::Layer).add(st.id).add(st.renders).add(st.generation).add(placed);
        const std::uint64_t id = st.id;
        // Painted this frame, its pixels and boxes are not known yet: drawn whole.
        const LayerPixels& pixels = layers_[id];
        const bool boxed = pixels.kept && std::find(captures_.begin(), captures_.end(), id) == captures_.end();
        const std::vector<SDL_Rect> whole{{0, 0, placed.w, placed.h}};
        const std::vector<SDL_Rect>& boxes = boxed ? pixels.boxes : whole;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const SDL_Rect box = boxes[i];
            Hasher hb(h);
            hb.add(box);
            const SDL_Rect at{placed.x + box.x, placed.y + box.y, box.w, box.h}, seen = intersect(at, clips_.back());
            // A box out of sight is kept as a call that paints nothing, so that the layer's
            // calls stay as many and only the boxes that move damage the frame.
            if (empty(seen)) {
                sink_->push_back({group_, hb.value(), SDL_Rect{0, 0, 0, 0}, false, full_, opacities_.back(), clips_.back(), [] {}});
                continue;
            }
            if (record(seen, hb.value(), false, [this, id, placed, box] { paint_moving_layer(id, placed, box); })) {
                sink_->back().moving = id;
                sink_->back().placed = placed;
            }
        }
        return;
    }
    Hasher h;
    h.add(Op::Layer).add(st.id).add(st.renders).add(st.generation);
    const std::uint64_t id = st.id;
    const SDL_Rect r = layers_[id].rect;
    // The copy ignores the clip and opacity of the moment, as the content was drawn with its own.
    const SDL_Rect clip = clips_.back();
    clips_.back() = clips_.front();
    if (record(intersect(r, clips_.front()), h.value(), false, [this, id] { paint_layer(id); })) sink_->back().layer = id;
    clips_.back() = clip;
}

bool Canvas::covers(const Command& c, const SDL_Rect& r) const {
    if (c.layer == 0) return false;
    const auto it = layers_.find(c.layer);
    if (it == layers_.end()) return false;
    const LayerPixels& layer = it->second;
    SDL_Rect inside{};
    if (!SDL_IntersectRect(&layer.rect, &r, &inside) || inside.w != r.w || inside.h != r.h) return false;
    // Painted now it starts from the backdrop itself; kept, its pixels are copied over all of it.
    if (!layer.content.empty()) return true;
    return soft_target_ ? layer.pixels.size() == static_cast<std::size_t>(layer.rect.w) * layer.rect.h * 4
                        : layer.texture != nullptr;
}

// A layer whose content was drawn this frame is painted in place over the backdrop and kept;
// otherwise what was kept is copied back, as far as the damage reaches.
void Canvas::paint_layer(std::uint64_t id) {
    LayerPixels& layer = layers_[id];
    const SDL_Rect r = layer.rect;
    const SDL_Rect part = intersect(r, write_);
    if (empty(part)) return;
    if (!layer.content.empty()) {
        fill_replacing(part, {0, 0, 0, 255});
        for (const Command& c : layer.content)
            if (SDL_HasIntersection(&c.bounds, &part)) run(c);
        drain();
        SDL_RenderFlush(renderer_);
        layer.kept = false;
        if (soft_target_) {
            layer.kept = true;
            layer.pixels.resize(static_cast<std::size_t>(r.w) * r.h * 4);
            const auto* from = static_cast<const std::uint8_t*>(soft_target_->pixels);
            paint_rows({0, r.h, static_cast<long long>(r.w) * r.h * kCopyEighths / 8, [&](int y0, int y1) {
                            for (int y = y0; y < y1; ++y)
                                std::memcpy(layer.pixels.data() + static_cast<std::size_t>(y) * r.w * 4,
                                            from + static_cast<std::size_t>(r.y + y) * soft_target_->pitch + r.x * 4,
                                            static_cast<std::size_t>(r.w) * 4);
                        }});
        } else if (SDL_Texture* frame = SDL_GetRenderTarget(renderer_)) {
            int w = 0, h = 0;
            if (layer.texture) SDL_QueryTexture(layer.texture, nullptr, nullptr, &w, &h);
            if (!layer.texture || w != r.w || h != r.h) {
                if (layer.texture) SDL_DestroyTexture(layer.texture);
                layer.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, r.w, r.h);
                if (layer.texture) SDL_SetTextureBlendMode(layer.texture, SDL_BLENDMODE_NONE);
            }
            layer.kept = layer.texture != nullptr;
            if (layer.texture) {
                SDL_SetRenderTarget(renderer_, layer.texture);
                SDL_RenderSetClipRect(renderer_, nullptr);
                SDL_SetTextureBlendMode(frame, SDL_BLENDMODE_NONE);
                SDL_RenderCopy(renderer_, frame, &r, nullptr);
                SDL_SetRenderTarget(renderer_, frame);
            }
        }
        return;
    }
    if (soft_target_) {
        if (layer.pixels.size() != static_cast<std::size_t>(r.w) * r.h * 4) return;
        SDL_RenderFlush(renderer_);
        auto* to = static_cast<std::uint8_t*>(soft_target_->pixels);
        const int pitch = soft_target_->pitch;
        const std::uint8_t* from = layer.pixels.data();
        // Where a moving layer painted later copies its own opaque pixels, nothing is copied;
        // nor where a live layer was painted in place this frame, when nothing lies under it.
        std::vector<Over> over;
        for (const Over& o : over_)
            if (o.index > painting_ && SDL_HasIntersection(&o.part, &part)) over.push_back(o);
        std::vector<SDL_Rect> held;
        if (layer.live && bare_ && painting_ == first_)
            for (const auto& [fid, f] : fresh_)
                if (fid == id && SDL_HasIntersection(&f, &part)) held.push_back(intersect(f, part));
        if (!over.empty() || !held.empty()) {
            queue({part.y, part.y + part.h, static_cast<long long>(part.w) * part.h * kCopyEighths / 8,
                   [to, pitch, from, r, part, over = std::move(over), held = std::move(held)](int y0, int y1) {
                       std::vector<std::pair<int, int>> skip;
                       for (int y = y0; y < y1; ++y) {
                           skip.clear();
                           for (const SDL_Rect& f : held)
                               if (y >= f.y && y < f.y + f.h) skip.emplace_back(f.x, f.x + f.w);
                           for (const Over& o : over) {
                               if (y < o.part.y || y >= o.part.y + o.part.h) continue;
                               const int ly = y - o.placed.y;
                               const int lo = std::max(o.part.x, part.x), hi = std::min(o.part.x + o.part.w, part.x + part.w);
                               for (std::uint32_t k = o.layer->row_runs[ly]; k < o.layer->row_runs[ly + 1]; ++k) {
                                   const Run& run = o.layer->runs[k];
                                   if (run.kind != 1 || run.n < 16) continue;
                                   const int a = std::max(lo, o.placed.x + run.x), b = std::min(hi, o.placed.x + run.x + run.n);
                                   if (a < b) skip.emplace_back(a, b);
                               }
                           }
                           std::sort(skip.begin(), skip.end());
                           auto copy = [&](int a, int b) {
                               if (a < b)
                                   std::memcpy(to + static_cast<std::size_t>(y) * pitch + a * 4,
                                               from + (static_cast<std::size_t>(y - r.y) * r.w + (a - r.x)) * 4,
                                               static_cast<std::size_t>(b - a) * 4);
                           };
                           int x = part.x;
                           for (const auto& [a, b] : skip) {
                               copy(x, a);
                               x = std::max(x, b);
                           }
                           copy(x, part.x + part.w);
                       }
                   }});
            ++stats_.draw_calls;
            return;
        }
        queue({part.y, part.y + part.h, static_cast<long long>(part.w) * part.h * kCopyEighths / 8,
               [to, pitch, from, r, part](int y0, int y1) {
                   for (int y = y0; y < y1; ++y)
                       std::memcpy(to + static_cast<std::size_t>(y) * pitch + part.x * 4,
                                   from + (static_cast<std::size_t>(y - r.y) * r.w + (part.x - r.x)) * 4,
                                   static_cast<std::size_t>(part.w) * 4);
               }});
    } else if (layer.texture) {
        SDL_RenderSetClipRect(renderer_, &part);
        SDL_RenderCopy(renderer_, layer.texture, nullptr, &r);
    }
    ++stats_.draw_calls;
}

// The bands of rows that hold pixels that are not clear, each as wide as those pixels reach:
// bands fewer than 3 clear rows apart are one, and past kMaxBoxes the two whose joined box adds
// the least clear area are joined.
std::vector<SDL_Rect> Canvas::boxes_of(const std::vector<Run>& runs, const std::vector<std::uint32_t>& row_runs, int width) {
    constexpr std::size_t kMaxBoxes = 4;
    constexpr int kGap = 3;
    std::vector<SDL_Rect> boxes;
    const int rows = static_cast<int>(row_runs.size()) - 1;
    for (int y = 0; y < rows; ++y) {
        int x0 = width, x1 = 0;
        for (std::uint32_t k = row_runs[y]; k < row_runs[y + 1]; ++k)
            if (runs[k].kind != 0) x0 = std::min<int>(x0, runs[k].x), x1 = std::max<int>(x1, runs[k].x + runs[k].n);
        if (x0 >= x1) continue;
        if (!boxes.empty() && y - (boxes.back().y + boxes.back().h) < kGap) {
            SDL_Rect& b = boxes.back();
            const int left = std::min(b.x, x0), right = std::max(b.x + b.w, x1);
            b = {left, b.y, right - left, y + 1 - b.y};
        } else {
            boxes.push_back({x0, y, x1 - x0, 1});
        }
    }
    while (boxes.size() > kMaxBoxes) {
        std::size_t best = 0;
        long long waste = -1;
        for (std::size_t i = 0; i + 1 < boxes.size(); ++i) {
            SDL_Rect joined;
            SDL_UnionRect(&boxes[i], &boxes[i + 1], &joined);
            const long long w = static_cast<long long>(joined.w) * joined.h - static_cast<long long>(boxes[i].w) * boxes[i].h -
                                static_cast<long long>(boxes[i + 1].w) * boxes[i + 1].h;
            if (waste < 0 || w < waste) waste = w, best = i;
        }
        SDL_UnionRect(&boxes[best], &boxes[best + 1], &boxes[best]);
        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(best) + 1);
    }
    return boxes;
}

// Each live layer drawn this frame is painted again where its content differs from what its
// pixels hold (all of it when they hold nothing yet, or when a still layer in it is painted
// anew): in place on the target, from the backdrop, and copied into the layer. The target is
// damaged there; where the layer's copy is the first thing painted, those pixels are left as
// they are (see fresh_), the rest of the frame is painted over them.
void Canvas::paint_live_layers() {
    fresh_.clear();
    for (const std::uint64_t id : lives_) {
        const auto it = layers_.find(id);
        if (it == layers_.end() || !soft_target_) continue;
        LayerPixels& layer = it->second;
        const SDL_Rect r = layer.rect;
        DamageRegion changed;
        changed.reset(r);
        bool whole = !layer.kept || !damage_tracking_;
        for (const Command& c : layer.content)
            if (c.layer != 0 && c.layer != id) {
                const auto inner = layers_.find(c.layer);
                whole = whole || (inner != layers_.end() && !inner->second.content.empty());
            }
        if (whole) changed.add_all();
        else compare(layer.content, layer.before, changed);
        const SDL_Rect on = intersect(r, {0, 0, soft_target_->w, soft_target_->h});
        drain();
        SDL_RenderFlush(renderer_);
        // Painted in one go, each rectangle's calls and then its copy: the bands keep that order.
        for (const SDL_Rect& d : changed.rects()) {
            const SDL_Rect part = intersect(d, on);
            if (empty(part)) continue;
            write_ = part;
            SDL_RenderSetClipRect(renderer_, &part);
            const auto first = std::find_if(layer.content.begin(), layer.content.end(),
                                             [&](const Command& c) { return SDL_HasIntersection(&c.bounds, &part); });
            if (first == layer.content.end() || !covers(*first, part)) fill_replacing(part, {0, 0, 0, 255});
            for (const Command& c : layer.content)
                if (SDL_HasIntersection(&c.bounds, &part)) run(c);
            SDL_RenderFlush(renderer_);
            const auto* from = static_cast<const std::uint8_t*>(soft_target_->pixels);
            const int pitch = soft_target_->pitch;
            std::uint8_t* to = layer.pixels.data();
            queue({part.y, part.y + part.h, static_cast<long long>(part.w) * part.h * kCopyEighths / 8,
                        [from, pitch, to, r, part](int y0, int y1) {
                            for (int y = y0; y < y1; ++y)
                                std::memcpy(to + (static_cast<std::size_t>(y - r.y) * r.w + (part.x - r.x)) * 4,
                                            from + static_cast<std::size_t>(y) * pitch + part.x * 4,
                                            static_cast<std::size_t>(part.w) * 4);
                        }});
            reported_.push_back(part);
            fresh_.emplace_back(id, part);
            stats_.live_pixels += static_cast<long long>(part.w) * part.h;
        }
        drain();
        SDL_RenderFlush(renderer_);
        layer.kept = true;
        layer.before.swap(layer.content);
        layer.content.clear();
    }
    lives_.clear();
    write_ = {0, 0, target_w_, target_h_};
}

// The content of each moving layer drawn this frame is painted into it whole, over clear
// pixels, where it lies on the target. What lay there before is put back afterwards, but where
// the layer's own call of this frame will paint (it is damaged there). The copy into the layer
// and its runs are made in row bands together.
void Canvas::capture_moving_layers() {
    for (const std::uint64_t id : captures_) {
        const auto it = layers_.find(id);
        if (it == layers_.end() || !soft_target_) continue;
        LayerPixels& layer = it->second;
        const SDL_Rect r = layer.rect, on = intersect(r, {0, 0, soft_target_->w, soft_target_->h});
        layer.held = {on.x - r.x, on.y - r.y, on.w, on.h};
        const std::size_t size = static_cast<std::size_t>(r.w) * r.h * 4;
        if (on.w == r.w && on.h == r.h) layer.pixels.resize(size);  // every pixel is written below
        else layer.pixels.assign(size, 0);
        auto* target = static_cast<std::uint8_t*>(soft_target_->pixels);
        const int pitch = soft_target_->pitch;
        std::vector<SDL_Rect> keep;  // what must be put back
        if (!empty(on)) {
            drain();
            SDL_RenderFlush(renderer_);
            SDL_Rect painted{0, 0, 0, 0};
            for (const Command& c : current_)
                if (c.moving == id) SDL_UnionRect(&painted, &c.bounds, &painted);
            subtract(on, painted, keep);
            std::size_t kept = 0;
            for (const SDL_Rect& k : keep) kept += static_cast<std::size_t>(k.w) * k.h * 4;
            scratch_.resize(kept);
            std::uint8_t* scratch = scratch_.data();
            for (const SDL_Rect& k : keep) {
                for (int y = k.y; y < k.y + k.h; ++y, scratch += k.w * 4)
                    std::memcpy(scratch, target + static_cast<std::size_t>(y) * pitch + k.x * 4, static_cast<std::size_t>(k.w) * 4);
            }
            const std::size_t row = static_cast<std::size_t>(on.w) * 4;
            paint_rows({on.y, on.y + on.h, static_cast<long long>(on.w) * on.h * kFillEighths / 8, [=](int y0, int y1) {
                            for (int y = y0; y < y1; ++y) std::memset(target + static_cast<std::size_t>(y) * pitch + on.x * 4, 0, row);
                        }});
            write_ = on;
            for (const Command& c : layer.content)
                if (SDL_HasIntersection(&c.bounds, &on)) run(c);
            drain();
            SDL_RenderFlush(renderer_);
        }
        // Row by row: the pixels copied into the layer, and the runs of clear, opaque and
        // see-through pixels, each band of rows making its own runs, joined in order after.
        auto& pool = BandPool::shared();
        const int bands = std::clamp(r.h / 16, 1, std::min(BandPool::kMaxBands, 3 * pool.threads()));
        std::vector<std::vector<Run>> runs(static_cast<std::size_t>(bands));
        std::vector<std::uint32_t> ends(static_cast<std::size_t>(r.h));  // each row's end in its band
        std::uint8_t* pixels = layer.pixels.data();
        const SDL_Rect held = layer.held;
        pool.run(bands, [&](int band) {
            std::vector<Run>& out = runs[static_cast<std::size_t>(band)];
            for (int y = r.h * band / bands; y < r.h * (band + 1) / bands; ++y) {
                std::uint8_t* line = pixels + static_cast<std::size_t>(y) * r.w * 4;
                if (y >= held.y && y < held.y + held.h && held.w > 0)
                    std::memcpy(line + held.x * 4, target + static_cast<std::size_t>(r.y + y) * pitch + (r.x + held.x) * 4,
                                static_cast<std::size_t>(held.w) * 4);
                const std::uint8_t* a = line + 3;
                auto kind = [a](int x) -> std::uint8_t { return a[x * 4] == 0 ? 0 : a[x * 4] == 255 ? 1 : 2; };
                for (int x = 0; x < r.w;) {
                    const std::uint8_t k = kind(x);
                    int e = x + 1;
                    if (k == 1) while (e < r.w && a[e * 4] == 255) ++e;
                    else if (k == 0) while (e < r.w && a[e * 4] == 0) ++e;
                    else while (e < r.w && kind(e) == 2) ++e;
                    out.push_back({static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(e - x), k});
                    x = e;
                }
                ends[static_cast<std::size_t>(y)] = static_cast<std::uint32_t>(out.size());
            }
        });
        const std::uint8_t* scratch = scratch_.data();
        for (const SDL_Rect& k : keep) {
            for (int y = k.y; y < k.y + k.h; ++y, scratch += k.w * 4)
                std::memcpy(target + static_cast<std::size_t>(y) * pitch + k.x * 4, scratch, static_cast<std::size_t>(k.w) * 4);
        }
        layer.runs.clear();
        layer.row_runs.assign(1, 0);
        for (int band = 0; band < bands; ++band) {
            const auto base = static_cast<std::uint32_t>(layer.runs.size());
            const auto& part = runs[static_cast<std::size_t>(band)];
            layer.runs.insert(layer.runs.end(), part.begin(), part.end());
            for (int y = r.h * band / bands; y < r.h * (band + 1) / bands; ++y) layer.row_runs.push_back(base + ends[static_cast<std::size_t>(y)]);
        }
        layer.boxes = boxes_of(layer.runs, layer.row_runs, r.w);
        layer.content.clear();
        layer.kept = true;
    }
    captures_.clear();
    write_ = {0, 0, target_w_, target_h_};
}

// Opaque runs are copied; see-through ones blended, their colour already weighted by alpha.
void Canvas::paint_moving_layer(std::uint64_t id, SDL_Rect placed, SDL_Rect box) {
    const auto it = layers_.find(id);
    if (it == layers_.end() || !it->second.kept || !soft_target_) return;
    const LayerPixels& layer = it->second;
    if (layer.rect.w != placed.w || layer.rect.h != placed.h) return;
    const SDL_Rect at{placed.x + box.x, placed.y + box.y, box.w, box.h};
    const SDL_Rect part = intersect(intersect(at, clips_.back()), write_);
    if (empty(part)) return;
    SDL_RenderFlush(renderer_);
    auto* target = static_cast<std::uint8_t*>(soft_target_->pixels);
    const int pitch = soft_target_->pitch;
    const int x0 = part.x - placed.x, x1 = x0 + part.w;
    // The layer's pixels and runs stay as they are until the frame is painted.
    queue({part.y, part.y + part.h, static_cast<long long>(part.w) * part.h * kBlendEighths / 8,
           [&layer, target, pitch, placed, x0, x1](int first, int end) {
               for (int y = first; y < end; ++y) {
                   const int ly = y - placed.y;
                   const std::uint8_t* from = layer.pixels.data() + static_cast<std::size_t>(ly) * placed.w * 4;
                   std::uint8_t* to = target + static_cast<std::size_t>(y) * pitch + placed.x * 4;
                   // See-through runs a few clear or opaque pixels apart are blended as one
                   // span: blending leaves a clear pixel as it is and puts an opaque one in place.
                   int from_x = 0, to_x = 0;  // the span to blend
                   auto blend = [&] {
                       if (from_x < to_x) blend_premultiplied(to + from_x * 4, from + from_x * 4, to_x - from_x);
                       from_x = to_x = 0;
                   };
                   for (std::uint32_t k = layer.row_runs[ly]; k < layer.row_runs[ly + 1]; ++k) {
                       const Run& run = layer.runs[k];
                       const int a = std::max<int>(run.x, x0), b = std::min<int>(run.x + run.n, x1);
                       if (a >= b) continue;
                       if (run.kind != 2 && b - a >= kBlendGap) {
                           blend();
                           if (run.kind == 1) std::memcpy(to + a * 4, from + a * 4, static_cast<std::size_t>(b - a) * 4);
                           continue;
                       }
                       if (run.kind == 0) continue;
                       if (from_x == to_x) from_x = a;
                       to_x = b;
                   }
                   blend();
               }
           }});
    ++stats_.draw_calls;
}

}  // namespace engine::render
