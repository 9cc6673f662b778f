/*
 * Shows and hides the busy view by switching its own node on and off, and passes an optional text
 * to the spinner below it.
 */
#include "map/ActivityIndicator.hpp"

#include "engine/core/Node.hpp"
#include "map/RotationForLoading.hpp"

void ActivityIndicator::awake() { Spinner(); }

RotationForLoading* ActivityIndicator::Spinner() {
    // Looked up on demand as well as in awake, so a call that comes before awake still finds the
    // spinner.
    if (!loading) loading = node().get_in_children<RotationForLoading>(true);
    return loading;
}

void ActivityIndicator::ShowIndicator() {
    if (node().active_self()) return;
    node().set_active(true);
}

void ActivityIndicator::ShowIndicator(const std::string& loadingText) {
    if (auto* spinner = Spinner()) {
        spinner->loading = loadingText;
        // Already turning: the label takes the new text at once.
        if (spinner->is_active_and_enabled() && spinner->isDisplayText && spinner->loadingText)
            spinner->loadingText->set_text(loadingText);
    }
    ShowIndicator();
}

void ActivityIndicator::HideIndicator() {
    // Cleared even when the node is already hidden, so one wait's text is not carried into the
    // next.
    if (auto* spinner = Spinner()) spinner->loading.clear();
    if (!node().active_self()) return;
    node().set_active(false);
}

// Takes the parents into account, unlike the tests above: under a hidden parent this is false even
// after ShowIndicator.
bool ActivityIndicator::IsShown() const { return node().active_in_hierarchy(); }
