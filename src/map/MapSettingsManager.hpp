#pragma once
// MapSettingsManager: sits on the map's settings control. The control offers nothing yet
// (it answers with "Coming Soon" through MainMapScreenManager), so this has no behaviour.

#include "engine/core/Controller.hpp"

class MapSettingsManager : public engine::core::Controller {};
