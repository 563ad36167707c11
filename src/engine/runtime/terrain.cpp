#include "engine/runtime/terrain.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/shaped_colliders.h"
#include "engine/render/generate/noise.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {

PROWL_COMPONENT(Terrain) {
    t.field("generator", &Terrain::generator_)
        .field("size", &Terrain::size_)
        .range(1, 4000)
        .help("Width of the square terrain in metres (at least two cells).")
        .field("cellSize", &Terrain::cellSize_)
        .range(0.5, 50)
        .help("Metres between height samples.")
        .field("height", &Terrain::height_)
        .field("seed", &Terrain::seed_)
        .field("chunkCells", &Terrain::chunkCells_)
        .range(4, 512)
        .help("Cells along each side of one drawn chunk.")
        .field("snowLine", &Terrain::snowLine_)
        .field("rockSlope", &Terrain::rockSlope_)
        .field("meadowSnow", &Terrain::meadowSnow_)
        .field("water", &Terrain::water_)
        .field("waterColour", &Terrain::waterColour_)
        .field("collider", &Terrain::collider_)
        .field("castShadows", &Terrain::castShadows_);
}

bool terrainGenerator(const std::string& name, float size, float height, std::uint32_t seed,
                      float cellSize, HeightField& out, float& waterLevel) {
    const TerrainGenerator* generate = terrainGenerators().find(name);
    if (generate == nullptr) {
        return false;
    }
    TerrainShape shape = (*generate)({size, height, seed, std::clamp(cellSize, 0.5f, 50.0f)});
    out = std::move(shape.field);
    waterLevel = shape.waterLevel;
    return true;
}

Terrain* Terrain::main(World& world) {
    return world.findObjectOfType<Terrain>(true);
}

float Terrain::groundHeight(World& world, float x, float z, float fallback) {
    Terrain* t = main(world);
    return t != nullptr ? t->heightAt(x, z) : fallback;
}

Vec3 Terrain::origin() const {
    return transform().position();
}

const HeightField& Terrain::field() {
    ensureBuilt();
    return field_;
}

float Terrain::heightAt(float x, float z) {
    ensureBuilt();
    const Vec3 o = origin();
    return o.y + field_.sample(x - o.x, z - o.z);
}

Vec3 Terrain::normalAt(float x, float z) {
    ensureBuilt();
    const Vec3 o = origin();
    return field_.normal(x - o.x, z - o.z);
}

bool Terrain::isWater(float x, float z) {
    return heightAt(x, z) < origin().y + waterLevel_;
}

bool Terrain::contains(float x, float z) {
    ensureBuilt();
    const Vec3 o = origin();
    return field_.contains(x - o.x, z - o.z);
}

void Terrain::ensureBuilt() {
    if (built_) {
        return;
    }
    built_ = true;
    if (!terrainGenerator(generator_, size_, height_, static_cast<std::uint32_t>(seed_), cellSize_,
                          field_, waterLevel_)) {
        std::string known;
        for (const std::string& name : terrainGenerators().names()) {
            known += (known.empty() ? "" : ", ") + name;
        }
        log("Terrain on " + gameObject().path() + ": no generator named '" + generator_ + "' (" +
            known + "); using flat");
        terrainGenerator("flat", size_, height_, 0, cellSize_, field_, waterLevel_);
    }
}

void Terrain::awake() {
    ensureBuilt();
    buildMeshes();
    if (collider_) {
        buildCollider();
    }
}

void Terrain::onDestroy() {
    // The meshes belong to this terrain alone; a reloaded scene makes its own.
    if (auto* render = world().services().get<RenderSystem>()) {
        for (const std::string& name : chunkMeshes_) {
            render->meshes().remove(name);
        }
    }
    chunkMeshes_.clear();
}

void Terrain::buildCollider() {
    auto* collider = getComponent<TerrainCollider>();
    if (collider == nullptr) {
        collider = &gameObject().addComponent<TerrainCollider>();
    }
    // The collider's grid starts at its centre offset; ours at the field's origin.
    collider->setCenter(field_.origin);
    collider->setHeights(field_.width, field_.depth, field_.cellSize, field_.heights);
}

void Terrain::buildMeshes() {
    auto* render = world().services().get<RenderSystem>();
    if (render == nullptr) {
        return;
    }
    static std::atomic<int> counter{0};
    const std::string prefix = "terrain" + std::to_string(counter++) + "/";
    TerrainPalette palette;
    palette.snowLine = snowLine_;
    palette.rockSlope = rockSlope_;
    palette.meadowSnow = meadowSnow_;
    palette.waterLevel = waterLevel_;
    palette.seed = static_cast<std::uint32_t>(seed_);
    const int step = std::clamp(chunkCells_, 4, 512);
    const int cellsX = field_.width - 1, cellsZ = field_.depth - 1;
    for (int cz = 0; cz * step < cellsZ; ++cz) {
        for (int cx = 0; cx * step < cellsX; ++cx) {
            TerrainRegion region{cx * step, cz * step, std::min((cx + 1) * step, cellsX),
                                 std::min((cz + 1) * step, cellsZ)};
            const std::string id = std::to_string(cx) + "_" + std::to_string(cz);
            const std::string name = prefix + id;
            render->meshes().define(name, makeTerrainMesh(field_, palette, region));
            chunkMeshes_.push_back(name);
            GameObject& chunk = world().createObject("Chunk " + id, &transform());
            chunk.setLayer(gameObject().layer());
            auto& r = chunk.addComponent<MeshRenderer>();
            r.setMesh(name);
            r.setCastShadows(castShadows_);
        }
    }

    if (!water_ || waterLevel_ < -1e8f) {
        return;
    }
    // One flat sheet over every cell that dips below the water; the banks hide its edges.
    MeshData water;
    const Vec3 up{0.0f, 1.0f, 0.0f};
    for (int z = 0; z < cellsZ; ++z) {
        for (int x = 0; x < cellsX; ++x) {
            const float lowest = std::min({field_.at(x, z), field_.at(x + 1, z),
                                           field_.at(x, z + 1), field_.at(x + 1, z + 1)});
            if (lowest >= waterLevel_) {
                continue;
            }
            const Vec3 p = field_.samplePosition(x, z);
            const float c = field_.cellSize;
            const float y = waterLevel_;
            // A faint ripple of shade keeps the ice from reading as one flat sticker.
            const float shade = 0.95f + 0.05f * hash2(x, z, 31);
            const Vec4 colour{shade, shade, shade, 1.0f};
            const auto a = water.addVertex({p.x, y, p.z}, up, colour);
            const auto b = water.addVertex({p.x, y, p.z + c}, up, colour);
            const auto d = water.addVertex({p.x + c, y, p.z + c}, up, colour);
            const auto e = water.addVertex({p.x + c, y, p.z}, up, colour);
            water.addQuad(a, b, d, e);
        }
    }
    if (water.empty()) {
        return;
    }
    const std::string name = prefix + "water";
    render->meshes().define(name, std::move(water));
    chunkMeshes_.push_back(name);
    GameObject& sheet = world().createObject("Water", &transform());
    sheet.setLayer(gameObject().layer());
    auto& r = sheet.addComponent<MeshRenderer>();
    r.setMesh(name);
    r.setCastShadows(false);
    MaterialLook m;
    m.colour = waterColour_;
    m.transparent = waterColour_.a < 0.999f;
    r.setMaterials({m});
}

} // namespace engine
