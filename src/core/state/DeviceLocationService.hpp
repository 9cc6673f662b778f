#pragma once
// The start-up scene's controller: as soon as it starts it loads "CredentialScene" without
// blocking. The start-up scene shows only while that scene loads.

#include "engine/core/Controller.hpp"

class DeviceLocationService : public engine::core::Controller {
public:
    void start() override;
};
