/*
 * Builds an engine, adds one object and steps a single frame, without any probes.
 */
#include "platform/core/Component.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Scene.hpp"

#include <gtest/gtest.h>

TEST(Smoke, EngineSteps) {
    platform::Engine engine;
    auto& o = engine.activeScene().CreateObject("a");
    EXPECT_TRUE(o.activeInHierarchy());
    engine.step(1.f / 60.f);
}
