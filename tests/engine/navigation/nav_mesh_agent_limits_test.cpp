/*
 * Loads single NavMeshAgent fields from JSON through the type registry, the way a file's values
 * reach a component, and checks that oversized values end at a limit while ordinary ones pass
 * unchanged.
 */
#include "engine/core/field_checks.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/navigation/nav_mesh_agent.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

// A size read from a file that would stall the crowd is pulled in as it loads.
TEST(NavMeshAgentLimits, LoadingClampsSizesTheCrowdCannotHandle) {
    const TypeInfo* type = ComponentRegistry::instance().find("NavMeshAgent");
    ASSERT_NE(type, nullptr);
    const struct {
        const char* field;
        double value;
        float loaded;
        // A pointer to the getter lets one loop check different fields.
        float (NavMeshAgent::*get)() const;
    } cases[] = {
        {"radius", 200, 10.0f, &NavMeshAgent::radius},
        {"radius", 65536, 10.0f, &NavMeshAgent::radius},
        {"radius", 0.45, 0.45f, &NavMeshAgent::radius},
        {"height", 1e30, 20.0f, &NavMeshAgent::height},
        {"speed", 1e9, 100.0f, &NavMeshAgent::speed},
        {"speed", 4, 4.0f, &NavMeshAgent::speed},
    };
    World world;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.value));
        auto& agent = world.createObject("walker").addComponent<NavMeshAgent>();
        const FieldInfo* field = type->findField(c.field);
        ASSERT_NE(field, nullptr);
        LoadContext ctx;
        const nlohmann::json value = c.value;
        LogCapture log;
        field->read(agent, value, ctx);
        checkLoadedField(*field, value, agent, ctx);
        EXPECT_FLOAT_EQ((agent.*c.get)(), c.loaded);
        // The log is captured afresh for each case, so the count is its own: a radius of 200 loads
        // as 10 and logs one clamp, while 0.45 loads as it is and logs none.
        EXPECT_EQ(log.count("clamped"), c.loaded == static_cast<float>(c.value) ? 0u : 1u);
    }
}

} // namespace
} // namespace engine
