#pragma once

// What the tests of the outside services set up first, whatever else they build: a fresh start
// for what the services keep class-wide, the shipped service settings, and the simulated
// services of a headless run.

#include "platform/content/ContentRoot.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/render/Screen.hpp"
#include "platform/services/AppFocus.hpp"
#include "platform/services/ServiceSettings.hpp"
#include "platform/services/ServiceSimulations.hpp"
#include "platform/services/SimulatedAdNetwork.hpp"
#include "platform/services/Vibration.hpp"
#include "services/PluginEssentials.hpp"

#include <gtest/gtest.h>

namespace servicestest {

// Forgets the screen, the app focus, the vibration record and the rating requests of earlier
// tests, and installs the shipped service settings.
inline void installShippedSettings() {
    platform::Screen::reset();
    platform::AppFocus::reset();
    platform::Vibration::resetRecord();
    PluginEssentials::ratingRequest = 0;
    platform::FaultList ignored;
    auto settings = platform::ServiceSettings::load(
        platform::ServiceSettings::shippedFile(platform::ContentRoot::get()), {}, {}, ignored);
    EXPECT_TRUE(settings) << settings.message();
    platform::ServiceSettings::install(settings.value());
}

// The simulated services on the stepped clock of headless runs, every analytics line kept for
// the test to read.
inline platform::ServiceSimulations installSimulations(platform::Engine& engine,
                                                       platform::AdMode ads, bool online = true) {
    platform::ServiceSimulations::Options o;
    o.ads = ads;
    o.online = online;
    o.keepAnalyticsLines = true;
    auto sims =
        platform::ServiceSimulations::install(engine, o, platform::ServiceSettings::current());
    EXPECT_TRUE(sims) << sims.message();
    return sims.value();
}

// The service hubs among the engine's objects, those being removed left out.
inline int liveHubs(platform::Engine& engine) {
    int n = 0;
    engine.forEachObject([&](platform::GameObject& o) {
        if (o.GetComponent<PluginEssentials>() && !o.isDestroyed()) {
            ++n;
        }
    });
    return n;
}

} // namespace servicestest
