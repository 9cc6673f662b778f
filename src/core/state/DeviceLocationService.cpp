/*
 * Leaves the start-up scene through AppUtility::LoadScene, non-blocking by default.
 */
#include "core/state/DeviceLocationService.hpp"

#include "core/state/AppUtility.hpp"

void DeviceLocationService::start() { AppUtility::LoadScene(SceneName::CredentialScene); }
