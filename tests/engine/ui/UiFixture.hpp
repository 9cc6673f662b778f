/*
 * Runs each UI test against its own engine, advanced by hand one frame at a time. The input
 * helpers queue an event and then run a frame, so a test can check the widget as soon as the call
 * returns. A change made directly on a widget gets no such frame, and tests call frames() before
 * checking what depends on one.
 */
#pragma once
// An engine with an offscreen display and an empty scene to build widgets in, with helpers to
// send pointer and key input through the frame loop.

#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/core/Engine.hpp"
#include "engine/render/SdlDisplay.hpp"
#include "engine/ui/RectTransform.hpp"

namespace ui_test {

using namespace engine::core;
using namespace engine::ui;
using engine::render::InputEvent;
using engine::render::InputKind;

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        auto made = engine::render::SdlDisplay::create(engine::render::SdlDisplay::Mode::Offscreen);
        // A fatal failure here leaves SetUp early and the test body is skipped, so engine may
        // still be null in TearDown.
        ASSERT_TRUE(made) << made.error();
        display = std::move(*made);
        engine = std::make_unique<Engine>(display.get(), true);
        engine->scenes().add("Test", [](Node&) {});
        engine->load_scene("Test");
        engine->run_frame();
    }
    // The engine was given a plain pointer to the display, so it has to go first; display is
    // released later with the fixture.
    void TearDown() override { engine.reset(); }

    Node& root() { return *engine->scene_root(); }
    // A child of `parent` with a fixed box whose top-left corner is at `pos`.
    Node& box(Node& parent, const std::string& name, Vec2 pos, Vec2 size) {
        Node& n = add_ui_node(parent, name);
        RectTransform::of(n)->place({0, 0}, pos, size, {0, 0});
        return n;
    }
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine->run_frame();
    }
    void pointer(InputKind kind, Vec2 p) {
        InputEvent e;
        e.kind = kind;
        e.position = p;
        engine->queue_input(e);
        frames();
    }
    void tap(Vec2 p) {
        pointer(InputKind::PointerDown, p);
        pointer(InputKind::PointerUp, p);
    }
    // Takes steps + 2 frames, so more steps make a slower drag: 400 units in 10 steps move 40 a
    // frame. The last move already reaches `to`, and the release happens there.
    void drag(Vec2 from, Vec2 to, int steps = 10) {
        pointer(InputKind::PointerDown, from);
        for (int i = 1; i <= steps; ++i) pointer(InputKind::PointerMove, from + (to - from) * (float(i) / steps));
        pointer(InputKind::PointerUp, to);
    }
    void key(int code, int mods = 0) {
        InputEvent e;
        e.kind = InputKind::KeyDown;
        e.key = code;
        e.modifiers = mods;
        engine->queue_input(e);
        frames();
    }
    void text(const std::string& t, InputKind kind = InputKind::TextInput) {
        InputEvent e;
        e.kind = kind;
        e.text = t;
        engine->queue_input(e);
        frames();
    }

    std::unique_ptr<engine::render::SdlDisplay> display;
    std::unique_ptr<Engine> engine;
};

}  // namespace ui_test
