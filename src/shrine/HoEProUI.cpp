/*
 * Polls three stored integers each frame and redraws the whole board from them, so a changed
 * preference shows up at the next update without any notification. The tier picks the texts and
 * which row of fires is visible, and the pace says how many of that row are lit.
 */
#include "shrine/HoEProUI.hpp"

#include "core/net/Services.hpp"
#include "engine/core/Node.hpp"
#include "engine/platform/PreferenceStore.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

namespace {

void Show(const std::vector<engine::ui::Image*>& fires, bool shown) {
    for (auto* f : fires)
        if (f) f->node().set_active(shown);
}

// Lights the first `count` fires; a count beyond the row leaves the fires as they were.
void Light(const std::vector<engine::ui::Image*>& fires, int count, const engine::ui::Sprite& lit,
           const engine::ui::Sprite& unlit) {
    // With three fires, counts 0 to 2 are applied; a negative count, or 3 and above, returns
    // before any sprite changes.
    if (count < 0 || count >= static_cast<int>(fires.size())) return;
    for (int i = 0; i < static_cast<int>(fires.size()); ++i)
        if (fires[i]) fires[i]->set_sprite(i < count ? lit : unlit);
}

}  // namespace

void HoEProUI::start() {
    if (Header) Header->set_text(activityTitle);
}

void HoEProUI::update() {
    auto* prefs = Services::Get().prefs;
    // Without a preference store all three values read as 0, which shows a Novice board with no
    // fire lit.
    auto read = [&](const char* suffix) { return prefs ? prefs->get_int(activityName + suffix, 0) : 0; };
    freshPing = read(" tier");
    freshActivity = read(" activity");
    freshPace = read(" pace");
    if (canvas) canvas->set_active(inDaZone);
    auto set = [](engine::ui::Text* t, const std::string& s) {
        if (t) t->set_text(s);
    };
    // Tiers 0 and 1 share this layout; any other value, negative ones included, is shown as
    // Master.
    if (freshPing == 0 || freshPing == 1) {
        set(Rank, freshPing == 0 ? "Novice" : "Apprentice");
        set(Title1, "Till next Flame:");
        set(Title2, "Till next tier:");
        set(Counter, std::to_string(freshActivity) + "/" + activityCount);
        Show(noviceFires, freshPing == 0);
        Show(apprenticeFires, freshPing == 1);
        Light(freshPing == 0 ? noviceFires : apprenticeFires, freshPace, Flame1, Flame0);
    } else {
        set(Rank, "Master");
        set(Title1, " ");
        set(Title2, " ");
        set(Counter, " ");
        // A master has no row of its own: the apprentice fires are reused, all lit, whatever the
        // pace.
        Show(apprenticeFires, true);
        for (auto* f : apprenticeFires)
            if (f) f->set_sprite(Flame1);
        Show(noviceFires, false);
    }
}
