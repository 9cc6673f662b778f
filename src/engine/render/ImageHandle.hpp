#pragma once
// ImageHandle: a shared reference to an Image that the canvas can draw. Copies refer to the same
// picture. The canvas uploads a texture once per (id, version); whoever changes the pixels goes
// through edit() or replace(), which bump the version so the next draw uploads again.
// Main thread only once it has been drawn.

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/image/Image.hpp"

namespace engine::render {

class ImageHandle {
public:
    ImageHandle() = default;
    explicit ImageHandle(image::Image image)
        : shared_(std::make_shared<Shared>(Shared{std::move(image), next_id(), 0})) {}

    explicit operator bool() const { return shared_ != nullptr; }
    const image::Image& image() const { return shared_->image; }
    int width() const { return shared_ ? shared_->image.width : 0; }
    int height() const { return shared_ ? shared_->image.height : 0; }

    // Gives write access to the pixels and marks them changed.
    image::Image& edit() {
        ++shared_->version;
        return shared_->image;
    }
    void replace(image::Image image) { edit() = std::move(image); }

    std::uint64_t id() const { return shared_ ? shared_->id : 0; }
    std::uint64_t version() const { return shared_ ? shared_->version : 0; }
    // Lets caches notice when the last handle to a picture is gone.
    std::weak_ptr<const void> lifetime() const { return shared_; }
    bool operator==(const ImageHandle& o) const { return shared_ == o.shared_; }

private:
    struct Shared {
        image::Image image;
        std::uint64_t id;
        std::uint64_t version;
    };
    static std::uint64_t next_id() {
        static std::atomic<std::uint64_t> counter{0};
        return ++counter;
    }
    std::shared_ptr<Shared> shared_;
};

}  // namespace engine::render
