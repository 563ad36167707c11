#pragma once

#include "engine/core/system.h"
#include "engine/navigation/nav_crowd.h"
#include "engine/navigation/nav_geometry_source.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/navigation/nav_mesh_cache.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

class NavMeshAgent;

// Owns the scene's navigation mesh and the crowd its agents walk in. The mesh is (re)built from
// the geometry sources plus any input fed directly, on the first frame after a scene loads or
// the settings change. While there is no mesh (nothing to walk on yet), a change in the sources
// builds it; a mesh once built stays until the next load or requestRebuild(), so objects coming
// and going in play cost no rebuild. Agents move each frame after update() and write their
// objects' positions. Reach it with world.services().get<NavigationSystem>().
// A build whose geometry and settings match the mesh of the scene just unloaded reuses that
// mesh, and one found in the cache folder is loaded from there instead of being built.
class NavigationSystem : public System {
public:
    SystemPlace place() const override { return SystemPlace::Navigation; }
    // The crowd starts at `maxAgents` and grows to hold every agent the scene has.
    explicit NavigationSystem(int maxAgents = 256);
    ~NavigationSystem() override;
    NavigationSystem(const NavigationSystem&) = delete;
    NavigationSystem& operator=(const NavigationSystem&) = delete;

    // Adds the system to the world's frame and provides it as a service.
    void install(World& world);
    void uninstall(World& world);

    void setSettings(const NavSettings& settings);
    const NavSettings& settings() const { return settings_; }
    // Geometry used by every build besides the sources' (scene loading and tests feed it).
    void setBuildInput(NavMeshBuildInput input);
    // Where built meshes are kept between runs; empty (the default) keeps none.
    void setCacheFolder(std::filesystem::path folder) { cache_ = NavMeshCache(std::move(folder)); }
    void addSource(const NavGeometrySource* source);
    void removeSource(const NavGeometrySource* source);

    // Builds on the next frame.
    void requestRebuild() { dirty_ = true; }
    // Builds now; false (logged) when there is no usable mesh. Agents are placed afresh.
    bool rebuild();

    const NavMesh& mesh() const { return mesh_; }
    NavCrowd* crowd() { return crowd_.get(); }

    void afterUpdate(World& world, float dt) override;
    void sceneUnloading(World& world) override;
    void sceneLoaded(World& world) override;

    // Where the player looks from: agents farther than kCoarseDistance steer coarsely (fewer
    // tries at ways round each other) and are stepped every stride() frames.
    void setViewer(std::optional<Vec3> eye) { viewer_ = eye; }
    // The height of the drawn ground at (x, z), when the scene has one. The mesh's surface only
    // follows it to within a cell's height, so agents whose mesh point lies within kGroundBand
    // of it stand on the ground itself (neither floating over hollows nor sunk into rises); one
    // further off walks something else (a ledge, a bridge) and keeps the mesh's height.
    using GroundHeight = std::function<std::optional<float>(float x, float z)>;
    void setGroundHeight(GroundHeight ground) { ground_ = std::move(ground); }
    static constexpr float kGroundBand = 1.0f;
    static constexpr float kCoarseDistance = 50.0f;
    // Frames between two crowd steps of an agent at this squared distance from the viewer.
    static int stride(float distanceSquared);

    // Called by NavMeshAgent as it is enabled and disabled.
    void registerAgent(NavMeshAgent& agent);
    void unregisterAgent(NavMeshAgent& agent);

private:
    // Places the agent, growing a full crowd first.
    void place(NavMeshAgent& agent);
    // Forgets the crowd, each agent remembering where it was heading.
    void dropCrowd();
    // A crowd of `capacity` over the current mesh with every agent placed in it.
    void makeCrowd(int capacity);
    int crowdCapacity() const;
    static constexpr int kMaxCrowd = 4096;
    std::uint64_t sourcesRevision() const;
    void writeBack(NavMeshAgent& agent, float dt);
    // Where the agent's object goes for a crowd position: on the ground, raised by its offset.
    Vec3 standing(const NavMeshAgent& agent, Vec3 meshPoint) const;
    // The mesh for `input`: the one kept from the last scene, the cached one or a new build.
    bool obtainMesh(const NavMeshBuildInput& input);

    int maxAgents_;
    std::optional<Vec3> viewer_;
    GroundHeight ground_;
    NavSettings settings_;
    NavMeshBuildInput input_;
    std::vector<const NavGeometrySource*> sources_;
    NavMesh mesh_;
    std::uint64_t meshKey_ = 0;
    NavMesh keptMesh_; // the last scene's mesh, until a build needs another
    std::uint64_t keptKey_ = 0;
    NavMeshCache cache_;
    std::unique_ptr<NavCrowd> crowd_;
    std::vector<NavMeshAgent*> agents_;
    bool dirty_ = false;
    std::uint64_t builtRevision_ = 0; // sources' revision at the last build attempt
};

} // namespace engine
