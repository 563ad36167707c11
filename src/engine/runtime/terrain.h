#pragma once

#include "engine/core/component.h"
#include "engine/render/generate/height_field.h"
#include "engine/render/generate/terrain.h"
#include "engine/runtime/terrain_generators.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class LoadWork;
class World;

// What a terrain's fields always build the same way, kept across reloads in the ContentCache:
// the heights and the names of its meshes in the MeshLibrary (let go with the last holder).
struct TerrainBuild;

// The ground of a scene: one height grid that is drawn, stood on and walked by agents.
//
// Scene fields (all optional):
//   "generator"   a name in terrainGenerators() (terrain_generators.h): "flat", "hills" or
//                 one the game registers                                 default "flat"
//   "size"        side of the square in metres, hills and flat only     default 200
//   "cellSize"    metres between height samples                         default 4
//   "height"      hills: how high the swells rise                       default 6
//   "seed"        hills: which swells; colours: which snow patches      default 7
//   "chunkCells"  cells per side of one drawn chunk (culled on its own) default 32
//   "snowLine"    metres above which flat-enough ground is snow         default 16
//   "rockSlope"   ground whose normal's y is below this is rock         default 0.78
//   "meadowSnow"  share of the low ground under snow patches, 0..1      default 0.52
//   "water"       draw the water surface over the river and lake        default true
//   "waterColour" [r, g, b, a]                                          default icy blue
//   "collider"    add a TerrainCollider with the same heights; the      default true
//                 navigation mesh is built from it like any static collider
//   "castShadows"                                                       default true
// The grid is centred on the object; the object is meant to be neither rotated nor scaled.
// Heights are built on first need (awake, or an earlier heightAt from another object's awake);
// a scene loader has them and the meshes made on a worker before (prepareLoad). Chunk meshes go
// to the MeshLibrary as "terrain@<key>/<cx>_<cz>" and "terrain@<key>/water", drawn by
// MeshRenderers on child objects named "Chunk <cx>_<cz>" and "Water"; each chunk's renderer
// also has "terrain@<key>/<cx>_<cz>/far", every second sample, for far away and for shadows. A
// reload of the same terrain finds heights and meshes (GPU copies too) in the world's ContentCache.
class Terrain : public Component {
public:
    // World-space ground height at world (x, z): exactly the surface drawn and collided with.
    // Outside the grid the edge height carries on.
    float heightAt(float x, float z);
    Vec3 normalAt(float x, float z);
    // True where open water covers the ground (below the water level).
    bool isWater(float x, float z);
    bool contains(float x, float z);
    float waterLevel() const { return waterLevel_; }
    // The heights, in the object's space (origin at the grid's first sample).
    const HeightField& field();
    // Names of the meshes it draws up close, chunks then water (empty without a render system);
    // each chunk also has a lighter mesh, its name + "/far", drawn from afar.
    const std::vector<std::string>& chunkMeshes() const { return chunkMeshes_; }

    // The first terrain of the world (shown or not), or null.
    static Terrain* main(World& world);
    // Ground height under (x, z) from the world's terrain, `fallback` when there is none.
    static float groundHeight(World& world, float x, float z, float fallback = 0.0f);

    void awake() override;
    void onDestroy() override;
    void prepareLoad(LoadWork& work) override;

    std::string generator_ = "flat";
    float size_ = 200.0f;
    float cellSize_ = 4.0f;
    float height_ = 6.0f;
    int seed_ = 7;
    int chunkCells_ = 32;
    float snowLine_ = TerrainPalette{}.snowLine;
    float rockSlope_ = TerrainPalette{}.rockSlope;
    float meadowSnow_ = TerrainPalette{}.meadowSnow;
    bool water_ = true;
    Vec4 waterColour_{0.55f, 0.74f, 0.86f, 1.0f};
    bool collider_ = true;
    bool castShadows_ = true;

    // Everything the build depends on, as text: the cache's key, and part of the keys of what
    // is made over this ground.
    std::string buildKey() const;

private:
    void ensureBuilt();
    void buildMeshes();
    void buildCollider();
    Vec3 origin() const; // world position of the object
    // The generator's heights for these fields (logged and flat when the name is unknown).
    void generate(TerrainBuild& out) const;

    std::shared_ptr<TerrainBuild> build_;
    float waterLevel_ = kNoWater;
    const HeightField* field_ = nullptr; // build_'s
    std::vector<std::string> chunkMeshes_;
};

// The height function a terrain generator name stands for; false (and no change) when unknown.
bool terrainGenerator(const std::string& name, float size, float height, std::uint32_t seed,
                      float cellSize, HeightField& out, float& waterLevel);

} // namespace engine
