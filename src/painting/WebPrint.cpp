/*
 * Takes the screenshot as a routine spread over frames: it waits for a drawn frame, reads the
 * area, copies it into a full-size picture, flashes, waits a second, writes the file and shows the
 * part. The shared isRunning flag is set at the start and cleared after the write, and a request
 * made in between is ignored.
 */
#include "painting/WebPrint.hpp"

#include <cmath>
#include <cstring>
#include <filesystem>

#include "core/net/Services.hpp"
#include "core/state/AppUtility.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/core/Engine.hpp"
#include "engine/image/Png.hpp"
#include "engine/render/Display.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "painting/kit/CommonUtil.hpp"

void WebPrint::PrintScreen() {
    if (!isRunning) start_routine(Capture());
}

engine::core::Routine WebPrint::Capture() {
    using namespace engine::render;
    isRunning = true;
    // Asking for a draw and waiting for the end of the frame makes sure there is a freshly drawn
    // picture to read.
    engine().request_draw();
    co_await engine::core::end_of_frame();
    engine::image::Image part;
    auto* rt = paintingArea ? engine::ui::RectTransform::of(*paintingArea) : nullptr;
    auto* display = engine().display();
    if (rt && display) {
        const Rect r = rt->world_rect();
        display->capture({static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
                          static_cast<int>(std::lround(r.w)), static_cast<int>(std::lround(r.h))},
                         part);
    }
    // The screen-sized picture holds the part at its bottom-left corner.
    engine::image::Image screen(kDesignWidth, kDesignHeight);
    // Rows are shifted down so the last one lands on the bottom row: a part 780 high starts at
    // kDesignHeight - 780. Each pixel takes 4 bytes, and a part wider than the screen is cut.
    if (!part.empty())
        for (int y = 0; y < part.height && y < kDesignHeight; ++y)
            std::memcpy(screen.pixel(0, kDesignHeight - part.height + y), part.pixel(0, y),
                        static_cast<std::size_t>(std::min(part.width, kDesignWidth)) * 4);
    // The flash comes after the capture, so it does not show in the picture.
    if (flashAnimator) flashAnimator->set_trigger("Run");
    if (flashSound) painting_kit::CommonUtil::PlayOneShotClipAt(flashSound, {0, 0}, 1);
    co_await engine::core::wait(1.0);
    const auto path = std::filesystem::path(Services::Get().dataDirectory) / ("_" + AppUtility::GetDateTimeNowString() + ".png");
    // A failed write leaves lastFile at the previous screenshot.
    if (engine::image::write_png_file(path.string(), screen, {.compression_level = 1})) lastFile = path.string();
    isRunning = false;
    if (creatingPainting && !part.empty()) {
        // The part is moved away here, so this has to stay after the copy into the full-size
        // picture.
        creatingPainting->set_sprite({"Screenshot", engine::render::ImageHandle(std::move(part)), {}});
        if (auto* crt = engine::ui::RectTransform::of(creatingPainting->node())) crt->pivot = {0, 1};
    }
    if (PaintingDisplayContainer) {
        // The first sibling is hidden before the container is shown, so the container ends up
        // visible even if it is that first child.
        if (engine::core::Node* parent = PaintingDisplayContainer->parent(); parent && !parent->children().empty())
            parent->children().front()->set_active(false);
        PaintingDisplayContainer->set_active(true);
    }
}
