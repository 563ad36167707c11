#pragma once

#include "engine/navigation/nav_build_input.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/navigation/nav_settings.h"

#include <cstdint>
#include <filesystem>

namespace engine {

// Names a navigation mesh by what it is built from: any change to the walkable geometry or to
// the settings that shape the mesh gives another key. The number of build threads does not.
std::uint64_t navMeshKey(const NavMeshBuildInput& input, const NavSettings& settings);

// Built navigation meshes kept on disk, one file per key, so a scene loads its mesh instead of
// building it again. A file that is damaged, cut short or made from other geometry is refused
// with a log line saying why, and the caller builds afresh.
class NavMeshCache {
public:
    // An empty folder keeps nothing.
    explicit NavMeshCache(std::filesystem::path folder = {}) : folder_(std::move(folder)) {}

    bool enabled() const { return !folder_.empty(); }
    std::filesystem::path fileFor(std::uint64_t key) const;

    // True when `out` now holds the mesh stored under `key`.
    bool load(std::uint64_t key, const NavSettings& settings, NavMesh& out) const;
    // Writes to a temporary file renamed over the old one, so readers never see half a file.
    // False (logged) when it could not be written.
    bool store(std::uint64_t key, const NavMesh& mesh) const;

private:
    std::filesystem::path folder_;
};

} // namespace engine
